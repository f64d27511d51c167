#include <gtest/gtest.h>

#include "core/number/formula_eval.h"
#include "core/number/locale_state.h"

namespace orven {
namespace {

class NumberFormula : public ::testing::Test {
 protected:
  void SetUp() override { ResetLocaleSeparators(); }
  void TearDown() override { ResetLocaleSeparators(); }
};

TEST_F(NumberFormula, CountedFormulasDropOnePairOfOuterBrackets) {
  double value = -1;
  int count = -1;
  std::string error = "stale";
  EXPECT_TRUE(EvaluateFormulaCounted("2+3", value, count, error));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(EvaluateFormulaCounted("(2+3)", value, count, error));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(FormulaTermCount("1 234,5"), 1);
  EXPECT_EQ(FormulaTermCount("(7)"), 1);

  value = 42;
  EXPECT_FALSE(EvaluateFormulaCounted("2+X", value, count, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(value, 42);  // left as it was
}

TEST_F(NumberFormula, CheckAcceptsNamesAndTellsWhetherTheTextIsConstant) {
  double value = -1;
  std::string error;
  EXPECT_TRUE(EvaluateFormulaCheck(" 1 234,5 ", value, error));
  EXPECT_EQ(value, 1234.5);
  EXPECT_FALSE(EvaluateFormulaCheck("2*3", value, error));
  EXPECT_EQ(value, 6);
  EXPECT_FALSE(EvaluateFormulaCheck("2+ABC", value, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(value, 2);  // an unknown name counts 0
  value = 7;
  EXPECT_FALSE(EvaluateFormulaCheck("2+", value, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(value, 7);
}

TEST_F(NumberFormula, CollectsDistinctBracketFormulas) {
  std::vector<std::string> list = {"9"};
  CollectBracketFormulas("a[1 + 2]b[3][1+2][X][9][2,5]", list);
  EXPECT_EQ(list, (std::vector<std::string>{"9", "1+2", "3", "2.5"}));
  list.clear();
  CollectBracketFormulas("[1+[2]]]x[", list);
  EXPECT_EQ(list, (std::vector<std::string>{"2"}));
}

TEST_F(NumberFormula, CleansTypedTexts) {
  EXPECT_EQ(CleanFormulaText(" 1 234,5 * 2 "), "1234.5*2");
  SetLocaleSeparators(".", ",", ".");
  EXPECT_EQ(CleanFormulaText("1,234.5"), "1234.5");
}

}  // namespace
}  // namespace orven
