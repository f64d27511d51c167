#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expr/calculator.h"
#include "core/expr/evaluate_formula.h"
#include "core/number/locale_state.h"

namespace orven {
namespace {

class EvaluateFormulaTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLocaleSeparators(); }
  void TearDown() override { ResetLocaleSeparators(); }
};

TEST_F(EvaluateFormulaTest, TypedNumbersAndFormulas) {
  struct Case {
    const char* text;
    double value;
    bool plain;
    int tokens;
  };
  const std::vector<Case> cases = {
      {"12,5*[1.2]", 15, false, 5},
      {" 1 234,5 ", 1234.5, true, 1},
      {"1\xC2\xA0"
       "234,5",
       1234.5, true, 1},
      {"-5", -5, true, 1},
      {"(5)", 5, true, 1},
      {"(1+2)", 3, false, 3},
      {"[1+2]", 3, false, 5},
      {"(1)+(2)", 3, false, 7},
      {"((1)+(2))", 3, false, 7},
      {"-(1+2)", -3, false, 7},
      {"(10,126*3)^2", 30.38, false, 7},
      {"7/0", 0, false, 3},
      {"", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 42;
    std::string error = "junk";
    bool plain = !c.plain;
    EXPECT_TRUE(EvaluateFormula(c.text, value, error, plain));
    EXPECT_EQ(error, "");
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(plain, c.plain);

    int count = -1;
    value = 42;
    EXPECT_TRUE(EvaluateFormulaWithParams(c.text, value, count, error));
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(count, c.tokens);
  }
}

TEST_F(EvaluateFormulaTest, SyntaxErrorsKeepTheValue) {
  struct Case {
    const char* text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"X+1", std::string(kMsgUndefinedIdentifier) + "\"X\""},
      {"1,000.5", std::string(kMsgUndefinedIdentifier) + "\"1.000.5\""},
      {"(1+2", kMsgMissingClosingBracket},
      {"2*", kMsgMissingOperand},
  };
  for (const Case& c : cases) {
    double value = 42;
    std::string error;
    bool plain = true;
    EXPECT_FALSE(EvaluateFormula(c.text, value, error, plain)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(plain);
    int count = -1;
    EXPECT_FALSE(EvaluateFormulaWithParams(c.text, value, count, error));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(value, 42);
  }
}

TEST_F(EvaluateFormulaTest, CallersVariables) {
  Parametr vars;
  vars.SetValue("ЦЕНА", 12.5);
  double value = 0;
  std::string error;
  bool plain = true;
  EXPECT_TRUE(EvaluateFormula("цена*2", vars, value, error, plain));
  EXPECT_EQ(value, 25);
  EXPECT_FALSE(plain);
  EXPECT_TRUE(EvaluateFormula("цена", vars, value, error, plain));
  EXPECT_FALSE(plain);  // a lone name is no plain number
  EXPECT_FALSE(EvaluateFormula("цена*К", vars, value, error, plain));
  EXPECT_EQ(error, std::string(kMsgUndefinedIdentifier) + "\"К\"");
}

TEST_F(EvaluateFormulaTest, LocaleSeparatorsAreTakenOutFirst) {
  SetLocaleSeparators(".", ",", ".");
  double value = 0;
  std::string error;
  EXPECT_TRUE(EvaluateFormula("1,234.5*2", value, error));
  EXPECT_EQ(value, 2469);
  SetLocaleSeparators("·", "'", ".");
  EXPECT_TRUE(EvaluateFormula("1'234·5", value, error));
  EXPECT_EQ(value, 1234.5);
}

}  // namespace
}  // namespace orven
