// The summary calculation: its small routines as tables, the standard
// list's VAT lines, and whole summaries kept as data files
// (tests/data/summary/*.json: estimates by chapter with their column
// totals, the project's VAT settings, the expected named totals and total
// lines, worked out by hand).

#include "calc/summary/summary_calc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/summary/customer_supply.h"
#include "calc/summary/road_norms.h"
#include "calc/summary/vat_formula_texts.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_columns.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

double Var(const Parametr& p, std::string_view name) {
  double v = 0;
  p.GetValue(name, v);
  return v;
}

TDopZatrat& AddVatItem(DopZatratList& list, double rate) {
  auto d = std::make_unique<TDopZatrat>();
  d->Reset();
  d->Def = "НДС";
  d->Name = "Податок на додану вартість";
  d->SostavSvod.VARNAME = "НДС";
  d->SostavSvod.USR = false;
  d->SostavSvod.chaper = 8;  // the catalog's chapter index of the VAT item
  d->Chapter = 14;
  d->Include = true;
  d->Params.Val = rate;
  return list.Add(std::move(d));
}

TKvDocument& AddEstimate(TKvDocument& root, int chapter, const std::map<std::string, double>& columns) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = 10;
  TKvDocument& ref = *root.AddChild(std::move(d));
  ref.ChangeOptions([&](TOptions& o) {
    o.GLAVA = chapter;
    for (const auto& [code, v] : columns) o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex(code))] = v;
  });
  return ref;
}

std::vector<std::string> Codes(const DopZatratList& list) {
  std::vector<std::string> codes;
  for (int i = 0; i < list.Count(); ++i) codes.push_back(list.GetItem(i)->Def);
  return codes;
}

TEST(SummaryWorkKindParts, TheLargestPartTakesTheDifference) {
  struct Case {
    double total;
    std::array<double, 9> parts;
    std::array<double, 9> expected;
  };
  const Case cases[] = {
      {100, {30, -50, 10, 0}, {30, 60, 10, 0}},
      {5, {}, {5}},
      {10, {4, 0, 0, 0, -4}, {14, 0, 0, 0, -4}},  // ties: the first
      {10, {4, 6}, {4, 6}},
  };
  for (const Case& c : cases) {
    auto parts = c.parts;
    BalanceWorkKindParts(c.total, parts);
    EXPECT_EQ(parts, c.expected) << c.total;
  }
}

TEST(SummaryWorkKindParts, PartsBecomeColumnVariables) {
  Parametr t;
  std::array<double, 9> parts{1, 2, 3, 4, 5, 6, 7, 8, 9};
  SetWorkKindPartVariables("МТ_ЗАКАЗЧИКА", 45, parts, &t);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.СР"), 1);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.МР"), 2);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.ПНР"), 3);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.ПИР"), 4);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.ПР"), 6);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.ГОР"), 7);
  EXPECT_EQ(Var(t, "МТ_ЗАКАЗЧИКА.ОБ"), 9);
}

TEST(SummaryRoadNorms, RowByLabourPerThousandOfDirectCosts) {
  const std::vector<TRoadNormRow> table{{10, 1, 11}, {17, 2, 12}, {30, 3, 13}};
  struct Case {
    const char* name;
    double direct, labour;
    double admin, profit;
  };
  const Case cases[] = {
      {"no direct costs: 17", 0, 5, 2, 12},
      {"ratio 10 takes the first row", 1000, 10, 1, 11},
      {"ratio 17.5 the next", 1000, 17.5, 3, 13},
      {"above every row: the last", 1000, 400, 3, 13},
  };
  for (const Case& c : cases) {
    TRoadNorms n;
    GetRoadWorksNorms(table, c.direct, c.labour, n);
    EXPECT_EQ(n.Admin, c.admin) << c.name;
    EXPECT_EQ(n.Profit, c.profit) << c.name;
  }
  TRoadNorms kept{7, 8};
  GetRoadWorksNorms({}, 100, 1, kept);
  EXPECT_EQ(kept.Admin, 7);
  EXPECT_EQ(kept.Profit, 8);
}

TEST(SummaryVatTexts, VatItemFormulaBySystem) {
  struct Case {
    int system;
    bool ea;
    const char* expected;
  };
  const Case cases[] = {
      {1, false,
       "СтавкаНДС=0.2; СтавкаНДС7=0.07; НДС.ПР = (ИТОГОС - НЕОБЛАГНДС - ОБ_7НДС) * СтавкаНДС  + ОБ_7НДС * "
       "СтавкаНДС7; "},
      {1, true,
       "СтавкаНДС=0.2; СтавкаНДС7=0.07; НДС.ПР = (ИТОГОС - ИТОГОС.ОБ - НЕОБЛАГНДСПР) * СтавкаНДС; НДС.ОБ = "
       "(ИТОГОС.ОБ - НЕОБЛАГНДСОБ - ОБ_7НДС) * СтавкаНДС  + ОБ_7НДС * СтавкаНДС7; "},
      {6, false, "СтавкаНДС=0.2; СтавкаНДС7=0.07; "},
      {9, true, "СтавкаНДС=0.2; СтавкаНДС7=0.07; "},
      {2, false,
       "НДС.ПР = (((ИТОГОС - НЕОБЛАГНДС - ОБ_7НДС) / (1.0-1.0/6.0-0.06)) / 6 ) + ОБ_7НДС * СтавкаНДС7; "},
  };
  for (const Case& c : cases) EXPECT_EQ(VatItemFormula("НДС", c.system, c.ea, 20, 7), c.expected) << c.system;
}

TEST(SummaryVatTexts, CustomerSupplyTexts) {
  struct Case {
    const char* name;
    std::vector<TRecvFlag> on;
    TCustomerSupplyTexts expected;
  };
  const Case cases[] = {
      {"materials and machines",
       {kRecvMt, kRecvMash},
       {"(МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА)", "(МТ_ЗАКАЗЧИКА)", "0.0", "(МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА)"}},
      {"equipment only", {kRecvVarOb}, {"(ОБ_ЗАКАЗЧИКА)", "0.0", "ОБ_ЗАКАЗЧИКА", "0.0"}},
      {"returnables only", {kRecvMtVozvratSmr}, {"(ИТОГ1_7.МТВ)", "0.0", "0.0", "(ИТОГ1_7.МТВ)"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    TProjectOptions o;
    o.RecvFlags.fill(0);  // a new project counts customer supply and returnables in
    for (TRecvFlag f : c.on) o.RecvFlags[f] = 1;
    EXPECT_EQ(BuildCustomerSupplyTexts(o, 9), c.expected) << c.name;
  }
}

TEST(SummaryVatTexts, AuxiliaryCodesAreWholeCodes) {
  EXPECT_TRUE(IsAuxiliaryVatCode("ВОЗВРАТ"));
  EXPECT_TRUE(IsAuxiliaryVatCode("ОБ_ТЕХ"));
  EXPECT_FALSE(IsAuxiliaryVatCode("НДС"));
  EXPECT_FALSE(IsAuxiliaryVatCode("ВОЗВРАТ1"));
}

TEST(SummaryVatTexts, TheStandardListIsBuiltAroundTheVatItemAndTheSameTwice) {
  TProject project;
  project.Root().Kind = kDocProject;
  project.Options().RecvFlags.fill(0);
  DopZatratList& list = project.Options().DopZatrat;
  AddVatItem(list, 20);
  BuildVatFormulaTexts(project.Root(), list);
  const std::vector<std::string> expected{"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС"};
  ASSERT_EQ(Codes(list), expected);
  EXPECT_EQ(list.GetItem(0)->Expr, "СУММА(ИТОГОС,ИТОГ1_12,ИТОГ_Б);");
  EXPECT_EQ(list.GetItem(0)->Name, "Разом");
  EXPECT_EQ(list.GetItem(4)->Expr, "СУММА(ИТОГОСНДС,ИТОГ1_12,ИТОГ_Б);ВОЗВРАТ = 0.0; ");
  EXPECT_EQ(list.GetItem(4)->Name, "Всього по зведеному кошторисному розрахунку");
  EXPECT_EQ(list.GetItem(3)->Params.Coefficient, 7.0);
  EXPECT_TRUE(list.GetItem(3)->Params.Linear);

  std::vector<std::string> texts;
  for (int i = 0; i < list.Count(); ++i) texts.push_back(list.GetItem(i)->Expr);
  BuildVatFormulaTexts(project.Root(), list);
  ASSERT_EQ(Codes(list), expected);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.GetItem(i)->Expr, texts[static_cast<std::size_t>(i)]);
}

TEST(SummaryVatTexts, ADisabledVatItemIsLeftAloneAndGetsNoVatLines) {
  TProject project;
  project.Root().Kind = kDocProject;
  project.Options().RecvFlags.fill(0);
  DopZatratList& list = project.Options().DopZatrat;
  TDopZatrat& vat = AddVatItem(list, 20);
  vat.Calculate = false;
  vat.Expr = "НДС.ПР=1";
  BuildVatFormulaTexts(project.Root(), list);
  const std::vector<std::string> expected{"ИТОГОС", "НДС"};
  ASSERT_EQ(Codes(list), expected);
  EXPECT_EQ(list.GetItem(1)->Expr, "НДС.ПР=1");
  EXPECT_EQ(list.GetItem(0)->Name, "Всього по зведеному кошторисному розрахунку");
}

TEST(SummaryVatTexts, ContractDiscountLines) {
  struct Case {
    const char* name;
    double discount;
    bool percent;
    std::vector<std::string> codes;
    const char* formulaStart;  // of ИТОГОДС
    const char* title;
  };
  const Case cases[] = {
      {"none", 0, false, {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС"}, nullptr, nullptr},
      {"below the tolerance",
       0.000009,
       true,
       {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС"},
       nullptr,
       nullptr},
      {"five per cent",
       5,
       true,
       {"ИТОГОДДС", "ИТОГОДСОБ", "ИТОГОДС", "ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС"},
       "ДОГК=0.05;ИТОГОДС.СР = (ИТОГОДДС - ИТОГОДДС.ОБ - ИТОГОДДС.ПР) * ДОГК; ИТОГОДС.ПР = ИТОГОДДС.ПР  * "
       "ДОГК; "
       "ИТОГ_Б.ПР=ИТОГ_Б.ПР - ИТОГОДС.ПР;",
       "Договірна знижка - 5 %"},
      {"an amount",
       120.5,
       false,
       {"ИТОГОДДС", "ИТОГОДСОБ", "ИТОГОДС", "ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС"},
       "ДОГК=120.5/(ИТОГОДДС - ИТОГОДДС.ОБ );ИТОГОДС.СР = 120.5;",
       "Договірна знижка"},
  };
  for (const Case& c : cases) {
    TProject project;
    project.Root().Kind = kDocProject;
    project.Options().RecvFlags.fill(0);
    DopZatratList& list = project.Options().DopZatrat;
    list.DOGOV = c.discount;
    list.DOGOVP = c.percent;
    AddVatItem(list, 20);
    BuildVatFormulaTexts(project.Root(), list);
    EXPECT_EQ(Codes(list), c.codes) << c.name;
    if (c.formulaStart == nullptr) continue;
    const TDopZatrat* d = list.FindByCode("ИТОГОДС");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Expr.starts_with(c.formulaStart)) << c.name << ": " << d->Expr;
    EXPECT_EQ(d->Name, c.title);
    EXPECT_FALSE(list.FindByCode("ИТОГОДСОБ")->InSvodSmt);
  }
}

// ---- the whole summary ---------------------------------------------------

struct TSummaryFixture {
  TProject project;
  Parametr table;
  TCurParam params;
  TSummaryRun run;
  TSummaryFixture() {
    project.Root().Kind = kDocProject;
    project.Options().RounderVartistVsego = 2;
    params.RounderVartistVsego = 2;
    run.Document = &project.Root();
    run.List = &project.Options().DopZatrat;
    run.Table = &table;
    run.Params = &params;
  }
};

TEST(SummaryCalculation, TablesStartFreshAndConsequenceClassIsFlagged) {
  for (int consequence : {0, 2}) {
    TSummaryFixture f;
    f.project.Options().ConsequenceClass = consequence;
    f.table.SetValue("СТАРОЕ", 5);
    f.table.SetValue("NASLIDKY1", 1);
    CalculateSummary(f.run);
    EXPECT_EQ(Var(f.table, "СТАРОЕ"), 0);
    EXPECT_EQ(Var(f.table, "NASLIDKY1"), 0) << consequence;
    EXPECT_EQ(Var(f.table, "NASLIDKY2"), consequence == 2 ? 1 : 0);
    EXPECT_EQ(Var(f.table, "КДОГОБ"), 1);
  }
}

class FakePriceSet : public TSummaryPriceSet {
 public:
  TSupplyBreakdown amounts{};
  TSupplyBreakdown GetSupplyBreakdown(const TCurParam&) override { return amounts; }
};

TEST(SummaryCalculation, SupplyBreakdownRoundingAndEquipment) {
  struct Case {
    const char* name;
    bool customerSupply;
    int tipResVed;
    bool equipment;
    double customerMt;    // МТ_БЕЗНДС_ЗАК of 10.456
    double exempt;        // НЕОБЛАГНДС: МТ_БЕЗНДС 3 and ОБ_БЕЗНДС 4
    double equipmentRow;  // ОБ_ТЕХ
  };
  const Case cases[] = {
      {"no customer supply: cost digits", false, 1, true, 10.46, 7, 5.56},
      {"customer supply, statement kind 1: whole hryvnias", true, 1, true, 10, 7, 5.56},
      {"customer supply, statement kind 2: kopecks", true, 2, true, 10.46, 7, 5.56},
      {"equipment left out", false, 1, false, 10.46, 3, 0},
  };
  for (const Case& c : cases) {
    TSummaryFixture f;
    f.project.Options().RecvFlags.fill(0);
    if (c.customerSupply) f.project.Options().RecvFlags[kRecvMt] = 1;
    f.project.Options().TipResVed = c.tipResVed;
    f.run.IncludeEquipment = c.equipment;
    FakePriceSet prices;
    prices.amounts[kSupCustomerMtWithoutVat].Total = 10.456;
    prices.amounts[kSupMtWithoutVat].Total = 3;
    prices.amounts[kSupObWithoutVat].Total = 4;
    prices.amounts[kSupObTechnological].Total = 5.555;
    f.run.PriceSet = &prices;
    CalculateSummary(f.run);
    EXPECT_DOUBLE_EQ(Var(f.table, "МТ_БЕЗНДС_ЗАК"), c.customerMt) << c.name;
    EXPECT_DOUBLE_EQ(Var(f.table, "НЕОБЛАГНДС"), c.exempt) << c.name;
    EXPECT_DOUBLE_EQ(Var(f.table, "НЕОБЛАГНДСПР.СР"), 3) << c.name;
    EXPECT_DOUBLE_EQ(Var(f.table, "ОБ_ТЕХ.ОБ"), c.equipmentRow) << c.name;
  }
}

TEST(SummaryCalculation, ActFiguresWithoutATable) {
  TSummaryFixture f;
  f.run.Table = nullptr;
  f.project.Options().RND = true;
  f.params.ActFigures.Obcurmonth[7] = 5;  // E8
  f.params.ActFigures.curmonth[7] = -5;   // W8
  CalculateSummary(f.run);
  const VipolRecN1& act = f.params.ActFigures;
  EXPECT_EQ(act.PokazNDS20, 0.2);
  EXPECT_EQ(act.PokazDNS7, 0.07);
  EXPECT_EQ(act.RounderNDS, 2);
  EXPECT_TRUE(act.Calculated);
  EXPECT_EQ(act.GUID, f.project.Root().Id);
}

TEST(SummaryCalculation, OptionsVersionIsRaisedToTwo) {
  for (int version : {0, 1, 3}) {
    TSummaryFixture f;
    f.project.Options().OptionsVersion = version;
    CalculateSummary(f.run);
    EXPECT_EQ(f.project.Options().OptionsVersion, version < 2 ? 2 : 3);
    EXPECT_TRUE(f.params.CostRulesLevelSet);
  }
}

TEST(SummaryCalculation, TheDocumentHookRunsBeforeTheTotalsAreRead) {
  TSummaryFixture f;
  AddVatItem(f.project.Options().DopZatrat, 20);
  TKvDocument& estimate = AddEstimate(f.project.Root(), 2, {});
  f.run.CalculateDocuments = [&estimate](TKvDocument&) {
    estimate.ChangeOptions([](TOptions& o) { o.ColumnTotals[0] = 100; });
  };
  CalculateSummary(f.run);
  const auto lines = SummaryTotalLines(f.project.Options().DopZatrat);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].Amount, 100);
  EXPECT_DOUBLE_EQ(lines[2].Amount, 120);
}

TEST(SummaryCalculation, RoadWorksNormsFromTheProjectsTable) {
  TSummaryFixture f;
  f.run.RoadWorksOn = true;
  TAvtoDor norms;
  norms.SetKind(0);
  f.run.RoadNormTable = RoadNormTableOf(norms);
  std::map<std::string, TRoadNorms> values;
  f.run.Values = &values;
  CalculateSummary(f.run);  // no direct costs: the row of 17
  EXPECT_EQ(Var(f.table, "АВТОДОР_АДМИН"), 1.08);
  EXPECT_EQ(Var(f.table, "АВТОДОР_ПРИБ"), 4.0);
  EXPECT_EQ(values["ADMIN"].Profit, 4.0);

  // A calculation of its own keeps what the values hold; one over a given
  // collection takes them.
  values["ADMIN"] = {9, 8};
  CalculateSummary(f.run);
  EXPECT_EQ(values["ADMIN"].Admin, 9);
  EXPECT_EQ(Var(f.table, "АВТОДОР_АДМИН"), 1.08);
  f.run.WithCollection = true;
  CalculateSummary(f.run);
  EXPECT_EQ(Var(f.table, "АВТОДОР_АДМИН"), 9);
  EXPECT_EQ(Var(f.table, "АВТОДОР_ПРИБ"), 8);
}

TEST(SummaryCalculation, PreviousPeriodPassCollectsExplicitInputAndItems) {
  TSummaryFixture f;
  TKvDocument& estimate = AddEstimate(f.project.Root(), 2, {{"СР", 500}});
  estimate.ChangeOptions([](TOptions& o) { o.PreviousPeriod.SetPrevValue(0, 40); });
  auto item = std::make_unique<TDopZatrat>();
  item->Reset();
  item->Def = "А";
  item->Chapter = 2;
  item->Expr = "А.СР=1;А.ПРЕДПЕРСР=2.5";
  f.project.Options().DopZatrat.Add(std::move(item));
  CalculatePreviousPeriodSummary(f.project.Root(), &f.project.Options().DopZatrat, &f.table, f.params);
  EXPECT_DOUBLE_EQ(Var(f.table, "Г2.ПРЕДПЕРСР"), 42.5);
  EXPECT_DOUBLE_EQ(Var(f.table, "ИТОГ1_7.ПРЕДПЕРСР"), 42.5);
  EXPECT_DOUBLE_EQ(Var(f.table, "Г2"), 0);  // only previous periods count here
  // Without a table nothing is published and nothing fails.
  CalculatePreviousPeriodSummary(f.project.Root(), &f.project.Options().DopZatrat, nullptr, f.params);
}

// ---- customer supply -------------------------------------------------------

TEST(SummaryCustomerSupply, WithoutTotalLinesTheRunningTotalAndItogBCount) {
  TSummaryFixture f;
  Parametr t;
  t.SetValue("ИТОГ1_7", 1000);
  t.SetValue("ИТОГ1_7.СР", 700);
  t.SetValue("ИТОГ1_7.МТВ", 30);
  t.SetValue("ИТОГ_Б", 50);
  t.SetValue("ИТОГ_Б.СР", 50);
  t.SetValue("ИТОГ_Б.МТВ", 2);
  TCustomerSupplyTotals out;
  EXPECT_DOUBLE_EQ(CalcCustomerSupplyTotals(f.project.Root(), f.project.Root(), &t, out), 1050);
  EXPECT_DOUBLE_EQ(out.SR, 750);
  EXPECT_DOUBLE_EQ(out.StoredSum, 1050);
  EXPECT_DOUBLE_EQ(out.SummVse, 0);
  EXPECT_DOUBLE_EQ(out.AdditionalCosts, 0);  // never negative
  EXPECT_DOUBLE_EQ(GetReturnableAmount(f.project.Root(), &t), 32);
}

TEST(SummaryCustomerSupply, AContractPricesVatEquipmentCountsAsOtherCosts) {
  TSummaryFixture f;
  f.project.Root().Kind = kDocContractPrice;
  DopZatratList& list = f.project.Options().DopZatrat;
  AddVatItem(list, 20).TipZt = 2;
  auto total = std::make_unique<TDopZatrat>();
  total->Reset();
  total->Def = "ИТОГО";
  total->TipZt = 3;
  list.Add(std::move(total));
  Parametr t;
  t.SetValue("ИТОГО", 1200);
  t.SetValue("ИТОГО.ОБ", 100);
  t.SetValue("ИТОГО.ПР", 10);
  t.SetValue("НДС.ОБ", 20);
  TCustomerSupplyTotals out;
  EXPECT_DOUBLE_EQ(CalcCustomerSupplyTotals(f.project.Root(), f.project.Root(), &t, out), 1200);
  EXPECT_DOUBLE_EQ(out.OB, 80);
  EXPECT_DOUBLE_EQ(out.PR, 30);
}

// ---- cases as data ------------------------------------------------------------

std::vector<std::string> CaseFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(ORVEN_TEST_DATA_DIR) / "summary"))
    if (e.path().extension() == ".json") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class SummaryCase : public ::testing::TestWithParam<std::string> {};

TEST_P(SummaryCase, NamedTotalsAndTotalLines) {
  std::ifstream in(fs::path(ORVEN_TEST_DATA_DIR) / "summary" / GetParam());
  const json c = json::parse(in);
  TSummaryFixture f;
  const json& o = c.at("options");
  f.project.Options().RounderVartistVsego = o.at("costDigits");
  f.params.RounderVartistVsego = o.at("costDigits");
  f.project.Options().RND = o.at("rnd");
  f.project.Options().FSystemNalog = o.at("taxSystem").get<std::uint8_t>();
  if (!o.value("customerSupply", true)) f.project.Options().RecvFlags.fill(0);
  if (o.contains("vatRate")) AddVatItem(f.project.Options().DopZatrat, o.at("vatRate"));
  const json noItems = json::object();
  for (const auto& [code, value] : (c.contains("items") ? c.at("items") : noItems).items())
    ASSERT_NE(AddCatalogItem(f.project.Root(), f.project.Options().DopZatrat, code, value.get<double>()),
              nullptr)
        << code;
  for (const json& e : c.at("estimates"))
    AddEstimate(f.project.Root(), e.at("chapter"), e.at("columns").get<std::map<std::string, double>>());
  CalculateSummary(f.run);
  for (const auto& [name, value] : c.at("expect").at("variables").items())
    EXPECT_NEAR(Var(f.table, name), value.get<double>(), 1e-9) << name;
  const auto lines = SummaryTotalLines(f.project.Options().DopZatrat);
  const json& expected = c.at("expect").at("lines");
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].Code, expected[i][0].get<std::string>());
    EXPECT_NEAR(lines[i].Amount, expected[i][1].get<double>(), 1e-9) << lines[i].Code;
  }
  const json& expect = c.at("expect");
  for (const auto& [code, value] : (expect.contains("items") ? expect.at("items") : noItems).items()) {
    const TDopZatrat* item = f.project.Options().DopZatrat.FindByCode(code);
    ASSERT_NE(item, nullptr) << code;
    EXPECT_NEAR(item->GetSumOfColumns(), value.get<double>(), 1e-9) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SummaryCase, ::testing::ValuesIn(CaseFiles()), [](const auto& info) {
  std::string n = fs::path(info.param).stem().string();
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace orven
