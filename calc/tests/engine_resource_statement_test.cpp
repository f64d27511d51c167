// Resource statements of a rate in each mode: which resources go in, with
// which total quantity and amounts; the ordinary statements of an item as
// cases kept as data (tests/data/engine/statement_*.json).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/engine/resource_statements.h"
#include "calc/tests/item_case_json.h"
#include "calc/tests/table_grades.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"
#include "model/records/resource_uses.h"

namespace orven {
namespace {

// A rate of volume 2.5 with a machine (0.2 h at 500), a material (0.5 at 40,
// winter type 1), labour (2 man-hours at 100) and an excluded material.
std::unique_ptr<TKvRascenka> Rate() {
  auto item = std::make_unique<TKvRascenka>();
  for (int n = 0; n < kKoeffCount; ++n) item->Coefficients.Item(n).Value = 1.0;
  item->TipRasc = kRascNorm;
  item->Obosnov = "С1-1-1";
  item->Volume = 2.5;
  item->Num = 7;
  auto add = [&item](const char* code, std::uint8_t kind, double quantity, double price) {
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode(code);
    r->TipR = kind;
    r->SourceKind = 1;
    r->Norma = quantity;
    r->PriceR[tprAll] = price;
    item->AddResource(std::move(r), false);
    return item->GetResource(item->ResourceCount() - 1);
  };
  add("С200-1", 2, 0.2, 500);
  TKvResursFull* material = add("С111-1", 1, 0.5, 40);
  TCalckMaterial calc;
  calc.FZimaTip = 1;
  StoreMaterial(*material, calc);
  add("ТСО-3-8", 12, 2, 0);
  add("С111-2", 1, 1, 7)->ChangeType = 1;
  return item;
}

struct StatementCase {
  const char* name;
  int mode;
  std::vector<std::pair<const char*, double>> quantities;  // code, total quantity
  std::vector<std::pair<const char*, double>> amounts;     // code, all-in amount
  const char* materialName;                                // nullptr: no material line
};

class ResourceStatement : public ::testing::TestWithParam<StatementCase> {};

TEST_P(ResourceStatement, TakesTheModesQuantities) {
  const StatementCase& c = GetParam();
  auto item = Rate();
  item->Coefficients.Item(76).Value = 1.1;
  item->Coefficients.Item(77).Value = 1.05;
  item->Coefficients.Item(78).Value = 2.5;
  item->Coefficients.Item(53).Value = 1.1;
  item->Coefficients.Item(54).Value = 0;
  test::TableGrades grades;
  grades.rates["ТСО-3-8"] = 100;
  TCalcParams p;
  p.Grades = &grades;
  TPriceNabor set;
  TNaborArgs args;
  args.Mode = c.mode;
  AddResourcesToNabor(*item, set, p, args);

  std::size_t expectedLines = c.quantities.size();
  EXPECT_EQ(set.Resources.size(), expectedLines);
  for (const auto& [code, quantity] : c.quantities) {
    const std::int32_t i = set.IndexOfCode(code);
    ASSERT_GE(i, 0) << code;
    EXPECT_NEAR(set.Resources[static_cast<std::size_t>(i)].Norma, quantity, 1e-12) << code;
  }
  for (const auto& [code, amount] : c.amounts) {
    const std::int32_t i = set.IndexOfCode(code);
    ASSERT_GE(i, 0) << code;
    EXPECT_NEAR(set.Resources[static_cast<std::size_t>(i)].PriceC[tprAll], amount, 1e-9) << code;
  }
  const std::int32_t m = set.IndexOfCode("С111-1");
  if (c.materialName == nullptr) {
    EXPECT_LT(m, 0);
  } else {
    ASSERT_GE(m, 0);
    EXPECT_EQ(set.Resources[static_cast<std::size_t>(m)].Name, c.materialName);
  }
  EXPECT_LT(set.IndexOfCode("С111-2"), 0);  // excluded: not in the main lines
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ResourceStatement,
    ::testing::Values(
        StatementCase{"ordinary",
                      0,
                      {{"С200-1", 0.5}, {"С111-1", 1.25}, {"ТСО-3-8", 5}},
                      {{"С200-1", 250}, {"С111-1", 50}, {"ТСО-3-8", 500}},
                      ""},
        StatementCase{
            "without_materials", kStatementWithoutMaterials2, {{"С200-1", 0.5}, {"ТСО-3-8", 5}}, {}, nullptr},
        StatementCase{"winter_materials",
                      kStatementWinterMaterials,
                      {{"С200-1", 0.5}, {"С111-1", 1.25 * 0.025}, {"ТСО-3-8", 5}},
                      {{"С111-1", 1.25}},
                      "#0.5 * 0.025"},
        // Machines take p = 0.05, labour q = 0.1, materials their whole quantity.
        StatementCase{"winter_rise",
                      kStatementWinterRise,
                      {{"С200-1", 0.025}, {"С111-1", 1.25}, {"ТСО-3-8", 0.5}},
                      {{"С200-1", 12.5}, {"ТСО-3-8", 50}},
                      ""},
        // Summer: s = 0.1 on machines and labour.
        StatementCase{"summer_rise",
                      kStatementSummerRise,
                      {{"С200-1", 0.05}, {"С111-1", 1.25}, {"ТСО-3-8", 0.5}},
                      {{"С200-1", 25}},
                      ""}),
    [](const ::testing::TestParamInfo<StatementCase>& info) { return std::string(info.param.name); });

TEST(ResourceStatementItems, InactiveItemsAndOtherKindsAddNothing) {
  struct Case {
    const char* name;
    void (*prepare)(TKvRascenka&);
  };
  const Case cases[] = {
      {"excluded", [](TKvRascenka& i) { i.State = kRascExcluded; }},
      {"deleted", [](TKvRascenka& i) { i.State = kRascDeleted; }},
      {"text line", [](TKvRascenka& i) { i.TipRasc = kRascNoCost; }},
      {"not drawn", [](TKvRascenka& i) { i.TipRasc = kRascNoCost2; }},
      {"priced text line", [](TKvRascenka& i) { i.TipRasc = kRascSpecial; }},
      {"zero volume", [](TKvRascenka& i) { i.Volume = 0; }},
  };
  for (const Case& c : cases) {
    auto item = Rate();
    c.prepare(*item);
    TPriceNabor set;
    EXPECT_EQ(AddResourcesToNabor(*item, set, TCalcParams{}, TNaborArgs{}), 0) << c.name;
    EXPECT_TRUE(set.Resources.empty()) << c.name;
  }
}

TEST(ResourceStatementItems, OtherStatesAddLeftOutResourcesAtZero) {
  auto item = Rate();
  TPriceNabor set;
  TNaborArgs args;
  args.OtherStates = true;
  AddResourcesToNabor(*item, set, TCalcParams{}, args);
  const std::int32_t i = set.IndexOfCode("С111-2");
  ASSERT_GE(i, 0);
  EXPECT_EQ(set.Resources[static_cast<std::size_t>(i)].PriceC[tprAll], 0);
  EXPECT_FALSE(item->GetResource(3)->EntryId.empty());
}

TEST(ResourceStatementItems, LabourLineLeavesTheItemsBlocksAlone) {
  auto item = Rate();
  item->CostLines[0][0] = 42;
  test::TableGrades grades;
  grades.rates["ТСО-3-8"] = 100;
  TCalcParams p;
  p.Grades = &grades;
  TPriceNabor set;
  AddResourcesToNabor(*item, set, p, TNaborArgs{});
  EXPECT_EQ(item->CostLines[0][0], 42);
}

// ---- statements of the seasonal rises ------------------------------------------------

std::unique_ptr<TKvRascenka> Line(std::uint8_t kind, double volume) {
  auto item = std::make_unique<TKvRascenka>();
  for (int n = 0; n < kKoeffCount; ++n) item->Coefficients.Item(n).Value = 1.0;
  item->Coefficients.SetFirstKindOn(true);
  item->Coefficients.SetSecondKindOn(true);
  item->TipRasc = kind;
  item->Obosnov = "С300-1";
  item->Volume = volume;
  return item;
}

TEST(RiseStatement, SummerWithoutShareKeepsMachinesOutButRaisesDrivers) {
  auto rate = Rate();
  rate->Coefficients.SetFirstKindOn(true);
  rate->Coefficients.Item(54).Value = 20;  // s = 1.2; coef 53 = 1: r1 = 0
  TPriceNabor set;
  int counter = 0;
  TRiseStatementArgs args;
  args.Counter = &counter;
  AddSummerRiseToStatement(*rate, set, TCalcParams{}, args);
  EXPECT_LT(set.IndexOfCode("С200-1"), 0);
  EXPECT_LT(set.IndexOfCode("С111-1"), 0);  // summer takes no materials

  auto lorry = Line(kRascLorry, 2);
  lorry->Coefficients.Item(54).Value = 20;
  lorry->Price = {0, 500, 60, 1.5, 0};
  AddSummerRiseToStatement(*lorry, set, TCalcParams{}, args);
  const std::int32_t i = set.IndexOfCode("С300-1");
  ASSERT_GE(i, 0);
  const TKvResursFull& line = set.Resources[static_cast<std::size_t>(i)];
  EXPECT_DOUBLE_EQ(line.PriceR[tprTara], 72);  // 60 + (1.2 - 1) · 60
  EXPECT_DOUBLE_EQ(line.PriceR[tprOpt], 512);
  EXPECT_DOUBLE_EQ(line.PriceR[tprAll], 512);
  EXPECT_DOUBLE_EQ(line.Norma, 2);
  EXPECT_EQ(counter, 2);  // once per item, whatever it added
}

TEST(RiseStatement, WinterMaterialTakesThePercentOfItsTransportKind) {
  auto item = Line(kRascMaterial, 10);
  item->Coefficients.Item(79).Value = 3;
  TCalckMaterial calc;
  calc.FZimaTip = 2;
  TKvResursFull holder;
  StoreMaterial(holder, calc);
  item->MaterialCalc = holder.MaterialStored;
  TPriceNabor set;
  EXPECT_EQ(AddWinterRiseToStatement(*item, set, TCalcParams{}, TRiseStatementArgs{}), 1);
  ASSERT_EQ(set.Resources.size(), 1u);
  EXPECT_DOUBLE_EQ(set.Resources[0].Norma, 0.3);
  TPriceNabor summer;
  EXPECT_EQ(AddSummerRiseToStatement(*item, summer, TCalcParams{}, TRiseStatementArgs{}), 0);
}

TEST(RiseStatement, SummaryLabourCodeThreeIsNeverListedInSummer) {
  auto rate = Rate();
  rate->Coefficients.SetFirstKindOn(true);
  rate->Coefficients.Item(53).Value = 1.1;
  for (const char* code : {"3", "6"}) {
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode(code);
    r->SourceKind = 0;
    r->Norma = 4;
    rate->AddResource(std::move(r), false);
  }
  TPriceNabor set;
  AddSummerRiseToStatement(*rate, set, TCalcParams{}, TRiseStatementArgs{});
  EXPECT_LT(set.IndexOfCode("3"), 0);
  EXPECT_LT(set.IndexOfCode("6"), 0);  // a summary line is a material: none in summer
  EXPECT_GE(set.IndexOfCode("С200-1"), 0);
  const TKvResursFull& m = set.Resources[static_cast<std::size_t>(set.IndexOfCode("С200-1"))];
  EXPECT_NEAR(m.Norma, 0.2 * 0.1 * 2.5, 1e-12);
}

TEST(RiseStatement, ItemsOutsideTheGateAddNothing) {
  struct Case {
    const char* name;
    void (*prepare)(TKvRascenka&);
  };
  const Case cases[] = {
      {"switch off",
       [](TKvRascenka& i) {
         i.Coefficients.SetFirstKindOn(false);
         i.Coefficients.SetSecondKindOn(false);
       }},
      {"excluded", [](TKvRascenka& i) { i.State = kRascExcluded; }},
      {"priced text line", [](TKvRascenka& i) { i.TipRasc = kRascSpecial; }},
      {"zero volume", [](TKvRascenka& i) { i.Volume = 0; }},
  };
  for (const Case& c : cases) {
    auto item = Line(kRascMachine, 3);
    item->Coefficients.Item(77).Value = 1.05;
    item->Coefficients.Item(53).Value = 1.1;
    c.prepare(*item);
    int counter = 0;
    TRiseStatementArgs args;
    args.Counter = &counter;
    TPriceNabor set;
    EXPECT_EQ(AddWinterRiseToStatement(*item, set, TCalcParams{}, args), 0) << c.name;
    EXPECT_EQ(AddSummerRiseToStatement(*item, set, TCalcParams{}, args), 0) << c.name;
    EXPECT_TRUE(set.Resources.empty()) << c.name;
    EXPECT_EQ(counter, 0) << c.name;
  }
}

}  // namespace
}  // namespace orven

// ---- ordinary statements of an item, cases kept as data ------------------------------

namespace orven {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> Files() { return test::EngineCaseFiles({"statement_"}); }

// {"code": [total quantity, all-in amount], ...}: exactly these lines.
void ExpectLines(const json& expected, const TPriceNabor& set, const std::string& what) {
  EXPECT_EQ(set.Resources.size(), expected.size()) << what;
  for (const auto& [code, figures] : expected.items()) {
    const std::int32_t i = set.IndexOfCode(code);
    ASSERT_GE(i, 0) << what << " " << code;
    const TKvResursFull& line = set.Resources[static_cast<std::size_t>(i)];
    EXPECT_NEAR(line.Norma, figures[0].get<double>(), 1e-9) << what << " " << code;
    EXPECT_NEAR(line.PriceC[tprAll], figures[1].get<double>(), 1e-9) << what << " " << code;
  }
}

class StatementFile : public ::testing::TestWithParam<std::string> {};

TEST_P(StatementFile, FillsTheStatementsOfTheCase) {
  std::ifstream file(fs::path(ORVEN_TEST_DATA_DIR) / "engine" / GetParam());
  ASSERT_TRUE(file) << GetParam();
  const json c = json::parse(file);
  TKvRascenka item;
  test::BuildItem(c, item);
  test::TableGrades grades;
  const json rates = c.value("rates", json::object());
  for (const auto& [code, rate] : rates.items()) grades.rates[code] = rate.get<double>();
  TCalcParams p;
  p.Grades = &grades;
  p.CountFactQuantities = c.value("params", json::object()).value("fact", false);

  const json a = c.value("args", json::object());
  TPriceNabor main, leftOut, markers, returnable;
  TNaborM29 writeOffs;
  TNaborResurses analysis;
  int counter = 0;
  TStatementArgs args;
  args.CodeFilter = a.value("filter", std::string("*"));
  args.LeftOut = &leftOut;
  args.Markers = &markers;
  args.Returnable = &returnable;
  args.WriteOffs = &writeOffs;
  args.WriteOffFlag = true;
  args.Analysis = &analysis;
  args.Counter = &counter;
  args.Quantities = a.value("quantities", 1);
  args.PriceMode = a.value("priceMode", 0);
  const int added = AddToResourceStatements(item, main, p, args);

  const json& e = c.at("expect");
  EXPECT_EQ(added, e.value("added", 0));
  EXPECT_EQ(counter, e.value("counter", 0));
  const json none = json::object();
  ExpectLines(e.value("main", none), main, "main");
  ExpectLines(e.value("leftOut", none), leftOut, "left out");
  ExpectLines(e.value("markers", none), markers, "markers");
  ExpectLines(e.value("returnable", none), returnable, "returnable");
  const json names = e.value("names", none);
  for (const auto& [code, name] : names.items()) {
    const std::int32_t i = main.IndexOfCode(code);
    ASSERT_GE(i, 0) << code;
    EXPECT_EQ(main.Resources[static_cast<std::size_t>(i)].Name, name.get<std::string>()) << code;
  }
  EXPECT_EQ(writeOffs.Count(), e.value("writeOffs", json::array()).size());
  for (std::size_t i = 0; i < writeOffs.Count(); ++i)
    EXPECT_EQ(writeOffs[i].Code, e["writeOffs"][i].get<std::string>());
  EXPECT_EQ(analysis.Count(), e.value("analysisKeys", std::size_t{0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementFile, ::testing::ValuesIn(Files()), test::CaseFileTestName);

}  // namespace
}  // namespace orven
