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

// Writes a run of blocks in place: what is written to the writer goes
// straight into the destination after a header reserved for the block
// (TStream::WriteReserved), and Flush fills in the tag and the length. A
// record writes its fields to the writer and flushes each block in turn, as
// it would build each block in a buffer of its own and copy it out, but
// every byte is written once: a writer made on another writer (a record
// nested in a block) writes straight into the same destination, so nesting
// costs no copy at any depth.
//
// The header is reserved when the first byte of a block arrives (or at the
// flush of an empty block), so the destination must receive nothing else
// while a block is open, and a block once begun must be flushed. Size and
// Position are the bytes of the open block; the writer cannot be read or
// moved in. Throws what the destination throws, and EWriteError for a block
// over 2 GB.
class TTaggedRunWriter final : public TStream {
 public:
  explicit TTaggedRunWriter(TStream& dest);
  TTaggedRunWriter(const TTaggedRunWriter&) = delete;
  TTaggedRunWriter& operator=(const TTaggedRunWriter&) = delete;

  // Ends the open block (an empty block when nothing was written since the
  // last flush) with the tag.
  void Flush(std::int16_t tag);
  TStream& Destination() const { return dest_; }

  std::int64_t Size() const override { return Position(); }
  std::int64_t Position() const override { return open_ ? sink_->Position() - bodyAt_ : 0; }
  // Only to where it is (EWriteError otherwise): a block is written in order.
  void SetPosition(std::int64_t pos) override;
  // Throws EWriteError.
  void SetSize(std::int64_t size) override;
  // Reads nothing.
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override {
    if (!open_) Open();
    return sink_->Write(src, n);
  }
  std::int64_t WriteReserved(std::size_t n) override;
  void PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) override;

 private:
  void Open();

  TStream& dest_;
  TStream* sink_;  // the stream the bytes go to: dest_, or what an outer writer writes to
  bool open_ = false;
  std::int64_t headerMark_ = 0;
  std::int64_t bodyAt_ = 0;
};

// Flushes the writer's open block with the tag into `dest`, which must be
// the writer's destination (std::logic_error otherwise): the in-place form
// of the call above, so that records keep their shape.
void WriteTaggedBlock(TTaggedRunWriter& payload, TStream& dest, std::int16_t tag);

// The reserved headers of a writing pass, taken down so that a second pass
// of the same writer can go to a stream that cannot go back (a compressor).
// A first pass writes to a TTaggedSizer, which counts the bytes and keeps
// what each reservation was patched with; the second pass writes to a stream
// that, asked to reserve, writes the next kept header at once
// (TakeNext) and later checks the patch against it (Check). The writer must
// write the same bytes both times.
class TReservedHeaders {
 public:
  // Room for n bytes, in order; returns their mark.
  std::int64_t Add(std::size_t n);
  void Set(std::int64_t mark, const void* bytes, std::size_t n);
  // The next n bytes kept, with their mark; std::logic_error when the second
  // pass reserves more or other than the first.
  std::string_view TakeNext(std::size_t n, std::int64_t& mark);
  // std::logic_error unless the bytes are those kept at the mark.
  void Check(std::int64_t mark, const void* bytes, std::size_t n) const;
  // True when the second pass took every header the first kept.
  bool AllTaken() const { return next_ == bytes_.size(); }
  std::size_t Bytes() const { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

// A stream that only counts what is written and keeps the reserved headers
// in `headers`: the first pass of a two-pass write.
class TTaggedSizer final : public TStream {
 public:
  explicit TTaggedSizer(TReservedHeaders& headers) : headers_(headers) {}
  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return size_; }
  // Only to the end (EWriteError otherwise).
  void SetPosition(std::int64_t pos) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void*, std::size_t n) override {
    size_ += static_cast<std::int64_t>(n);
    return n;
  }
  std::int64_t WriteReserved(std::size_t n) override;
  void PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) override;

 private:
  TReservedHeaders& headers_;
  std::int64_t size_ = 0;
};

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

// The payload of one block read from a stream that is read once (an
// inflater), without copying it: reads stop at the block's end, and Size and
// Position are those of the payload. SkipRest moves the source past the
// payload. The source must not be read otherwise while the reader is used.
class TBlockReader final : public TStream {
 public:
  // Throws EReadError when the length exceeds what remains of the source.
  TBlockReader(TStream& source, std::int64_t length);
  std::int64_t Size() const override { return length_; }
  std::int64_t Position() const override { return pos_; }
  // Forward only (EReadError backwards); past the end stops at it.
  void SetPosition(std::int64_t pos) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  // Writes nothing.
  std::size_t Write(const void* src, std::size_t n) override;
  void SkipRest() { SetPosition(length_); }

 private:
  TStream& source_;
  std::int64_t length_;
  std::int64_t pos_ = 0;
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
