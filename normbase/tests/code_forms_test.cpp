#include <gtest/gtest.h>

#include <string>

#include "normbase/codes/norm_code_forms.h"

namespace orven {
namespace {

std::string Zeros(int n) { return std::string(n, '0'); }
// n bytes 0xFF as UTF-8 ("я").
std::string Highs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "я";
  return s;
}

struct NormalizeCase {
  const char* name;
  std::string code;
  bool short_form;
  bool as_typed;
  std::string want;
};

TEST(NormCodeForms, NormalizeCode) {
  const NormalizeCase cases[] = {
      {"segments", "1-2-3", false, false,
       "00000001"
       "00000002"
       "000003" +
           Zeros(16)},
      {"short", "1-2-3", true, false,
       "00000001"
       "00000002"
       "000003"},
      {"empty", "", false, false, Zeros(38)},
      {"one segment", "12", false, false, Zeros(6) + "12" + Zeros(30)},
      {"long without dash", "123456789", false, false, "123456789" + Zeros(29)},
      {"long without dash short", "123456789", true, false, "123456789"},
      {"inner blank kept", "e 5 - 12", false, false,
       "00000E 5"
       "00000012" +
           Zeros(22)},
      {"eighth segment ignored", "1-2-3-4-5-6-7-8", false, false,
       "00000001"
       "00000002"
       "000003"
       "0004"
       "0005"
       "0006"
       "0007"},
      {"as typed", " a-b ", false, true, "A-B"},
      {"cyrillic upper-cased", "ек1-2", false, false,
       "00000ЕК1"
       "00000002" +
           Zeros(22)},
      {"long segment shifts", "123456789-1", false, false,
       "123456789"
       "00000001" +
           Zeros(21)},
      {"trailing dash", "7-", false, false, "00000007" + Zeros(30)},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeCode(c.code, c.short_form, c.as_typed), c.want) << c.name;
}

TEST(NormCodeForms, DisplayForms) {
  struct Case {
    const char* name;
    std::string code;
    std::string rate;
    std::string resource;
  };
  const Case cases[] = {
      {"zero segment ends", NormalizeCode("1-0-3"), "1", "1"},
      {"book part only", "00000001", "1", "1"},
      {"typed with dash", "0001-02", "1-2", "1-2"},
      {"tg rule", NormalizeCode("ТГ3-5-1"), "ТГ3-5-1", "ТГ3-05-1"},
      {"tg even part", NormalizeCode("ТГ3-12"), "ТГ3-12", "ТГ3-12"},
      {"tg1 not padded", NormalizeCode("ТГ1-5"), "ТГ1-5", "ТГ1-5"},
      {"all zeros", Zeros(38), "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRateCode(c.code), c.rate) << c.name;
    EXPECT_EQ(FormatResourceCode(c.code), c.resource) << c.name;
  }
  EXPECT_EQ(FormatRateCode("0001-02", true), "0001-02");
  EXPECT_EQ(FormatResourceCodeForRegion("0001-02", 0, false), "0001-02");
  EXPECT_EQ(FormatResourceCodeForRegion("0001-02", 89901000, false), "1-2");
  EXPECT_EQ(FormatResourceCodeForRegion("0001-02", 40100000, true), "0001-02");
  // The older variant: the rule from 6 characters on, blanks removed.
  EXPECT_EQ(FormatOldResourceCode(NormalizeCode("ТГ3-5")), "ТГ3-5");
  EXPECT_EQ(FormatOldResourceCode(NormalizeCode("ТГ3-5-1")), "ТГ3-05-1");
  EXPECT_EQ(FormatOldResourceCode(NormalizeCode("С 1-2")), "С1-2");
  EXPECT_EQ(CanonicalRateCode(" 001-0002-3 "), "1-2-3");
}

TEST(NormCodeForms, RangeUpperBound) {
  const std::string code12 = NormalizeCode("1-2");
  EXPECT_EQ(DenormalizeCode(code12), code12.substr(0, 16) + Highs(22));
  EXPECT_EQ(DenormalizeCode(Zeros(38)), "");
  const std::string seven = NormalizeCode("1-2-3-4-5-6-7");
  EXPECT_EQ(DenormalizeCode(seven), seven);
  EXPECT_EQ(DenormalizeCode(NormalizeCode("5")), "00000005" + Highs(30));
}

TEST(NormCodeForms, BookAndChapterKeys) {
  const std::pair<std::string, std::string> books[] = {
      {"", "00000000"},      {"12-5", "00000012"}, {"123456789", "12345678"},
      {" 7 -1", "00000007"}, {"е1-2", "000000е1"},  // not upper-cased
  };
  for (const auto& [code, want] : books) EXPECT_EQ(NormalizeBookCode(code), want) << code;
  EXPECT_EQ(NormalizeBookCode("e1-2", true), "e1-2");
  EXPECT_EQ(ExtractBookCode(NormalizeCode("3-4-5")), "00000003");
  EXPECT_EQ(ChapterKey("3-4-5"),
            "00000003"
            "00000004" +
                Zeros(22));
  EXPECT_EQ(RateCodeSortKey("1-20"), Zeros(31) + "1" + Zeros(30) + "20");
}

TEST(NormCodeForms, TextHelpers) {
  EXPECT_EQ(CodeHead("Е1-2-3"), "Е1");
  EXPECT_EQ(CodeHead("Е1"), "Е1");
  EXPECT_EQ(LeadingLetters("КБ12-3"), "КБ");
  EXPECT_EQ(LeadingLetters("-12"), "");
  EXPECT_EQ(BookLetterPrefix("ЕН12-1"), "ЕН");
  EXPECT_EQ(BookLetterPrefix("12-1"), "");
  EXPECT_EQ(LettersToZeros("00ТП12"), "000012");
  EXPECT_EQ(LetterCodeToDigits("ТСПО5"), "00905");
  EXPECT_EQ(StripBlanks(" a b "), "ab");
}

TEST(NormCodeForms, PadResourceCode) {
  struct Case {
    const char* name;
    std::string code;
    bool force;
    int type;
    std::string want;
  };
  const Case cases[] = {
      {"type 1 plain", "123", false, 1, "0000-0000-0123"},
      {"type 1 dashed full length", "1234-5678-1234", false, 1, "1234-5678-1234"},
      {"type 3 of 41", "41123", false, 3, "000-004-1123"},
      {"type 0 short", "12345", false, 0, "000-001-2345"},
      {"type 0 long", "12345678901", false, 0, "01-234567-8901"},
      {"type 2 formats", "0001-02", false, 2, "1-2"},
      {"letter code formats", "С1-02", false, 1, "С1-2"},
      {"forced type 2", "12", true, 2, "000-000-0012"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadResourceCode(c.code, c.force, c.type), c.want) << c.name;
}

TEST(NormCodeForms, DefinitionsAndResourceKinds) {
  EXPECT_EQ(NormalizeDefinition(10000), 40);
  EXPECT_EQ(NormalizeDefinition(-1), 40);
  EXPECT_EQ(NormalizeDefinition(8), 8);
  struct Case {
    int book_type, definition, kind;
  };
  const Case kinds[] = {
      {15, 41, 4}, {15, 5, 1}, {5, -1, 4},  {5, 3, 0},   {11, 10000, 4}, {20, 40, 4},
      {21, 1, 2},  {23, 1, 2}, {22, 1, 10}, {27, 1, 11}, {28, -1, 0},    {29, 1, 1},
      {30, 1, 3},  {40, 1, 8}, {50, 1, 8},  {51, 1, 0},  {60, 1, 12},    {60, -1, 12},
  };
  for (const auto& c : kinds)
    EXPECT_EQ(ResourceKindOfBook(c.book_type, c.definition), c.kind) << c.book_type << "/" << c.definition;
  EXPECT_EQ(BookTypesOfResourceKind(1), "11$15$");
  EXPECT_EQ(BookTypesOfResourceKind(128 + 8), "40$41$50$");
  EXPECT_EQ(BookTypesOfResourceKind(5), "");
  for (int d : {13, 16, 18, 75, 92, 99, 133, 203, 209, 239, 250, 254})
    EXPECT_TRUE(IsInstallationDefinition(d)) << d;
  for (int d : {-13, 0, 12, 14, 74, 93, 100, 208, 233, 255, 256, 1013})
    EXPECT_FALSE(IsInstallationDefinition(d)) << d;
  EXPECT_TRUE(IsUserBookType(400));
  EXPECT_TRUE(IsUserBookType(699));
  EXPECT_FALSE(IsUserBookType(700));
  EXPECT_FALSE(IsUserBookType(399));
}

}  // namespace
}  // namespace orven
