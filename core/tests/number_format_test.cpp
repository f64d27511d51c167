#include "core/number/number_format.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/number/locale_state.h"

namespace orven {
namespace {

class NumberFormat : public ::testing::Test {
 protected:
  void SetUp() override { ResetLocaleSeparators(); }
  void TearDown() override { ResetLocaleSeparators(); }
};

TEST_F(NumberFormat, MaskBuilders) {
  EXPECT_EQ(MakeNumberFormatPattern(2), "#,##0.00;-#,##0.00; ");
  EXPECT_EQ(MakeNumberFormatPattern(0), "#,##0;-#,##0; ");
  EXPECT_EQ(MakeNumberFormatPatternZero(3), "#,##0.000;-#,##0.000;#,##0.000");
  EXPECT_EQ(MakeSignedFormatPattern(2), "#,##0.00000;-#,##0.00000; ");
  EXPECT_EQ(MakeSignedFormatPatternZero(0), "#,##0.000;-#,##0.000;#,##0.000");
  EXPECT_EQ(MakeNumberFormat(3), "#,##0.000");
  EXPECT_EQ(MakeNumberFormat(0), "#,##0");

  EXPECT_EQ(MakeSignedFormatPattern(-1), "#,##0.00;-#,##0.00; ");
  // Digit counts from stored options are capped.
  EXPECT_EQ(MakeNumberFormat(1000000000), "#,##0." + std::string(20, '0'));
  EXPECT_EQ(MakeSignedFormatPattern(INT_MAX), MakeSignedFormatPattern(17));
  EXPECT_EQ(FormatFixed(INT_MAX, true, 1), "1." + std::string(20, '0'));

  EXPECT_EQ(NumberFormatFor(7, false, 5), MakeNumberFormatPattern(2));
  EXPECT_EQ(NumberFormatFor(-1, false, 5), MakeNumberFormatPattern(2));
  EXPECT_EQ(NumberFormatFor(1, true, 0.05), MakeSignedFormatPatternZero(1));
  EXPECT_EQ(NumberFormatFor(1, false, 0.1), MakeSignedFormatPattern(1));
  EXPECT_EQ(NumberFormatFor(1, true, 5), MakeNumberFormatPatternZero(1));
  EXPECT_EQ(NumberFormatFor(4, false, 0.11), MakeNumberFormatPattern(4));
}

TEST_F(NumberFormat, SignificantDigitsMask) {
  struct Case {
    int digits;
    double value;
    const char* mask;
  } cases[] = {
      {4, 123.45, "#,##0.0"},  {4, 0.0123, "#,##0.0####"}, {2, 12345, "#,##0.0#"},  {3, 0, "#,##0.0#"},
      {3, 0.0001, "#,##0.0#"}, {4, 1000, "#,##0.0"},       {4, -0.5, "#,##0.0###"},
  };
  for (const Case& c : cases) EXPECT_EQ(SignificantDigitsMask(c.digits, c.value), c.mask) << c.value;
  EXPECT_EQ(SignificantDigitsMask(INT_MAX, 5), "#,##0.0" + std::string(20, '#'));
  EXPECT_EQ(SignificantDigitsMask(INT_MIN, 5), "#,##0.0#");
}

TEST_F(NumberFormat, TextsWithFixedOrLocaleSeparators) {
  EXPECT_EQ(FormatFloatLocale("#,##0.00;-#,##0.00; ", -1234.5), "-1 234,50");
  EXPECT_EQ(FormatFloatPoint("#,##0.00", 1234.5), "1 234.50");
  EXPECT_EQ(FormatFloatComma("0.00", 1234.5), "1234,50");
  EXPECT_EQ(FormatFixed(2, true, 1.5), "1.50");
  EXPECT_EQ(FormatFixed(2, false, 1.5), "1.5");
  EXPECT_EQ(FormatFixed(0, true, 2.5), "3");
  EXPECT_EQ(FloatToCommaText(1.5), "1,5");
  EXPECT_EQ(FloatToCommaText(2), "2,0");
  EXPECT_EQ(DecimalsShown(1.25), 2);
  EXPECT_EQ(DecimalsShown(3), 0);
  EXPECT_EQ(DecimalsShown(0.1 + 0.2), 1);
  EXPECT_EQ(DecimalsShown(1.0 / 3), 9);

  SetLocaleSeparators(".", ",", "/");
  EXPECT_EQ(FormatFloatComma("0.00", 1234.5), "1234,50");
  EXPECT_EQ(FormatFloatPoint("#,##0.00", 1234.5), "1,234.50");
  EXPECT_EQ(DecimalsShown(1.25), 2);
}

TEST_F(NumberFormat, RomanNumerals) {
  struct Case {
    int n;
    const char* roman;
  } cases[] = {{1994, "MCMXCIV"}, {0, ""},   {-5, ""},    {4000, "MMMM"}, {3999, "MMMCMXCIX"},
               {4, "IV"},         {9, "IX"}, {14, "XIV"}, {40, "XL"},     {1, "I"}};
  for (const Case& c : cases) EXPECT_EQ(IntToRoman(c.n), c.roman) << c.n;
}

TEST_F(NumberFormat, SmallIntegerTexts) {
  EXPECT_EQ(PadNumber(5), "  5");
  EXPECT_EQ(PadNumber(12345678), "1234567");
  EXPECT_EQ(PadNumber(999), "999");
  EXPECT_EQ(PadNumber(5000), "5000");
  EXPECT_EQ(PadNumber(10000), "10000");
  EXPECT_EQ(PadNumber(100000), "100000");
  EXPECT_EQ(PadNumber(-5), " -5");

  std::string a, b;
  PadNumberPairHtml(5, 120, a, b);
  EXPECT_EQ(a, "&nbsp;&nbsp;5");
  EXPECT_EQ(b, "120");
  PadNumberPairHtml(5, 50, a, b);
  EXPECT_EQ(a, "&nbsp;5");
  EXPECT_EQ(b, "50");
  PadNumberPairHtml(1234567, 1, a, b);
  EXPECT_EQ(a, "1234567");
  EXPECT_EQ(b, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;1");

  EXPECT_EQ(IntToStrOrEmpty(0), "");
  EXPECT_EQ(IntToStrOrEmpty(-5), "-5");
  EXPECT_TRUE(InRange(5, 5, 7));
  EXPECT_FALSE(InRange(8, 5, 7));

  EXPECT_EQ(LeadingNumber("12abc"), 12);
  EXPECT_EQ(LeadingNumber("abc"), 0);
  EXPECT_EQ(LeadingNumber(""), 0);
  EXPECT_EQ(LeadingNumber("99999999999x"), 0);
  std::string rest;
  EXPECT_EQ(SplitLeadingNumber("12abc", rest), 12);
  EXPECT_EQ(rest, "abc");
  EXPECT_EQ(SplitLeadingNumber("123", rest), 123);
  EXPECT_EQ(rest, "");
}

}  // namespace
}  // namespace orven
