#include "core/stream/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "core/stream/adler32.h"
#include "core/text/ui_text.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kCannotCompress{"Не удалось начать сжатие данных (zlib)",
                                  "Не вдалося почати стиснення даних (zlib)"};
constexpr TUiText kCompressFailed{"Ошибка сжатия данных (zlib)", "Помилка стиснення даних (zlib)"};
constexpr TUiText kCannotUnpack{"Не удалось начать распаковку данных (zlib)",
                                "Не вдалося почати розпакування даних (zlib)"};
namespace {

// Final input worth handing to zlib, and output room asked for at a time.
constexpr std::int64_t kInputChunk = 256 * 1024;
constexpr std::size_t kOutputChunk = 64 * 1024;
// The inflater's window, and the read from which it inflates straight into
// the reader's memory instead.
constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::size_t kDirectRead = 16 * 1024;

// RFC 1950 header: deflate method, a window zlib takes, check bits right.
bool HasZlibHeader(std::string_view blob) {
  if (blob.size() < 2) return false;
  const auto cmf = static_cast<unsigned char>(blob[0]);
  const auto flg = static_cast<unsigned char>(blob[1]);
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

// zlib deflates and inflates the raw stream here and the wrapper (RFC 1950
// header and Adler-32 trailer) is ours: the same bytes, with the check value
// computed by a faster routine than zlib's.
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr int kDefaultMemLevel = 8;  // deflateInit's, and so compress2's
constexpr std::size_t kHeaderBytes = 2;
constexpr std::size_t kTrailerBytes = 4;
constexpr unsigned kPresetDictionary = 0x20;

// The header zlib writes for a window of 32 KB at the level.
std::array<std::uint8_t, kHeaderBytes> ZlibHeader(int level) {
  if (level == Z_DEFAULT_COMPRESSION) level = 6;
  const unsigned levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned header = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8 | levelFlags << 6;
  header += 31 - header % 31;
  return {static_cast<std::uint8_t>(header >> 8), static_cast<std::uint8_t>(header & 0xFF)};
}

}  // namespace

struct TDeflateStream::TZlib {
  z_stream z{};
};

TDeflateStream::TDeflateStream(TMemoryStream& out, int level, TReservedHeaders* headers)
    : out_(out), headers_(headers), zlib_(std::make_unique<TZlib>()) {
  out_.Clear();
  // The defaults of deflateInit are those of compress2, so the bytes are too.
  if (deflateInit2(&zlib_->z, level, Z_DEFLATED, kRawWindowBits, kDefaultMemLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    zlib_.reset();
    throw EWriteError(UiText(kCannotCompress));
  }
  const auto header = ZlibHeader(level);
  std::memcpy(out_.WritableTail(header.size()), header.data(), header.size());
  out_.CommitTail(header.size());
}

TDeflateStream::~TDeflateStream() {
  if (zlib_) deflateEnd(&zlib_->z);
}

void TDeflateStream::SetPosition(std::int64_t pos) {
  if (pos != written_) throw EWriteError();
}

void TDeflateStream::SetSize(std::int64_t) { throw EWriteError(); }

std::size_t TDeflateStream::Read(void*, std::size_t) { return 0; }

std::int64_t TDeflateStream::FinalUpTo() const { return open_.empty() ? written_ : open_.front(); }

namespace {

// A field of a few bytes copied without a call: two overlapping moves of a
// fixed size cover every length of a range.
inline void CopySmall(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace

std::size_t TDeflateStream::Write(const void* src, std::size_t n) {
  // A record writes its fields a few bytes at a time, and this is the path
  // every one of them takes.
  if (n <= 16 && n <= static_cast<std::size_t>(tailEnd_ - tail_) && !finished_) {
    CopySmall(tail_, static_cast<const std::uint8_t*>(src), n);
    tail_ += n;
    written_ += static_cast<std::int64_t>(n);
    return n;
  }
  return WriteLong(src, n);
}

std::size_t TDeflateStream::WriteLong(const void* src, std::size_t n) {
  if (finished_) throw EWriteError();
  const auto* from = static_cast<const std::uint8_t*>(src);
  for (std::size_t left = n; left > 0;) {
    if (tail_ == tailEnd_) NextChunk();
    const std::size_t k = std::min(left, static_cast<std::size_t>(tailEnd_ - tail_));
    std::memcpy(tail_, from, k);
    tail_ += k;
    from += k;
    left -= k;
    written_ += static_cast<std::int64_t>(k);
  }
  return n;
}

void TDeflateStream::NextChunk() {
  // What is final goes to zlib first, so that a stream whose headers close
  // as it goes holds a chunk or two.
  const std::int64_t upTo = FinalUpTo();
  if (upTo - pendingAt_ >= kInputChunk) Deflate(upTo, false);
  std::unique_ptr<std::uint8_t[]> chunk;
  if (!spare_.empty()) {
    chunk = std::move(spare_.back());
    spare_.pop_back();
  } else {
    chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkBytes);
  }
  tail_ = chunk.get();
  tailEnd_ = tail_ + kChunkBytes;
  chunks_.push_back(std::move(chunk));
}

std::uint8_t* TDeflateStream::At(std::int64_t offset) const {
  const auto rel = static_cast<std::size_t>(offset - headAt_);
  return chunks_[rel / kChunkBytes].get() + rel % kChunkBytes;
}

std::int64_t TDeflateStream::WriteReserved(std::size_t n) {
  std::int64_t mark = 0;
  if (headers_ != nullptr) {
    const std::string_view header = headers_->TakeNext(n, mark);
    Write(header.data(), header.size());
    return mark;
  }
  mark = written_;
  open_.push_back(mark);
  static constexpr char kZeros[16] = {};
  for (std::size_t left = n; left > 0;) {
    const std::size_t k = std::min(left, sizeof kZeros);
    Write(kZeros, k);
    left -= k;
  }
  return mark;
}

void TDeflateStream::PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) {
  if (headers_ != nullptr) {
    headers_->Check(mark, bytes, n);
    return;
  }
  const auto it = std::find(open_.rbegin(), open_.rend(), mark);
  if (it == open_.rend() || mark < pendingAt_ || mark + static_cast<std::int64_t>(n) > written_)
    throw std::logic_error("TDeflateStream: a patch of no open header");
  // A header may straddle two chunks.
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < n;) {
    const std::int64_t at = mark + static_cast<std::int64_t>(i);
    const std::size_t inChunk = kChunkBytes - static_cast<std::size_t>(at - headAt_) % kChunkBytes;
    const std::size_t k = std::min(n - i, inChunk);
    std::memcpy(At(at), from + i, k);
    i += k;
  }
  open_.erase(std::next(it).base());
  const std::int64_t upTo = FinalUpTo();
  if (upTo - pendingAt_ >= kInputChunk) Deflate(upTo, false);
}

void TDeflateStream::Deflate(std::int64_t upTo, bool finish) {
  z_stream& z = zlib_->z;
  std::int64_t at = pendingAt_;
  for (;;) {
    // The pending bytes go in chunk by chunk; zlib makes the same bytes
    // however its input is cut.
    std::size_t piece = 0;
    if (at < upTo) {
      const std::size_t inChunk = kChunkBytes - static_cast<std::size_t>(at - headAt_) % kChunkBytes;
      piece = static_cast<std::size_t>(std::min<std::int64_t>(upTo - at, static_cast<std::int64_t>(inChunk)));
      z.next_in = At(at);
      adler_ = Adler32(adler_, z.next_in, piece);
    } else if (!finish) {
      break;
    }
    z.avail_in = static_cast<uInt>(piece);
    at += static_cast<std::int64_t>(piece);
    const int flush = finish && at == upTo ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
      z.next_out = out_.WritableTail(kOutputChunk);
      z.avail_out = static_cast<uInt>(kOutputChunk);
      const int rc = deflate(&z, flush);
      out_.CommitTail(kOutputChunk - z.avail_out);
      if (rc == Z_STREAM_END) break;
      if (rc != Z_OK && rc != Z_BUF_ERROR) throw EWriteError(UiText(kCompressFailed));
      // Without finishing, done once the piece is taken and zlib had room.
      if (flush == Z_NO_FLUSH && z.avail_in == 0 && z.avail_out != 0) break;
    }
    if (flush == Z_FINISH) break;
  }
  pendingAt_ = upTo;
  // The chunks wholly given to zlib go, all but the one being written.
  std::size_t done = static_cast<std::size_t>(pendingAt_ - headAt_) / kChunkBytes;
  done = std::min(done, chunks_.empty() ? 0 : chunks_.size() - 1);
  for (std::size_t i = 0; i < done; ++i) {
    if (spare_.size() < kSpareChunks) spare_.push_back(std::move(chunks_[i]));
  }
  chunks_.erase(chunks_.begin(), chunks_.begin() + static_cast<std::ptrdiff_t>(done));
  headAt_ += static_cast<std::int64_t>(done * kChunkBytes);
}

void TDeflateStream::Finish() {
  if (finished_) return;
  if (!open_.empty()) throw std::logic_error("TDeflateStream: a header was never filled in");
  if (headers_ != nullptr && !headers_->AllTaken())
    throw std::logic_error("TDeflateStream: the second pass wrote fewer headers than the first");
  Deflate(written_, true);
  const std::array<std::uint8_t, kTrailerBytes> trailer{
      static_cast<std::uint8_t>(adler_ >> 24), static_cast<std::uint8_t>(adler_ >> 16),
      static_cast<std::uint8_t>(adler_ >> 8), static_cast<std::uint8_t>(adler_)};
  std::memcpy(out_.WritableTail(trailer.size()), trailer.data(), trailer.size());
  out_.CommitTail(trailer.size());
  finished_ = true;
  out_.SetPosition(0);
}

// ---- inflating ---------------------------------------------------------------

struct TInflateStream::TZlib {
  z_stream z{};
};

TInflateStream::TInflateStream(std::string_view blob, std::int64_t maxBytes)
    : blob_(blob),
      blobLeft_(blob.size()),
      maxBytes_(maxBytes),
      zlib_(std::make_unique<TZlib>()),
      window_(std::make_unique_for_overwrite<std::uint8_t[]>(kWindowBytes)) {
  at_ = end_ = window_.get();
  if (inflateInit2(&zlib_->z, kRawWindowBits) != Z_OK) {
    zlib_.reset();
    throw EReadError(UiText(kCannotUnpack));
  }
}

void TInflateStream::ReadHeader() {
  // As zlib's inflate judges a header, with its words.
  if (blob_.size() < kHeaderBytes) Fail(TFailure::CutShort);
  const auto cmf = static_cast<unsigned char>(blob_[0]);
  const auto flg = static_cast<unsigned char>(blob_[1]);
  const char* fault = nullptr;
  if ((cmf * 256u + flg) % 31 != 0) {
    fault = "incorrect header check";
  } else if ((cmf & 0x0F) != Z_DEFLATED) {
    fault = "unknown compression method";
  } else if ((cmf >> 4) + 8 > MAX_WBITS) {
    fault = "invalid window size";
  }
  if (fault != nullptr) {
    detail_ = fault;
    Fail(TFailure::NotZlib);
  }
  // A preset dictionary: zlib would ask for one after its id; none is known.
  if ((flg & kPresetDictionary) != 0)
    Fail(blob_.size() < kHeaderBytes + 4 ? TFailure::CutShort : TFailure::Damaged);
  zlib_->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob_.data() + kHeaderBytes));
  blobLeft_ = blob_.size() - kHeaderBytes;
  headerRead_ = true;
}

void TInflateStream::CheckTrailer() {
  z_stream& z = zlib_->z;
  const std::size_t left = z.avail_in + blobLeft_;
  if (left < kTrailerBytes) Fail(TFailure::CutShort);
  const auto* t = z.next_in;
  const std::uint32_t stored = static_cast<std::uint32_t>(t[0]) << 24 |
                               static_cast<std::uint32_t>(t[1]) << 16 |
                               static_cast<std::uint32_t>(t[2]) << 8 | t[3];
  if (stored != adler_) {
    detail_ = "incorrect data check";
    Fail(TFailure::Damaged);
  }
}

TInflateStream::~TInflateStream() {
  if (zlib_) inflateEnd(&zlib_->z);
}

void TInflateStream::Fail(TFailure failure) {
  failure_ = failure;
  at_ = end_ = window_.get();
  throw EReadError();
}

std::size_t TInflateStream::Inflate(std::uint8_t* dst, std::size_t n) {
  if (failure_ != TFailure::None) throw EReadError();
  if (ended_) return 0;
  if (!headerRead_) ReadHeader();
  z_stream& z = zlib_->z;
  // One byte past the cap is room enough to see the cap exceeded.
  const std::int64_t room = std::min<std::int64_t>(static_cast<std::int64_t>(n), maxBytes_ - produced_ + 1);
  z.next_out = dst;
  z.avail_out = static_cast<uInt>(room);
  for (;;) {
    if (z.avail_in == 0 && blobLeft_ > 0) {
      // avail_in is 32 bits wide: larger blobs go in pieces.
      const auto piece =
          static_cast<uInt>(std::min<std::size_t>(blobLeft_, std::numeric_limits<uInt>::max() / 2));
      z.avail_in = piece;
      blobLeft_ -= piece;
    }
    const int rc = inflate(&z, Z_NO_FLUSH);
    const auto got = static_cast<std::size_t>(room - static_cast<std::int64_t>(z.avail_out));
    if (produced_ + static_cast<std::int64_t>(got) > maxBytes_) Fail(TFailure::TooLarge);
    if (rc == Z_STREAM_END) {
      adler_ = Adler32(adler_, dst, got);
      CheckTrailer();
      ended_ = true;
      produced_ += static_cast<std::int64_t>(got);
      return got;
    }
    if (rc == Z_OK) {
      if (got > 0) {
        adler_ = Adler32(adler_, dst, got);
        produced_ += static_cast<std::int64_t>(got);
        return got;
      }
      continue;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && blobLeft_ == 0) Fail(TFailure::CutShort);
    if (z.msg != nullptr) detail_ = z.msg;
    Fail(produced_ == 0 && got == 0 && !HasZlibHeader(blob_) ? TFailure::NotZlib : TFailure::Damaged);
  }
}

std::size_t TInflateStream::Read(void* dst, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(dst);
  std::size_t done = 0;
  while (done < n) {
    if (at_ == end_) {
      // A large read is inflated straight where it goes.
      if (n - done >= kDirectRead) {
        const std::size_t got = Inflate(out + done, n - done);
        if (got == 0) break;
        done += got;
        continue;
      }
      at_ = window_.get();
      end_ = at_ + Inflate(at_, kWindowBytes);
      if (at_ == end_) break;
    }
    const std::size_t k = std::min(n - done, static_cast<std::size_t>(end_ - at_));
    std::memcpy(out + done, at_, k);
    at_ += k;
    done += k;
  }
  return done;
}

void TInflateStream::SetPosition(std::int64_t pos) {
  const std::int64_t now = Position();
  if (pos < now) throw EReadError();
  std::int64_t skip = pos - now;
  while (skip > 0) {
    if (at_ == end_) {
      at_ = window_.get();
      end_ = at_ + Inflate(at_, kWindowBytes);
      if (at_ == end_) return;  // at the end, as a memory stream's position past it reads nothing
    }
    const auto k = std::min<std::int64_t>(skip, end_ - at_);
    at_ += k;
    skip -= k;
  }
}

std::string_view TInflateStream::Peek(std::size_t n) {
  n = std::min(n, kWindowBytes);
  if (static_cast<std::size_t>(end_ - at_) < n) {
    const auto held = static_cast<std::size_t>(end_ - at_);
    std::memmove(window_.get(), at_, held);
    at_ = window_.get();
    end_ = at_ + held;
    while (static_cast<std::size_t>(end_ - at_) < n) {
      const std::size_t got = Inflate(end_, kWindowBytes - static_cast<std::size_t>(end_ - at_));
      if (got == 0) break;
      end_ += got;
    }
  }
  return {reinterpret_cast<const char*>(at_), std::min(n, static_cast<std::size_t>(end_ - at_))};
}

void TInflateStream::SetSize(std::int64_t) { throw EWriteError(); }

std::size_t TInflateStream::Write(const void*, std::size_t) { return 0; }

void TInflateStream::Finish() {
  while (!ended_) {
    at_ = window_.get();
    end_ = at_ + Inflate(at_, kWindowBytes);
  }
  at_ = end_;
}

}  // namespace orven
