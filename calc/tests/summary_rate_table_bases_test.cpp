#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/summary/rate_table_bases.h"

namespace orven {
namespace {

// Records what the summary hands the tables.
struct TRecordingTables : TChapterRateTables {
  std::vector<std::string> calls;
  TProfitTableBase profit;
  TAdminTableBase admin;
  TRiseTableBase rise;
  TRisesOn marked;
  void CalcProfit(const TProfitTableBase& b, const TDopZatrat* item, int digits, Parametr&) override {
    profit = b;
    calls.push_back("profit " + std::to_string(digits) + (item != nullptr ? " item" : ""));
  }
  void CalcAdmin(const TAdminTableBase& b, int digits, Parametr&) override {
    admin = b;
    calls.push_back("admin " + std::to_string(digits));
  }
  void MarkCommonRateDocuments(TRisesOn on) override {
    marked = on;
    calls.push_back("mark");
  }
  void CalcTemporaryBuildings(const TRiseTableBase& b, int digits, Parametr&) override {
    rise = b;
    calls.push_back("temporary " + std::to_string(digits));
  }
  void CalcWinterAndSummer(const TRiseTableBase& b, int winter, int summer, Parametr&) override {
    rise = b;
    calls.push_back("rises " + std::to_string(winter) + " " + std::to_string(summer));
  }
};

TDopZatrat& AddItem(DopZatratList& list, std::string code, std::string expr, int rounding) {
  auto d = std::make_unique<TDopZatrat>();
  d->Reset();
  d->Def = std::move(code);
  d->Expr = std::move(expr);
  d->Params.RoundingKind = rounding;
  return list.Add(std::move(d));
}

Parametr Totals() {
  Parametr v;
  const std::pair<const char*, double> values[] = {
      {"ИТОГ1_12.ТРУДС", 10},   {"ИТОГ1_12.ТРУДМ", 20}, {"ИТОГ1_12.ТРУДГ", 1}, {"ИТОГ1_12.ТРУДПНР", 2},
      {"ИТОГ1_12.ТРУДПИР", 3},  {"ИТОГ1_7.ТРУДС", 4},   {"ИТОГ1_7.ТРУДМ", 5},  {"ИТОГ1_7.ТРУДПНР", 6},
      {"ИТОГ1_7.ТРУДПИР", 0.5}, {"ИТОГ1_7.СР", 100},    {"ИТОГ1_7.МР", 50},    {"ИТОГ1_7.ОБ", 70},
      {"ИТОГ1_7.ПР", 80},       {"ИТОГ1_7.ГОРЗБ", 9},   {"ВРЕМ6СМ.ТРУДС", 1},  {"ВРЕМ6СМ.СР", 10},
      {"ЗИМНИЕ.СР", 7},         {"ЗИМНИЕ.ТРУДС", 99},   {"ПРЯМЫЕ_ТРУДП", 8},   {"ИТОГ1_8.СР", 300},
  };
  for (const auto& [name, value] : values) v.SetValue(name, value);
  return v;
}

TEST(SummaryRateTables, ProfitAndAdministrativeBasesBeforeTheTotalsChapter) {
  const auto kind = NewSummaryKind(0);
  DopZatratList list;
  AddItem(list, "ПРИБ", "", 1);
  TCurParam params;
  params.HozSposobP = 1U << 1;  // installation by the customer's forces
  Parametr vars = Totals();
  TRecordingTables tables;
  const TRateTablesDigits d =
      PrepareChapterRateTables({.Chapter = 14, .DefaultDigits = 3}, *kind, params, &list, vars, tables);
  EXPECT_EQ(tables.calls, (std::vector<std::string>{"profit 0 item", "admin 3"}));
  EXPECT_EQ(d.Digits, 3);
  EXPECT_EQ(tables.profit, (TProfitTableBase{.TotalLabour = 16,
                                             .KindLabour = {10, 0, 1, 2},
                                             .DesignLabour = 3,
                                             .WorksLabour = 5.5,
                                             .WorksCommissioningLabour = 6,
                                             .WorksCost = 167}));
  EXPECT_EQ(tables.admin,
            (TAdminTableBase{.TotalLabour = 36, .WorksLabour = 10.5, .WorksCommissioningLabour = 6}));

  TRecordingTables off;
  PrepareChapterRateTables({.Chapter = 14, .NoProfitAndAdmin = true}, *kind, params, &list, vars, off);
  EXPECT_TRUE(off.calls.empty());
}

TEST(SummaryRateTables, TemporaryBuildingsAndRisesReadTheirRunningTotals) {
  const auto kind = NewSummaryKind(0);
  struct Case {
    const char* name;
    bool withList;
    const char* formula;
    bool estimate;
    bool built;
  };
  const Case cases[] = {
      {"formula reads the table", true, "ВРЕМ.СР=ВРЕМ6.СР", false, true},
      {"nothing needs it", true, "ВРЕМ.СР=1", false, false},
      {"an estimate of temporary buildings", true, "ВРЕМ.СР=1", true, true},
      {"no list", false, "", false, true},
  };
  for (const Case& c : cases) {
    DopZatratList list;
    AddItem(list, "ВРЕМ", c.formula, 2);
    Parametr vars = Totals();
    TRecordingTables tables;
    PrepareChapterRateTables({.Chapter = 9, .DefaultDigits = 3, .HasTemporaryBuildingsEstimate = c.estimate},
                             *kind, TCurParam{}, c.withList ? &list : nullptr, vars, tables);
    std::vector<std::string> expected{"mark"};
    if (c.built) expected.push_back(c.withList ? "temporary 2" : "temporary 3");
    EXPECT_EQ(tables.calls, expected) << c.name;
    EXPECT_EQ(tables.marked.Temporary, c.withList) << c.name;
    EXPECT_FALSE(tables.marked.Winter) << c.name;
    if (!c.built) continue;
    EXPECT_EQ(tables.rise.Columns[0], 100) << c.name;
    EXPECT_EQ(tables.rise.Columns[2], 0) << c.name;  // equipment
    EXPECT_EQ(tables.rise.Columns[3], 0) << c.name;  // other costs
    EXPECT_EQ(tables.rise.Mining[0], 9) << c.name;
    EXPECT_EQ(tables.rise.DirectLabour[3], 8) << c.name;
  }

  DopZatratList list;
  AddItem(list, "ЗИМА", "", 1);
  AddItem(list, "ЛЕТО", "", 2);
  Parametr vars = Totals();
  TRecordingTables tables;
  const TRateTablesDigits d =
      PrepareChapterRateTables({.Chapter = 10, .DefaultDigits = 3}, *kind, TCurParam{}, &list, vars, tables);
  EXPECT_EQ(tables.calls, std::vector<std::string>{"rises 0 2"});
  EXPECT_EQ(d.Digits, 0);
  EXPECT_EQ(d.SummerDigits, 2);
  EXPECT_EQ(tables.rise.Columns[0], 300);
}

}  // namespace
}  // namespace orven
