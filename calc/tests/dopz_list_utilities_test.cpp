#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calc/dopz/list_utilities.h"
#include "core/number/number_format.h"

namespace orven {
namespace {

double& Col(TDopZatrat& d, std::string_view code) {
  return d.Itogo[static_cast<std::size_t>(DopColumnIndex(code))];
}

TDopZatrat& AddItem(DopZatratList& list, std::string code, std::string expr = "") {
  auto d = std::make_unique<TDopZatrat>();
  d->Reset();
  d->Def = code;
  d->SostavSvod.VARNAME = std::move(code);
  d->SostavSvod.USR = false;
  d->Expr = std::move(expr);
  return list.Add(std::move(d));
}

std::vector<std::string> Codes(const DopZatratList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i)->Def);
  return out;
}

TEST(DopListUtilities, ColumnsOfAnItemAndItsColumnFormula) {
  TDopZatrat d;
  d.Def = "ВРЕМ";
  d.SostavSvod.USR = false;
  EXPECT_TRUE(IsColumnOfItem(d, DopColumnIndex("МТВ")));
  EXPECT_FALSE(IsColumnOfItem(d, DopColumnIndex("ПР")));
  d.Params.ExtraTexts[5] = "100";  // ПР
  EXPECT_EQ(BuildColumnFormulaText(d), "ВРЕМ.ПР=100;ВРЕМ.СР=;ВРЕМ.МР=;ВРЕМ.МТВ=;ВРЕМ.ТРУДС=;ВРЕМ.ТРУДМ=;");
  d.Def = "П";
  d.Params.ExtraTexts[5].clear();
  d.SostavSvod.PIR = true;
  d.SostavSvod.OB = true;
  EXPECT_EQ(BuildColumnFormulaText(d), "П.ОБ=;П.ПИР=;П.ЗППИР=;П.ТРУДПИР=;");
  d.SostavSvod.USR = true;
  EXPECT_TRUE(IsColumnOfItem(d, DopColumnIndex("ПРБ")));
  EXPECT_EQ(BuildColumnFormulaText(d).find("ПРБ"), std::string::npos);
  d.Def = " ";
  EXPECT_EQ(BuildColumnFormulaText(d), "");

  // The formula in use of an item read without one comes from its parameters.
  TDopServices services = DopCalcServices();
  TDopServicesScope scope(services);
  TDopZatrat stored;
  stored.Reset();
  stored.Def = "ЗИМА";
  stored.SostavSvod.USR = false;
  TMemoryStream s;
  stored.SaveToStream(s);
  s.SetPosition(0);
  TDopZatrat back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.ExprCalc,
            "ЗИМА.СР=;ЗИМА.МР=;ЗИМА.ПНР=;ЗИМА.ГОР=;ЗИМА.ТРУДС=;ЗИМА.ТРУДМ=;ЗИМА.ТРУДГ=;ЗИМА.ТРУДПНР=;");
}

TEST(DopListUtilities, HowAnItemsAmountIsObtained) {
  TDopZatrat d;
  d.Def = "П";
  d.Expr = "П.СР=100;П.МР=2,5;//СУММА(А)";
  EXPECT_TRUE(HasOnlyNumericStatements(d));
  ReadUserAmounts(d);
  EXPECT_EQ(d.Params.UserInputMode, 1);
  EXPECT_EQ(d.Params.UserAmounts[0], 100);
  EXPECT_EQ(d.Params.UserAmounts[1], 2.5);
  d.Params.UserInputMode = 0;
  d.Expr = "П.СР=100*2;П.МТ=5";
  EXPECT_FALSE(HasOnlyNumericStatements(d));
  ReadUserAmounts(d);
  EXPECT_EQ(d.Params.UserInputMode, 2);
  d.Params.UserInputMode = 0;
  UpdateFormulaMode(d);
  EXPECT_EQ(d.Params.UserInputMode, 2);
  EXPECT_EQ(d.ExprCalc, d.Expr);
  d.Params.UserInputMode = 0;
  d.Expr = "П.СР=ИТОГ1_8*0,1";
  UpdateFormulaMode(d);
  EXPECT_EQ(d.Params.UserInputMode, 0);
  d.Expr = "СУММА(П,А,Б)";
  EXPECT_FALSE(HasOnlyNumericStatements(d));
  d.Std = 1;
  UpdateFormulaMode(d);
  EXPECT_EQ(d.Params.UserInputMode, 0);
  EXPECT_TRUE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText("1 0"));
}

TEST(DopListUtilities, SortingByTheCatalogOfTheKind) {
  DopZatratList list;
  for (const char* c : {"НДС", "ИТОГОДС", "ИНФЛ", "ЗИМА", "ВРЕМ", "П11"}) AddItem(list, c);
  SortByCatalog(list, TTipSvCap(), 0);
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"П11", "ВРЕМ", "ЗИМА", "ИНФЛ", "ИТОГОДС", "НДС"}));
  SortByCatalog(list, TTipSvCap(), 7);
  EXPECT_EQ(list.GetItem(0)->Def, "П11");
  // П11 is not in the housing catalog: it goes first.
  AddItem(list, "П16");
  SortByCatalog(list, TTipSvZKH(), 1);
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"П11", "П16", "ВРЕМ", "ЗИМА", "ИНФЛ", "ИТОГОДС", "НДС"}));
}

TEST(DopListUtilities, FixedAndDifferenceFormulas) {
  DopZatratList list;
  TDopZatrat& a = AddItem(list, "А", "А.СР=10");
  DopZatratList other;
  TDopZatrat& o = AddItem(other, "А");
  Col(o, "СР") = 12.5;
  AddItem(other, "Б");
  SetFixedFormulasFromMatching(list, other, true);
  const std::string sep = FormatFloatLocale("#0.0", 0.5).substr(1, 1);
  EXPECT_TRUE(a.Expr.starts_with(" А.СР=12" + sep + "5; А.МР=;")) << a.Expr;
  EXPECT_TRUE(a.MsProjectProperty);
  EXPECT_EQ(a.Params.UserInputMode, 2);

  SetFixedFormulasFrom(list, other, false);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.GetItem(1)->Calculate);
  EXPECT_TRUE(list.GetItem(1)->Expr.starts_with(" Б.СР=; Б.МР=;"));

  DopZatratList second;
  TDopZatrat& s = AddItem(second, "А");
  Col(s, "СР") = 20;
  Col(s, "МР") = 3;
  SetDifferenceFormulas(list, other, second, false);
  EXPECT_TRUE(a.Expr.starts_with(" А.СР=20-12" + sep + "5; А.МР=3;")) << a.Expr;
}

TEST(DopListUtilities, MergingCopyingAndSwitchingOff) {
  DopZatratList list;
  TDopZatrat& a = AddItem(list, "А", "А.СР=1");
  Col(a, "СР") = 1;
  TDopZatrat& t = AddItem(list, "ТКДОГРБ");
  Col(t, "СР") = 5;
  DopZatratList other;
  TDopZatrat& b = AddItem(other, "А", "А.СР=2");
  Col(b, "СР") = 2;
  TDopZatrat& tb = AddItem(other, "ТКДОГРБ");
  Col(tb, "СР") = 7;
  AddItem(other, "Н", "Н.СР=3");
  MergeImportedItems(list, other, true);
  EXPECT_EQ(Col(a, "СР"), 3);
  EXPECT_EQ(a.Expr, "А.СР=1// А.СР=2; ");
  EXPECT_EQ(Col(t, "СР"), 7);
  EXPECT_EQ(list.Count(), 3);

  AddWorkKindTotals(list, other, 1);
  EXPECT_EQ(a.WorkKindTotals[1], 2);
  EXPECT_EQ(t.WorkKindTotals[1], 0);

  DopZatratList copy;
  CopyFrom(copy, list);
  EXPECT_EQ(Col(*copy.GetItem(0), "СР"), 3);
  AddAmountsFrom(copy, other);
  EXPECT_EQ(Col(*copy.GetItem(0), "СР"), 5);

  DisableItemsFoundIn(list, other);
  EXPECT_FALSE(a.Calculate);
  DisableAllItems(copy);
  EXPECT_FALSE(copy.GetItem(2)->Calculate);

  DopZatratList marked;
  for (const char* c : {"М", "ИНФЛ", "ВОСЕМЬ"}) {
    TDopZatrat& m = AddItem(marked, c);
    m.MsProjectProperty = true;
  }
  marked.GetItem(2)->SostavSvod.chaper = 8;
  marked.DOGOV = 5;
  DopZatratList kept;
  CopySettingsAndItems(kept, marked, false);
  EXPECT_EQ(Codes(kept), std::vector<std::string>{"М"});
  EXPECT_EQ(kept.DOGOV, 5);
  CopySettingsAndItems(kept, marked, true);
  EXPECT_EQ(Codes(kept), (std::vector<std::string>{"М", "ИНФЛ"}));
}

TEST(DopListUtilities, TemplatesVatRoundingAndSubtraction) {
  DopZatratList list;
  TDopZatrat& a = AddItem(list, "А", "А.СР=10;А.МР=5");
  ResetFormulasToColumnTemplate(list);
  EXPECT_EQ(a.Expr, "А.СР=; А.МР=; А.ГОР=; А.ОБ=; А.ПР=; А.ПНР=; // А.СР=10 А.МР=5; ");

  a.Expr = "А.СР=10;А.МР=(5+1)";
  DopZatratList other;
  TDopZatrat& o = AddItem(other, "А");
  Col(o, "СР") = 4;
  Col(o, "МР") = 1;
  SubtractAmountsInFormulas(list, other, false);
  const std::string four = FormatFloatLocale("#0.0#######", 4);
  const std::string one = FormatFloatLocale("#0.0#######", 1);
  EXPECT_EQ(a.Expr, "А.СР=10 - " + four + "; А.МР=((5+1)) - " + one + "; ");

  EXPECT_FALSE(VatRoundsToTwoDigits(list));
  TDopZatrat& vat = AddItem(list, "НДС");
  vat.Params.RoundingKind = 2;
  EXPECT_TRUE(VatRoundsToTwoDigits(list));
  vat.Calculate = false;
  EXPECT_FALSE(VatRoundsToTwoDigits(list));

  Parametr vars;
  Col(a, "СР") = 3;
  ClearAllVariables(list, vars);
  EXPECT_EQ(Col(a, "СР"), 0);
  EXPECT_EQ(vars.Count(), 2 * (1 + kDopColumnCount + 8));
}

TEST(DopListUtilities, CoefficientLinesByKindOfCalculation) {
  // Numbers written with the locale's separators: "1,5" stands for 1.5.
  const std::string sep = FormatFloatLocale("#0.0", 0.5).substr(1, 1);
  const auto num = [&sep](std::string text) {
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) text.replace(comma, 1, sep);
    return text;
  };
  struct Case {
    const char* name;
    int select;
    int code;
    bool user;
    bool justified;
    bool withDesign;
    std::string lines;
  };
  const TDesignWorkFactors design{.Koeff1 = 80, .Koeff2 = 0, .Koeff3 = 1.2};
  const Case cases[] = {
      {"temporary buildings", 0, 1, false, false, false, "\nК=" + num("1,1") + "\nКтруд=" + num("0,9")},
      {"user item", 0, 1, true, true, false, ""},
      {"winter", 0, 2, false, true, false,
       "\nКтзона=" + num("1,3") + "\nК=" + num("1,1") + "\nКжит=" + num("1,2") + "\nКтр=" + num("2,3") +
           "%\nНормаг1=" + num("1,5") + "\nНормаг8=2"},
      {"winter without justification", 0, 2, false, false, false, ""},
      {"summer", 0, 11, false, true, false, "\nКтр=" + num("2,3") + "%"},
      {"profit", 1, 5, false, false, false, "\nК=" + num("1,1")},
      {"expert review", 2, 3, false, true, false,
       "\nК=1" + sep + "234\nКчерг=" + num("0,9") + "%\nКповт=" + num("1,2")},
      {"design works", 2, 4, false, true, true, "\nК=" + num("1,2") + "\nКпв=80%"},
      {"design works without factors", 2, 4, false, true, false, ""},
      {"money amount", 5, 0, false, true, false, ""},
  };
  for (const Case& c : cases) {
    TDopZatrat d;
    d.Reset();
    d.SostavSvod.USR = c.user;
    d.SostavSvod.tSelect = static_cast<std::uint8_t>(c.select);
    d.SostavSvod.CodSelect = static_cast<std::uint8_t>(c.code);
    TParametrsDopZt& p = d.Params;
    p.Justification = c.justified ? "п. 3.1" : "";
    p.Ident = "Т1";
    p.Linear = true;
    p.Coefficient = 1.1;
    p.HozSposob = 1;
    p.ValueC = 0.9;
    p.SwitchB = true;
    p.FactorB = 1.3;
    p.SwitchC = 1;
    p.ValueD = 1.2;
    p.ValueG = 2.3;
    p.SwitchA = true;
    p.NormValue = 1.5;
    p.ValueB = 2;
    p.Val = 1.234;
    EXPECT_EQ(BuildCoefficientLines(d, c.withDesign ? &design : nullptr), c.lines) << c.name;
  }
}

TEST(DopListUtilities, ChapterOneItemsBecomeEstimatesWithFixedAmounts) {
  DopZatratList list;
  TDopZatrat& made = AddItem(list, "ОБ1");
  made.Chapter = 1;
  made.Name = "Подготовка территории";
  made.Obosnov = " ОС-1 ";
  const std::pair<const char*, double> amounts[] = {
      {"СР", 100}, {"ЗПС", 40}, {"ТРУДС", 5},    {"МР", 20}, {"ПНР", 7}, {"ЗППИР", 3}, {"ГОР", 11},
      {"МАШ", 30}, {"НР", 12},  {"ТРУДНР", 0.5}, {"ОБ", 60}, {"ПР", 8},  {"МТ", 25},   {"МТВ", 2}};
  for (const auto& [code, value] : amounts) Col(made, code) = value;
  AddItem(list, "ОБ2").Chapter = 1;
  list.GetItem(1)->Calculate = false;
  AddItem(list, "ОБ3").Chapter = 2;

  TKvDocument parent;
  parent.SetKind(8);
  CreateDocumentsFromItems(list, parent);

  ASSERT_EQ(parent.Count(), 1);
  const TKvDocument& doc = *parent.GetChild(0);
  EXPECT_EQ(doc.Kind, 10);
  EXPECT_EQ(doc.Name, "Подготовка территории");
  EXPECT_EQ(doc.GetNumber(), "ОС-1");
  EXPECT_FALSE(doc.Id.empty());
  EXPECT_FALSE(list.GetItem(0)->Calculate);
  EXPECT_TRUE(list.GetItem(2)->Calculate);
  const TOptions& o = doc.Options();
  EXPECT_FALSE(o.Calculated);
  const std::array<double, 13> construction{100, 40, 5, 30, 0, 0, 25, 12, 0, 0.5, 0, 2, 0};
  EXPECT_EQ(o.InputP[0], construction);
  EXPECT_EQ(o.InputP[1][0], 20);
  EXPECT_EQ(o.InputP[2][0], 60);
  EXPECT_EQ(o.InputP[3][0], 8);
  EXPECT_EQ(o.InputP[5][0], 7);
  EXPECT_EQ(o.InputP[6][1], 3);
  EXPECT_EQ(o.InputP[8][0], 11);
  for (int line = 0; line < kCostLineCount; ++line) {
    EXPECT_EQ(o.InputK[static_cast<std::size_t>(line)].Value, 1.0);
    EXPECT_EQ(o.VolumeShares[static_cast<std::size_t>(line)][0], 100);
  }
}

}  // namespace
}  // namespace orven
