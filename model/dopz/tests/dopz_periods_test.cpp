#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/dopz/periods_budivnuctva.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

std::string Stream(const TPeriodsBudivnuctva& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.ToString();
}

TPeriodsBudivnuctva Read(const std::string& bytes) {
  TMemoryStream s(bytes);
  TPeriodsBudivnuctva p;
  p.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  return p;
}

TPeriodsBudivnuctva Cleared() {
  TPeriodsBudivnuctva p;
  p.Clear();
  return p;
}

struct ShareCase {
  const char* name;
  std::vector<double> shares;
  std::vector<double> expected;
};

class PeriodShares : public testing::TestWithParam<ShareCase> {};

TEST_P(PeriodShares, BalanceToAHundredNeverChangingTheFirstYear) {
  const ShareCase& c = GetParam();
  TPeriodsBudivnuctva p = Cleared();
  p.YearCount = static_cast<int>(c.shares.size());
  for (std::size_t i = 0; i < c.shares.size(); ++i) {
    p.Years[i].WorksShare = c.shares[i];
    p.Years[i].EquipShare = c.shares[i];
  }
  p.Years[4].Note = "лишний год";
  p.BalanceShares();
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_NEAR(p.Years[i].WorksShare, c.expected[i], 1e-9) << i;
    EXPECT_NEAR(p.Years[i].EquipShare, c.expected[i], 1e-9) << i;
  }
  if (c.shares.size() < 5) {
    EXPECT_EQ(p.Years[4], TPeriodBudivnuctva{});
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PeriodShares,
                         testing::Values(ShareCase{"Three30s", {30, 30, 30}, {30, 30, 40}},
                                         ShareCase{"Over50_40_30", {50, 40, 30}, {50, 40, 10}},
                                         ShareCase{"Over60_50_40", {60, 50, 40}, {60, 40, 0}},
                                         ShareCase{"FirstYearAboveAHundred", {120, 10}, {120, 0}},
                                         ShareCase{"OneYearKeepsItsShare", {50}, {50}},
                                         ShareCase{"ThreeEmptyYears", {0, 0, 0}, {30, 30, 40}},
                                         ShareCase{"FiveEmptyYears", {0, 0, 0, 0, 0}, {20, 20, 20, 20, 20}},
                                         ShareCase{"FourEmptyYears", {0, 0, 0, 0}, {25, 25, 25, 25}},
                                         ShareCase{
                                             "AlmostAHundredStays", {50, 50.00000001}, {50, 50.00000001}}),
                         [](const testing::TestParamInfo<ShareCase>& info) { return info.param.name; });

TEST(Periods, NoYearsResetsEveryYearAndNothingElse) {
  TPeriodsBudivnuctva p = Cleared();
  p.StartYear = 2023;
  p.Years[0].WorksShare = 70;
  p.Years[2].Months = 3;
  p.BalanceShares();
  for (const auto& y : p.Years) EXPECT_EQ(y, TPeriodBudivnuctva{});
  EXPECT_EQ(p.StartYear, 2023);
}

TEST(Periods, FillYearsTakesTheForecastAndClampsTheStart) {
  TPeriodsBudivnuctva p = Cleared();
  p.YearCount = 3;
  p.Years[0].YearMrp = 5;
  p.Years[1].Note = "x";
  p.FillYears(2045);
  EXPECT_EQ(p.StartYear, 2040);
  p.StartYear = 0;
  p.FillYears(2001);
  EXPECT_EQ(p.StartYear, 2017);
  EXPECT_EQ(p.Years[0].Year, 2017);
  EXPECT_EQ(p.Years[0].WorksIndex, 116.6);
  EXPECT_EQ(p.Years[2].EquipIndex, 92.5);
  EXPECT_EQ(p.Years[0].YearMrp, 5);
  EXPECT_EQ(p.Years[1].Note, "");
  EXPECT_EQ(p.Years[3], TPeriodBudivnuctva{});
  EXPECT_EQ(TPeriodsBudivnuctva::ForecastLevel(2009), 118.8);
  EXPECT_EQ(TPeriodsBudivnuctva::ForecastLevel(2029), 107.9);
  EXPECT_EQ(TPeriodsBudivnuctva::ForecastLevel(2028), 107.9);
  EXPECT_EQ(TPeriodsBudivnuctva::ForecastLevel(2021), 108.7);
}

TEST(Periods, PriceYearAndDefaults) {
  TPeriodsBudivnuctva p = Cleared();
  EXPECT_EQ(p.Mrp, 2917);
  EXPECT_EQ(p.SecondYearValue, 163.33);
  EXPECT_EQ(p.IndexDigits, 2);
  EXPECT_EQ(p.Flags, 2);
  EXPECT_TRUE(p.GetUseHalfCoefficient());
  for (int year : {2008, 2026}) {
    p.SetPriceYear(year);
    EXPECT_EQ(p.Mrp, 0) << year;
    EXPECT_EQ(p.SecondYearValue, 0) << year;
  }
  p.SetPriceYear(2021);
  EXPECT_EQ(p.Mrp, 2917);
  EXPECT_EQ(p.SecondYearValue, 163.33);
  p.SetPriceYear(2018);
  EXPECT_EQ(p.Mrp, 2405);
  EXPECT_EQ(p.SecondYearValue, 164);
  p.SetShowByYears(true);
  p.SetUkrAvtoDorMethod(true);
  p.SetUseHalfCoefficient(false);
  EXPECT_EQ(p.Flags, 5);
}

TEST(PeriodsStream, LayoutAndRoundTrip) {
  TPeriodsBudivnuctva p = Cleared();
  p.YearCount = 1;
  p.StartYear = 2024;
  p.Years[0].Year = 2024;
  p.Years[0].Note = "первый";
  p.ExcludeCustomerSupply = true;
  Bytes years;
  years.Block(1, Bytes().I32(2024).F64(1).F64(0).F64(0).Str("первый"))
      .Block(2, Bytes().F64(1).F64(0))
      .Block(3, Bytes().F64(12))
      .End();
  for (int i = 1; i < 5; ++i)
    years.Block(1, Bytes().I32(0).F64(1).F64(0).F64(0).Str(""))
        .Block(2, Bytes().F64(1).F64(0))
        .Block(3, Bytes().F64(12))
        .End();
  Bytes expected;
  expected.Block(1, Bytes().Raw(years.str()).I32(2024).I32(1).I32(1).I32(2))
      .Block(2, Bytes().F64(2917))
      .Block(3, Bytes().I32(2))
      .Block(4, Bytes().F64(163.33))
      .Block(5, Bytes().I32(100))
      .End();
  EXPECT_EQ(Stream(p), expected.str());
  const TPeriodsBudivnuctva back = Read(expected.str());
  EXPECT_EQ(back, p);
  TPeriodsBudivnuctva copy;
  copy.Assign(p);
  EXPECT_EQ(Stream(copy), Stream(p));
}

TEST(PeriodsStream, ClearedPeriodsStoreTheEmptyRun) {
  EXPECT_EQ(Stream(Cleared()), Bytes().End().str());
  EXPECT_EQ(Read(Bytes().End().str()), Cleared());
}

// An older program's form: years without months, the block ending after
// the years, no blocks 2 to 5, a block nobody knows, and a tag 5 of 1.
TEST(PeriodsStream, OlderFormsReadWithDefaultsAndWriteBackTheSameBytes) {
  Bytes years;
  for (int i = 0; i < 5; ++i)
    years.Block(1, Bytes().I32(i == 0 ? 2019 : 0).F64(92.5).F64(0).F64(i == 0 ? 100 : 0).Str("")).End();
  Bytes old;
  old.Block(1, Bytes().Raw(years.str())).Block(9, Bytes().I32(1)).Block(5, Bytes().I32(1)).End();
  TPeriodsBudivnuctva p = Read(old.str());
  EXPECT_EQ(p.Years[0].Year, 2019);
  EXPECT_EQ(p.Years[0].Months, 12);
  EXPECT_EQ(p.Years[0].EquipIndex, 1);
  EXPECT_EQ(p.YearCount, 0);
  EXPECT_EQ(p.IndexDigits, 2);
  EXPECT_EQ(p.Mrp, 2917);
  EXPECT_FALSE(p.ExcludeCustomerSupply);
  EXPECT_EQ(Stream(p), old.str());
  p.YearCount = 1;
  EXPECT_NE(Stream(p), old.str());
  EXPECT_EQ(Read(Stream(p)).YearCount, 1);
}

TEST(PeriodsStream, DamagedFormsFailAndLeaveClearedPeriods) {
  TPeriodsBudivnuctva filled = Cleared();
  filled.YearCount = 2;
  filled.FillYears(2024);
  filled.BalanceShares();
  const std::string full = Stream(filled);
  for (std::size_t n = 0; n < full.size(); ++n) {
    TMemoryStream s(full.substr(0, n));
    TPeriodsBudivnuctva p = filled;
    EXPECT_THROW(p.LoadFromStream(s), EReadError) << n;
    EXPECT_EQ(p, Cleared()) << n;
  }
}

}  // namespace
}  // namespace orven
