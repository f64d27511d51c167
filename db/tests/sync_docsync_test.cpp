#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_sync.h"
#include "db/tests/db_test_support.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

const std::string kContract = "C0000000-0000-0000-0000-000000000001";
const std::string kAct = "C0000000-0000-0000-0000-000000000002";
const std::string kBuilding = "B0000000-0000-0000-0000-000000000001";
const std::string kWeb1 = "W0000000-0000-0000-0000-000000000001";
const std::string kWeb2 = "W0000000-0000-0000-0000-000000000002";
const std::string kParent = "P0000000-0000-0000-0000-000000000001";

class DocSync : public db_test::ConnectedPrgTest {
 protected:
  void AdjustServices(TPrgServices& services) override {
    services.now = [this] { return now_; };
  }
  std::string S(const std::string& sql) { return Scalar(dm_->dbProjects(), sql); }

  double now_ = 45000.0;
};

TEST_P(DocSync, SendingTwiceUpdatesTheOneLink) {
  SaveDocSync(*dm_, kContract, kWeb1, "", "");
  now_ = 45001.0;
  SaveDocSync(*dm_, kContract, kWeb1, kBuilding, kParent);
  EXPECT_EQ(S("SELECT COUNT(*) FROM DOCSYNC"), "1");
  EXPECT_EQ(S("SELECT TRIM(ID_BUILD) || '|' || TRIM(GLOBAL_PARENT_ID) FROM DOCSYNC"),
            kBuilding + "|" + kParent);
  EXPECT_EQ(S("SELECT REC - CAST('1899-12-30' AS DATE) FROM DOCSYNC"), "45001");
}

TEST_P(DocSync, TwoOnlineCopiesOfOneContract) {
  SaveDocSync(*dm_, kContract, kWeb1, kBuilding, kParent);
  now_ = 45002.0;
  SaveDocSync(*dm_, kContract, kWeb2, kBuilding, "");
  std::string parent = "kept";
  std::string web = "stale";
  GetDocSyncLink(*dm_, kContract, parent, web);
  EXPECT_EQ(web, kWeb1);  // the older link
  EXPECT_EQ(parent, kParent);
  EXPECT_EQ(FindDocByWebId(*dm_, kWeb1), kContract);
  EXPECT_EQ(FindDocByWebId(*dm_, kWeb2), kContract);
  EXPECT_EQ(GetBuildingGlobalParent(*dm_, kBuilding).empty(), false);
}

TEST_P(DocSync, ParentIdFindsTheLatestRecordFiledUnderIt) {
  SaveDocSync(*dm_, kContract, kWeb1, kBuilding, kParent);
  now_ = 45003.0;
  SaveDocSync(*dm_, kAct, kWeb2, kBuilding, kParent);
  EXPECT_EQ(FindDocByWebId(*dm_, kParent), kAct);
  EXPECT_EQ(FindBuildingByGlobalParent(*dm_, kParent), kBuilding);
  EXPECT_EQ(GetBuildingGlobalParent(*dm_, kBuilding), kParent);
}

TEST_P(DocSync, MissingAndEmptyIds) {
  // Links without a parent must not be found by an empty online id.
  SaveDocSync(*dm_, kContract, kWeb1, "", "");
  EXPECT_EQ(FindDocByWebId(*dm_, ""), "");
  EXPECT_EQ(FindBuildingByGlobalParent(*dm_, ""), "");
  EXPECT_EQ(GetBuildingGlobalParent(*dm_, ""), "");
  EXPECT_EQ(FindDocByWebId(*dm_, kWeb2), "");
  EXPECT_EQ(FindDocByWebId(*dm_, std::string(80, 'x')), "");
  std::string parent = "kept";
  std::string web = "stale";
  GetDocSyncLink(*dm_, kAct, parent, web);
  EXPECT_EQ(web, "");
  EXPECT_EQ(parent, "kept");
  web = "stale";
  GetDocSyncLink(*dm_, "", parent, web);
  EXPECT_EQ(web, "");
}

TEST_P(DocSync, RefusedOrBadWriteChangesNothing) {
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(SaveDocSync(*dm_, kContract, kWeb1, "", ""), EInvalid);
  dm_->SetReadOnlySession(false);
  may_write_ = false;
  EXPECT_THROW(SaveDocSync(*dm_, kContract, kWeb1, "", ""), EInvalid);
  may_write_ = true;
  EXPECT_THROW(SaveDocSync(*dm_, "", kWeb1, "", ""), EInvalid);
  EXPECT_THROW(SaveDocSync(*dm_, kContract, std::string(37, 'w'), "", ""), EInvalid);
  EXPECT_EQ(S("SELECT COUNT(*) FROM DOCSYNC"), "0");
}

TEST_P(DocSync, RemovingTheRecordRemovesItsLinks) {
  Exec(dm_->dbProjects(), {"INSERT INTO DOGOVOR (ID, D_TYPE, CREATE_USERID, CREATE_USERNAME) VALUES ('" +
                           kContract + "', 1, 'u', 'u')"});
  SaveDocSync(*dm_, kContract, kWeb1, kBuilding, kParent);
  SaveDocSync(*dm_, kAct, kWeb2, kBuilding, kParent);
  Exec(dm_->dbProjects(), {"DELETE FROM DOGOVOR WHERE ID = '" + kContract + "'"});
  EXPECT_EQ(S("SELECT COUNT(*) FROM DOCSYNC"), "1");
}

INSTANTIATE_TEST_SUITE_P(Modes, DocSync, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
