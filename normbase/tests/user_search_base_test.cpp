#include "normbase/search/user_search_base.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "normbase/schema/norm_base_schema.h"
#include "normbase/upgrade/norm_base_upgrade.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

class UserSearchBaseTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    const std::int32_t catalogs[] = {450};
    db_.emplace(CreateNormBaseDatabase(Params("user.fdb"), 30, catalogs));
    db_test::Exec(*db_, {"INSERT INTO PRICECATALOG (ID, NAME) VALUES (45000000, 'А')",
                         "CREATE TABLE F0450 (OBOSNOV VARCHAR(38))"});
  }
  void TearDown() override {
    db_.reset();
    PrgDbTest::TearDown();
  }
  std::string Options() {
    return Scalar(*db_, "SELECT LIST(CODE) FROM (SELECT CODE FROM OPTIONS WHERE CODE < 0 ORDER BY CODE)");
  }
  std::optional<FbDatabase> db_;
  std::vector<std::int32_t> filled_;
  std::function<void(FbDatabase&, std::int32_t)> fill_ = [this](FbDatabase&, std::int32_t id) {
    filled_.push_back(id);
  };
};

TEST_P(UserSearchBaseTest, BuildsOnceAndMarksItBuilt) {
  EXPECT_EQ(EnsureUserSearchBase(*db_, fill_), kUserSearchBaseReady);
  EXPECT_TRUE(HasUserSearchBase(*db_));
  EXPECT_EQ(filled_, std::vector<std::int32_t>{45000000});
  EXPECT_EQ(Options(), "-1");
  EXPECT_EQ(Scalar(*db_, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'F0450'"), "0");
  filled_.clear();
  EXPECT_EQ(EnsureUserSearchBase(*db_, fill_), kUserSearchBaseReady);
  EXPECT_TRUE(filled_.empty());
}

// A workstation that builds holds the lock row; one that died while
// building leaves a row nobody holds, which must not stop every later start.
TEST_P(UserSearchBaseTest, OnlyALiveBuilderHoldsTheLock) {
  db_test::Exec(*db_, {"INSERT INTO OPTIONS (CODE, PARAM) VALUES (-10, NULL)"});
  {
    FbDatabase other = FbDatabase::Attach(Params("user.fdb"));
    FbTransaction holding(other);
    holding.ExecuteImmediate("UPDATE OPTIONS SET CODE = CODE WHERE CODE = -10");
    EXPECT_EQ(EnsureUserSearchBase(*db_, fill_), kSearchBaseBusy);
    EXPECT_TRUE(filled_.empty());
    TNormUpgradeHooks hooks;
    hooks.ensure_user_search_base = [this](FbDatabase& db) { return EnsureUserSearchBase(db, fill_); };
    EXPECT_THROW(UpgradeUserCatalogBase(*db_, hooks), EInvalid);
  }
  // The other workstation is gone without removing its row.
  EXPECT_EQ(Options(), "-10");
  EXPECT_EQ(EnsureUserSearchBase(*db_, fill_), kUserSearchBaseReady);
  EXPECT_EQ(filled_, std::vector<std::int32_t>{45000000});
  EXPECT_EQ(Options(), "-1");
}

TEST_P(UserSearchBaseTest, AFailedBuildLeavesNoLock) {
  const auto failing = [](FbDatabase&, std::int32_t) { throw EInvalid("broken"); };
  EXPECT_EQ(EnsureUserSearchBase(*db_, failing), kUserSearchBaseFailed);
  EXPECT_EQ(Options(), "<null>");
  EXPECT_EQ(EnsureUserSearchBase(*db_, fill_), kUserSearchBaseReady);
  EXPECT_EQ(Options(), "-1");
}

INSTANTIATE_TEST_SUITE_P(Modes, UserSearchBaseTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
