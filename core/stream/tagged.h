#pragma once
// Tagged block streams and string fields: the byte layout of every stored
// model record. A block is a 16-bit tag, a 32-bit payload length and the
// payload; a run of blocks ends with the tag -1 (FF FF) and no length.
// A string field is a 16-bit byte count and windows-1251 bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/errors.h"
#include "core/stream/stream.h"

namespace orven {

constexpr std::int16_t kTaggedEndMark = -1;

// Writes the whole payload (from its first byte) as one block; leaves the
// payload at position 0.
void WriteTaggedBlock(TStream& payload, TStream& dest, std::int16_t tag);

// Reads one block into `block` (cleared first, left at position 0) and
// returns its tag, or -1 for the end mark (block left empty).
// Throws EReadError when the source ends early or a length exceeds what
// remains of the source, so a damaged length never allocates without bound.
std::int16_t ReadTaggedBlock(TStream& source, TMemoryStream& block);

void WriteTaggedEndMark(TStream& dest);

// A read-only stream over bytes held elsewhere (a block inside the memory of
// the stream it came from): reads like a TMemoryStream holding a copy of
// them. Valid while those bytes are neither changed nor freed. Writing and
// resizing throw EWriteError.
class TMemoryView final : public TStream {
 public:
  TMemoryView() = default;
  TMemoryView(const void* data, std::size_t size) { Assign(data, size); }

  void Assign(const void* data, std::size_t size) {
    data_ = static_cast<const std::uint8_t*>(data);
    size_ = static_cast<std::int64_t>(size);
    pos_ = 0;
  }
  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return pos_; }
  void SetPosition(std::int64_t pos) override { pos_ = pos < 0 ? 0 : pos; }
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override;
  const std::uint8_t* Memory() const { return data_; }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(data_), static_cast<std::size_t>(size_)};
  }

  // TStream's readers without the virtual call, for readers that know
  // they read a view; the same results and the same EReadError.
  void ReadBuffer(void* dst, std::size_t n) {
    if (n == 0) return;
    const std::int64_t avail = size_ - pos_;
    if (avail < static_cast<std::int64_t>(n)) {
      if (avail > 0) Read(dst, static_cast<std::size_t>(avail));
      throw EReadError();
    }
    std::memcpy(dst, data_ + pos_, n);
    pos_ += static_cast<std::int64_t>(n);
  }
  template <typename T>
  T ReadValue() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    ReadBuffer(&v, sizeof v);
    return v;
  }
  // The next n bytes in place (EReadError when fewer remain; nothing read).
  std::string_view TakeBytes(std::size_t n) {
    if (size_ - pos_ < static_cast<std::int64_t>(n)) throw EReadError();
    const std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += static_cast<std::int64_t>(n);
    return bytes;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
};

// ReadTaggedBlock without the copy: when the source is a TMemoryStream or a
// TMemoryView, `block` views the payload inside the source's memory;
// otherwise the payload is copied into `spare` and `block` views that. The
// view is valid while the source (or `spare`) is left unchanged. Throws as
// ReadTaggedBlock does.
std::int16_t ReadTaggedBlockView(TStream& source, TMemoryView& block, TMemoryStream& spare);

// The blocks of one run read in turn as views, with the way the source
// holds its bytes found once for the run.
class TTaggedRunReader {
 public:
  explicit TTaggedRunReader(TStream& source);
  TTaggedRunReader(const TTaggedRunReader&) = delete;
  TTaggedRunReader& operator=(const TTaggedRunReader&) = delete;
  // The next block's tag, or -1 at the end mark (block left empty). Throws
  // as ReadTaggedBlock does.
  std::int16_t Next(TMemoryView& block);

 private:
  TStream& source_;
  TMemoryView* view_ = nullptr;
  TMemoryStream* memory_ = nullptr;
  TMemoryStream spare_;
};

// StrFromStream for a view or a memory stream: the same result and errors,
// read in place.
void StrFromStream(TMemoryView& stream, std::string& utf8);
void StrFromStream(TMemoryStream& stream, std::string& utf8);
std::string StrFromStream(TMemoryStream& stream);

// Writes a UTF-8 text as a string field of its windows-1251 bytes. A text
// over 65,535 bytes is cut to that many, so the count and bytes agree.
void StrToStream(TStream& stream, std::string_view utf8);
// Reads a string field and returns it as UTF-8. Throws EReadError when the
// announced bytes are not all present.
void StrFromStream(TStream& stream, std::string& utf8);
std::string StrFromStream(TStream& stream);

// The same fields with the bytes taken as they are (no code-page
// conversion), for payloads that are already windows-1251 or binary.
void RawStrToStream(TStream& stream, std::string_view bytes);
std::string RawStrFromStream(TStream& stream);

}  // namespace orven
