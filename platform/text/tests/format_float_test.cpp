#include "platform/text/format_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orven {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

void ExpectAll(const MaskCase* begin, const MaskCase* end, std::string_view dec, std::string_view thou) {
  for (const MaskCase* c = begin; c != end; ++c)
    EXPECT_EQ(FormatFloat(c->mask, c->value, dec, thou), c->expected) << c->mask << " / " << c->value;
}

// The classic mask examples, decimal '.' and thousands ','.
TEST(FormatFloat, DocumentedMaskExamples) {
  const MaskCase cases[] = {
      {"0", 1234, "1234"},
      {"0", -1234, "-1234"},
      {"0", 0.5, "1"},
      {"0", 0, "0"},
      {"0.00", 1234, "1234.00"},
      {"0.00", -1234, "-1234.00"},
      {"0.00", 0.5, "0.50"},
      {"0.00", 0, "0.00"},
      {"#.##", 1234, "1234"},
      {"#.##", -1234, "-1234"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0, ""},
      {"#,##0.00", 1234, "1,234.00"},
      {"#,##0.00", -1234, "-1,234.00"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 0, "0.00"},
      {"#,##0.00;(#,##0.00)", 1234, "1,234.00"},
      {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"},
      {"#,##0.00;(#,##0.00)", 0.5, "0.50"},
      {"#,##0.00;(#,##0.00)", 0, "0.00"},
      {"#,##0.00;;Zero", 1234, "1,234.00"},
      {"#,##0.00;;Zero", -1234, "-1,234.00"},
      {"#,##0.00;;Zero", 0.5, "0.50"},
      {"#,##0.00;;Zero", 0, "Zero"},
      {"0.000E+00", 1234, "1.234E+03"},
      {"0.000E+00", -1234, "-1.234E+03"},
      {"0.000E+00", 0.5, "5.000E-01"},
      {"0.000E+00", 0, "0.000E+00"},
      {"#.###E-0", 1234, "1.234E3"},
      {"#.###E-0", -1234, "-1.234E3"},
      {"#.###E-0", 0.5, "5E-1"},
      {"#.###E-0", 0, "0E0"},
  };
  ExpectAll(std::begin(cases), std::end(cases), ".", ",");
}

// The masks the estimating forms use, with the Ukrainian separators.
TEST(FormatFloat, SystemMasksWithUkrainianSeparators) {
  const MaskCase cases[] = {
      {"#,##0.00;-#,##0.00; ", 1234567.891, "1 234 567,89"},
      {"#,##0.00;-#,##0.00; ", -1234.5, "-1 234,50"},
      {"#,##0.00;-#,##0.00; ", 0, " "},
      {"#,##0.00;-#,##0.00; ", 999.999, "1 000,00"},
      {"#,##0;-#,##0; ", 1234.5, "1 235"},
      {"#,##0.00000;-#,##0.00000; ", 0.012345, "0,01235"},
      {"#0.0########", 1.5, "1,5"},
      {"#0.0########", 2, "2,0"},
      {"#0.0########", 0.1 + 0.2, "0,3"},
      {"#0.0########", 123.123456789, "123,123456789"},
      {"0.0######", 1234.5, "1234,5"},
      {"##0", 12.5, "13"},
      {"00", 5, "05"},
      {"0000", 12, "0012"},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1,5"},
      {"0.0", 12345.67, "12345,7"},
      {".00", 12.5, "12,50"},
  };
  ExpectAll(std::begin(cases), std::end(cases), ",", " ");
}

// Digits are judged by the 18-digit decimal form of the double, halves away
// from zero on that form.
TEST(FormatFloat, RoundsTheEighteenDigitForm) {
  const MaskCase cases[] = {
      {"0.00", 2.675, "2.67"},  // 2.67499999999999982...
      {"0.00", 1.005, "1.00"},  // 1.00499999999999989...
      {"0.0", 0.15, "0.1"},     // 0.149999999999999994...
      {"0.00", 0.125, "0.13"},  // exact half: away from zero
      {"0.00", -0.125, "-0.13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.49999999999999994, "0"},
      {"0.00", 2.675000000000001, "2.68"},
      {"0.0000000000", 2.345, "2.3450000000"},  // 2.34500000000000020 at 18 digits
      {"0", 123456789012345678.0, "123456789012345680"},
  };
  ExpectAll(std::begin(cases), std::end(cases), ".", ",");
}

TEST(FormatFloat, NegativeRoundingToZeroShowsNoSign) {
  const MaskCase cases[] = {
      {"0.00", -0.001, "0.00"},
      {"#,##0.00;-#,##0.00; ", -0.001, " "},
      {"#,##0.00;(#,##0.00);nil", -0.004, "nil"},
      {"0.00", -0.005, "-0.01"},
      {"0.00", 0.001, "0.00"},
  };
  ExpectAll(std::begin(cases), std::end(cases), ".", ",");
}

TEST(FormatFloat, LiteralsSectionsAndSeparators) {
  EXPECT_EQ(FormatFloat("0.00 'грн'", 12.5), "12.50 грн");
  EXPECT_EQ(FormatFloat("\"№\"0", 5), "№5");
  EXPECT_EQ(FormatFloat("0 'a;b'", 5), "5 a;b");
  EXPECT_EQ(FormatFloat("0;'minus' 0", -5), "minus 5");
  EXPECT_EQ(FormatFloat("0;", -5), "-5");  // empty negative section
  EXPECT_EQ(FormatFloat("0;;", 0), "0");   // empty zero section
  EXPECT_EQ(FormatFloat("0;-0;z;extra", 0), "z");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5, "\xC2\xB7", "\xC2\xA0"),
            "1\xC2\xA0"
            "234\xC2\xA0"
            "567\xC2\xB7"
            "50");
  EXPECT_EQ(FormatFloat("#,##0", 1234567, ".", ""), "1234567");
  EXPECT_EQ(FormatFloat("0.00 E", 1.5), "1.50 E");  // an E without a sign is literal
}

TEST(FormatFloat, GeneralFormAndSpecialValues) {
  EXPECT_EQ(FormatFloat("", 1.5), "1.5");
  EXPECT_EQ(FormatFloat("", 1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToStrGeneral(1e20), "1E20");
  EXPECT_EQ(FloatToStrGeneral(-1.5e-5), "-1.5E-5");
  EXPECT_EQ(FloatToStrGeneral(0.0001), "0.0001");
  EXPECT_EQ(FloatToStrGeneral(1e15), "1E15");
  EXPECT_EQ(FloatToStrGeneral(123456789012345.0), "123456789012345");
  EXPECT_EQ(FloatToStrGeneral(0.1 + 0.2), "0.3");
  EXPECT_EQ(FloatToStrGeneral(2.5, 15, ","), "2,5");
  EXPECT_EQ(FormatFloat("0.00", 1e18), "1E18");  // beyond 18 integer digits
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::denorm_min()), "0.00");
  EXPECT_EQ(FormatFloat("0.00", 1.7976931348623157e308), "1.79769313486232E308");
}

TEST(FloatToDecimal, DigitsExponentAndRounding) {
  struct Case {
    double value;
    int precision;
    int decimals;
    const char* digits;
    int exponent;
  } cases[] = {
      {2.675, 18, 2, "267", 1}, {0.0005, 18, 3, "1", -2}, {999.999, 18, 2, "1", 4},
      {0.4, 18, 0, "", 0},      {0.5, 18, 0, "1", 1},     {1234.0, 2, 9999, "12", 4},
      {0.0, 18, 5, "", 0},      {1250, 18, -2, "13", 4},  {2.345, 18, 9999, "23450000000000002", 1},
  };
  for (const Case& c : cases) {
    const FloatDecimal d = FloatToDecimal(c.value, c.precision, c.decimals);
    EXPECT_EQ(d.digits, c.digits) << c.value;
    EXPECT_EQ(d.exponent, c.exponent) << c.value;
  }
  EXPECT_TRUE(FloatToDecimal(-1.5, 18, 2).negative);
  EXPECT_FALSE(FloatToDecimal(-0.001, 18, 2).negative);
  EXPECT_TRUE(FloatToDecimal(std::nan(""), 18, 2).nan);
}

}  // namespace
}  // namespace orven
