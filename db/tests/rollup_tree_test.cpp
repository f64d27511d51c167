#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_rollup.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

class TFixedStatuses final : public TSummableStatuses {
 public:
  explicit TFixedStatuses(std::vector<int> ids) : ids_(std::move(ids)) {}
  std::vector<int> SummableStatusIds() const override { return ids_; }

 private:
  std::vector<int> ids_;
};

class RollUp : public db_test::ConnectedPrgTest {
 protected:
  void Node(const std::string& id, const std::string& parent, int type, int status, double invest = 0,
            int deleted = 0) {
    FbTransaction tr(dm_->dbProjects());
    FbStatement st(
        tr,
        "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, ID_STATUS, DELETED, SUMM_INVEST, "
        "SUMM_INVESTP, CREATE_USERID, CREATE_USERNAME) VALUES (?, ?, 'R', ?, ?, ?, ?, ?, 'U', 'U')");
    st.Param(0).SetString(id);
    st.Param(1).SetString(parent);
    st.Param(2).SetInt32(type);
    st.Param(3).SetInt32(status);
    st.Param(4).SetInt32(deleted);
    st.Param(5).SetDouble(invest);
    st.Param(6).SetDouble(invest / 10);
    st.Execute();
    tr.Commit();
  }
  // A contract (d_type < 20) on a node, or an act (21) under `parent`.
  void Row(const std::string& id, const std::string& parent, int dtype, const std::string& building,
           const std::string& section, int status, double contract, double act, int deleted = 0) {
    FbTransaction tr(dm_->dbProjects());
    FbStatement st(
        tr,
        "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILDING, ID_BUILD_ROOT, ID_BUILD_SECTION, "
        "ID_STATUS, DELETED, SUMM_CONTRACT, SUMM_CONTRACT_LABOR, SUMM_CONTRACT_PODR, SUMM_ACT, "
        "SUMM_ACT_LABOR, SUMM_ACT_PODR, CREATE_USERID, CREATE_USERNAME) "
        "VALUES (?, ?, ?, ?, 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'U', 'U')");
    st.Param(0).SetString(id);
    if (parent.empty())
      st.Param(1).SetNull();
    else
      st.Param(1).SetString(parent);
    st.Param(2).SetInt32(dtype);
    if (building.empty())
      st.Param(3).SetNull();
    else
      st.Param(3).SetString(building);
    if (section.empty())
      st.Param(4).SetNull();
    else
      st.Param(4).SetString(section);
    st.Param(5).SetInt32(status);
    st.Param(6).SetInt32(deleted);
    st.Param(7).SetDouble(contract);
    st.Param(8).SetDouble(contract / 2);
    st.Param(9).SetDouble(contract / 4);
    st.Param(10).SetDouble(act);
    st.Param(11).SetDouble(act / 2);
    st.Param(12).SetDouble(act / 4);
    st.Execute();
    tr.Commit();
  }
  // Another connection of the module to the same database.
  std::unique_ptr<TdmPrg> SecondConnection() {
    TPrgServices services = Services();
    services.may_write = [] { return true; };
    auto prg = std::make_unique<TdmPrg>(services);
    prg->Connect(FilePath(), false);
    EXPECT_TRUE(prg->IsConnected());
    return prg;
  }
  double Value(const char* table, const char* column, const std::string& id) {
    const std::string text = Scalar(
        dm_->dbProjects(), std::string("SELECT ") + column + " FROM " + table + " WHERE ID = '" + id + "'");
    return text.empty() || text == "<null>" ? 0 : std::stod(text);
  }
};

// Write-offs of one contract in each status and sign.
struct WriteOffCase {
  const char* name;
  int status;
  double contract;
  std::vector<double> acts;
  double act_sum;
  double spis;
};

TEST_P(RollUp, ContractWriteOffs) {
  const WriteOffCase cases[] = {
      {"written off, acts below", kStatusWrittenOff, 1000, {700}, 700, 300},
      {"written off, acts above", kStatusWrittenOff, 1000, {500, 700}, 1200, 0},
      {"negative contract", kStatusWrittenOff, -500, {-200}, -200, -300},
      {"negative contract, acts past it", kStatusWrittenOff, -500, {-800}, -800, 0},
      {"signed: no write-off", kStatusSigned, 1000, {700}, 700, 0},
      {"not summable: acts count, no write-off", 3, 1000, {700}, 700, 0},
  };
  int n = 0;
  for (const WriteOffCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "C" + std::to_string(++n);
    Row(id, "", 1, "X", "", c.status, c.contract, 0);
    int k = 0;
    for (double a : c.acts) Row(id + "A" + std::to_string(++k), id, 21, "", "", kStatusSigned, 0, a);
    RecalcContractActSums(*dm_, id, ListSummableStatuses(DefaultSummableStatuses()));
    EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT", id), c.act_sum);
    EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT_LABOR", id), c.act_sum / 2);
    EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT_PODR", id), c.act_sum / 4);
    EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_SPIS", id), c.spis);
    EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_SPIS_LABOR", id), c.spis / 2);
    EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_SPIS_PODR", id), c.spis / 4);
  }
}

TEST_P(RollUp, BinnedAndUnsummableActsDoNotCount) {
  Row("C", "", 1, "X", "", kStatusWrittenOff, 1000, 0);
  Row("A1", "C", 21, "", "", kStatusSigned, 0, 700);
  Row("A2", "C", 21, "", "", kStatusSigned, 0, 50, 1);
  Row("A3", "C", 21, "", "", 3, 0, 30);
  RecalcContractActSums(*dm_, "C", ListSummableStatuses(DefaultSummableStatuses()));
  EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT", "C"), 700);
  EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_SPIS", "C"), 300);
}

// Root R; section S under it; documentations D1, D2 in S and D3 under R.
class RollUpTree : public RollUp {
 protected:
  void SetUp() override {
    RollUp::SetUp();
    if (IsSkipped()) return;
    Node("R", "", 1, kStatusSigned);
    Node("S", "R", 2, kStatusSigned, 999);
    Node("D1", "S", 3, kStatusSigned, 100);
    Node("D2", "S", 3, 3, 50);  // not summable: its contracts still add up
    Node("D3", "R", 3, kStatusSigned, 30);
    Node("D4", "R", 3, kStatusSigned, 5000, 1);  // in the bin
    Row("C1", "", 1, "D1", "S", kStatusSigned, 1000, 0);
    Row("C2", "", 1, "D2", "S", kStatusSigned, 200, 0);
    Row("C3", "", 1, "S", "S", kStatusSigned, 400, 0);  // attached to the section itself
    Row("C4", "", 2, "R", "", kStatusSigned, 80, 0);
    Row("C5", "", 1, "D1", "S", kStatusSigned, 999, 0, 1);
    Row("C6", "", 1, "D3", "", 3, 77, 0);
    Row("A1", "C1", 21, "", "", kStatusSigned, 0, 700);
  }
};

TEST_P(RollUpTree, WholeTree) {
  RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses());
  struct Expect {
    const char* id;
    double contract, act, invest;
  };
  const Expect expected[] = {
      {"D1", 1000, 700, 100}, {"D2", 200, 0, 50},
      {"D3", 0, 0, 30},       {"S", 1600, 700, 100},  // own 400 + D1 + D2; investment of D1 only
      {"R", 1680, 700, 130},                          // own 80 + section's 400 + D1 + D2 + D3; D1 and D3
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.id);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", e.id), e.contract);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT_LABOR", e.id), e.contract / 2);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT_PODR", e.id), e.contract / 4);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_ACT", e.id), e.act);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_SPIS", e.id), 0);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVEST", e.id), e.invest);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVESTP", e.id), e.invest / 10);
  }
  EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT", "C1"), 700);
}

TEST_P(RollUpTree, NoSummableStatusGivesZeros) {
  const TFixedStatuses none({});
  RecalcTreeSums(*dm_, "R", &none);
  for (const char* id : {"D1", "S", "R"}) {
    SCOPED_TRACE(id);
    EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", id), 0);
  }
  // Entered investment stays; what is summed from it is 0.
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVEST", "D1"), 100);
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVEST", "S"), 0);
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVEST", "R"), 0);
  EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT", "C1"), 0);
}

TEST_P(RollUpTree, BlankRootOrNoSourceDoesNothing) {
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  RecalcTreeSums(*dm_, "  ", &DefaultSummableStatuses());
  RecalcTreeSums(*dm_, "R", nullptr);
  RecalcTreeSumsFor(*dm_, "", "S", "D1", "C1", &DefaultSummableStatuses());
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), before);
}

TEST_P(RollUpTree, RefusedWriteChangesNothing) {
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  may_write_ = false;
  EXPECT_THROW(RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses()), EInvalid);
  may_write_ = true;
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(RecalcTreeSumsFor(*dm_, "R", "S", "D1", "C1", &DefaultSummableStatuses()), EInvalid);
  EXPECT_THROW(RollUpRootSums(*dm_, "R", {105}), EInvalid);
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), before);
}

TEST_P(RollUpTree, PartialRollUp) {
  RecalcTreeSumsFor(*dm_, "R", "S", "D1", "C1", &DefaultSummableStatuses());
  EXPECT_DOUBLE_EQ(Value("DOGOVOR", "SUMM_ACT", "C1"), 700);
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", "D1"), 1000);
  // D2 was not named: it keeps its empty amounts.
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", "S"), 1400);
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", "R"), 1480);
}

TEST_P(RollUpTree, PartialRollUpWithNodeAtTheRootSkipsTheSection) {
  RecalcTreeSumsFor(*dm_, "R", "R", "", "", &DefaultSummableStatuses());
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVEST", "S"), 999);
  EXPECT_EQ(Scalar(dm_->dbProjects(), "SELECT SUMM_CONTRACT FROM BUILDING WHERE ID = 'S'"), "<null>");
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", "R"), 480);
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_INVEST", "R"), 130);
}

// A failure half-way (the root's row refuses its update, after every other
// row of the tree was summed) leaves every stored sum as it was.
TEST_P(RollUpTree, FailureHalfWayLeavesEverySumAsItWas) {
  db_test::Exec(dm_->dbProjects(), {"CREATE EXCEPTION E_ROLLUP_TEST 'refused'",
                                    "CREATE TRIGGER ROLLUP_TEST FOR BUILDING BEFORE UPDATE AS BEGIN "
                                    "IF (NEW.ID = 'R') THEN EXCEPTION E_ROLLUP_TEST; END"});
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  EXPECT_THROW(RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses()), EFbError);
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), before);
  EXPECT_THROW(RecalcTreeSumsFor(*dm_, "R", "S", "D1", "C1", &DefaultSummableStatuses()), EFbError);
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), before);
}

// Run again, a roll-up stores the same figures: nothing is added twice.
TEST_P(RollUpTree, SecondRollUpStoresWhatOneStores) {
  RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses());
  const std::string once = db_test::DataSnapshot(dm_->dbProjects());
  RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses());
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), once);
  RecalcTreeSumsFor(*dm_, "R", "S", "D1", "C1", &DefaultSummableStatuses());
  RecalcTreeSumsFor(*dm_, "R", "S", "D1", "C1", &DefaultSummableStatuses());
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), once);
}

// Roll-ups of one tree from two connections at once store what one stores.
TEST_P(RollUpTree, ConcurrentRollUpsFromTwoConnectionsStoreWhatOneStores) {
  // Connected first: a connect brings other tables up to date.
  const std::unique_ptr<TdmPrg> second = SecondConnection();
  RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses());
  const std::string once = db_test::DataSnapshot(dm_->dbProjects());
  const auto rollUps = [](TdmPrg* prg) {
    for (int i = 0; i < 8; ++i) {
      RecalcTreeSums(*prg, "R", &DefaultSummableStatuses());
      RecalcTreeSumsFor(*prg, "R", "S", "D1", "C1", &DefaultSummableStatuses());
    }
  };
  auto a = std::async(std::launch::async, rollUps, dm_.get());
  auto b = std::async(std::launch::async, rollUps, second.get());
  EXPECT_NO_THROW(a.get());
  EXPECT_NO_THROW(b.get());
  EXPECT_EQ(db_test::DataSnapshot(dm_->dbProjects()), once);
}

// While another transaction holds the root, a roll-up waits; then it sums
// what that transaction committed.
TEST_P(RollUpTree, RollUpWaitsForTheHolderOfTheRoot) {
  const std::unique_ptr<TdmPrg> second = SecondConnection();
  FbTransaction holder(second->dbProjects());
  LockTreeRoot(holder, "R");
  auto rollUp =
      std::async(std::launch::async, [this] { RecalcTreeSums(*dm_, "R", &DefaultSummableStatuses()); });
  EXPECT_EQ(rollUp.wait_for(std::chrono::milliseconds(400)), std::future_status::timeout);
  {
    FbStatement st(holder, "UPDATE DOGOVOR SET SUMM_CONTRACT = 2000 WHERE ID = 'C1'");
    st.Execute();
  }
  holder.Commit();
  ASSERT_NO_THROW(rollUp.get());
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", "D1"), 2000);
  EXPECT_DOUBLE_EQ(Value("BUILDING", "SUMM_CONTRACT", "R"), 2680);
}

TEST_P(RollUp, StatusTableOfTheReferenceDatabase) {
  db_test::Exec(dm_->dbProjects(), {"CREATE TABLE STATUS_B (ID INTEGER, SUMMABLE INTEGER)"});
  db_test::Exec(dm_->dbProjects(),
                {"INSERT INTO STATUS_B VALUES (105, 1)", "INSERT INTO STATUS_B VALUES (102, 0)",
                 "INSERT INTO STATUS_B VALUES (107, 2)", "INSERT INTO STATUS_B VALUES (1, NULL)"});
  const TStatusTableSummable table(dm_->dbProjects());
  std::vector<int> ids = ListSummableStatuses(table);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{105, 107}));
  EXPECT_EQ(ListSummableStatuses(DefaultSummableStatuses()), (std::vector<int>{105, 102, 107}));
}

TEST(RollUpStatusList, ConditionHoldsOnlyPlaceholders) {
  EXPECT_EQ(StatusInCondition("ID_STATUS", 0), "1 = 0");
  EXPECT_EQ(StatusInCondition("ID_STATUS", 3), "ID_STATUS IN (?, ?, ?)");
}

INSTANTIATE_TEST_SUITE_P(Modes, RollUp, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, RollUpTree, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
