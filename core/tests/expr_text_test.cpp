#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expr/calculator.h"
#include "core/number/locale_state.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

class FormulaText : public ::testing::Test {
 protected:
  void SetUp() override { ResetLocaleSeparators(); }
  void TearDown() override { ResetLocaleSeparators(); }

  static Leksema Parse(const std::string& text) {
    Leksema tokens;
    std::string error;
    EXPECT_TRUE(ParseLeksema(tokens, text, Parametr(), error, false)) << error;
    return tokens;
  }
};

TEST_F(FormulaText, RenderingsOfOneList) {
  Parametr vars;
  vars.SetValue("A", 2);
  const Leksema tokens = Parse("1234.5+-a*(b)");
  EXPECT_EQ(LeksemaToText(tokens), " 1234.5 + -A * ( B )");
  EXPECT_EQ(LeksemaToValueText(tokens), " 1 234,5 + -0,0 * ( 0 )");
  EXPECT_EQ(LeksemaToNumberText(tokens), " 1 234,5 + -A * ( B )");
  EXPECT_EQ(LeksemaToValuesText(tokens, vars), " 1 234,5 + -2,0 * ( 0,0 )");
}

TEST_F(FormulaText, EmptyPartsKeepTheirBlankOnlyInTheTextForms) {
  Leksema tokens;
  tokens.AddNumber(kTokenNumber, "", 1);
  tokens.AddSymbol(kTokenOperator, '+', 1);
  tokens.AddNumber(kTokenNumber, "2", 2);
  EXPECT_EQ(LeksemaToText(tokens), "  + 2");
  tokens.Token(0).kind = kTokenRemoved;
  EXPECT_EQ(LeksemaToText(tokens), "  + 2");
  EXPECT_EQ(LeksemaToNumberText(tokens), " + 2,0");
}

TEST_F(FormulaText, NumberMasks) {
  struct Case {
    double value;
    const char* numberText;  // "#,##0.0######"
    const char* valueText;   // "#,##0.#######"
  };
  const std::vector<Case> cases = {
      {0, "0,0", "0"},
      {5, "5,0", "5"},
      {-5, "-5,0", "-5"},
      {1234567.891, "1 234 567,891", "1 234 567,891"},
      {999.99999999, "1 000,0", "1 000"},
      {0.00000006, "0,0000001", "0,0000001"},
      {0.00000005, "0,0", "0"},  // its double lies just below the half
      {0.00000004, "0,0", "0"},
      {-0.00000001, "0,0", "0"},
      {0.1 + 0.2, "0,3", "0,3"},
      {123456789012.5, "123 456 789 012,5", "123 456 789 012,5"},
  };
  for (const Case& c : cases) {
    Leksema tokens;
    tokens.AddNumber(kTokenNumber, "", c.value);
    EXPECT_EQ(LeksemaToNumberText(tokens), std::string(" ") + c.numberText) << c.value;
    EXPECT_EQ(LeksemaToValueText(tokens), std::string(" ") + c.valueText) << c.value;
  }
}

TEST_F(FormulaText, NumbersFollowTheLocaleSeparators) {
  SetLocaleSeparators(".", ",", ".");
  Leksema tokens;
  tokens.AddNumber(kTokenNumber, "", 1234.5);
  EXPECT_EQ(LeksemaToNumberText(tokens), " 1,234.5");
  SetLocaleSeparators(",", "", ".");
  EXPECT_EQ(LeksemaToNumberText(tokens), " 1234,5");
}

TEST_F(FormulaText, ExplanationLeavesOutZeroTerms) {
  SetLocaleSeparators(".", " ", ".");
  struct Case {
    const char* text;
    const char* explanation;
  };
  Parametr vars;
  vars.SetValue("A", 4);
  vars.SetValue("Z", 0);
  const std::vector<Case> cases = {
      {"5+0+3", "5.0 + 3.0"},
      {"0*A", "0 * 4.0"},
      {"0+5", "5.0"},
      {"5-0", "5.0"},
      {"5-3", "5.0 - 3.0"},
      {"(0+2)*3", "( 2.0 ) * 3.0"},
      {"Z+A-Z", "4.0"},
      {"2*(A+1)", "2.0 * ( 4.0 + 1.0 )"},
      {"1.23456/A", "1.2346 / 4.0"},
      {"1234.5+-A", "1 234.5 + -4.0"},
      {"0", ""},
  };
  for (const Case& c : cases) {
    Leksema tokens;
    std::string error;
    ASSERT_TRUE(ParseLeksema(tokens, c.text, vars, error, false));
    CalculateLeksema(tokens, vars);
    EXPECT_EQ(TrimBlanks(LeksemaToExplanation(tokens)), c.explanation) << c.text;
  }
}

TEST_F(FormulaText, RemoveFormulaRoundings) {
  struct Case {
    const char* text;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"(A+B)^2", "A + B"},
      {"((A)^1*C)^2", "A * C"},
      {"(a+b)*[1.2]", "( A + B ) * [ 1.2 ]"},
      {"((A+B)*[1.2])^2", "( A + B ) * [ 1.2 ]"},
      {"(A+B)#2", "( A + B ) # 2"},
      {"", ""},
      {"(A+", ""},
      {"1,000.5", ""},
      // An operand directly before "^" has no brackets to lose and stays.
      {"A^2", "A"},
      {"[A+B]^2", "[ A + B ]"},
      {"(A)^(1+1)", "A"},
      {"-(A+B)^2", "-1.0 * A + B"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveFormulaRoundings(c.text), c.result) << c.text;
}

}  // namespace
}  // namespace orven
