#include "core/number/number_text.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/number/locale_state.h"

namespace orven {
namespace {

class NumberText : public ::testing::Test {
 protected:
  void SetUp() override { ResetLocaleSeparators(); }
  void TearDown() override { ResetLocaleSeparators(); }
};

std::string MessageOf(std::string_view text) {
  try {
    TextToFloat(text);
  } catch (const EInvalid& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(NumberText, TextToFloatReadsTypedNumbers) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"1 234,5", 1234.5},
      {"W", 0},
      {"-", 0},
      {"+", 0},
      {"", 0},
      {"   ", 0},
      {"NAN", 0},
      {"-NAN", 0},
      {"1.5", 1.5},
      {"1,5", 1.5},
      {"-2,5", -2.5},
      {"+3", 3},
      {"1e3", 1000},
      {"2,5E-1", 0.25},
      {"1'000", 1000},
      {"1\xC2\xA0"
       "000,25",
       1000.25},
      {".5", 0.5},
      {"5.", 5},
      {" 7 ", 7},
      {"1e-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.text), c.expected) << c.text;
}

TEST_F(NumberText, TextToFloatRefusesWhatIsNoNumber) {
  EXPECT_EQ(MessageOf("12a"), "\"12a\" - Неверное выражение");
  EXPECT_EQ(MessageOf("1,2,3"), "\"1.2.3\" - Неверное выражение");  // the cleaned text is shown
  EXPECT_EQ(MessageOf("1 2 a"), "\"12a\" - Неверное выражение");
  for (const char* bad : {".", "e5", "1e", "--1", "1e999", "nan", "inf", "0x10", "1+2", "w"})
    EXPECT_THROW(TextToFloat(bad), EInvalid) << bad;
}

TEST_F(NumberText, TextToFloatFollowsTheLocaleSeparators) {
  SetLocaleSeparators(".", ",", "/");
  EXPECT_EQ(TextToFloat("1,234.5"), 1234.5);  // the thousands mark goes first
  SetLocaleSeparators(",", "\xC2\xA0", ".");
  EXPECT_EQ(TextToFloat("1\xC2\xA0"
                        "234,5"),
            1234.5);
  SetLocaleSeparators("\xC2\xB7", "", ".");
  EXPECT_EQ(TextToFloat("3\xC2\xB7"
                        "25"),
            3.25);
}

TEST_F(NumberText, TextToFloatLooseTakesEitherDecimalMark) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"1.234,56", 1234.56},        {"1,234.56", 1234.56}, {"1,5", 1.5},        {" 12 345.6 ", 12345.6},
      {"1.234.567,89", 1234567.89}, {"грн 12,50", 12.5},   {"1'000.5", 1000.5}, {"-3,25", -3.25},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloatLoose(c.text), c.expected) << c.text;
  EXPECT_THROW(TextToFloatLoose("abc"), EInvalid);
  EXPECT_THROW(TextToFloatLoose(""), EInvalid);
}

TEST_F(NumberText, LocaleSeparatorsKeepOneCharacter) {
  EXPECT_EQ(LocaleDecimalSeparator(), ",");
  EXPECT_EQ(LocaleThousandSeparator(), " ");
  EXPECT_EQ(LocaleDateSeparator(), ".");
  SetLocaleSeparators("\xC2\xB7xyz", "ab", "");
  EXPECT_EQ(LocaleDecimalSeparator(), "\xC2\xB7");
  EXPECT_EQ(LocaleThousandSeparator(), "a");
  EXPECT_EQ(LocaleDateSeparator(), ".");
  SetLocaleSeparators("", "", "/");
  EXPECT_EQ(LocaleDecimalSeparator(), ",");
  EXPECT_EQ(LocaleThousandSeparator(), "");
  EXPECT_EQ(LocaleDateSeparator(), "/");
}

}  // namespace
}  // namespace orven
