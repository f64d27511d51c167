// Whole-item calculation cases kept as data: an item with its resources and
// prices goes through the cost computation (or, with "pass", the winter or
// summer rise) and into an accumulator; the expected unit costs, totals,
// cost lines, overhead row and accumulator cells come from the file. Every
// tests/data/engine/item_*.json and rise_*.json is a case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/engine/accumulate.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/seasonal_rise.h"
#include "calc/tests/item_case_json.h"
#include "calc/tests/table_grades.h"
#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::BuildItem;
using test::CasePrices;
using test::Fill;

std::vector<std::string> CaseFiles() { return test::EngineCaseFiles({"item_", "rise_"}); }

template <std::size_t N>
void ExpectArray(const json& expected, const std::array<double, N>& actual, const std::string& what) {
  ASSERT_EQ(expected.size(), N) << what;
  for (std::size_t i = 0; i < N; ++i)
    EXPECT_NEAR(actual[i], expected[i].get<double>(), 1e-9) << what << "[" << i << "]";
}

// {"index": value, ...} against an indexable.
template <class Get>
void ExpectCells(const json& expected, Get get, const std::string& what) {
  for (const auto& [key, value] : expected.items())
    EXPECT_NEAR(get(std::stoi(key)), value.template get<double>(), 1e-9) << what << " " << key;
}

class ItemCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ItemCase, MatchesExpectedAmounts) {
  std::ifstream file(fs::path(ORVEN_TEST_DATA_DIR) / "engine" / GetParam());
  ASSERT_TRUE(file) << GetParam();
  const json c = json::parse(file);
  TKvRascenka item;
  BuildItem(c, item);

  test::TableGrades grades;
  const json rates = c.value("rates", json::object());
  for (const auto& [code, rate] : rates.items()) grades.rates[code] = rate.get<double>();
  CasePrices prices;
  const json services = c.value("services", json::object());
  prices.energy = services.value("energy", -1.0);
  prices.extraHour = services.value("extraHour", 0.0);
  prices.carriageFee = services.value("carriageFee", 0.0);
  const json cargoGroups = services.value("cargoGroups", json::object());
  for (const auto& [group, name] : cargoGroups.items())
    prices.cargoGroups[std::stoi(group)] = name.get<std::string>();
  TCalcParams params;
  params.Grades = &grades;
  params.Prices = &prices;
  const json pj = c.value("params", json::object());
  params.OverheadMethod = pj.value("overheadMethod", 100);
  params.UnitCostDigits = pj.value("unitCostDigits", 2);
  params.TotalDigits = pj.value("totalDigits", 2);
  params.UnitLabourDigits = pj.value("unitLabourDigits", 4);
  params.TotalLabourDigits = pj.value("totalLabourDigits", 4);
  params.TransportDigits = pj.value("transportDigits", 4);

  const std::string pass = c.value("pass", std::string("main"));
  int result = 0;
  if (pass == "winter")
    result = CalcWinterRise(item, params, TRiseArgs{});
  else if (pass == "summer")
    result = CalcSummerRise(item, params, TRiseArgs{});
  else
    result = ComputeCost(item, params, TComputeCostArgs{});
  TZatratNakop acc;
  AddRateItem(acc, item, params);
  acc.RebuildTotals(params.TotalDigits);

  const json& e = c.at("expect");
  EXPECT_EQ(result, e.value("result", 0));
  if (e.contains("volume")) {
    EXPECT_NEAR(item.Volume, e["volume"].get<double>(), 1e-9);
  }
  if (e.contains("unitCost")) ExpectArray(e["unitCost"], item.UnitCost, "unitCost");
  if (e.contains("unitCostAlt")) ExpectArray(e["unitCostAlt"], item.UnitCostAlt, "unitCostAlt");
  if (e.contains("vsego")) ExpectArray(e["vsego"], item.Vsego, "vsego");
  const json lines = e.value("lines", json::object());
  const json pairs = e.value("pairs", json::object());
  for (const auto& [kind, row] : lines.items())
    ExpectArray(row, item.CostLines[static_cast<std::size_t>(std::stoi(kind) - 1)], "line " + kind);
  for (const auto& [kind, pair] : pairs.items())
    ExpectArray(pair, item.CostLinePairs[static_cast<std::size_t>(std::stoi(kind) - 1)], "pair " + kind);
  if (e.contains("derived"))
    ExpectCells(
        e["derived"], [&item](int i) { return item.DerivedAmounts.at(static_cast<std::size_t>(i)); },
        "derived");
  if (e.contains("note")) {
    EXPECT_EQ(item.Primechanie, e["note"].get<std::string>());
  }
  if (e.contains("flags")) {
    EXPECT_EQ(item.CoefficientFlag1(), e["flags"][0].get<bool>());
    EXPECT_EQ(item.CoefficientFlag2(), e["flags"][1].get<bool>());
  }

  const json ea = e.value("accumulator", json::object());
  const json blocks = ea.value("blocks", json::object());
  const json equipment = ea.value("equipment", json::object());
  for (const auto& [block, cells] : blocks.items()) {
    const TZatratNakopWorkItem& b = acc.Blocks.at(static_cast<std::size_t>(std::stoi(block)));
    ExpectCells(
        cells, [&b](int i) { return b[i]; }, "block " + block + " cell");
  }
  if (ea.contains("totals"))
    ExpectCells(
        ea["totals"], [&acc](int i) { return acc.Totals[i]; }, "totals cell");
  for (const auto& [row, values] : equipment.items())
    ExpectArray(values, acc.Equipment.at(static_cast<std::size_t>(std::stoi(row))), "equipment " + row);
  if (ea.contains("materialMass")) {
    EXPECT_NEAR(acc.MaterialMass, ea["materialMass"].get<double>(), 1e-9);
  }
  if (ea.contains("kinds")) {
    EXPECT_EQ(acc.KindsPresent, ea["kinds"].get<int>());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemCase, ::testing::ValuesIn(CaseFiles()), test::CaseFileTestName);

}  // namespace
}  // namespace orven
