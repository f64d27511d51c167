#include "platform/text/cp1251.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

struct CodecCase {
  const char* utf8;
  const char* cp1251;
};

TEST(Cp1251, ConvertsBothWays) {
  const CodecCase cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"Київ", "\xCA\xE8\xBF\xE2"},
      {"ґанок Єва", "\xB4\xE0\xED\xEE\xEA \xAA\xE2\xE0"},
      {"ёлка №5",
       "\xB8\xEB\xEA\xE0 \xB9"
       "5"},
      {"«лапки» — тире", "\xAB\xEB\xE0\xEF\xEA\xE8\xBB \x97 \xF2\xE8\xF0\xE5"},
      {"€", "\x88"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
  }
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD"
                         "b"),
            "a?b");                                    // a CJK letter
  EXPECT_EQ(Utf8ToCp1251("x\xF0\x9F\x98\x80"), "x?");  // an emoji
  EXPECT_EQ(Utf8ToCp1251("\xFF\xD0"), "??");           // broken sequences
  EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");                // truncated at the end
  EXPECT_FALSE(IsCp1251Representable("\xE4\xB8\xAD"));
  EXPECT_TRUE(IsCp1251Representable("Ґрунт"));
}

TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, CasingCoversUkrainianLetters) {
  EXPECT_EQ(AnsiUpperCase("їжак ґава єнот ірис ёж abc"), "ЇЖАК ҐАВА ЄНОТ ІРИС ЁЖ ABC");
  EXPECT_EQ(AnsiLowerCase("ЇЖАК ҐАВА ЄНОТ ІРИС ЁЖ ABC"), "їжак ґава єнот ірис ёж abc");
  EXPECT_EQ(AnsiUpperCase("中x"), "中X");
}

TEST(Cp1251, ComparesWindows1251ByteOrder) {
  // In UTF-8 'і' (U+0456) sorts after 'я' (U+044F); in windows-1251 'і' is
  // 0xB3, before 'а' (0xE0).
  EXPECT_LT(CompareCp1251("і", "а"), 0);
  EXPECT_GT(std::string("і"), std::string("а"));
  EXPECT_LT(CompareCp1251("ab", "abc"), 0);
  EXPECT_EQ(CompareCp1251("Київ", "Київ"), 0);
  EXPECT_EQ(CompareTextCp1251("київ", "КИЇВ"), 0);
  EXPECT_GT(CompareCp1251("я", "Я"), 0);
  EXPECT_EQ(Cp1251Length("Київ"), 4u);
}

}  // namespace
}  // namespace orven
