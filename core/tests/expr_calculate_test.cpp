#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/expr/calculator.h"

namespace orven {
namespace {

double Eval(const std::string& text, const Parametr& vars = Parametr(), std::int32_t offset = 0,
            bool always = false) {
  Leksema tokens;
  std::string error;
  EXPECT_TRUE(ParseLeksema(tokens, text, vars, error, false)) << text << ": " << error;
  return CalculateLeksema(tokens, vars, offset, always);
}

struct CalcCase {
  const char* text;
  double expected;
};

TEST(FormulaCalculate, ArithmeticAndPriorities) {
  const std::vector<CalcCase> cases = {
      {"", 0},
      {"5", 5},
      {"-5", -5},
      {"8-3-2", 3},
      {"8/4/2", 1},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"[2+3]*4", 20},
      {"(2+3]*4", 20},
      {"2-3*4+5", -5},
      {"2*-(3+4)", -14},
      {"5-(3)", 2},
      {"-(2+3)*2", -10},
      {"10-[2+3]", 5},
      {"((((1+2))))*((3))", 9},
      {"1 000,5+0,5", 1001},
      {"2--3", 5},
      {"1)*(2", 2},
  };
  for (const CalcCase& c : cases) EXPECT_DOUBLE_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(FormulaCalculate, DivisionByZeroMakesTheWholeFormulaZero) {
  EXPECT_EQ(Eval("7/0"), 0);
  EXPECT_EQ(Eval("1+7/0"), 0);
  EXPECT_EQ(Eval("100-(7/(2-2))*3"), 0);
  EXPECT_EQ(Eval("0/7"), 0);
  Parametr vars;
  EXPECT_EQ(Eval("5/X", vars), 0);  // a missing variable counts 0
}

TEST(FormulaCalculate, RoundingOperators) {
  const std::vector<CalcCase> cases = {
      {"2.7#0", 2},
      {"-2.7#0", -2},
      {"2.345#2", 2.35},
      {"-2.345#2", -2.35},
      {"1234.5#-2", 1200},
      {"2.1$0", 3},
      {"-2.1$0", -3},
      {"-0.5$0", -1},
      {"3$0", 3},
      {"2.345$2", 2.35},
      {"2.341&2", 2.35},
      {"2.349@2", 2.34},
      {"-2.341&2", -2.35},
      {"-2.349@2", -2.34},
      {"2.5&13", 2.5},
      {"2.5@13", 2.5},
      {"0.29@2", 0.29},
      {"0.29&2", 0.29},
      {"1.1&0", 2},
      {"1.9@0", 1},
      {"-5|0", 0},
      {"5|0", 5},
      {"-5.678|2", 5.68},
      {"5.678|2", 5.68},
      {"3.14159^2", 3.14},
      {"2.5^0", 3},
      {"-2.5^0", -3},
      // The digit count is rounded half to even.
      {"2.345#2.5", 2.35},
      {"2.34567#3.5", 2.3457},
      {"2.34567#2.6", 2.346},
      // Rounding binds tighter than * and /.
      {"2*1.234#2", 2.46},
      {"(2*1.234)#2", 2.47},
      {"1.26#1*10", 13},
  };
  for (const CalcCase& c : cases) EXPECT_DOUBLE_EQ(Eval(c.text), c.expected) << c.text;
}

TEST(FormulaCalculate, DigitOffsetActsOnCaretOnly) {
  EXPECT_DOUBLE_EQ(Eval("3.14159^0", Parametr(), 2, false), 3.14);
  EXPECT_DOUBLE_EQ(Eval("3.14159^3", Parametr(), 2, false), 3.142);
  EXPECT_DOUBLE_EQ(Eval("3.14159^1", Parametr(), 2, true), 3.142);
  EXPECT_DOUBLE_EQ(Eval("3.14159#0", Parametr(), 2, true), 3);
  EXPECT_DOUBLE_EQ(Eval("3.14159^0", Parametr(), -2147483647, true), 3.14159 * 0);
}

TEST(FormulaCalculate, VariablesAreSubstitutedOnce) {
  Parametr vars;
  vars.SetValue("X", 5);
  Leksema tokens;
  std::string error;
  ASSERT_TRUE(ParseLeksema(tokens, "x+1", vars, error, true));
  Leksema copy;
  copy.Assign(tokens);

  EXPECT_EQ(CalculateLeksema(tokens, vars), 6);
  EXPECT_EQ(tokens.Token(0).kind, kTokenNumber);
  EXPECT_EQ(tokens.Token(0).value, 5);
  vars.SetValue("X", 7);
  EXPECT_EQ(CalculateLeksema(tokens, vars), 6);  // the list keeps the first values
  EXPECT_EQ(CalculateLeksema(copy, vars), 8);
}

TEST(FormulaCalculate, NamesWithSignsAndCyrillic) {
  Parametr vars;
  vars.SetValue("ИТОГ1_8.МТ", 100);
  vars.SetValue("ЗІМА", 3);
  EXPECT_EQ(Eval("итог1_8.мт*2-зіма", vars), 197);
  EXPECT_EQ(Eval("-ИТОГ1_8.МТ", vars), -100);
  EXPECT_EQ(Eval("1--ЗІМА", vars), 4);
  EXPECT_EQ(Eval("НЕТУ+1", vars), 1);
}

TEST(FormulaCalculate, ValuesThatAreNoFiniteNumberGiveZero) {
  const std::string big = "1" + std::string(300, '0');
  EXPECT_EQ(Eval(big + "*" + big), 0);
  EXPECT_EQ(Eval(big + "*" + big + "-1"), 0);
  EXPECT_EQ(Eval(big + "*" + big + "#2"), 0);
  EXPECT_EQ(Eval(big + "#2"), std::stod(big));
  EXPECT_EQ(Eval("2.5#" + big), 2.5);
  EXPECT_EQ(Eval("2.5#-" + big), 0);
  Parametr vars;
  vars.SetValue("N", std::nan(""));
  vars.SetValue("I", INFINITY);
  EXPECT_EQ(Eval("N", vars), 0);
  EXPECT_EQ(Eval("I", vars), 0);
  EXPECT_EQ(Eval("1+N", vars), 0);
  EXPECT_EQ(Eval("2#N", vars), 0);
  EXPECT_EQ(Eval("N|0", vars), 0);
}

TEST(FormulaCalculate, DeepNestingAndLongChains) {
  const int depth = 100000;
  EXPECT_EQ(Eval(std::string(depth, '(') + "1" + std::string(depth, ')')), 1);
  std::string nested = "1";
  for (int i = 0; i < depth; ++i) nested += "+(1";
  nested += std::string(depth, ')');
  EXPECT_EQ(Eval(nested), depth + 1);
  std::string chain = "1";
  for (int i = 0; i < depth; ++i) chain += "-1";
  EXPECT_EQ(Eval(chain), 1 - depth);
}

TEST(FormulaCalculate, HandMadeListsThatAreNoFormulaGiveZero) {
  Parametr vars;
  Leksema lone;
  lone.AddSymbol(kTokenOperator, '+', 1);
  EXPECT_EQ(CalculateLeksema(lone, vars), 0);

  Leksema half;
  half.AddNumber(kTokenNumber, "1", 1);
  half.AddSymbol(kTokenOperator, '*', 2);
  EXPECT_EQ(CalculateLeksema(half, vars), 0);

  Leksema unknown;
  unknown.AddNumber(kTokenNumber, "1", 1);
  unknown.AddSymbol(kTokenOperator, '%', 1);
  unknown.AddNumber(kTokenNumber, "2", 2);
  EXPECT_EQ(CalculateLeksema(unknown, vars), 0);

  Leksema removed;  // tokens of other kinds are passed over
  removed.AddNumber(kTokenNumber, "4", 4);
  removed.AddSymbol(kTokenRemoved, '+', 1);
  EXPECT_EQ(CalculateLeksema(removed, vars), 4);

  Leksema twoNumbers;  // the top of the value stack wins
  twoNumbers.AddNumber(kTokenNumber, "1", 1);
  twoNumbers.AddNumber(kTokenNumber, "2", 2);
  EXPECT_EQ(CalculateLeksema(twoNumbers, vars), 2);
}

}  // namespace
}  // namespace orven
