#include "core/net/net_fields.h"

#include <string>

#include "core/errors.h"
#include "core/net/net_texts.h"
#include "core/net/protocol.h"
#include "platform/text/cp1251.h"

namespace orven {

void NetRawStrToStream(TStream& stream, std::string_view bytes) {
  if (bytes.size() > kMaxNetStringBytes)
    throw EInvalid(NetFormat("Текст длиной %1 байт не помещается в поле запроса службы (не более 32767)",
                             {std::to_string(bytes.size())}));
  const auto n = static_cast<std::int16_t>(bytes.size());
  stream.WriteValue(n);
  stream.WriteBuffer(bytes.data(), bytes.size());
}

void NetStrToStream(TStream& stream, std::string_view utf8) { NetRawStrToStream(stream, Utf8ToCp1251(utf8)); }

std::string NetRawStrFromStream(TStream& stream) {
  const auto n = stream.ReadValue<std::int16_t>();
  if (n < 0) throw EReadError("Negative text length in a service frame");
  if (stream.Remaining() < n) throw EReadError();
  std::string bytes(static_cast<std::size_t>(n), '\0');
  stream.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

std::string NetStrFromStream(TStream& stream) { return Cp1251ToUtf8(NetRawStrFromStream(stream)); }

void TNetReader::Skip(std::size_t n) {
  if (s_.Remaining() < static_cast<std::int64_t>(n)) throw EReadError();
  s_.SetPosition(s_.Position() + static_cast<std::int64_t>(n));
}

std::string TNetReader::OptionalStr() { return Remaining() > kOptionalTextMinBytes ? Str() : std::string(); }

std::string TNetReader::OptionalClientId() {
  return Remaining() > kOptionalClientIdMinBytes ? Str() : std::string();
}

TNetWriter& TNetWriter::Zeros(std::size_t n) {
  static constexpr char kZeros[64] = {};
  while (n > 0) {
    const std::size_t k = n < sizeof kZeros ? n : sizeof kZeros;
    s_.WriteBuffer(kZeros, k);
    n -= k;
  }
  return *this;
}

}  // namespace orven
