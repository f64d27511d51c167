// The deflating stream makes the very bytes of compress2, whatever the
// pieces it is written in and however its block headers are filled in.
#include "core/stream/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/stream/tagged.h"

namespace orven {
namespace {

std::string Compress2(std::string_view plain, int level) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), level),
            Z_OK);
  packed.resize(size);
  return packed;
}

// Bytes that compress somewhat, as a section stream does: runs of a few
// patterns with a counter woven in.
std::string Sample(std::size_t n) {
  std::string s;
  s.reserve(n);
  for (std::uint32_t i = 0; s.size() < n; ++i) {
    s += "record ";
    s += std::to_string(i * 2654435761u % 1000003u);
    s.push_back(static_cast<char>(i & 0xFF));
  }
  s.resize(n);
  return s;
}

struct TPlainCase {
  const char* name;
  std::size_t bytes;
  std::size_t piece;
  int level;
};

class DeflateStreamPlain : public ::testing::TestWithParam<TPlainCase> {};

TEST_P(DeflateStreamPlain, MakesTheBytesOfCompress2) {
  const TPlainCase& c = GetParam();
  const std::string plain = Sample(c.bytes);
  TMemoryStream out;
  out.WriteBuffer("stale", 5);  // emptied by the stream
  {
    TDeflateStream z(out, c.level);
    for (std::size_t at = 0; at < plain.size(); at += c.piece)
      z.WriteBuffer(plain.data() + at, std::min(c.piece, plain.size() - at));
    EXPECT_EQ(z.Size(), static_cast<std::int64_t>(plain.size()));
    z.Finish();
    z.Finish();  // a second time changes nothing
  }
  EXPECT_EQ(out.Position(), 0);
  EXPECT_EQ(out.View(), Compress2(plain, c.level));
}

INSTANTIATE_TEST_SUITE_P(Pieces, DeflateStreamPlain,
                         ::testing::Values(TPlainCase{"Empty", 0, 1, 1},
                                           TPlainCase{"SmallWhole", 100, 100, 1},
                                           TPlainCase{"ByteByByte", 70000, 1, 1},
                                           TPlainCase{"OddPieces", 600000, 4099, 1},
                                           TPlainCase{"OneChunkExactly", 256 * 1024, 256 * 1024, 1},
                                           TPlainCase{"ChunkAndAByte", 256 * 1024 + 1, 256 * 1024 + 1, 1},
                                           TPlainCase{"ManyChunksWhole", 3000000, 3000000, 1},
                                           TPlainCase{"Best", 300000, 5000, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record of nested blocks as the model writes them: a run writer per
// level, each level's blocks holding the next level's run.
void WriteNested(TStream& dest, int depth, std::size_t fill) {
  TTaggedRunWriter b(dest);
  const std::string body = Sample(fill + static_cast<std::size_t>(depth) * 13);
  b.WriteBuffer(body.data(), body.size());
  if (depth > 0) {
    WriteNested(b, depth - 1, fill);
    WriteNested(b, depth - 1, fill / 3);
  }
  WriteTaggedBlock(b, dest, static_cast<std::int16_t>(depth + 1));
  WriteTaggedBlock(b, dest, 40);  // an empty block
  b.WriteValue<std::int32_t>(depth);
  WriteTaggedBlock(b, dest, 41);
  WriteTaggedEndMark(dest);
}

// The same record built the old way: each block in a buffer of its own,
// copied into its parent.
void WriteNestedBuffered(TStream& dest, int depth, std::size_t fill) {
  TMemoryStream b;
  const std::string body = Sample(fill + static_cast<std::size_t>(depth) * 13);
  b.WriteBuffer(body.data(), body.size());
  if (depth > 0) {
    WriteNestedBuffered(b, depth - 1, fill);
    WriteNestedBuffered(b, depth - 1, fill / 3);
  }
  WriteTaggedBlock(static_cast<TStream&>(b), dest, static_cast<std::int16_t>(depth + 1));
  b.Clear();
  WriteTaggedBlock(static_cast<TStream&>(b), dest, 40);
  b.WriteValue<std::int32_t>(depth);
  WriteTaggedBlock(static_cast<TStream&>(b), dest, 41);
  WriteTaggedEndMark(dest);
}

struct TNestedCase {
  const char* name;
  int depth;
  std::size_t fill;
};

class DeflateStreamNested : public ::testing::TestWithParam<TNestedCase> {};

TEST_P(DeflateStreamNested, BlocksWrittenInPlaceGiveTheBufferedBytes) {
  const TNestedCase& c = GetParam();
  TMemoryStream buffered;
  WriteNestedBuffered(buffered, c.depth, c.fill);
  TMemoryStream inPlace;
  WriteNested(inPlace, c.depth, c.fill);
  ASSERT_EQ(inPlace.View(), buffered.View());
  const std::string expected = Compress2(buffered.View(), 1);

  // Holding from the first open header until it is filled in.
  TMemoryStream held;
  {
    TDeflateStream z(held, 1);
    WriteNested(z, c.depth, c.fill);
    z.Finish();
  }
  EXPECT_EQ(held.View(), expected);

  // Two passes: the first takes down the headers, the second streams.
  TReservedHeaders headers;
  TTaggedSizer sizer(headers);
  WriteNested(sizer, c.depth, c.fill);
  EXPECT_EQ(sizer.Size(), buffered.Size());
  TMemoryStream streamed;
  {
    TDeflateStream z(streamed, 1, &headers);
    WriteNested(z, c.depth, c.fill);
    z.Finish();
  }
  EXPECT_TRUE(headers.AllTaken());
  EXPECT_EQ(streamed.View(), expected);
}

INSTANTIATE_TEST_SUITE_P(Records, DeflateStreamNested,
                         ::testing::Values(TNestedCase{"Flat", 0, 10}, TNestedCase{"SmallDeep", 6, 5},
                                           TNestedCase{"BlocksAcrossChunks", 3, 90000},
                                           TNestedCase{"LargeDeep", 7, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream held whole until its first header is filled in keeps its bytes
// in chunks of 256 KB: a header cut by a chunk's end, at every cut, and a
// held stream spanning many chunks still give compress2's bytes.
TEST(DeflateStreamHeld, HeadersAcrossChunkEndsAndManyChunksHeld) {
  constexpr std::size_t kChunk = 256 * 1024;
  for (std::size_t before = kChunk - 8; before <= kChunk + 1; ++before) {
    TMemoryStream plain;
    TMemoryStream packed;
    {
      TDeflateStream z(packed, 1);
      for (TStream* dest : {static_cast<TStream*>(&plain), static_cast<TStream*>(&z)}) {
        TTaggedRunWriter outer(*dest);
        const std::string filler = Sample(before - 6);
        outer.WriteBuffer(filler.data(), filler.size());
        {
          TTaggedRunWriter inner(static_cast<TStream&>(outer));
          const std::string body = Sample(3 * kChunk + before);
          inner.WriteBuffer(body.data(), body.size());
          WriteTaggedBlock(inner, outer, 2);
          WriteTaggedEndMark(outer);
        }
        WriteTaggedBlock(outer, *dest, 1);
        WriteTaggedEndMark(*dest);
      }
      z.Finish();
    }
    ASSERT_EQ(packed.View(), Compress2(plain.View(), 1)) << "header at " << before;
  }
}

// Misuse is refused, never turned into other bytes.
TEST(DeflateStreamMisuse, RefusedWithAClearError) {
  const auto secondPass = [](const std::function<void(TStream&)>& first,
                             const std::function<void(TStream&)>& second) {
    TReservedHeaders headers;
    TTaggedSizer sizer(headers);
    first(sizer);
    TMemoryStream out;
    TDeflateStream z(out, 1, &headers);
    second(z);
    z.Finish();
  };
  const auto oneBlock = [](std::size_t n) {
    return [n](TStream& dest) {
      TTaggedRunWriter b(dest);
      b.WriteBuffer(std::string(n, 'x').data(), n);
      WriteTaggedBlock(b, dest, 1);
    };
  };
  // The second pass writes a block of another length.
  EXPECT_THROW(secondPass(oneBlock(10), oneBlock(11)), std::logic_error);
  // It reserves a header the first did not.
  EXPECT_THROW(secondPass([](TStream&) {}, oneBlock(3)), std::logic_error);
  // It leaves out a header the first wrote.
  EXPECT_THROW(secondPass(oneBlock(3), [](TStream&) {}), std::logic_error);

  {
    // A header never filled in.
    TMemoryStream out;
    TDeflateStream z(out, 1);
    z.WriteReserved(6);
    EXPECT_THROW(z.Finish(), std::logic_error);
  }
  {
    // It cannot go back, be resized or read, nor be written once finished.
    TMemoryStream out;
    TDeflateStream z(out, 1);
    z.WriteValue<std::int32_t>(7);
    EXPECT_THROW(z.SetPosition(0), EWriteError);
    EXPECT_NO_THROW(z.SetPosition(4));
    EXPECT_THROW(z.SetSize(0), EWriteError);
    char c = 0;
    EXPECT_EQ(z.Read(&c, 1), 0u);
    z.Finish();
    EXPECT_THROW(z.WriteValue<std::int32_t>(8), EWriteError);
  }
  // A level zlib does not have.
  TMemoryStream out;
  EXPECT_THROW(TDeflateStream(out, 12), EWriteError);
}

// ---- inflating ------------------------------------------------------------

struct TReadCase {
  const char* name;
  std::size_t bytes;
  std::size_t piece;
};

class InflateStreamRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(InflateStreamRead, GivesThePlainBytesInAnyPieces) {
  const TReadCase& c = GetParam();
  const std::string plain = Sample(c.bytes);
  const std::string packed = Compress2(plain, 1);
  TInflateStream z(packed, std::int64_t{1} << 30);
  // Until the end is seen the size is the cap.
  EXPECT_EQ(z.Size(), std::int64_t{1} << 30);
  EXPECT_EQ(z.Peek(3), plain.substr(0, 3));
  EXPECT_EQ(z.Position(), 0);
  std::string got;
  std::string piece(c.piece, '\0');
  for (;;) {
    const std::size_t n = z.Read(piece.data(), piece.size());
    got.append(piece, 0, n);
    EXPECT_EQ(z.Position(), static_cast<std::int64_t>(got.size()));
    if (n < piece.size()) break;
  }
  EXPECT_EQ(got, plain);
  EXPECT_EQ(z.Size(), static_cast<std::int64_t>(plain.size()));
  EXPECT_EQ(z.Remaining(), 0);
  EXPECT_NO_THROW(z.Finish());
  EXPECT_EQ(z.Failure(), TInflateStream::TFailure::None);
}

INSTANTIATE_TEST_SUITE_P(Pieces, InflateStreamRead,
                         ::testing::Values(TReadCase{"Empty", 0, 10}, TReadCase{"ByteByByte", 70000, 1},
                                           TReadCase{"SmallReads", 300000, 6},
                                           TReadCase{"WindowSized", 65536, 65536},
                                           TReadCase{"StraightIntoTheReader", 1000000, 100000},
                                           TReadCase{"WholeAtOnce", 500000, 600000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InflateStream, SkipsForwardOnlyAndFinishChecksTheRest) {
  const std::string plain = Sample(200000);
  const std::string packed = Compress2(plain, 1);
  TInflateStream z(packed, 1 << 20);
  z.SetPosition(150001);
  EXPECT_EQ(z.ReadValue<char>(), plain[150001]);
  EXPECT_THROW(z.SetPosition(10), EReadError);
  EXPECT_THROW(z.WriteValue<char>('x'), EWriteError);
  EXPECT_THROW(z.SetSize(0), EWriteError);
  z.SetPosition(1 << 21);  // past the end stops there
  EXPECT_EQ(z.Position(), 200000);
  EXPECT_EQ(z.Size(), 200000);
}

struct TFailCase {
  const char* name;
  std::function<std::string(std::string)> damage;
  std::int64_t maxBytes;
  TInflateStream::TFailure failure;
};

class InflateStreamFailure : public ::testing::TestWithParam<TFailCase> {};

TEST_P(InflateStreamFailure, NamesWhatWentWrongAndStaysFailed) {
  const TFailCase& c = GetParam();
  const std::string plain = Sample(300000);
  const std::string blob = c.damage(Compress2(plain, 1));
  TInflateStream z(blob, c.maxBytes);
  std::string sink(plain.size() + 10, '\0');
  // Read, or read through to the end, the failure surfaces either way.
  EXPECT_THROW(
      {
        z.ReadBuffer(sink.data(), std::min<std::size_t>(sink.size(), 1000));
        z.Finish();
      },
      EReadError);
  EXPECT_EQ(z.Failure(), c.failure);
  char b = 0;
  EXPECT_THROW(z.ReadBuffer(&b, 1), EReadError);
  EXPECT_THROW(z.Finish(), EReadError);
}

INSTANTIATE_TEST_SUITE_P(
    Blobs, InflateStreamFailure,
    ::testing::Values(TFailCase{"NotZlib", [](std::string) { return std::string(40, 'a'); }, 1 << 20,
                                TInflateStream::TFailure::NotZlib},
                      TFailCase{"CutShort", [](std::string s) { return s.substr(0, s.size() / 2); }, 1 << 20,
                                TInflateStream::TFailure::CutShort},
                      TFailCase{"CheckValueWrong",
                                [](std::string s) {
                                  s.back() = static_cast<char>(s.back() ^ 0x55);
                                  return s;
                                },
                                1 << 20, TInflateStream::TFailure::Damaged},
                      TFailCase{"Garbled",
                                [](std::string s) {
                                  for (std::size_t i = 2; i < s.size(); i += 7)
                                    s[i] = static_cast<char>(~s[i]);
                                  return s;
                                },
                                1 << 20, TInflateStream::TFailure::Damaged},
                      TFailCase{"BeyondTheCap", [](std::string s) { return s; }, 299999,
                                TInflateStream::TFailure::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

// What zlib's own inflate, wrapper and all, makes of a blob, in the
// stream's words: the verdict the stream gave before it checked the wrapper
// itself.
struct TVerdict {
  TInflateStream::TFailure failure = TInflateStream::TFailure::None;
  std::string detail;
  std::string plain;
};

TVerdict ZlibVerdict(const std::string& blob) {
  TVerdict v;
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  z.avail_in = static_cast<uInt>(blob.size());
  std::string out(1 << 16, '\0');
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t got = out.size() - z.avail_out;
    v.plain.append(out, 0, got);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      v.failure = TInflateStream::TFailure::CutShort;
      break;
    }
    if (z.msg != nullptr) v.detail = z.msg;
    const bool header =
        blob.size() >= 2 && (blob[0] & 0x0F) == 8 && (static_cast<unsigned char>(blob[0]) >> 4) <= 7 &&
        (static_cast<unsigned char>(blob[0]) * 256 + static_cast<unsigned char>(blob[1])) % 31 == 0;
    v.failure =
        v.plain.empty() && !header ? TInflateStream::TFailure::NotZlib : TInflateStream::TFailure::Damaged;
    break;
  }
  inflateEnd(&z);
  return v;
}

// A header with its check bits put right.
std::string WithHeader(std::string blob, unsigned char cmf, unsigned char flags) {
  unsigned flg = flags & 0xE0u;
  flg += 31 - (cmf * 256u + flg) % 31;
  blob[0] = static_cast<char>(cmf);
  blob[1] = static_cast<char>(flg);
  return blob;
}

TEST(InflateStreamVerdicts, AsZlibsOwnInflateForEveryDamage) {
  const std::string plain = Sample(200000);
  const std::string good = Compress2(plain, 1);
  std::vector<std::pair<std::string, std::string>> blobs = {
      {"Whole", good},
      {"Best", Compress2(plain, 9)},
      {"Stored", Compress2(plain.substr(0, 70000), 0)},
      {"EmptyInput", Compress2("", 1)},
      {"TrailingBytes", good + "tail"},
      {"NoBytes", ""},
      {"OneByte", good.substr(0, 1)},
      {"HeaderOnly", good.substr(0, 2)},
      {"HeaderCheckWrong", std::string("\x78\x02", 2) + good.substr(2)},
      {"NotDeflate", WithHeader(good, 0x77, 0)},
      {"WindowTooLarge", WithHeader(good, 0x88, 0)},
      {"SmallWindow", WithHeader(good, 0x18, 0)},
      {"PresetDictionary", WithHeader(good, 0x78, 0x20)},
      {"PresetDictionaryCut", WithHeader(good, 0x78, 0x20).substr(0, 4)},
      {"Text", std::string(40, 'a')},
  };
  for (std::size_t cut = 1; cut <= 5; ++cut)
    blobs.emplace_back("Cut" + std::to_string(cut), good.substr(0, good.size() - cut));
  for (std::size_t at = 1; at <= 4; ++at) {
    std::string damaged = good;
    damaged[damaged.size() - at] = static_cast<char>(damaged[damaged.size() - at] ^ 0x10);
    blobs.emplace_back("CheckByte" + std::to_string(at), damaged);
  }
  for (const auto& [name, blob] : blobs) {
    SCOPED_TRACE(name);
    const TVerdict want = ZlibVerdict(blob);
    TInflateStream z(blob, std::int64_t{1} << 30);
    std::string got;
    std::string piece(4096, '\0');
    try {
      for (;;) {
        const std::size_t n = z.Read(piece.data(), piece.size());
        got.append(piece, 0, n);
        if (n < piece.size()) break;
      }
      z.Finish();
    } catch (const EReadError&) {
      // Judged below.
    }
    EXPECT_EQ(z.Failure(), want.failure);
    EXPECT_EQ(z.FailureDetail(), want.detail);
    if (want.failure == TInflateStream::TFailure::None) {
      EXPECT_EQ(got, want.plain);
    }
  }
}

TEST(BlockReader, ReadsOnlyItsBlockAndSkipsTheRest) {
  const std::string plain = Sample(100000);
  const std::string packed = Compress2(plain, 1);
  TInflateStream z(packed, 1 << 20);
  z.SetPosition(10);
  {
    TBlockReader block(z, 70000);
    EXPECT_EQ(block.Size(), 70000);
    std::string got(80000, '\0');
    EXPECT_EQ(block.Read(got.data(), got.size()), 70000u);
    EXPECT_EQ(got.substr(0, 70000), plain.substr(10, 70000));
    EXPECT_EQ(block.Read(got.data(), 1), 0u);
    EXPECT_THROW(block.SetPosition(5), EReadError);
  }
  {
    TBlockReader block(z, 1000);
    EXPECT_EQ(block.ReadValue<char>(), plain[70010]);
    block.SkipRest();
    EXPECT_EQ(z.Position(), 71010);
    EXPECT_EQ(z.ReadValue<char>(), plain[71010]);
  }
  // A length beyond the source is refused at once.
  TMemoryStream small(std::string_view("abc"));
  EXPECT_THROW(TBlockReader(small, 4), EReadError);
  EXPECT_THROW(TBlockReader(small, -1), EReadError);
}

}  // namespace
}  // namespace orven
