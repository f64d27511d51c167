#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/dopz/dop_evaluate.h"
#include "calc/dopz/item_variables.h"
#include "core/expr/calculator.h"
#include "core/expr/parametr.h"

namespace orven {
namespace {

double Col(const TDopZatrat& d, std::string_view code) {
  return d.Itogo[static_cast<std::size_t>(DopColumnIndex(code))];
}

double Var(const Parametr& p, std::string_view name) {
  double v = -999;
  p.GetValue(name, v);
  return v;
}

TDopZatrat Item(std::string code, std::string expr) {
  TDopZatrat d;
  d.Reset();
  d.Def = std::move(code);
  d.Expr = std::move(expr);
  return d;
}

TEST(DopEvaluate, ColumnsAreRoundedByTheirKindAndCostColumnsMakeTheTotal) {
  TDopZatrat d = Item("ЗИМА", "ЗИМА.СР=100.456;ЗИМА.ТРУДС=1.23456");
  Parametr vars;
  std::string error;
  EXPECT_EQ(EvaluateDopItem(d, vars, error, {.labourDigits = 3, .moneyDigits = 2}), -1);
  EXPECT_EQ(error, "");
  EXPECT_DOUBLE_EQ(Col(d, "СР"), 100.46);
  EXPECT_DOUBLE_EQ(Col(d, "ТРУДС"), 1.235);
  EXPECT_DOUBLE_EQ(Var(vars, "ЗИМА"), 100.46);
  EXPECT_DOUBLE_EQ(Var(vars, "ЗИМА.ТРУДС"), 1.235);
  EXPECT_DOUBLE_EQ(Var(vars, "ЗИМА.МР"), 0);
  EXPECT_DOUBLE_EQ(Var(vars, "ЗИМА.ПРЕДПЕРСР"), 0);
}

TEST(DopEvaluate, SumStatementsNeedTwoOperandsAndUnknownFunctionsAreRefusedByTheCheck) {
  struct Case {
    const char* expr;
    int check;
    const char* checkMessage;
    int evaluate;
    const char* evaluateMessage;
  };
  const Case cases[] = {
      {"СУММА(А)", 0, kMsgTooFewOperands, 0, kMsgTooFewOperands},
      {"П.СР=1;сумма(А)", 1, kMsgTooFewOperands, 1, kMsgTooFewOperands},
      {"МАКС(А,Б)", 0, kMsgUnknownFunction, -1, ""},
      {"//СУММА(А)", -1, "", -1, ""},
      {"П.СР=1*", 0, nullptr, 0, nullptr},
      {"П.СР=2;П.ПР=П.СР*3", -1, "", -1, ""},
  };
  for (const Case& c : cases) {
    TDopZatrat d = Item("П", c.expr);
    Parametr vars;
    std::string error;
    EXPECT_EQ(CheckFormula(d, vars, error), c.check) << c.expr;
    if (c.checkMessage) {
      EXPECT_EQ(error, c.checkMessage) << c.expr;
    } else {
      EXPECT_FALSE(error.empty()) << c.expr;
    }
    EXPECT_EQ(EvaluateDopItem(d, vars, error, {}), c.evaluate) << c.expr;
    if (c.evaluateMessage) {
      EXPECT_EQ(error, c.evaluateMessage) << c.expr;
    } else {
      EXPECT_FALSE(error.empty()) << c.expr;
    }
  }
  TDopZatrat exempt = Item("П", "МАКС(А,Б)");
  exempt.CheckMode = 1;
  Parametr vars;
  std::string error;
  EXPECT_EQ(CheckFormula(exempt, vars, error), -1);
}

TEST(DopEvaluate, AFailureKeepsWhatCameBeforeIt) {
  TDopZatrat d = Item("П", "П.СР=5;П.МР=(;П.ПР=7");
  Parametr vars;
  std::string error;
  EXPECT_EQ(EvaluateDopItem(d, vars, error, {}), 1);
  EXPECT_EQ(Col(d, "СР"), 5);
  EXPECT_EQ(Col(d, "ПР"), 0);
}

TEST(DopEvaluate, TheSumStatementAddsItemsColumnByColumn) {
  Parametr vars;
  vars.SetValue("А.СР", 10);
  vars.SetValue("Б.СР", 5);
  vars.SetValue("А", 10);
  vars.SetValue("Б", 5);
  vars.SetValue("А.ПРЕДПЕРСР", 2);
  TDopZatrat d = Item("С", "СУММА(С,А,Б)");
  std::string error;
  EXPECT_EQ(EvaluateDopItem(d, vars, error, {}), -1);
  EXPECT_EQ(Col(d, "СР"), 15);
  EXPECT_EQ(Var(vars, "С.СР"), 15);
  EXPECT_EQ(Var(vars, "С"), 15);
  EXPECT_EQ(Var(vars, "С.ПРЕДПЕРСР"), 2);
  EXPECT_EQ(d.IPRD.GetPrevValue(0), 2);
  // From a rate table, the item's own previous values stay.
  TDopZatrat r = Item("Р", "СУММА(Р,ПРИБЫЛЬ6,А)");
  EXPECT_EQ(EvaluateDopItem(r, vars, error, {}), -1);
  EXPECT_EQ(Var(vars, "Р.ПРЕДПЕРСР"), 0);
  EXPECT_EQ(Col(r, "СР"), 10);
}

TEST(DopEvaluate, RoundingKindSwitchedOffAndStdSeven) {
  Parametr vars;
  std::string error;
  TDopZatrat whole = Item("Ц", "Ц.СР=10.6");
  whole.Params.RoundingKind = 1;
  EvaluateDopItem(whole, vars, error, {.moneyDigits = 2});
  EXPECT_EQ(Col(whole, "СР"), 11);

  TDopZatrat off = Item("О", "О.СР=10;ЧУЖОЕ=5");
  off.Calculate = false;
  vars.SetValue("ЧУЖОЕ", 3);
  EvaluateDopItem(off, vars, error, {});
  EXPECT_EQ(Col(off, "СР"), 0);
  EXPECT_EQ(Var(vars, "ЧУЖОЕ"), 0);

  TDopZatrat eco = Item("Э", "Э.СР=10");
  eco.InSvodSmt = false;
  EvaluateDopItem(eco, vars, error, {.ecologicalOnly = true});
  EXPECT_EQ(Col(eco, "СР"), 0);
  EXPECT_EQ(Var(vars, "Э.СР"), 0);

  TDopZatrat seven = Item("С7", "С7.СР=10");
  seven.Std = 7;
  seven.IPRD.Entered[0][0] = 40;
  EvaluateDopItem(seven, vars, error, {});
  EXPECT_EQ(Col(seven, "СР"), 0);
  EXPECT_EQ(Var(vars, "С7.СР"), 0);
  EXPECT_EQ(Var(vars, "С7.ПРЕДПЕРСР"), 40);
}

TEST(DopEvaluate, UserAmountsModeReadsTheFormulaInUse) {
  TDopZatrat d = Item("НДС", "");
  d.Params.UserInputMode = 1;
  d.Params.Val = 20;
  d.Params.Coefficient = 7;
  d.ExprCalc = "ндс.пр=1000*СтавкаНДС;ндс.об=50.555";
  d.PrintF = true;
  Parametr vars;
  std::string error;
  EXPECT_EQ(EvaluateDopItem(d, vars, error, {}), -1);
  EXPECT_EQ(Col(d, "ПР"), 200);
  EXPECT_DOUBLE_EQ(Col(d, "ОБ"), 50.56);
  EXPECT_DOUBLE_EQ(Var(vars, "НДС"), 250.56);
  EXPECT_DOUBLE_EQ(Var(vars, "СтавкаНДС7"), 0.07);
  EXPECT_EQ(d.ExprCalc, "НДС.ПР=1000*СТАВКАНДС;НДС.ОБ=50.555");
  EXPECT_EQ(d.Resa.back(), ' ');
  EXPECT_NE(d.Resa.find("НДС.ПР=1000*СТАВКАНДС"), std::string::npos);
}

TEST(DopEvaluate, VatFreeBasesLeaveTheVatItemOut) {
  Parametr vars;
  std::string error;
  TDopZatrat free = Item("ЭКО", "ЭКО.СР=100;ЭКО.ОБ=20");
  free.InObjSmt = true;
  EvaluateDopItem(free, vars, error, {});
  TDopZatrat vat = Item("НДС", "НДС.ПР=10");
  vat.InObjSmt = true;
  EvaluateDopItem(vat, vars, error, {});
  EXPECT_EQ(Var(vars, "НЕОБЛАГНДС.СР"), 100);
  EXPECT_EQ(Var(vars, "НЕОБЛАГНДС"), 120);
  EXPECT_EQ(Var(vars, "НЕОБЛАГНДСПР"), 100);
  EXPECT_EQ(Var(vars, "НЕОБЛАГНДСОБ"), 20);
  EXPECT_EQ(Var(vars, "НЕОБЛАГНДС.ПР"), 0);
}

TEST(DopEvaluate, BusinessTripLimitOfTheIndividualCalculation) {
  for (const double amount : {1200.0, 900.0}) {
    TDopZatrat d = Item("КОМАНД", "");
    d.Std = 1;
    d.ustpredel = true;
    d.SostavSvod.VARNAME = "КОМАНД";
    TItemParam& in = d.VV1.Add();
    in.Variable = "ПР1";
    in.Formula = std::to_string(static_cast<int>(amount));
    TItemParam& out = d.VV2.Add();
    out.Variable = "КОМАНД.ПР";
    out.Formula = "ПР1";
    Parametr vars;
    vars.SetValue("ИТОГ1_8.МТ", 6000);
    vars.SetValue("ИТОГ1_8.ЗПС", 3000);
    vars.SetValue("ИТОГ1_8.ОБ", 1000);
    std::string error;
    EXPECT_EQ(EvaluateDopItem(d, vars, error, {}), -1) << error;
    EXPECT_EQ(d.LimitBase, 10000);
    EXPECT_EQ(d.AmountBeforeLimit, amount);
    const double kept = amount > 1000 ? 1000 : amount;
    EXPECT_EQ(Col(d, "ПР"), kept);
    EXPECT_EQ(Var(vars, "КОМАНД"), kept);
    EXPECT_EQ(Var(vars, "КОМАНД.ПР"), kept);
  }
}

TEST(DopItemVariables, SumsResetsAndQueries) {
  Parametr vars;
  TDopZatrat owner = Item("Т", "");
  owner.IPRD.Entered[8][0] = 3;
  owner.IPRD.Entered[9][0] = 4;
  RecalculatePreviousForItem(owner.IPRD, 2);
  SumItemVariables({"Т"}, vars, nullptr, true);
  EXPECT_EQ(Var(vars, "Т.СР"), 0);
  EXPECT_EQ(Var(vars, "Т"), 0);
  EXPECT_EQ(Var(vars, "Т.ПРЕДПЕРМТВ"), 0);
  SumItemVariables({"Т", "НЕТ1", "НЕТ2"}, vars, &owner, false);
  EXPECT_EQ(Var(vars, "Т.ПРЕДПЕРГОР"), 7);

  owner.Itogo[3] = 9;
  ResetItemVariables(owner, nullptr);
  EXPECT_EQ(owner.Itogo[3], 0);

  DopZatratList list;
  auto a = std::make_unique<TDopZatrat>(Item("ВРЕМ", "ВРЕМ.СР=ВРЕМ6"));
  a->TipZt = 3;
  a->InLocSmet = true;
  list.Add(std::move(a));
  auto b = std::make_unique<TDopZatrat>(Item("Б", ""));
  b->Calculate = false;
  list.Add(std::move(b));
  EXPECT_EQ(CountEnabled(list), 1);
  EXPECT_TRUE(HasTemporaryBuildingsTable(list));
  EXPECT_TRUE(HasEnabledOfKind(list, 3, 4));
  EXPECT_FALSE(HasEnabledOfKind(list, 3, 2));
  EXPECT_TRUE(AppliesTo(*list.GetItem(1), 8));
  EXPECT_FALSE(AppliesTo(*list.GetItem(0), 0));
}

TEST(DopItemVariables, PreviousPeriodRecalculation) {
  TItogoUserInputPred p;
  p.Entered[0][0] = 1000;
  p.Entered[0][2] = 1.23456;
  p.Coefficients[0].Text = "1,15";
  p.Coefficients[1].Text = "бред";
  p.Coefficients[1].Value = 3;
  RecalculatePreviousForItem(p, 2);
  EXPECT_DOUBLE_EQ(p.Results[0][0], 1150);
  EXPECT_DOUBLE_EQ(p.Results[0][2], 1.23);
  EXPECT_EQ(p.Coefficients[1].Value, 1.0);
}

// An individual calculation whose parameters carry their parsed tokens; the
// formula texts say something else, so a routine that parses them shows.
TDopZatrat StoredCalculation() {
  TDopZatrat d = Item("П", "п.ср=1");
  d.Std = 1;
  const auto add = [](TParamList& list, const char* variable, const char* tokens, const char* condition) {
    TItemParam& p = list.Add();
    p.Variable = variable;
    p.Formula = "1000";
    p.CalckFormula = condition;
    std::string error;
    EXPECT_TRUE(ParseLeksema(p.LEK, tokens, Parametr{}, error, false)) << error;
  };
  add(d.VV1, "ПР1", "10,004", "");
  add(d.VV1, "ПР2", "5", "УСЛ");
  add(d.VV2, "П.СР", "ПР1*2", "");
  add(d.VV2, "П.ТРУДС", "1,23456", "");
  add(d.VV2, "П.ЗПС", "3", "");
  add(d.VV2, "П.ОБ", "ПР2+1", "");
  add(d.VV2, "Х", "4,56789", "");
  return d;
}

TEST(DopEvaluatePreparsed, StoredParametersGiveTheAmounts) {
  struct Case {
    const char* name;
    std::uint8_t std;
    bool calculate;
    bool vatFree;
    double sr;     // П.СР and column СР
    double total;  // the bare code
  };
  const Case cases[] = {
      {"individual calculation", 1, true, false, 20.01, 21.01},
      {"free of VAT", 1, true, true, 20.01, 21.01},
      {"own statements are not parsed", 0, true, false, 0, 0},
      {"switched off", 1, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    TDopZatrat d = StoredCalculation();
    d.Std = c.std;
    d.Calculate = c.calculate;
    d.InObjSmt = c.vatFree;
    d.Itogo.fill(5);
    Parametr vars;
    vars.SetValue("УСЛ", 1);
    vars.SetValue("ПР2", 7);
    vars.SetValue("П.МР", 9);
    EXPECT_EQ(EvaluateDopItemPreparsed(d, vars, {.labourDigits = 3, .moneyDigits = 2}), -1) << c.name;
    EXPECT_EQ(d.Expr, "П.СР=1") << c.name;
    EXPECT_DOUBLE_EQ(Col(d, "СР"), c.sr) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "П.СР"), c.sr) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "П"), c.total) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "П.МР"), 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "НЕОБЛАГНДСПР"), c.vatFree ? c.sr : 0) << c.name;
    if (c.std != 1 || !c.calculate) continue;
    EXPECT_DOUBLE_EQ(Col(d, "ТРУДС"), 1.235) << c.name;
    EXPECT_DOUBLE_EQ(Col(d, "ЗПС"), 3) << c.name;
    EXPECT_DOUBLE_EQ(Col(d, "ОБ"), 1) << c.name;
    // An input parameter whose condition stops it is still published.
    EXPECT_DOUBLE_EQ(Var(vars, "ПР2"), 0) << c.name;
    // A result that is not one of the item's columns is not rounded.
    EXPECT_DOUBLE_EQ(Var(vars, "Х"), 4.56789) << c.name;
  }
}

}  // namespace
}  // namespace orven
