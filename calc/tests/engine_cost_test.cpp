#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "calc/engine/rascenka_cost.h"
#include "calc/engine/rascenka_overhead.h"
#include "calc/tests/table_grades.h"
#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

void AllCoefficients(TKvRascenka& item, double v) {
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = v;
}

TKvResursFull& AddResource(TKvRascenka& item, const std::string& code, int kind, int group, double quantity,
                           double price) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = static_cast<std::uint8_t>(kind);
  r->SourceKind = static_cast<std::uint8_t>(group);
  r->Norma = quantity;
  r->PriceR[tprAll] = price;
  item.AddResource(std::move(r), false);
  return *item.GetResource(item.ResourceCount() - 1);
}

// ---- calculation cases kept as data ------------------------------------------

class UnitCostCase : public ::testing::TestWithParam<std::string> {};

void ExpectRow(const nlohmann::json& expected, const TCostRow& actual, const std::string& what) {
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i].get<double>(), 1e-9) << what << "[" << i << "]";
}

TEST_P(UnitCostCase, MatchesExpectedAmounts) {
  std::ifstream file(std::filesystem::path(ORVEN_TEST_DATA_DIR) / "engine" / GetParam());
  ASSERT_TRUE(file) << GetParam();
  const nlohmann::json c = nlohmann::json::parse(file);
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  const auto& it = c["item"];
  item.TipRasc = it["tipRasc"].get<std::uint8_t>();
  item.VidZatrat = it["vidZatrat"].get<std::uint8_t>();
  item.Obosnov = it["code"].get<std::string>();
  for (const auto& [n, v] : it["coefficients"].items())
    item.Coefficients.Item(std::stoi(n)).Value = v.get<double>();
  test::TableGrades grades;
  for (const auto& [code, rate] : c["rates"].items()) grades.rates[code] = rate.get<double>();
  for (const auto& r : c["resources"]) {
    TKvResursFull& res = AddResource(item, r["code"], r["kind"], r["group"], r["quantity"], 0);
    if (r.contains("price"))
      for (std::size_t i = 0; i < res.PriceR.size(); ++i) res.PriceR[i] = r["price"][i].get<double>();
    if (r.value("crew", false)) res.SetContractorCrew(true);
    res.ChangeType = r.value("state", 0);
  }
  TCalcParams params;
  params.Grades = &grades;
  const int result = ComputeUnitCosts(item, params, false);
  const auto& e = c["expect"];
  EXPECT_EQ(result, e["result"].get<int>());
  ExpectRow(e["unitCost"], item.UnitCost, "unitCost");
  ExpectRow(e["unitCostAlt"], item.UnitCostAlt, "unitCostAlt");
  if (e.contains("lines"))
    for (const auto& [kind, row] : e["lines"].items())
      ExpectRow(row, item.CostLines[static_cast<std::size_t>(std::stoi(kind) - 1)], "line " + kind);
  if (e.contains("pairs"))
    for (const auto& [kind, pair] : e["pairs"].items()) {
      const auto& p = item.CostLinePairs[static_cast<std::size_t>(std::stoi(kind) - 1)];
      EXPECT_NEAR(p[0], pair[0].get<double>(), 1e-9) << "pair " << kind;
      EXPECT_NEAR(p[1], pair[1].get<double>(), 1e-9) << "pair " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitCostCase,
                         ::testing::Values("rate_mixed_resources.json", "rate_mining_grids.json",
                                           "rate_zero_price.json"));

// ---- behaviours ---------------------------------------------------------------

TEST(UnitCosts, NoCostLineKeepsItsAmounts) {
  TKvRascenka item;
  item.TipRasc = kRascNoCost;
  item.UnitCost[0] = 5;
  item.CostLines[0][0] = 3;
  EXPECT_EQ(ComputeUnitCosts(item, TCalcParams{}, false), 0);
  EXPECT_DOUBLE_EQ(item.UnitCost[0], 5);
  EXPECT_DOUBLE_EQ(item.CostLines[0][0], 3);
}

struct MatVCase {
  const char* formula;
  double previous;
  double expected;
};

TEST(UnitCosts, ReturnedMaterialFormula) {
  const MatVCase cases[] = {
      {"ОТП*0.5", 0, 5}, {"ОТП*", 7, 7}, {"", 7, 3}, {"(ТРАНС+ЗАГОТ)*2", 0, 6}, {"СМТМ-ССМ", 1, 0}};
  for (const auto& c : cases) {
    TKvRascenka item;
    AllCoefficients(item, 1.0);
    item.Coefficients.Item(42).Value = 0.3;
    item.TipRasc = kRascMaterial;
    item.Price = {0, 10, 0, 1, 2};
    item.MatVStr = c.formula;
    item.MatV = c.previous;
    ComputeUnitCosts(item, TCalcParams{}, true);
    EXPECT_DOUBLE_EQ(item.MatV, c.expected) << c.formula;
    EXPECT_DOUBLE_EQ(item.UnitCost[5], c.expected) << c.formula;
    EXPECT_TRUE(IsReturnedMaterial(item));
    EXPECT_DOUBLE_EQ(item.UnitCost[4], 13);  // release + transport + procurement
  }
}

TEST(UnitCosts, MaterialLineNotReturnedHasNoReturnableAmount) {
  TKvRascenka item;
  item.TipRasc = kRascMaterial;
  item.Price = {0, 0, 0, 0, 0};
  item.MatV = 4;
  EXPECT_EQ(ComputeUnitCosts(item, TCalcParams{}, false), kZeroPriceWarning);
  EXPECT_DOUBLE_EQ(item.MatV, 0);
  item.Options |= rascopt::GeneralContractorSupply;
  EXPECT_EQ(ComputeUnitCosts(item, TCalcParams{}, false), 0);
  EXPECT_DOUBLE_EQ(item.UnitCost[4], 0);
}

TEST(UnitCosts, ServiceGridLabourStaysOutOfWorkersAmounts) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  test::TableGrades grades;
  grades.rates["ТС23-2-5"] = 40;
  AddResource(item, "ТС23-2-5", 12, 1, 3, 0);
  TCalcParams params;
  params.Grades = &grades;
  ComputeUnitCosts(item, params, false);
  EXPECT_DOUBLE_EQ(item.UnitCost[1], 0);
  EXPECT_DOUBLE_EQ(item.UnitCost[6], 0);
  EXPECT_DOUBLE_EQ(item.CostLines[22][0], 3);
  EXPECT_DOUBLE_EQ(item.CostLines[22][1], 3);
  EXPECT_DOUBLE_EQ(item.CostLines[22][5], 120);
  EXPECT_TRUE(item.CoefficientFlag1());  // a rate takes part in both seasonal rises
  EXPECT_TRUE(item.CoefficientFlag2());
}

TEST(UnitCosts, UserCatalogRateWithoutResourcesTakesBaseAmounts) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.Region.FRegion = 45000000;
  item.VidZatrat = 1;
  item.Coefficients.Item(17).Value = 2;   // kc of installation works
  item.Coefficients.Item(3).Value = 1.5;  // installation labour
  item.Coefficients.Item(9).Value = 1.1;  // installation wages
  item.Coefficients.Item(6).Value = 1.2;  // materials
  item.Edinica = {0, 100, 50, 10, 30, 0, 4, 1, 0};
  ComputeUnitCosts(item, TCalcParams{}, false);
  const TCostRow expected{100 * 2 * 1.5 * 1.1 + 100 + 36, 330, 100, 20, 36, 0, 12, 2, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(item.UnitCost[i], expected[i], 1e-9) << i;
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[1], 100);
  EXPECT_DOUBLE_EQ(item.CostLines[0][0], 12);
  EXPECT_DOUBLE_EQ(item.CostLines[0][6], 330);
  EXPECT_DOUBLE_EQ(item.CostLines[15][1], 2);
  EXPECT_DOUBLE_EQ(item.CostLines[15][5], 20);
  EXPECT_TRUE(item.CoefficientFlag1());
}

TEST(UnitCosts, PricedTextLineTakesBaseAmountsUnchanged) {
  TKvRascenka item;
  AllCoefficients(item, 3.0);
  item.TipRasc = kRascSpecial;
  item.Edinica = {0, 10, 20, 5, 30, 0, 2, 1, 0};
  item.MatVStr = "2+2";
  ComputeUnitCosts(item, TCalcParams{}, false);
  EXPECT_DOUBLE_EQ(item.UnitCost[0], 60);
  EXPECT_DOUBLE_EQ(item.UnitCost[1], 10);
  EXPECT_DOUBLE_EQ(item.UnitCost[5], 4);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[0], 60);
  EXPECT_DOUBLE_EQ(item.CostLines[0][8], 2);
}

TEST(UnitCosts, OddAmountsDoNotBreak) {
  TKvRascenka item;
  AllCoefficients(item, std::numeric_limits<double>::quiet_NaN());
  AddResource(item, "ТСО-3", 12, 1, std::numeric_limits<double>::quiet_NaN(), 0);
  AddResource(item, "С1", 1, 1, 0, 0);
  item.MatVStr = "1/0";
  TCalcParams params;
  params.RoundCoefficients = true;
  EXPECT_NO_THROW(ComputeUnitCosts(item, params, false));
  item.TipRasc = kRascTransport;
  item.UnitCost[0] = 8;
  // No carriage tariff answers: the freight line is priced at 0 and says so.
  EXPECT_EQ(ComputeUnitCosts(item, params, false), kZeroPriceWarning);
  EXPECT_DOUBLE_EQ(item.UnitCost[0], 0);
}

TEST(UnitCosts, RoundsCoefficientsExcept147) {
  TKvRascenka item;
  AllCoefficients(item, 1.234567);
  TCalcParams params;
  params.RoundCoefficients = true;
  ComputeUnitCosts(item, params, false);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(0), 1.2346);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(147), 1.234567);
}

struct CodeCase {
  const char* code;
  bool uses149;
  bool uses151;
};

// The labour and machine factors take 149/150 and 151/152 by the item's
// code: distinct values show which of them were applied.
TEST(CoefficientCodes, WhichCodesTakeCoefficients149To152) {
  const CodeCase cases[] = {
      {"КА1-2-3", true, false},   {"ПРЛ1-1-1", true, false}, {"Е1-1-1", true, true},
      {"ЕН9-70-1", false, true},  {"КБ9-72-5", false, true}, {"Е9-75-2", false, true},
      {"Е9-75-3", true, true},    {"ЕД9-69-9", true, true},  {"Е46-1-1", false, false},
      {"КБ46-2-1", false, false}, {"С1-1-1", false, false},  {"", false, false},
  };
  TKvRascenka item;
  item.Coefficients.Item(149).Value = 2;
  item.Coefficients.Item(150).Value = 3;
  item.Coefficients.Item(151).Value = 5;
  item.Coefficients.Item(152).Value = 7;
  for (const auto& c : cases) {
    item.Obosnov = c.code;
    const TCostMultipliers m = CostMultipliers(item);
    EXPECT_DOUBLE_EQ(m.wl, (c.uses149 ? 2 : 1) * (c.uses151 ? 5 : 1)) << c.code;
    EXPECT_DOUBLE_EQ(m.wm, (c.uses149 ? 3 : 1) * (c.uses151 ? 7 : 1)) << c.code;
  }
}

TEST(CoefficientCodes, CostKindCoefficient) {
  TKvRascenka item;
  for (int n = 16; n <= 19; ++n) item.Coefficients.Item(n).Value = n;
  const std::pair<int, double> cases[] = {{0, 16}, {1, 17}, {2, 18}, {3, 16},
                                          {5, 16}, {6, 19}, {4, 1},  {9, 1}};
  for (const auto& [kind, kc] : cases) {
    item.VidZatrat = static_cast<std::uint8_t>(kind);
    EXPECT_DOUBLE_EQ(CostMultipliers(item).kc, kc) << kind;
  }
  item.VidZatrat = 0;
  item.Obosnov = "Е46-1-1";
  item.Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem corr;
  corr.Obosnov = "Е46-307";
  item.Corrections->Add(corr);
  EXPECT_DOUBLE_EQ(CostMultipliers(item).kc, 1.0);
  item.Obosnov = "Е1-1-1";
  EXPECT_DOUBLE_EQ(CostMultipliers(item).kc, 16);
}

}  // namespace
}  // namespace orven
