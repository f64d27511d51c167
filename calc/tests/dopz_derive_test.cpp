#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/dopz/derive_formulas.h"
#include "calc/dopz/dop_evaluate.h"
#include "core/number/number_format.h"

namespace orven {
namespace {

double& Col(TDopZatrat& d, std::string_view code) {
  return d.Itogo[static_cast<std::size_t>(DopColumnIndex(code))];
}

std::string K(double k) { return FormatFloatLocale("#0.0000", k); }

TDopZatrat& AddItem(DopZatratList& list, std::string code, int chapter, std::string expr = "") {
  auto d = std::make_unique<TDopZatrat>();
  d->Reset();
  d->Def = std::move(code);
  d->Chapter = static_cast<std::uint8_t>(chapter);
  d->Expr = std::move(expr);
  return list.Add(std::move(d));
}

struct Fixture : testing::Test {
  TTipSvCap kind;
  TDeriveContext context{kind, 3, false};
  Parametr vars;
};

using DeriveFormulasTest = Fixture;

TEST_F(DeriveFormulasTest, AFixedTemporaryBuildingsAmountBecomesAShareOfTheEstimate) {
  DopZatratList list;
  TDopZatrat& vrem = AddItem(list, "ВРЕМ", 9, "ВРЕМ.СР=1000");
  Col(vrem, "СР") = 1000;
  vars.SetValue("Итог1_7.СР", 50000);
  vars.SetValue("Итог1_7", 50000);
  EXPECT_TRUE(NeedsRecalculation(list, context));
  EXPECT_TRUE(DeriveFormulas(list, vars, context, false, false, 0));
  const std::string expected =
      "ВРЕМ.СР=(Итог1_7.СР + Итог1_7.МР)*" + K(0.02) + "; ВРЕМ.МР=(Итог1_7.СР + Итог1_7.МР)*" + K(0) + "; ";
  EXPECT_EQ(vrem.Expr, expected);
  EXPECT_EQ(vrem.ExprCalc, expected);
  EXPECT_EQ(vrem.Params.UserInputMode, 2);

  // The next pass follows the estimate: a doubled base doubles the item.
  vars.SetValue("ИТОГ1_7.СР", 100000);
  std::string error;
  EXPECT_EQ(EvaluateDopItem(vrem, vars, error, {}), -1) << error;
  EXPECT_DOUBLE_EQ(Col(vrem, "СР"), 2000);
}

TEST_F(DeriveFormulasTest, ProfitWhollyInOtherCostsFollowsTheLabour) {
  TDopZatrat d;
  d.Def = "ПРИБ";
  Col(d, "ПР") = 300;
  vars.SetValue("Б.ТРУД", 2000);
  EXPECT_TRUE(DeriveShareFormula(vars, d, "Б", false, nullptr));
  EXPECT_EQ(d.Expr, "ПРИБ.ПР=Б.ТРУД * " + K(0.15) + "; ");
}

TEST_F(DeriveFormulasTest, EquipmentWithoutABaseEndsEmptyAndKeepsTheFormulaInUse) {
  TDopZatrat d;
  d.Def = "Х";
  d.Expr = "Х.ОБ=10";
  d.ExprCalc = "старое";
  d.Params.UserInputMode = 1;
  Col(d, "ОБ") = 10;
  Col(d, "СР") = 5;
  vars.SetValue("Б", 100);
  vars.SetValue("Б.СР", 100);
  EXPECT_FALSE(DeriveShareFormula(vars, d, "Б", false, nullptr));
  EXPECT_EQ(d.Expr, "");
  EXPECT_EQ(d.ExprCalc, "старое");
  EXPECT_EQ(d.Params.UserInputMode, 1);
}

TEST_F(DeriveFormulasTest, ContractTotals) {
  DopZatratList list;
  TDopZatrat& total = AddItem(list, "ИТОГОДС", 15, "свой");
  Col(total, "СР") = 950;
  Col(total, "ПР") = 50;
  vars.SetValue("ИТОГОДДС", 1200);
  vars.SetValue("ИТОГОДДС.ОБ", 200);
  list.DOGOVP = true;
  BuildContractTotalFormulas(list, vars);
  EXPECT_EQ(total.Expr, "свой");
  list.DOGOVP = false;
  BuildContractTotalFormulas(list, vars);
  EXPECT_EQ(
      total.Expr,
      "ДОГК=1;ИТОГОДС.СР = (ИТОГОДДС - ИТОГОДДС.ОБ - ИТОГОДДС.ПР) * ДОГК; ИТОГОДС.ПР = ИТОГОДДС.ПР  * ДОГК; "
      "ИТОГ_Б.ПР=ИТОГ_Б.ПР - ИТОГОДС.ПР;ИТОГ_Б.СР=ИТОГ_Б.СР - ИТОГОДС.СР;ИТОГ_Б=ИТОГ_Б - ИТОГОДС;");
  EXPECT_EQ(total.Params.UserInputMode, 0);
  vars.SetValue("ИТОГОДДС", 200);
  BuildContractTotalFormulas(list, vars);
  EXPECT_EQ(total.Expr.find("ДОГК="), std::string::npos);
}

TEST_F(DeriveFormulasTest, FreezingAndChapterShares) {
  DopZatratList list;
  TDopZatrat& tiny = AddItem(list, "ЗИМА", 10, "ЗИМА.СР=А");
  Col(tiny, "СР") = 0.000001;
  TDopZatrat& money = AddItem(list, "ЛЕТО", 10, "ЛЕТО.СР=Б");
  Col(money, "СР") = 12.345678;
  FreezeAmountsAsFormulas(list);
  EXPECT_EQ(tiny.Expr, "");
  EXPECT_EQ(tiny.Params.UserInputMode, 2);
  EXPECT_EQ(money.Expr, " ЛЕТО.СР=12.34568;");

  DopZatratList shares;
  TDopZatrat& two = AddItem(shares, "П", 10, "П.СР=1");
  two.Std = 2;
  Col(two, "СР") = 1;
  vars.SetValue("Итог1_8.СР", 10);
  EXPECT_FALSE(DeriveChapterShareFormulas(shares, vars, context));
  EXPECT_EQ(two.Expr, "П.СР=1");
  two.Std = 3;
  EXPECT_FALSE(HasFixedAmounts(two, false));
}

TEST_F(DeriveFormulasTest, FixedAmountTests) {
  TDopZatrat d;
  d.Def = "П";
  struct Case {
    const char* expr;
    bool lenient;
    bool strict;
  };
  for (const Case c : {Case{"", true, false}, Case{"П.СР=1000", true, true},
                       Case{"П.СР=ИТОГ1_7*0,1", false, false}, Case{"СУММА(П,А,Б)", false, false},
                       Case{"//СУММА(П,А,Б);П.СР=(1+2)*3", true, true}, Case{"ДРУГОЕ=ИТОГ", true, true}}) {
    d.Expr = c.expr;
    EXPECT_EQ(HasFixedAmounts(d, false), c.lenient) << c.expr;
    EXPECT_EQ(HasFixedAmounts(d, true), c.strict) << c.expr;
  }
  EXPECT_TRUE(IsConstantText("1 000,5*(2+3)"));
  EXPECT_FALSE(IsConstantText("1e5"));
}

TEST_F(DeriveFormulasTest, ListsNeedingASecondPass) {
  DopZatratList list;
  EXPECT_FALSE(NeedsRecalculation(list, context));
  list.DOGOV = 1500.0;
  EXPECT_TRUE(NeedsRecalculation(list, context));
  list.DOGOVP = true;
  EXPECT_FALSE(NeedsRecalculation(list, context));
  TDeriveContext newRules{kind, 3, true};
  EXPECT_TRUE(NeedsRecalculation(list, newRules));

  TDopZatrat& trips = AddItem(list, "КОМАНД", 10, "КОМАНД.ПР=ИТОГ1_8*0,01");
  EXPECT_FALSE(NeedsRecalculation(list, context));
  trips.CommandUAUsred = true;
  EXPECT_TRUE(NeedsRecalculation(list, context));
  trips.MsProjectProperty = true;
  EXPECT_FALSE(NeedsRecalculation(list, context));
  // Older rules: every item of the later extra chapters asks for it.
  AddItem(list, "П111", 12, "П111.ПР=ИТОГ1_8*0,01");
  EXPECT_FALSE(NeedsRecalculation(list, context));
  TDeriveContext older{kind, 2, false};
  EXPECT_TRUE(NeedsRecalculation(list, older));
}

}  // namespace
}  // namespace orven
