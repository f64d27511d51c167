#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_delete.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

// Folders F1 > F2 > F3 of the buildings register; root building R in F2 with
// section S and estimate documentation E below it, a contract C of R with
// act A. Folder G of the contracts register with contract K and its act KA.
const std::string kF1 = "F0000000-0000-0000-0000-000000000001";
const std::string kF2 = "F0000000-0000-0000-0000-000000000002";
const std::string kF3 = "F0000000-0000-0000-0000-000000000003";
const std::string kR = "B0000000-0000-0000-0000-000000000001";
const std::string kS = "B0000000-0000-0000-0000-000000000002";
const std::string kE = "B0000000-0000-0000-0000-000000000003";
const std::string kC = "C0000000-0000-0000-0000-000000000001";
const std::string kA = "C0000000-0000-0000-0000-000000000002";
const std::string kG = "F0000000-0000-0000-0000-0000000000A1";
const std::string kK = "C0000000-0000-0000-0000-0000000000A1";
const std::string kKA = "C0000000-0000-0000-0000-0000000000A2";
const std::string kOther = "B0000000-0000-0000-0000-0000000000FF";  // another root, untouched

std::string Q(const std::string& s) { return "'" + s + "'"; }

const TChangeUser kUser{"U0000000-0000-0000-0000-000000000007", "Кошова"};

class DeleteTree : public db_test::ConnectedPrgTest {
 protected:
  void AdjustServices(TPrgServices& services) override {
    services.now = [] { return 46000.25; };
  }
  FbDatabase& Db() { return dm_->dbProjects(); }
  std::string S(const std::string& sql) { return Scalar(Db(), sql); }
  std::string Deleted(const char* table, const std::string& id) {
    return S(std::string("SELECT DELETED FROM ") + table + " WHERE ID = " + Q(id));
  }

  void Folder(const std::string& id, const std::string& parent, const std::string& building = "") {
    Exec(Db(),
         {"INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, DELETED, EDIT_DATE, "
          "CREATE_DATE, CREATE_USERID, CREATE_USERNAME, ID_BUILDING) VALUES (" +
          Q(id) + ", " + Q(parent) + ", '0', 'f', 0, '2020-01-01', '2020-01-01', 'creator', 'creator', " +
          (building.empty() ? "NULL" : Q(building)) + ")"});
  }
  void Building(const std::string& id, const std::string& parent, const std::string& root, int type,
                const std::string& folder) {
    Exec(Db(), {"INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, DELETED, CREATE_USERID, "
                "CREATE_USERNAME, ID_DIRECTORY) VALUES (" +
                Q(id) + ", " + Q(parent) + ", " + Q(root) + ", " + std::to_string(type) +
                ", 0, 'creator', 'creator', " + Q(folder) + ")"});
  }
  void Contract(const std::string& id, const std::string& parent, const std::string& root, int type,
                const std::string& folder) {
    Exec(Db(),
         {"INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILDING, ID_BUILD_ROOT, DELETED, CREATE_USERID, "
          "CREATE_USERNAME, ID_DIRECTORY) VALUES (" +
          Q(id) + ", " + Q(parent) + ", " + std::to_string(type) + ", " + Q(root) + ", " +
          (root.empty() ? "NULL" : Q(root)) + ", 0, 'creator', 'creator', " +
          (folder.empty() ? "NULL" : Q(folder)) + ")"});
  }
  // A project with a document, its rows of the tables a removal must empty.
  void Project(const std::string& id) {
    const std::string doc = "D" + id.substr(1);
    Exec(Db(), {"INSERT INTO PROJECTS (GUID) VALUES (" + Q(id) + ")",
                "INSERT INTO DOCUMENTS (SVOI, PROJECTID, FLOPT) VALUES (" + Q(id) + ", " + Q(id) + ", 1)",
                "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, FLOPT) VALUES (" + Q(doc) + ", " + Q(id) +
                    ", " + Q(id) + ", 1)",
                "INSERT INTO OPTDOCSV2 (FGUID) VALUES (" + Q(doc) + ")",
                "INSERT INTO TFM3 (PROJECTID) VALUES (" + Q(id) + ")",
                "INSERT INTO PROJ_VIPOL (PR_ID, NUMBERT) VALUES (" + Q(id) + ", '1')"});
  }
  // Rights, markers, comments, team, creator, sync and search rows of a row.
  void Attached(const std::string& id) {
    Exec(Db(),
         {"INSERT INTO BUILD_USERS (ID_BUILD, ID_USER, BRIGHTS) VALUES (" + Q(id) + ", " + Q(id) + ", '012')",
          "INSERT INTO BUILD_USERS (ID_BUILD, ID_USER, BRIGHTS) VALUES (" + Q(id) + ", 'СМЕТЧИК', 'RWS')",
          "INSERT INTO T_OBJ_MARKERS (OBJ_ID, MARKER_ID) VALUES (" + Q(id) + ", 'M1')",
          "INSERT INTO COMMENTUSR (IDPROJECT, IDCOMMENT) VALUES (" + Q(id) + ", " +
              Q(id.substr(0, 9) + "CCCC" + id.substr(13)) + ")",
          "INSERT INTO T_TEAM_LIST (ID_BUILD, ID_USER) VALUES (" + Q(id) + ", 'U1')",
          "INSERT INTO OBJCREATOR (ID_OBJECT, CREATE_DATE, CREATE_USERID, CREATE_USERNAME) VALUES (" + Q(id) +
              ", '2020-01-01', 'creator', 'creator')",
          "INSERT INTO DOCSYNC (ID_DOC, ID_WEB, ID_BUILD, GLOBAL_PARENT_ID, REC) VALUES (" + Q(id) +
              ", 'W', '', '', '2020-01-01')",
          "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, NUMBER) VALUES (" + Q(id) + ", NULL, 'n')"});
  }
  void File(const std::string& file, const char* column, const std::string& owner, const std::string& root) {
    Exec(Db(),
         {"INSERT INTO BUILD_FILESCATALOG (ID_FILE, " + std::string(column) + ", ID_BUILD_ROOT) VALUES (" +
              Q(file) + ", " + Q(owner) + ", " + (root.empty() ? "NULL" : Q(root)) + ")",
          "INSERT INTO BUILD_FILES (ID_FILE, BODY) VALUES (" + Q(file) + ", 'body')"});
  }

  void BuildingsRegister() {
    Folder(kF1, "0");
    Folder(kF2, kF1);
    Folder(kF3, kF2);
    Building(kR, "", kR, 1, kF2);
    Folder(kR, kF2, kR);  // the building's own folder row
    Building(kS, kR, kR, 2, kF2);
    Building(kE, kS, kR, 3, kF2);
    Contract(kC, "", kR, 1, kR);
    Contract(kA, kC, kR, 21, kR);
  }
  void ContractsRegister() {
    Folder(kG, "0");
    Contract(kK, "", "", 1, kG);
    Contract(kKA, kK, "", 21, "");  // acts lie in their contract, not in a folder
  }
  void FailOn(const std::string& table, const char* event) {
    Exec(Db(), {"CREATE EXCEPTION E_TEST_FAIL 'refused by test'",
                "CREATE TRIGGER T_TEST_FAIL FOR " + table + " ACTIVE BEFORE " + event +
                    " POSITION 0 AS BEGIN EXCEPTION E_TEST_FAIL; END"});
  }
};

TEST_P(DeleteTree, FolderMarksEverythingBelowAndRestoresItsOwnRow) {
  BuildingsRegister();
  EXPECT_TRUE(MarkFolderDeleted(*dm_, kF1, "", nullptr, 1, kUser));
  for (const auto& f : {kF1, kF2, kF3, kR}) EXPECT_EQ(Deleted("BUILD_DIRECTORY", f), "1") << f;
  for (const auto& b : {kR, kS, kE}) EXPECT_EQ(Deleted("BUILDING", b), "1") << b;
  for (const auto& c : {kC, kA}) EXPECT_EQ(Deleted("DOGOVOR", c), "1") << c;
  // The change stamp is the marker's; the creator is not touched elsewhere.
  EXPECT_EQ(S("SELECT CREATE_USERNAME FROM BUILDING WHERE ID = " + Q(kE)), kUser.name);
  EXPECT_EQ(S("SELECT CREATE_USERID FROM DOGOVOR WHERE ID = " + Q(kA)), kUser.id);
  EXPECT_EQ(
      S("SELECT COUNT(*) FROM BUILD_DIRECTORY WHERE EDIT_DATE = CREATE_DATE AND CREATE_DATE > '2025-06-01' "
        "AND CREATE_USERID = " +
        Q(kUser.id)),
      "4");
  EXPECT_TRUE(MarkFolderDeleted(*dm_, kF1, "", nullptr, 0, kUser));
  EXPECT_EQ(Deleted("BUILD_DIRECTORY", kF1), "0");
  EXPECT_EQ(Deleted("BUILD_DIRECTORY", kF2), "1");
  EXPECT_EQ(Deleted("BUILDING", kR), "1");
}

TEST_P(DeleteTree, ContractsFolderMarksContractsNotActs) {
  ContractsRegister();
  MarkFolderDeleted(*dm_, kG, "DOG", nullptr, 1, kUser);
  EXPECT_EQ(Deleted("DOGOVOR", kK), "1");
  EXPECT_EQ(Deleted("DOGOVOR", kKA), "0");
  MarkContractDeleted(*dm_, kK, 1, true, nullptr, kUser);
  EXPECT_EQ(Deleted("DOGOVOR", kKA), "1");
  MarkContractRowDeleted(*dm_, kKA, 0, kUser);
  EXPECT_EQ(Deleted("DOGOVOR", kKA), "0");  // committed: read on another transaction
}

TEST_P(DeleteTree, ObjectRestoreAlsoRestoresItsFolderRow) {
  BuildingsRegister();
  MarkTreeDeleted(*dm_, kR, kR, 1, false, nullptr, kUser);
  EXPECT_EQ(Deleted("BUILD_DIRECTORY", kR), "1");
  MarkObjectDeleted(*dm_, kR, 0, true, nullptr, kUser);
  EXPECT_EQ(Deleted("BUILDING", kR), "0");
  EXPECT_EQ(Deleted("BUILD_DIRECTORY", kR), "0");
  EXPECT_EQ(Deleted("BUILDING", kS), "1");  // object only
  MarkObjectDeleted(*dm_, kR, 1, false, nullptr, kUser);
  EXPECT_EQ(Deleted("BUILD_DIRECTORY", kR), "0");  // marking leaves the folder row
  EXPECT_EQ(Deleted("BUILDING", kS), "1");
  MarkTreeDeleted(*dm_, kS, "", 0, false, nullptr, kUser);
  EXPECT_EQ(Deleted("BUILDING", kS), "0");
  EXPECT_EQ(Deleted("BUILDING", kE), "0");
}

// A mark that fails half-way leaves no half-marked tree behind.
TEST_P(DeleteTree, FailedMarkChangesNothing) {
  BuildingsRegister();
  FailOn("DOGOVOR", "UPDATE");
  const std::string before = DataSnapshot(Db());
  EXPECT_THROW(MarkFolderDeleted(*dm_, kF1, "", nullptr, 1, kUser), EFbError);
  EXPECT_EQ(DataSnapshot(Db()), before);
}

TEST_P(DeleteTree, RefusedOrBadMarkChangesNothing) {
  BuildingsRegister();
  ContractsRegister();
  const std::string before = DataSnapshot(Db());
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(MarkFolderDeleted(*dm_, kF1, "", nullptr, 1, kUser), EInvalid);
  EXPECT_THROW(MarkContractRowDeleted(*dm_, kK, 1, kUser), EInvalid);
  EXPECT_THROW(DeleteBuildingPhysically(*dm_, kR, kR), EInvalid);
  EXPECT_THROW(DeleteContractPhysically(*dm_, kK), EInvalid);
  dm_->SetReadOnlySession(false);
  may_write_ = false;
  EXPECT_THROW(MarkTreeDeleted(*dm_, kR, kR, 1, false, nullptr, kUser), EInvalid);
  may_write_ = true;
  EXPECT_THROW(MarkContractDeleted(*dm_, kK, 2, false, nullptr, kUser), EInvalid);
  EXPECT_EQ(DataSnapshot(Db()), before);
}

TEST_P(DeleteTree, FolderCycleIsWalkedOnce) {
  Folder(kF1, kF2);
  Folder(kF2, kF1);
  EXPECT_TRUE(MarkFolderDeleted(*dm_, kF1, "", nullptr, 1, kUser));
  EXPECT_EQ(Deleted("BUILD_DIRECTORY", kF2), "1");
}

// Removing a root building removes everything of its tree, rows of other
// tables keyed by its rows included, and leaves the neighbour whole.
TEST_P(DeleteTree, RootRemovalLeavesNothingOfTheTree) {
  Building(kOther, "", kOther, 1, "0");
  Project(kOther);
  Attached(kOther);
  const std::string without = DataSnapshot(Db());
  BuildingsRegister();
  Exec(Db(), {"INSERT INTO T_TEAM_ACT (ID_ACT, ID_USER) VALUES (" + Q(kA) + ", 'U1')"});
  for (const auto& id : {kE, kC, kA}) Project(id);
  for (const auto& id : {kR, kS, kE, kC, kA}) Attached(id);
  File("FILE-1", "ID_BUILDING", kR, kR);
  File("FILE-2", "ID_DOGOVOR", kA, "");
  EXPECT_TRUE(DeleteBuildingPhysically(*dm_, kR, kR));
  // The folders F1..F3 stay: they are the register's, not the tree's.
  Exec(Db(), {"DELETE FROM BUILD_DIRECTORY WHERE ID IN (" + Q(kF1) + ", " + Q(kF2) + ", " + Q(kF3) + ")"});
  EXPECT_EQ(DataSnapshot(Db()), without);
  EXPECT_TRUE(rec.messages.empty());
}

// Removing a section: its estimate documentation and their projects go; a
// section has no project of its own to look for.
TEST_P(DeleteTree, SectionRemoval) {
  BuildingsRegister();
  Project(kE);
  Attached(kS);
  File("FILE-S", "ID_BUILD_SECTION", kS, kR);
  Exec(Db(), {"INSERT INTO PROJECTS (GUID) VALUES (" + Q(kS) + ")"});
  EXPECT_TRUE(DeleteBuildingPhysically(*dm_, kS, ""));
  EXPECT_EQ(S("SELECT COUNT(*) FROM BUILDING"), "1");
  EXPECT_EQ(S("SELECT COUNT(*) FROM DOCUMENTS"), "0");
  EXPECT_EQ(S("SELECT COUNT(*) FROM OPTDOCSV2"), "0");
  EXPECT_EQ(S("SELECT COUNT(*) FROM PROJECTS"), "1");
  EXPECT_EQ(S("SELECT COUNT(*) FROM BUILD_FILES"), "0");
  EXPECT_EQ(S("SELECT COUNT(*) FROM T_OBJ_MARKERS"), "0");
  EXPECT_EQ(S("SELECT COUNT(*) FROM DOCSYNC"), "0");  // the trigger's work
  EXPECT_EQ(S("SELECT COUNT(*) FROM DOGOVOR"), "2");
  EXPECT_TRUE(DeleteBuildingPhysically(*dm_, "  ", ""));
  EXPECT_EQ(S("SELECT COUNT(*) FROM BUILDING"), "1");
}

TEST_P(DeleteTree, ContractRemoval) {
  ContractsRegister();
  Building(kOther, "", kOther, 1, "0");
  Contract(kC, "", kOther, 1, "0");
  Project(kC);
  const std::string without = DataSnapshot(Db());
  for (const auto& id : {kK, kKA}) {
    Project(id);
    Attached(id);
  }
  Exec(Db(), {"INSERT INTO T_TEAM_ACT (ID_ACT, ID_USER) VALUES (" + Q(kKA) + ", 'U1')"});
  File("FILE-K", "ID_DOGOVOR", kK, "");
  File("FILE-KA", "ID_DOGOVOR", kKA, "");
  EXPECT_TRUE(DeleteContractPhysically(*dm_, kK));
  Exec(Db(),
       {"INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILDING, DELETED, CREATE_USERID, CREATE_USERNAME, "
        "ID_DIRECTORY) VALUES (" +
            Q(kK) + ", '', 1, '', 0, 'creator', 'creator', " + Q(kG) + ")",
        "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILDING, DELETED, CREATE_USERID, CREATE_USERNAME, "
        "ID_DIRECTORY) VALUES (" +
            Q(kKA) + ", " + Q(kK) + ", 21, '', 0, 'creator', 'creator', NULL)"});
  EXPECT_EQ(DataSnapshot(Db()), without);
}

// A failing statement: everything rolled back, the message shown, the caller
// goes on.
TEST_P(DeleteTree, FailedRemovalIsRolledBackAndShown) {
  BuildingsRegister();
  Project(kE);
  File("FILE-1", "ID_BUILDING", kR, kR);
  File("FILE-C", "ID_DOGOVOR", kC, "");
  FailOn("BUILD_FILES", "DELETE");
  const std::string before = DataSnapshot(Db());
  EXPECT_FALSE(DeleteBuildingPhysically(*dm_, kR, kR));
  EXPECT_EQ(DataSnapshot(Db()), before);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text.rfind("Ошибка удаления!\n(", 0), 0u) << rec.messages[0].text;
  EXPECT_EQ(rec.messages[0].flags, kMbIconError | kMbOk);
  EXPECT_FALSE(DeleteContractPhysically(*dm_, kC));
  EXPECT_EQ(DataSnapshot(Db()), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeleteTree, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
