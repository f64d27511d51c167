#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_sums.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_error.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

class StoredSums : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    db_test::ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec(dm_->dbProjects(),
         {"INSERT INTO BUILDING (ID, ID_PARENT_ROOT, B_TYPE, ID_STATUS, DELETED, CREATE_USERID, "
          "CREATE_USERNAME) "
          "VALUES ('R', 'R', 1, 105, 0, 'U', 'U')",
          "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, ID_STATUS, DELETED, CREATE_USERID, "
          "CREATE_USERNAME) VALUES ('D', 'R', 'R', 3, 105, 0, 'U', 'U')",
          "INSERT INTO DOGOVOR (ID, D_TYPE, ID_BUILDING, ID_BUILD_ROOT, ID_STATUS, DELETED, CREATE_USERID, "
          "CREATE_USERNAME) VALUES ('C', 1, 'D', 'R', 105, 0, 'U', 'U')",
          "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILD_ROOT, ID_STATUS, DELETED, TIPDC, "
          "CREATE_USERID, "
          "CREATE_USERNAME) VALUES ('A', 'C', 21, 'R', 105, 0, 100, 'U', 'U')"});
  }
  // The value of a column; -1 stands for NULL.
  double Get(const char* table, const char* column, const char* id) {
    const std::string text =
        Scalar(dm_->dbProjects(),
               std::string("SELECT COALESCE(") + column + ", -1) FROM " + table + " WHERE ID = '" + id + "'");
    return text.empty() ? -2 : std::stod(text);
  }
  std::vector<double> Get(const char* table, std::initializer_list<const char*> columns, const char* id) {
    std::vector<double> v;
    for (const char* c : columns) v.push_back(Get(table, c, id));
    return v;
  }
  static TObjectSums Sample() {
    TObjectSums s;
    s.invest = 500;
    s.invest_design = 50;
    s.contract = 1000;
    s.contract_labor = 300;
    s.contract_podr = 100;
    s.act = 700;
    s.act_labor = 200;
    s.act_podr = 70;
    return s;
  }
};

TEST_P(StoredSums, ObjectWithoutRootChangesOnlyItsRow) {
  UpdateObjectSums(*dm_, 1, "D", Sample(), "  ", &DefaultSummableStatuses());
  EXPECT_EQ(Get("BUILDING", {"SUMM_INVEST", "SUMM_INVESTP"}, "D"), (std::vector<double>{500, 50}));
  EXPECT_EQ(Get("BUILDING", "SUMM_INVEST", "R"), -1);
}

TEST_P(StoredSums, ContractThenRollUp) {
  UpdateObjectSums(*dm_, 2, "C", Sample(), "R", &DefaultSummableStatuses());
  EXPECT_EQ(Get("DOGOVOR", {"SUMM_CONTRACT", "SUMM_CONTRACT_LABOR", "SUMM_CONTRACT_PODR"}, "C"),
            (std::vector<double>{1000, 300, 100}));
  EXPECT_EQ(Get("BUILDING", "SUMM_CONTRACT", "D"), 1000);
  EXPECT_EQ(Get("BUILDING", "SUMM_CONTRACT", "R"), 1000);
}

TEST_P(StoredSums, ActAndWriteOffActSwapColumns) {
  const auto cols = {"SUMM_ACT",  "SUMM_ACT_LABOR",  "SUMM_ACT_PODR",
                     "SUMM_SPIS", "SUMM_SPIS_LABOR", "SUMM_SPIS_PODR"};
  const std::vector<double> asAct{700, 200, 70, -1, -1, -1};
  const std::vector<double> asWriteOff{-1, -1, -1, 700, 200, 70};
  UpdateObjectSums(*dm_, 3, "A", Sample(), "", &DefaultSummableStatuses());
  EXPECT_EQ(Get("DOGOVOR", cols, "A"), asAct);
  Exec(dm_->dbProjects(), {"UPDATE DOGOVOR SET TIPDC = 200 WHERE ID = 'A'"});
  UpdateObjectSums(*dm_, 3, "A", Sample(), "", &DefaultSummableStatuses());
  EXPECT_EQ(Get("DOGOVOR", cols, "A"), asWriteOff);
  Exec(dm_->dbProjects(), {"UPDATE DOGOVOR SET TIPDC = NULL WHERE ID = 'A'"});
  UpdateObjectSums(*dm_, 3, "A", Sample(), "", &DefaultSummableStatuses());
  EXPECT_EQ(Get("DOGOVOR", cols, "A"), asAct);
}

TEST_P(StoredSums, OtherKindOrRefusedWriteChangesNothing) {
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  UpdateObjectSums(*dm_, 5, "D", Sample(), "R", &DefaultSummableStatuses());
  UpdateObjectSums(*dm_, 0, "C", Sample(), "R", &DefaultSummableStatuses());
  may_write_ = false;
  EXPECT_THROW(UpdateObjectSums(*dm_, 2, "C", Sample(), "R", &DefaultSummableStatuses()), EInvalid);
  may_write_ = true;
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(UpdateObjectSums(*dm_, 1, "D", Sample(), "", &DefaultSummableStatuses()), EInvalid);
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), before);
}

// The row and the roll-up of its tree land together or not at all.
TEST_P(StoredSums, FailedRollUpLeavesTheRowAsItWas) {
  Exec(dm_->dbProjects(), {"CREATE EXCEPTION E_ROLLUP_TEST 'refused'",
                           "CREATE TRIGGER ROLLUP_TEST FOR BUILDING BEFORE UPDATE AS BEGIN "
                           "IF (NEW.ID = 'R') THEN EXCEPTION E_ROLLUP_TEST; END"});
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  EXPECT_THROW(UpdateObjectSums(*dm_, 2, "C", Sample(), "R", &DefaultSummableStatuses()), EFbError);
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), before);
}

TEST_P(StoredSums, TipDcOfARow) {
  EXPECT_EQ(GetContractTipDc(*dm_, "A"), 100);
  EXPECT_EQ(GetContractTipDc(*dm_, "C"), 0);
  EXPECT_EQ(GetContractTipDc(*dm_, "missing"), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoredSums, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
