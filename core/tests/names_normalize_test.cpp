#include <gtest/gtest.h>

#include "core/names/name_normalize.h"

namespace orven {
namespace {

using Pair = std::pair<const char*, const char*>;

TEST(NameNormalize, Lookalikes) {
  const Pair cases[] = {
      {"KOM", "КОМ "},  // Latin capitals that look Cyrillic
      {"kom", "КОМ "},
      {"Cement M-200", "СЕМЕNТ М-200 "},
      {"ґрунт (сухий)!", "ГРУНТ  СУХИЙ   "},
      {"a@b#c\u2019d\u00A0e`f", "А В С D Е F "},
      {"", " "},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(NormalizeLookalikes(in), want) << in;
}

TEST(NameNormalize, FuzzyMatch) {
  const Pair cases[] = {
      {"KOM", "КОМ"},
      {"Розчин 1,5 м3, цемент.", "РОЗЧИН 1,5 М3 ЦЕМЕНТ"},
      {"Продуктивність насоса 2.5", "ПОДАЧА НАСОСА 2.5"},
      {"Производительность", "ПОДАЧА"},
      {"Екскаватори ковшеві", "ЕКСКАВАТОРИ КОВШОВІ"},
      {"Крани вантажопідйомністю 5 т", "КРАНИ ВАНТАЖОПІДЙОМНІСТЬ 5 Т"},
      {"грунтовки", "ГРУНТОВКА"},
      {"Iван (Latin I)", "ІВАН (LАТІN І)"},
      {"1.,2", "12"},  // each mark needs digits on both sides
      {"1,2.3", "1,2.3"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(NormalizeNameForFuzzyMatch(in), want) << in;
}

TEST(NameNormalize, Compare) {
  EXPECT_EQ(NormalizeNameForCompare("Бетон\u2019 М-200,\u00A0клас 1.5."), "БЕТОН  М-200 КЛАС 1.5");
  EXPECT_EQ(NormalizeNameForCompare("KOM"), "KOM");  // no look-alike mapping here
  EXPECT_EQ(NormalizeNameForCompare(".,"), "");
}

TEST(NameNormalize, TextsDifferLoosely) {
  struct Case {
    const char* a;
    const char* b;
    bool differ;
  } cases[] = {
      {"Бетон, «М-200»", "БЕТОН М-200", false},
      {"KOPA", "кора", false},
      {"a\r\nb", "ab", false},
      {"(x)[y]{z}!?", "XYZ", false},
      {"Бетон", "Бетонн", true},
      {"М-200", "М200", true},  // the hyphen counts
  };
  for (const auto& c : cases) EXPECT_EQ(TextsDifferLoosely(c.a, c.b), c.differ) << c.a << " | " << c.b;
}

TEST(NameNormalize, TranslateNormTitle) {
  struct Case {
    const char* title;
    int to_ukrainian;
    const char* want;
  } cases[] = {
      {"Руководство от 01.01.2020", 1, "Настанова від 01.01.2020"},
      {"Работа", 1, "Рабвіда"},  // substrings anywhere
      {"Прил. 3, ИЗМ. 2, Письмо", 1, "Дод. 3, Зміна 2, Лист"},
      {"Настанова. Додаток 2. Зміна 1 від 2020", 0, "Руководство. Приложение 2. Изм. 1 от 2020"},
      {"ЗМІНА 3", 0, "Изм. 3"},  // caught by the pair before "ЗМІНА"
      {"Дод. 1", -1, "Прил. 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateNormTitle(c.title, c.to_ukrainian), c.want) << c.title;
}

TEST(NameNormalize, CutBeforeVolumeLabel) {
  const Pair cases[] = {
      {"Бетон М200 обсяг = 5 м3", "Бетон М200 "},
      {"Бетон\r\nОБЪЕМ=5", "Бетон  "},
      {"A объем = 1 B обсяг = 2", "A объем = 1 B "},  // "ОБСЯГ =" is looked for first
      {" Бетон без обсягу \r\n", "Бетон без обсягу"},
      // leading blanks do not shift the cut
      {"  Бетон обсяг = 5", "  Бетон "},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(CutBeforeVolumeLabel(in), want) << in;
}

TEST(NameNormalize, SetCountryOfOrigin) {
  const std::string note = "Країна походження: Україна";
  const std::pair<std::string, std::string> cases[] = {
      {"", note},
      {"   ", note},
      {"Цегла ", "Цегла " + note},
      {"Цегла Країна походження: Республіка Польща", "Цегла " + note},
      {"Країна походження: Невизначено", note},
      {"Країна походження: Японія; партія 5 Країна походження: Японія", "; партія 5 " + note},
      // a label naming no country of the table is replaced as well
      {"Цегла Країна походження: Марс", "Цегла Марс " + note},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(SetCountryOfOrigin(text, note), want) << text;
  EXPECT_EQ(SetCountryInComment("x", note), "x " + note);
}

}  // namespace
}  // namespace orven
