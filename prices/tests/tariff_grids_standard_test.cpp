#include <gtest/gtest.h>

#include "core/number/rounding.h"
#include "prices/wages/grade_coefficients.h"
#include "prices/wages/tariff_grids.h"
#include "prices/wages/wage_editions.h"

namespace orven {
namespace {

bool OnTable(const TRazriad& grid, int table) { return grid.Coefficients == *FindCoefficientTable(table); }

TEST(StandardGrids, NewestEditionUnderBothNumbers) {
  _uTCollectionRaz newest;
  _uTCollectionRaz last;
  const std::string text = newest.LoadStandardGrid(kLatestWageEdition, "");
  last.LoadStandardGrid(44, "");
  EXPECT_TRUE(newest.Equals(last));
  EXPECT_EQ(newest.Edition, 44);
  EXPECT_EQ(last.Edition, 44);
  EXPECT_EQ(text, "по состоянию на 01.01.2026 - 23 812,34 грн за 166.83 часа по разряду 3.8");
  // The base grid on table 17 (1.308 at 3.8) from 23 812.34 for 166.83 hours.
  EXPECT_TRUE(OnTable(newest.GridBase, 17));
  EXPECT_DOUBLE_EQ(newest.RateForGrade(1, 3.8), 142.73);
  EXPECT_DOUBLE_EQ(newest.RateForGrade(1, 2.0), 117.85);
  EXPECT_DOUBLE_EQ(newest.RateForGrade(1, 8.0), 261.23);
  // The machinists follow the base grid.
  EXPECT_DOUBLE_EQ(newest.RateForGrade(16, 3.8), 142.73);
  // The commissioning tariffs are rebuilt with the rest.
  EXPECT_GT(newest.RateForTariffCode("ТСП1-117", 0), 0);
}

TEST(StandardGrids, FirstEditionDerivesTheMineGrids) {
  _uTCollectionRaz set;
  set.LoadStandardGrid(1, "");
  EXPECT_EQ(set.Edition, 1);
  EXPECT_TRUE(OnTable(set.GridShahtPov, 1));
  EXPECT_DOUBLE_EQ(set.GridShahtPov.MonthlyWage, 800);
  const struct {
    const TRazriad* grid;
    double factor;
  } kCopies[] = {{&set.GridShahtStvol, 1.44},
                 {&set.GridShahtPod0, 2.27},
                 {&set.GridShahtPod1, 2.5},
                 {&set.GridShahtPod2, 2.73}};
  for (const auto& c : kCopies) {
    SCOPED_TRACE(c.factor);
    EXPECT_DOUBLE_EQ(c.grid->MonthlyWage, RoundToDecimals(2, 800 * c.factor));
    EXPECT_TRUE(OnTable(*c.grid, 1));
  }
}

TEST(StandardGrids, FilterChangesOnlyItsKind) {
  _uTCollectionRaz set;
  set.LoadStandardGrid(10, "");
  const _uTCollectionRaz before = set;
  set.LoadStandardGrid(kLatestWageEdition, "13");
  EXPECT_FALSE(set.GridShahtPod0.Equals(before.GridShahtPod0));
  EXPECT_NE(set.MPODZ2, before.MPODZ2);
  _uTCollectionRaz onlyPod0 = before;
  onlyPod0.GridShahtPod0 = set.GridShahtPod0;
  onlyPod0.MPODZ2 = set.MPODZ2;
  EXPECT_TRUE(set.Equals(onlyPod0));
  EXPECT_EQ(set.MPODZ1, before.MPODZ1);
}

TEST(StandardGrids, MachinistsByTheirOwnFilterOrCopiedFromTheBase) {
  _uTCollectionRaz set;
  set.LoadStandardGrid(kLatestWageEdition, "");
  set.GridMachinists.ApplyAverageWage(true, 1000, 3.8, 100);
  set.GridBase.ApplyAverageWage(true, 2000, 3.8, 100);
  _uTCollectionRaz byKind = set;
  byKind.LoadStandardGrid(kLatestWageEdition, "16");
  EXPECT_DOUBLE_EQ(byKind.RateForGrade(16, 3.8), 142.73);
  EXPECT_DOUBLE_EQ(byKind.RateForGrade(1, 3.8), 20);  // the base grid is not touched
  _uTCollectionRaz byBase = set;
  byBase.LoadStandardGrid(kLatestWageEdition, "1");
  EXPECT_DOUBLE_EQ(byBase.RateForGrade(16, 3.8), 142.73);
  EXPECT_DOUBLE_EQ(byBase.RateForGrade(1, 3.8), 142.73);
}

TEST(StandardGrids, MiningPairOfTheMineCategory) {
  _uTCollectionRaz set;
  set.MineCategory = 3;
  set.LoadStandardGrid(20, "");
  EXPECT_DOUBLE_EQ(set.MPODZ1, 35.19);
  EXPECT_DOUBLE_EQ(set.MPODZ2, 40.5);
}

TEST(StandardGrids, EditionZeroOnlySwitchesTheRepairGrids) {
  _uTCollectionRaz set;
  set.LoadStandardGrid(kLatestWageEdition, "");
  set.GridMinProm.SelectCoefficientTable(17);
  set.GridMinPromVred.SelectCoefficientTable(17);
  _uTCollectionRaz expected = set;
  EXPECT_EQ(set.LoadStandardGrid(0, ""), "");
  EXPECT_EQ(set.Edition, 44);
  EXPECT_TRUE(OnTable(set.GridMinProm, 2));
  EXPECT_TRUE(OnTable(set.GridMinPromVred, 3));
  expected.GridMinProm = set.GridMinProm;
  expected.GridMinPromVred = set.GridMinPromVred;
  EXPECT_TRUE(set.Equals(expected));
  // An unknown edition changes nothing else but the number.
  EXPECT_EQ(set.LoadStandardGrid(77, ""), "");
  EXPECT_EQ(set.Edition, 77);
  EXPECT_TRUE(set.Equals(expected));
}

TEST(StandardGrids, BaseGridTableByEdition) {
  const struct {
    int edition;
    int table;
  } kCases[] = {{7, 17}, {kLatestWageEdition, 17}, {1, 1}, {6, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.edition);
    _uTCollectionRaz set;
    set.GridBase.SelectCoefficientTable(17);
    set.LoadStandardGrid(c.edition, "");
    EXPECT_TRUE(OnTable(set.GridBase, c.table));
  }
}

}  // namespace
}  // namespace orven
