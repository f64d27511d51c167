#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ids/new_id.h"
#include "core/ids/scramble.h"
#include "core/ids/scrambled_texts.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

TEST(NewId, UpperCaseVersion4WithoutBraces) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = GetNewId();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t p = 0; p < id.size(); ++p) {
      if (p == 8 || p == 13 || p == 18 || p == 23) {
        EXPECT_EQ(id[p], '-') << id;  // positions 9, 14, 19, 24 counted from 1
      } else {
        EXPECT_TRUE((id[p] >= '0' && id[p] <= '9') || (id[p] >= 'A' && id[p] <= 'F')) << id;
      }
    }
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);
}

TEST(ByteRotation, WorkedBytes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"\x01", "\x80"},                                                  // position 0 rotates left by 7
      {std::string(8, '\x01'), "\x80\x40\x20\x10\x08\x04\x02\x01"},      // position 7 unchanged
      {std::string(9, '\x01'), "\x80\x40\x20\x10\x08\x04\x02\x01\x80"},  // position 8 by 7 again
      {"\x81\x81", "\xC0\x60"},  // bits leaving on the left come back on the right
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateFileNameString(c.in), c.out) << c.in.size();
}

TEST(ByteRotation, ScrambleIsTheInverseAndEightRoundsAreIdentity) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(ValidateFileNameString(ScrambleFileNameString(all)), all);
  EXPECT_EQ(ScrambleFileNameString(ValidateFileNameString(all)), all);
  std::string x = all;
  for (int i = 0; i < 8; ++i) x = ValidateFileNameString(x);
  EXPECT_EQ(x, all);
  EXPECT_NE(ValidateFileNameString(all), all);
}

TEST(XorScramble, IsItsOwnInverse) {
  const std::string text("https://x \x00\xFF", 12);
  EXPECT_EQ(UnscrambleXor(UnscrambleXor(text)), text);
  EXPECT_NE(UnscrambleXor(text), text);
  EXPECT_EQ(UnscrambleXor(std::string(1, '\0')), std::string(1, static_cast<char>(kXorScrambleKey)));
}

TEST(ScrambledTexts, DecodeToTheirTexts) {
  EXPECT_EQ(Cp1251ToUtf8(ValidateFileNameString(ScrambledProgramName())), "ОРВЕНДА");
  EXPECT_EQ(Cp1251ToUtf8(ValidateFileNameString(ScrambledEditionMark())), "8 UA");
  EXPECT_EQ(Cp1251ToUtf8(ValidateFileNameString(ScrambledReportMark())), "8");
  EXPECT_EQ(UnscrambleXor(ScrambledDocServiceUrl()), "https://doc.orvenua8.example");
  // Stored scrambled, not in plain sight.
  EXPECT_EQ(std::string(ScrambledProgramName()).find(Utf8ToCp1251("ОРВЕНДА")), std::string::npos);
}

}  // namespace
}  // namespace orven
