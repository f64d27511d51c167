#include "platform/text/cp1251.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/text/utf8.h"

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

// A conversion applied to each character alone: what the codec's fast
// paths must give whatever the text's length.
template <typename F>
std::string EachUtf8Character(std::string_view utf8, F convert) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    DecodeUtf8Char(utf8, i);
    out += convert(utf8.substr(start, i - start));
  }
  return out;
}

std::string EachByteToUtf8(std::string_view cp1251) {
  std::string out;
  for (std::size_t k = 0; k < cp1251.size(); ++k) out += Cp1251ToUtf8(cp1251.substr(k, 1));
  return out;
}

// Texts of every length around the short/long boundary, of Cyrillic,
// ASCII, three-byte punctuation, characters windows-1251 lacks and broken
// sequences (cut at any byte), each converted both ways and re-cased.
TEST(Cp1251, EveryLengthConvertsAsCharacterByCharacter) {
  const std::string pieces[] = {"Ґ",    "ж",        "a",    "7", "—", "№", "€", "中", "\xF0\x9F\x98\x80",
                                "\xD0", "\xC0\xBC", "\x80", " "};
  std::mt19937 random(17);
  for (std::size_t length = 0; length < 200; ++length) {
    std::string utf8;
    while (utf8.size() < length) utf8 += pieces[random() % std::size(pieces)];
    utf8.resize(length);  // may cut a sequence
    const std::string bytes = EachUtf8Character(utf8, [](std::string_view c) { return Utf8ToCp1251(c); });
    ASSERT_EQ(Utf8ToCp1251(utf8), bytes) << length;
    std::string reused = "old text";
    Utf8ToCp1251(utf8, reused);
    ASSERT_EQ(reused, bytes) << length;

    std::string raw;
    for (std::size_t k = 0; k < length; ++k) raw.push_back(static_cast<char>(random() % 256));
    const std::string expected = EachByteToUtf8(raw);
    ASSERT_EQ(Cp1251ToUtf8(raw), expected) << length;
    std::string inPlace = raw;
    Cp1251ToUtf8InPlace(inPlace);
    ASSERT_EQ(inPlace, expected) << length;

    ASSERT_EQ(AnsiUpperCase(utf8),
              EachUtf8Character(utf8, [](std::string_view c) { return AnsiUpperCase(c); }))
        << length;
    ASSERT_EQ(AnsiLowerCase(utf8),
              EachUtf8Character(utf8, [](std::string_view c) { return AnsiLowerCase(c); }))
        << length;
    ASSERT_EQ(AnsiUpperCase(expected), Cp1251ToUtf8(Cp1251Upper(raw))) << length;
  }
}

}  // namespace
}  // namespace orven
