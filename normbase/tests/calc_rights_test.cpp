#include "normbase/rights/calc_rights.h"

#include <gtest/gtest.h>

#include "db/tests/db_test_support.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

using db_test::DbMode;

// Two stored calculations of Петров: a wage calculation nobody has rows on
// and a cost calculation with rows.
class CalcRightsTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    {
      FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30);
      FbTransaction tr(db);
      FbStatement wage(
          tr,
          "INSERT INTO ESTSALARY (ID, SNAME, SDATE, SVALUE, NAMEU) VALUES (7, 'Зарплата', :D, 1.5, "
          "'Петров')");
      wage.Param("D").SetDateTime(day);
      wage.Execute();
      FbStatement cost(
          tr,
          "INSERT INTO CONSTRCOSTS (ID, CNAME, CDATE, K1, K2, AV, NAMEU) VALUES (9, 'Школа', :D, 1, 2, "
          "3, 'Петров')");
      cost.Param("D").SetDateTime(day);
      cost.Execute();
      tr.Commit();
    }
    const FbConnectParams p = Params("user.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 30;
    base.SetWritable(true);
    base.Connect();
  }

  const double day = EncodeDate(2025, 3, 1);
  TdmNDI base;
};

TEST_P(CalcRightsTest, WhoHoldsWhichLettersOnACalculation) {
  TRightsUser creator{"Петров", "петров", false, false, false};
  TRightsUser other{"Сидоров", "Сидоров", false, false, false};
  TRightsUser admin{"Админ", "Админ", false, false, true};
  const auto wage = TCalcKind::kEstimatedWage;
  const auto cost = TCalcKind::kConstructionCost;
  // Without rows: the creator everything, the others read and write.
  EXPECT_TRUE(CalcHasNoRights(base, wage, 7));
  EXPECT_EQ(GetCalcRights(base, wage, 7, creator.key, creator), "RWSCP");
  EXPECT_EQ(GetCalcRights(base, wage, 7, other.key, other), "RW");
  EXPECT_EQ(GetCalcRights(base, wage, 7, other.key, admin), "RWSCP");

  // As a window stores a new calculation: its own row and the creator's.
  ASSERT_EQ(FindConstrCostsId(base, "Школа", "Петров", 3, 2, 1, day), 9);
  EXPECT_EQ(FindConstrCostsId(base, "Школа", "Петров", 3, 2, 1.5, day), -1);
  ASSERT_EQ(FindEstSalaryId(base, "Зарплата", "Петров", 1.5, day), 7);
  SetCalcOwnRights(base, cost, 9, " 0 ");
  SetCalcRights(base, cost, 9, "Петров", "RWSP");
  EXPECT_FALSE(CalcHasNoRights(base, cost, 9));
  EXPECT_TRUE(CalcHasNoRights(base, wage, 9));  // the other kind's id 9 has none
  EXPECT_EQ(GetCalcRights(base, cost, 9, "Петров", creator), "RWSP");
  EXPECT_EQ(GetCalcRights(base, cost, 9, "Сидоров", other), "");  // others have rows, he has none

  // The proprietor's letter moves; the own row keeps what it has.
  SetCalcRights(base, cost, 9, "Сидоров", "RWP");
  EXPECT_EQ(GetCalcRights(base, cost, 9, "Петров", creator), "RWS");
  EXPECT_EQ(GetCalcRights(base, cost, 9, "9", creator), "0");

  EXPECT_TRUE(DeleteCalcRights(base, cost, 9, {"Сидоров"}));
  EXPECT_EQ(GetCalcRights(base, cost, 9, "Сидоров", other), "");
  ClearCalcRights(base, cost, 9, true);
  EXPECT_EQ(GetCalcRights(base, cost, 9, "9", creator), "0");
  ClearCalcRights(base, cost, 9, false);
  EXPECT_TRUE(CalcHasNoRights(base, cost, 9));
}

INSTANTIATE_TEST_SUITE_P(Modes, CalcRightsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
