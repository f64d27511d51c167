#pragma once
// The fields of protocol requests and answers (protocol.h): little-endian
// integers and string fields. A string field is a signed 16-bit
// little-endian byte count L and L bytes of windows-1251 text, no
// terminator, so it holds at most 32,767 bytes; the empty text is the two
// bytes 0, 0. A negative count is damage, read as an error like a field that
// runs past the end.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

inline constexpr std::size_t kMaxNetStringBytes = 32767;

// Writes a UTF-8 text as a string field of its windows-1251 bytes. Throws
// EInvalid for a text of more than 32,767 bytes (nothing is written then).
void NetStrToStream(TStream& stream, std::string_view utf8);
// The same with the bytes taken as they are.
void NetRawStrToStream(TStream& stream, std::string_view bytes);
// Reads a string field as UTF-8 / as its bytes. Throws EReadError on a
// negative count or when the announced bytes are not all there; the
// stream's position is then unspecified.
std::string NetStrFromStream(TStream& stream);
std::string NetRawStrFromStream(TStream& stream);

// Reads the fields of one request or answer from the position of a memory
// stream. Every read past the end throws EReadError.
class TNetReader {
 public:
  explicit TNetReader(TMemoryStream& stream) : s_(stream) {}

  std::uint8_t U8() { return s_.ReadValue<std::uint8_t>(); }
  std::uint16_t U16() { return s_.ReadValue<std::uint16_t>(); }
  std::int16_t I16() { return s_.ReadValue<std::int16_t>(); }
  std::int32_t I32() { return s_.ReadValue<std::int32_t>(); }
  double Double() { return s_.ReadValue<double>(); }
  std::string Str() { return NetStrFromStream(s_); }
  std::string RawStr() { return NetRawStrFromStream(s_); }
  void Skip(std::size_t n);
  // Bytes left behind the position.
  std::int64_t Remaining() const { return s_.Remaining(); }
  // An optional trailing text: read only when more than
  // kOptionalTextMinBytes remain; "" otherwise.
  std::string OptionalStr();
  // An optional client id: read only when more than
  // kOptionalClientIdMinBytes remain; "" otherwise.
  std::string OptionalClientId();

 private:
  TMemoryStream& s_;
};

// Appends fields to a memory stream.
class TNetWriter {
 public:
  explicit TNetWriter(TMemoryStream& stream) : s_(stream) {}

  TNetWriter& U8(std::uint8_t v) { return Put(v); }
  TNetWriter& U16(std::uint16_t v) { return Put(v); }
  TNetWriter& I16(std::int16_t v) { return Put(v); }
  TNetWriter& I32(std::int32_t v) { return Put(v); }
  TNetWriter& Double(double v) { return Put(v); }
  TNetWriter& Str(std::string_view utf8) {
    NetStrToStream(s_, utf8);
    return *this;
  }
  TNetWriter& RawStr(std::string_view bytes) {
    NetRawStrToStream(s_, bytes);
    return *this;
  }
  TNetWriter& Bytes(std::string_view bytes) {
    s_.WriteBuffer(bytes.data(), bytes.size());
    return *this;
  }
  TNetWriter& Zeros(std::size_t n);

 private:
  template <typename T>
  TNetWriter& Put(const T& v) {
    s_.WriteValue(v);
    return *this;
  }
  TMemoryStream& s_;
};

}  // namespace orven
