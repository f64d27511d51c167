#include <gtest/gtest.h>

#include "core/codes/norm_codes.h"
#include "core/errors.h"

namespace orven {
namespace {

using Pair = std::pair<const char*, const char*>;

TEST(NormCodes, CollectionPrefixOfSeries) {
  const Pair cases[] = {
      {"Р10-5-1", "РН10-"},  // the row "Р1-" does not match
      {"Р1-5-1", "РН1-"},   {"Р20-1", "РН20-"},   {"Е6", "ЕН6-"},
      {"Е6-1-1", "ЕН6-"},   {"Е27-1", "ЕН27-"},   {"ЕД6-66-18", "ЕН6-"},
      {"ЕД15", "ЕН15-"},    {"С200-1", "СН200-"}, {"С234-1", "СН234-"},
      {"С290", "СН290-"},   {"С235-1", "С235-1"},  // no such row
      {"Е7-1", "Е7-1"},     {"Р21-1", "Р21-1"},   {"", ""},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(NormCollectionPrefix(code), want) << code;
  EXPECT_TRUE(IsNormCollectionCode("С250-3"));
  EXPECT_TRUE(IsNormCollectionCode("ЕД11-1"));
  EXPECT_FALSE(IsNormCollectionCode("Е6"));  // the bare name is no prefix
  EXPECT_FALSE(IsNormCollectionCode("ЕН6-1"));
}

TEST(NormCodes, PnCollectionOfOldResourceCodes) {
  const Pair cases[] = {
      {"Н1-15-2", "ПН2-15-2"}, {"ТП1-757", "ПН17-757"},
      {"ТП1-760", "ПН2-760"},  {"ТП1-28-1-9", "ПН3-28-1"},  // a fourth part is dropped
      {"ТП5-100", "ПН7-100"},  {"ТП1-112", "ПН8-112"},
      {"ТП1-308", "ПН10-308"}, {"ТП1-309", "ПН2-309"},  // between the ranges
      {"ТП1-746", "ПН16-746"}, {"ТП1", "ПН2"},
      {"ЖТ1-23", "ЖЛ2-3"},     {"ЖТ1-", "ЖЛ-"},
      {"ЖТ2-5", "ЖЛ1"},        {"ЖР5-1", "МУ5-1"},
      {"ШД10-З-12", "ШДС12"},  {"Т_ШД10-З-12", "ШДС12"},
      {"С311-5-М", "С314-5"},  {"С311-5-М1", "С311-5-М1"},
      {"ЖС5-1", "ШНД5-1"},     {"ЖС10-2", "ШНД10-2"},
      {"ЖСА-2", "ШНД1"},       {"ЕН10-1-1", "ЕН10-1-1"},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(PnCollectionOfCode(code), want) << code;
}

TEST(NormCodes, BookCategory) {
  const std::pair<const char*, int> cases[] = {
      {"СН227-1000-РЗ#2", 0}, {"СН227-5-1", 2}, {"С227-1", 2}, {"СН226-1-1", 1},
      {"С226-3", 1},          {"СН228-1", 0},   {"", 0},       {"  0С226-1", 1},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(NormBookCategory(code), want) << code;
}

TEST(NormCodes, FixedListsAndPrefixes) {
  EXPECT_TRUE(IsPnCode("ПН2-1"));
  EXPECT_TRUE(IsPnCode("ПН17-757"));
  EXPECT_FALSE(IsPnCode("ПН1-1"));
  EXPECT_FALSE(IsPnCode("ПН18-1"));
  EXPECT_TRUE(IsPn1Code("ПН1-1"));
  EXPECT_FALSE(IsPn1Code("ПН10-1"));
  EXPECT_TRUE(IsGr1Code("ГР1-5"));
  EXPECT_TRUE(IsPe10Code("0000ПЕ10"));
  EXPECT_FALSE(IsPe10Code("0000ПЕ10 "));
  EXPECT_TRUE(IsP2399Code("П27800-1"));
  EXPECT_TRUE(IsP2399Code("П3999-2"));
  EXPECT_FALSE(IsP2399Code("П2398-1"));
  EXPECT_TRUE(IsFixedE24Code("Е26-35-5"));
  EXPECT_TRUE(IsFixedE24Code("Е24-102-3"));
  EXPECT_FALSE(IsFixedE24Code("Е24-102-4"));
}

TEST(NormCodes, NonC200ResourceCode) {
  const std::pair<const char*, bool> cases[] = {
      {"СН201-3-7", false},
      {"Сн200-15-1", false},
      {"СН200-15-1", true},
      {"С200-15-1", false},
      {"С205-1", false},
      {"СН205-1", false},
      {"СН200-14-9", false},
      {"СН200-1-9", false},
      {"Т1-1", true},
      // a tail whose first occurrence starts four characters before the end
      {"С200-1-ВД-Г1", true},
      {"С200-1-1ВД", false},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(IsNonC200ResourceCode(code), want) << code;
}

TEST(NormCodes, CodeTexts) {
  EXPECT_EQ(CodeLetters("ЕН10-1.5-2А"), "ЕНА");
  EXPECT_EQ(CodeLetterPrefix("ЕН10-1"), "ЕН");
  EXPECT_EQ(CodeLetterPrefix("ГР-1"), "");
  EXPECT_EQ(CodeLetterPrefix("АБВ"), "АБВ");
  EXPECT_EQ(CodeLetterPrefix(".5"), "");

  // cut the suffix's length, drop up to the first ".", drop points, add the
  // suffix and the zeros
  EXPECT_EQ(ComposeDottedCode("A.1.2.XX", "YY", 0), "12YY");
  EXPECT_EQ(ComposeDottedCode("A.1.2.", "Z", 0), "12Z");
  EXPECT_EQ(ComposeDottedCode("A.1.2.", "Z", 5), "12Z000");
  EXPECT_EQ(ComposeDottedCode("A.1", "", 1), "1");
  EXPECT_EQ(ComposeDottedCode("", "ZZ", 3), "ZZ00");

  EXPECT_EQ(PadDotSegments("12.3.45"), "12.0003.0045");
  EXPECT_EQ(PadDotSegments("12"), "12");
  EXPECT_EQ(PadDotSegments("1.23456."), "1.23456.0000");

  EXPECT_EQ(CutAtHash("СН227-1000-РЗ#2"), "СН227-1000-РЗ");
  EXPECT_EQ(CutAtHash("abc"), "abc");
  EXPECT_EQ(NumberAfterHash("x# 12 "), 12);
  EXPECT_EQ(NumberAfterHash("x#a"), 0);
  EXPECT_EQ(NumberAfterHash("x"), 0);
}

TEST(NormCodes, ParseCodeNumbers) {
  std::int32_t a = 9, b = 9, c = 9, d = 9;
  ParseCodeNumbers("12-3.45.6", a, b, c, d);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{12, 3, 45, 6}));
  ParseCodeNumbers("12-3.45", a, b, c, d);  // no second point
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
  ParseCodeNumbers("1.2-3.4", a, b, c, d);  // "-" after the first point
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_THROW(ParseCodeNumbers("1-2.x.4", a, b, c, d), EInvalid);
  EXPECT_THROW(ParseCodeNumbers("1-2.3.4.5", a, b, c, d), EInvalid);
}

TEST(NormCodes, Cesmm4) {
  EXPECT_TRUE(IsCesmm4("Classifier CESMM4", ""));
  EXPECT_TRUE(IsCesmm4("", "UKC4"));
  EXPECT_FALSE(IsCesmm4("cesmm4", "С4"));  // Cyrillic С
}

}  // namespace
}  // namespace orven
