#pragma once
// A stream that deflates what is written to it as it comes: the bytes go to
// zlib in chunks, and `out` receives the zlib stream (RFC 1950), the very
// bytes zlib's compress2 makes of the same input at the same level (1 to 9;
// at 0 the stored blocks fall where the chunks do).
//
// Block headers (TStream::WriteReserved) are written before what they
// describe is known, and zlib cannot take bytes back. Given the headers of a
// first pass of the same writer (TTaggedSizer, core/stream/tagged.h), the
// stream writes each header at once and nothing is held: memory stays at a
// chunk whatever the size of the input. Without them it holds every byte
// from the first header still open until that header is filled in, and
// deflates from there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "core/stream/tagged.h"

namespace orven {

class TDeflateStream final : public TStream {
 public:
  // `level` as zlib's (0 to 9). `out` is emptied now and receives the zlib
  // stream; `headers`, when given, must outlive the stream. Throws
  // EWriteError when zlib cannot start.
  TDeflateStream(TMemoryStream& out, int level, TReservedHeaders* headers = nullptr);
  ~TDeflateStream() override;
  TDeflateStream(const TDeflateStream&) = delete;
  TDeflateStream& operator=(const TDeflateStream&) = delete;

  // Deflates what is left and ends the zlib stream; `out` is left at 0.
  // Throws std::logic_error when a header is still open or, with the first
  // pass's headers, not all were written; EWriteError when zlib fails.
  void Finish();

  // The bytes written so far.
  std::int64_t Size() const override { return written_; }
  std::int64_t Position() const override { return written_; }
  // Only to the end (EWriteError otherwise).
  void SetPosition(std::int64_t pos) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override;
  std::int64_t WriteReserved(std::size_t n) override;
  void PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) override;

 private:
  struct TZlib;
  // Hands zlib the pending bytes before `upTo` (a stream offset).
  void Deflate(std::int64_t upTo, bool finish);
  // The offset up to which the pending bytes are final.
  std::int64_t FinalUpTo() const;
  // Write beyond the fast path: long pieces, a full tail, a finished stream.
  std::size_t WriteLong(const void* src, std::size_t n);
  // A chunk to write on, the tail's being full.
  void NextChunk();
  // Where the pending byte at the stream offset lies.
  std::uint8_t* At(std::int64_t offset) const;

  // Pending bytes are held in chunks of this size, which the program's heap
  // keeps for reuse once freed (core/util/heap_tuning.h): a stream held
  // whole until its first header is filled in is not faulted in afresh
  // page by page on every save, nor copied as one buffer grows.
  static constexpr std::size_t kChunkBytes = 256 * 1024;
  static constexpr std::size_t kSpareChunks = 2;

  TMemoryStream& out_;
  TReservedHeaders* headers_;
  std::unique_ptr<TZlib> zlib_;
  // Bytes not yet given to zlib, from offset pendingAt_; chunks_[0] starts
  // at offset headAt_, and the last is written at tail_.
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
  std::vector<std::unique_ptr<std::uint8_t[]>> spare_;
  std::uint8_t* tail_ = nullptr;
  std::uint8_t* tailEnd_ = nullptr;
  std::int64_t headAt_ = 0;
  std::int64_t pendingAt_ = 0;
  std::uint32_t adler_ = 1;  // the check value of the bytes given to zlib
  std::int64_t written_ = 0;
  std::vector<std::int64_t> open_;  // offsets of the headers not yet filled in, in order
  bool finished_ = false;
};

// A stream that inflates a zlib stream (RFC 1950) as it is read, a chunk at
// a time, so that a reader takes the plain bytes without their being held
// whole. The blob must outlive the stream. Until the end of the zlib stream
// is reached its plain size is not known: Size() is then `maxBytes`, the
// most the blob may inflate to, so that a reader's checks of a length
// against what remains pass until the bytes prove short.
//
// Reading throws EReadError when the blob is not a zlib stream, is cut short
// or damaged, or inflates beyond `maxBytes`; Failure() then tells which, and
// the stream stays failed. Trailing bytes after the zlib stream are ignored.
class TInflateStream final : public TStream {
 public:
  enum class TFailure { None, NotZlib, Damaged, CutShort, TooLarge };

  TInflateStream(std::string_view blob, std::int64_t maxBytes);
  ~TInflateStream() override;
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;

  std::int64_t Size() const override { return ended_ ? produced_ : maxBytes_; }
  std::int64_t Position() const override { return produced_ - static_cast<std::int64_t>(end_ - at_); }
  // Forward only, inflating what is passed over (EReadError backwards).
  void SetPosition(std::int64_t pos) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  // Writes nothing.
  std::size_t Write(const void* src, std::size_t n) override;

  // Up to n bytes ahead (n no more than 64 KB), without reading them: fewer
  // only at the end. Valid until the next call. Throws as reading does.
  std::string_view Peek(std::size_t n);

  // Inflates the rest, unread, to see the zlib stream whole and its check
  // value right; throws as reading does.
  void Finish();

  TFailure Failure() const { return failure_; }
  // zlib's own word on a damaged stream, when it gave one.
  const std::string& FailureDetail() const { return detail_; }

 private:
  struct TZlib;
  // Inflates into [dst, dst + n); returns the bytes made, 0 at the end.
  std::size_t Inflate(std::uint8_t* dst, std::size_t n);
  // The zlib header, before the first byte is inflated.
  void ReadHeader();
  // The check value after the last deflate block against the bytes made.
  void CheckTrailer();
  [[noreturn]] void Fail(TFailure failure);

  std::string_view blob_;
  std::size_t blobLeft_;
  std::int64_t maxBytes_;
  std::unique_ptr<TZlib> zlib_;
  std::unique_ptr<std::uint8_t[]> window_;
  std::uint8_t* at_ = nullptr;   // the next unread byte of the window
  std::uint8_t* end_ = nullptr;  // the end of what the window holds
  std::int64_t produced_ = 0;    // bytes inflated, read or in the window
  std::uint32_t adler_ = 1;      // the check value of the bytes inflated
  bool headerRead_ = false;
  bool ended_ = false;
  TFailure failure_ = TFailure::None;
  std::string detail_;
};

}  // namespace orven
