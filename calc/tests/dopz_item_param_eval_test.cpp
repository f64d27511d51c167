#include <gtest/gtest.h>

#include <string>

#include "calc/dopz/item_param_eval.h"
#include "core/expr/calculator.h"
#include "core/expr/parametr.h"

namespace orven {
namespace {

TItemParam Param(std::string variable, std::string formula, std::string condition = "") {
  TItemParam p;
  p.Variable = std::move(variable);
  p.Formula = std::move(formula);
  p.CalckFormula = std::move(condition);
  p.Value = 99;
  p.FormulaStr = "старое";
  return p;
}

TEST(ItemParamEval, EmptyFormulaGivesZeroWithoutError) {
  Parametr vars;
  for (TItemParam p : {Param("ПР1", ""), Param("", "2"), Param("ПР1", "   ")}) {
    const TParamEvalResult r = EvaluateItemParam(p, vars, false, 0);
    EXPECT_EQ(p.Value, 0);
    EXPECT_EQ(p.FormulaStr, "");
    EXPECT_EQ(r.error, "");
  }
}

TEST(ItemParamEval, ConditionRoundedToSixDecimalsDecides) {
  struct Case {
    double condition;
    bool applies;
  };
  for (const Case c : {Case{0.0000004, true}, Case{0.000001, false}, Case{0, true}, Case{-1, false}}) {
    Parametr vars;
    vars.SetValue("УСЛ", c.condition);
    vars.SetValue("ПР1", 4);
    TItemParam p = Param("ПР2", "ПР1*2,5", "УСЛ");
    p.TipPrn = c.applies ? TItemParam::kNotApplied | 1 : 1;
    EvaluateItemParam(p, vars, false, 0);
    EXPECT_EQ(p.Value, c.applies ? 10 : 0) << c.condition;
    EXPECT_EQ(p.TipPrn, c.applies ? 1 : TItemParam::kNotApplied | 1) << c.condition;
  }
  // A condition nobody set reads as 0: the parameter applies.
  Parametr vars;
  TItemParam p = Param("ПР2", "3", "НЕТ");
  EvaluateItemParam(p, vars, false, 0);
  EXPECT_EQ(p.Value, 3);
}

TEST(ItemParamEval, ValueTextsAndErrors) {
  Parametr vars;
  vars.SetValue("ПР1", 2);
  TItemParam p = Param("ЗИМА.ПР", "(ПР1*1,255)^2+НЕИЗВ");
  const TParamEvalResult r = EvaluateItemParam(p, vars, false, 0);
  EXPECT_EQ(r.error, "");
  EXPECT_DOUBLE_EQ(p.Value, 2.51);
  EXPECT_FALSE(p.FormulaStr.empty());
  EXPECT_NE(p.FormulaStr.front(), ' ');
  EXPECT_FALSE(r.explanation.empty());

  TItemParam bad = Param("ПР3", "ПР1*");
  const TParamEvalResult e = EvaluateItemParam(bad, vars, false, 0);
  EXPECT_FALSE(e.error.empty());
  EXPECT_EQ(bad.Value, 0);
  EXPECT_EQ(bad.FormulaStr, "");
}

TEST(ItemParamEval, DigitOffsetReachesTheRounding) {
  Parametr vars;
  TItemParam p = Param("ПР1", "1,23456^0");
  EvaluateItemParam(p, vars, false, 2);
  EXPECT_DOUBLE_EQ(p.Value, 1.23);
  TItemParam q = Param("ПР1", "1,23456^1");
  EvaluateItemParam(q, vars, true, 2);
  EXPECT_DOUBLE_EQ(q.Value, 1.235);
}

// A parameter read with its tokens: the tokens count, not the formula text.
TItemParam StoredParam(std::string variable, std::string formula, std::string tokens,
                       std::string condition = "") {
  TItemParam p = Param(std::move(variable), std::move(formula), std::move(condition));
  std::string error;
  EXPECT_TRUE(ParseLeksema(p.LEK, tokens, Parametr{}, error, false)) << error;
  return p;
}

TEST(ItemParamEvalStored, TheStoredTokensAreEvaluatedAndKept) {
  Parametr vars;
  vars.SetValue("ПР1", 4);
  TItemParam p = StoredParam("ПР2", "999", "ПР1*2,5");
  EvaluateItemParamStored(p, vars, false, 0);
  EXPECT_DOUBLE_EQ(p.Value, 10);
  EXPECT_NE(p.FormulaStr.find('4'), std::string::npos) << p.FormulaStr;
  EXPECT_NE(p.FormulaStr.front(), ' ');
  // The stored list keeps its name for the next evaluation.
  vars.SetValue("ПР1", 6);
  EvaluateItemParamStored(p, vars, false, 0);
  EXPECT_DOUBLE_EQ(p.Value, 15);
}

TEST(ItemParamEvalStored, BlankTextsAndConditionsStopWithoutMarking) {
  struct Case {
    const char* name;
    TItemParam param;
    double value;
  };
  Parametr vars;
  vars.SetValue("УСЛ", 1);
  vars.SetValue("НОЛЬ", 0.0000004);
  const Case cases[] = {
      {"blank formula", StoredParam("ПР1", " ", "7"), 0},
      {"blank variable", StoredParam("", "7", "7"), 0},
      {"condition set", StoredParam("ПР1", "7", "7", "УСЛ"), 0},
      {"condition rounds to zero", StoredParam("ПР1", "7", "7", "НОЛЬ"), 7},
  };
  for (Case c : cases) {
    c.param.TipPrn = 1;
    EvaluateItemParamStored(c.param, vars, false, 0);
    EXPECT_EQ(c.param.Value, c.value) << c.name;
    EXPECT_EQ(c.param.TipPrn, 1) << c.name;
    if (c.value == 0) {
      EXPECT_EQ(c.param.FormulaStr, "") << c.name;
    }
  }
}

TEST(ItemParamEvalStored, DigitOffsetReachesTheRounding) {
  Parametr vars;
  TItemParam p = StoredParam("ПР1", "x", "1,23456^0");
  EvaluateItemParamStored(p, vars, false, 2);
  EXPECT_DOUBLE_EQ(p.Value, 1.23);
  TItemParam q = StoredParam("ПР1", "x", "1,23456^1");
  EvaluateItemParamStored(q, vars, true, 2);
  EXPECT_DOUBLE_EQ(q.Value, 1.235);
}

}  // namespace
}  // namespace orven
