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

  TMemoryStream& out_;
  TReservedHeaders* headers_;
  std::unique_ptr<TZlib> zlib_;
  TMemoryStream pending_;  // bytes not yet given to zlib, from offset pendingAt_
  std::int64_t pendingAt_ = 0;
  std::int64_t written_ = 0;
  std::vector<std::int64_t> open_;  // offsets of the headers not yet filled in, in order
  bool finished_ = false;
};

}  // namespace orven
