#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/ids/global_mem_block.h"
#include "core/ids/stream_helpers.h"

namespace orven {
namespace {

std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

TEST(GlobalMemBlock, LayoutIsCountThenBytes) {
  const struct {
    std::string payload;
  } cases[] = {{"A"}, {std::string("\x00\xFF\x10", 3)}, {std::string(300, 'z')}};
  for (const auto& c : cases) {
    TMemoryStream ms(c.payload);
    auto block = StreamToGlobalMem(ms, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Bytes(), Le32(static_cast<std::uint32_t>(c.payload.size())) + c.payload);
    EXPECT_EQ(ms.Remaining(), 0);
  }
}

TEST(GlobalMemBlock, EmptyStreamGivesNoBlock) {
  TMemoryStream empty;
  EXPECT_EQ(StreamToGlobalMem(empty, true), nullptr);
  EXPECT_EQ(StreamToGlobalMem(empty, false), nullptr);
}

TEST(GlobalMemBlock, WithoutRewindTakesOnlyWhatRemains) {
  TMemoryStream ms("abcdef");
  ms.SetPosition(2);
  auto block = StreamToGlobalMem(ms, false);
  ASSERT_NE(block, nullptr);
  // The count matches the bytes really copied, never garbage past the end.
  EXPECT_EQ(block->Bytes(), Le32(4) + "cdef");
  ms.SetPosition(6);
  EXPECT_EQ(StreamToGlobalMem(ms, false), nullptr);
  ms.SetPosition(6);
  EXPECT_EQ(StreamToGlobalMem(ms, true)->Bytes(), Le32(6) + "abcdef");
}

TEST(GlobalMemBlock, RoundTripRestoresTheBytes) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7));
  TMemoryStream src(bytes);
  auto block = StreamToGlobalMem(src, true);
  ASSERT_NE(block, nullptr);
  TMemoryStream dst;
  GlobalMemToStream(dst, *block, true);
  EXPECT_EQ(dst.ToString(), bytes);
  EXPECT_EQ(dst.Position(), static_cast<std::int64_t>(bytes.size()));
}

TEST(GlobalMemBlock, ToStreamWritesAtPositionOrFromStart) {
  const auto block = TGlobalMemBlock::FromPayload("XY");
  TMemoryStream appended("abc");
  appended.SetPosition(3);
  GlobalMemToStream(appended, block, false);
  EXPECT_EQ(appended.ToString(), "abcXY");
  TMemoryStream rewound("abc");
  rewound.SetPosition(3);
  GlobalMemToStream(rewound, block, true);
  EXPECT_EQ(rewound.ToString(), "XYc");
}

TEST(GlobalMemBlock, DamagedBlocksAreRefused) {
  const std::string cases[] = {
      "",                          // no room for the count
      "\x05\x00\x00",              // short count
      Le32(5) + "abcd",            // count beyond the bytes
      Le32(0x80000000u) + "abcd",  // negative count
      Le32(0xFFFFFFFFu),           // -1
  };
  for (const auto& raw : cases) {
    TGlobalMemBlock block(std::vector<std::uint8_t>(raw.begin(), raw.end()));
    TMemoryStream ms("keep");
    EXPECT_THROW(GlobalMemToStream(ms, block, true), EReadError) << raw.size();
    EXPECT_EQ(ms.ToString(), "keep");
  }
  // A block larger than its count (as a rounded-up allocation) is fine.
  TGlobalMemBlock roomy(std::vector<std::uint8_t>{2, 0, 0, 0, 'o', 'k', 0, 0});
  TMemoryStream ms;
  GlobalMemToStream(ms, roomy, true);
  EXPECT_EQ(ms.ToString(), "ok");
}

TEST(LongString, LayoutIsLengthAndWindows1251Bytes) {
  TMemoryStream ms;
  WriteLongString(ms, "Смета");
  WriteLongString(ms, "");
  EXPECT_EQ(ms.ToString(), Le32(5) + "\xD1\xEC\xE5\xF2\xE0" + Le32(0));
  ms.SetPosition(0);
  EXPECT_EQ(ReadLongString(ms), "Смета");
  EXPECT_EQ(ReadLongString(ms), "");
  EXPECT_EQ(ms.Remaining(), 0);
}

TEST(LongString, DamagedLengthThrowsReadError) {
  const std::string cases[] = {Le32(10) + "short", Le32(0xFFFFFFFFu) + "x", "\x01\x00"};
  for (const auto& raw : cases) {
    TMemoryStream ms(raw);
    EXPECT_THROW(ReadLongString(ms), EReadError);
  }
}

TEST(HexDump, LowerCaseDigitsFromTheStart) {
  TMemoryStream ms(std::string("\x00\x0A\xFF\x7f", 4));
  ms.SetPosition(3);
  EXPECT_EQ(StreamToHex(ms), "000aff7f");
  EXPECT_EQ(ms.Position(), 3);
  EXPECT_EQ(StreamToHex(TMemoryStream()), "");
}

TEST(HexDump, RoundTripAndEitherCase) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  TMemoryStream ms(bytes), back("old");
  HexToStream(StreamToHex(ms), back);
  EXPECT_EQ(back.ToString(), bytes);
  EXPECT_EQ(back.Position(), 0);
  HexToStream("ABcd", back);
  EXPECT_EQ(back.ToString(), "\xAB\xCD");
}

TEST(HexDump, BadTextThrowsAndLeavesEmptyStream) {
  for (const char* bad : {"abc", "zz", "0g", " 1"}) {
    TMemoryStream ms("old");
    EXPECT_THROW(HexToStream(bad, ms), EInvalid) << bad;
    EXPECT_EQ(ms.Size(), 0);
  }
}

TEST(StreamStamp, FixedStampIs55928OverTheFirstTwoBytes) {
  TMemoryStream ms("abcd");
  ms.SetPosition(3);
  WriteFixedStamp(ms);
  EXPECT_EQ(ms.ToString(),
            "\x78\xDA"
            "cd");
  EXPECT_EQ(ms.Position(), 0);
  TMemoryStream empty;
  WriteFixedStamp(empty);
  EXPECT_EQ(empty.ToString(), "\x78\xDA");
}

TEST(StreamStamp, RandomStampStaysBelow65535) {
  std::set<std::uint16_t> seen;
  for (int i = 0; i < 200; ++i) {
    TMemoryStream ms("abcd");
    WriteRandomStamp(ms);
    EXPECT_EQ(ms.Position(), 0);
    EXPECT_EQ(ms.View().substr(2), "cd");
    const auto v = ms.ReadValue<std::uint16_t>();
    EXPECT_LE(v, 65534);
    seen.insert(v);
  }
  EXPECT_GT(seen.size(), 100u);
}

TEST(CompareMemBlocks, WordsSignedThenBytesSigned) {
  const struct {
    std::string a, b;
    std::int64_t n;
    int expected;
  } cases[] = {
      {"abcd", "wxyz", 0, 0},
      {"abcd", "wxyz", -3, 0},
      {"abcd", "abcd", 4, 0},
      // Word 0x80000000 is negative, so it sorts below 1.
      {std::string("\x00\x00\x00\x80", 4), std::string("\x01\x00\x00\x00", 4), 4, -1},
      // Little-endian words: the high byte decides before the low byte.
      {std::string("\x02\x00\x00\x00", 4), std::string("\x01\x00\x00\x01", 4), 4, -1},
      // Remaining bytes are signed: 0xFF (-1) is below 0x01.
      {std::string("abcd\xFF", 5), std::string("abcd\x01", 5), 5, -1},
      {std::string("abcd\x01", 5), std::string("abcd\xFF", 5), 5, 1},
      // Only n bytes count.
      {"abcdX", "abcdY", 4, 0},
      {"abX", "abY", 3, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareMemBlocks(c.a.data(), c.b.data(), c.n), c.expected)
        << c.a << " / " << c.b << " n=" << c.n;
}

}  // namespace
}  // namespace orven
