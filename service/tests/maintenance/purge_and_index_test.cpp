#include <gtest/gtest.h>

#include <optional>

#include "db/tests/support/shared_fixtures.h"
#include "platform/text/cp1251.h"
#include "service/base_serviced.h"
#include "service/tests/maintenance/maintenance_test_support.h"

namespace orven {
namespace {

using svc_test::Exec;
using svc_test::Rows;
using svc_test::Scalar;

std::string Guid(int n) {
  std::string tail = std::to_string(n);
  return "00000000-0000-0000-0000-" + std::string(12 - tail.size(), '0') + tail;
}

// A projects database as the program leaves it, serviced by the purge and
// the search index of a maintenance run.
class ProjectsMaintenance : public svc_test::ServiceDbTest {
 protected:
  void SetUp() override {
    ServiceDbTest::SetUp();
    if (IsSkipped()) return;
    CopyTemplate(db_test::Template::kConnected, "PROJECT1.GDP");
  }
  FbDatabase Db() { return Open(FilePath("PROJECT1.GDP")); }
  TClassBaseServiced Object() {
    TClassBaseServiced s(settings_);
    s.database_file = FilePath("PROJECT1.GDP");
    s.purge_age = 30;
    return s;
  }
  void Building(FbDatabase& db, int id, int type, int days_ago, int deleted, int root = 0,
                const std::string& name = "Будинок") {
    Exec(db,
         "INSERT INTO BUILDING (ID, ID_PARENT_ROOT, B_TYPE, NAME, SHIFR, DELETED, CREATE_DATE, "
         "CREATE_USERID, CREATE_USERNAME) "
         "VALUES ('" +
             Guid(id) + "', '" + Guid(root != 0 ? root : id) + "', " + std::to_string(type) + ", '" + name +
             "', 'Ш-" + std::to_string(id) + "', " + std::to_string(deleted) + ", CURRENT_TIMESTAMP - " +
             std::to_string(days_ago) + ", '" + Guid(999) + "', 'u')");
  }
  void Contract(FbDatabase& db, int id, int days_ago, int deleted) {
    Exec(db,
         "INSERT INTO DOGOVOR (ID, D_TYPE, NUMBER, DELETED, CREATE_DATE, CREATE_USERID, CITY, "
         "CREATE_USERNAME) VALUES ('" +
             Guid(id) + "', 1, '12/5', " + std::to_string(deleted) + ", CURRENT_TIMESTAMP - " +
             std::to_string(days_ago) + ", '" + Guid(999) + "', 'Київ', 'u')");
  }
  std::string Ids(FbDatabase& db, const char* table) {
    return Rows(db, std::string("SELECT ID FROM ") + table + " ORDER BY ID");
  }
};

TEST_P(ProjectsMaintenance, PurgeRemovesWhatWasDeletedBeforeTheAge) {
  {
    FbDatabase db = Db();
    Building(db, 1, 1, 31, 1);
    Building(db, 2, 1, 29, 1);
    Building(db, 3, 1, 60, 0);
    Building(db, 4, 2, 31, 0, 1);  // a section of the removed tree
    Contract(db, 10, 31, 1);
    Contract(db, 11, 29, 1);
    Exec(db, "INSERT INTO BUILD_USERS (ID_BUILD, ID_USER) VALUES ('" + Guid(1) + "', '" + Guid(999) + "')");
  }
  TClassBaseServiced s = Object();
  std::string error;
  EXPECT_EQ(s.PurgeDeletedObjects(error), kTaskDone) << error;
  EXPECT_EQ(error, "");
  FbDatabase db = Db();
  EXPECT_EQ(Ids(db, "BUILDING"), Guid(2) + ";" + Guid(3));
  EXPECT_EQ(Ids(db, "DOGOVOR"), Guid(11));
  // The base rows of a new database ("0") stay.
  EXPECT_EQ(Rows(db, "SELECT ID_BUILD FROM BUILD_USERS"), "0");
}

TEST_P(ProjectsMaintenance, PurgeOfADeletedFolderTakesItsSubFoldersAndTrees) {
  {
    FbDatabase db = Db();
    auto dir = [&](int id, int parent, int deleted) {
      Exec(db,
           "INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, DELETED, EDIT_DATE, "
           "CREATE_DATE, "
           "CREATE_USERID, CREATE_USERNAME) VALUES ('" +
               Guid(id) + "', " + (parent ? "'" + Guid(parent) + "'" : "NULL") + ", '" + Guid(id) +
               "', 'd', " + std::to_string(deleted) + ", CURRENT_TIMESTAMP - 40, CURRENT_TIMESTAMP - 40, '" +
               Guid(999) + "', 'u')");
    };
    dir(20, 0, 1);
    dir(21, 20, 0);
    dir(22, 21, 0);
    dir(30, 0, 0);
    Building(db, 5, 1, 1, 0);
    Exec(db, "UPDATE BUILDING SET ID_DIRECTORY = '" + Guid(22) + "' WHERE ID = '" + Guid(5) + "'");
  }
  TClassBaseServiced s = Object();
  std::string error;
  EXPECT_EQ(s.PurgeDeletedObjects(error), kTaskDone) << error;
  FbDatabase db = Db();
  EXPECT_EQ(Ids(db, "BUILD_DIRECTORY"), "0;" + Guid(30));
  EXPECT_EQ(Ids(db, "BUILDING"), "");
}

TEST_P(ProjectsMaintenance, PurgeReportsAFailureEvenWhenTheLastItemSucceeds) {
  {
    FbDatabase db = Db();
    Contract(db, 10, 31, 1);
    Contract(db, 11, 31, 1);
    Contract(db, 12, 31, 1);
  }
  // A user keeps one contract's row locked: its removal fails at once (no
  // waiting), the others are removed each in its own transaction.
  FbDatabase user = Db();
  FbTransaction tr(user, ServiceTxParams());
  FbStatement lock(tr, "UPDATE DOGOVOR SET NUMBER = 'x' WHERE ID = '" + Guid(11) + "'");
  lock.Execute();
  TClassBaseServiced s = Object();
  std::string error;
  EXPECT_EQ(s.PurgeDeletedObjects(error), kTaskFailed);
  EXPECT_NE(error.find("Ошибка удаления"), std::string::npos) << error;
  tr.Rollback();
  FbDatabase db = Db();
  EXPECT_EQ(Ids(db, "DOGOVOR"), Guid(11));
}

TEST_P(ProjectsMaintenance, NegativeAgePurgesNothing) {
  {
    FbDatabase db = Db();
    Building(db, 1, 1, 400, 1);
  }
  TClassBaseServiced s = Object();
  s.purge_age = -1;
  std::string error;
  EXPECT_EQ(s.PurgeDeletedObjects(error), kTaskNotRun);
  FbDatabase db = Db();
  EXPECT_EQ(Ids(db, "BUILDING"), Guid(1));
}

// COMMONO: kind byte and name; OPTIONS: the first block of the options.
std::string Str(const std::string& utf8) {
  const std::string b = Utf8ToCp1251(utf8);
  return std::string{static_cast<char>(b.size() & 0xFF), static_cast<char>(b.size() >> 8)} + b;
}
std::string Common(int kind, const std::string& name) {
  return std::string(1, static_cast<char>(kind)) + Str(name);
}
std::string Options(const std::string& number, const std::string& archive, const std::string& basis) {
  const std::string payload =
      std::string(48, '\0') + Str("skip") + Str(number) + Str(archive) + Str("") + Str(basis);
  const auto n = static_cast<std::uint32_t>(payload.size());
  return std::string{1, 0} +
         std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), 0, 0} + payload;
}

TEST_P(ProjectsMaintenance, SearchIndexAddsTheMissingRows) {
  {
    FbDatabase db = Db();
    Building(db, 1, 1, 1, 0, 0, "Школа №5, корпус 2.1");
    Building(db, 2, 3, 1, 1);
    Contract(db, 10, 1, 0);
    FbTransaction tr(db);
    FbStatement doc(
        tr, "INSERT INTO DOCUMENTS (SVOI, PROJECTID, FLOPT, COMMONO, OPTIONS) VALUES (?, ?, 0, ?, ?)");
    auto add = [&](int id, int owner, int kind) {
      doc.Param(0).SetString(Guid(id));
      doc.Param(1).SetString(Guid(owner));
      doc.Param(2).SetBytes(Common(kind, "Кошторис"));
      doc.Param(3).SetBytes(Options("N-1", "A-2", "Основа"));
      doc.Execute();
    };
    add(100, 2, 4);
    add(101, 2, 3);  // an act: no row
    add(102, 10, 5);
    tr.Commit();
  }
  TClassBaseServiced s = Object();
  std::string error;
  EXPECT_EQ(s.BuildSearchIndex(error), kTaskDone) << error;
  FbDatabase db = Db();
  EXPECT_EQ(Rows(db, "SELECT ID_BLD, ID_DOC, SHIFR, DELETED, ID_DOG FROM SEARCH_BLD ORDER BY ID_BLD, ID_DOC"),
            Guid(1) + "||Ш-1|0|;" +                       //
                Guid(2) + "||Ш-2|1|;" +                   //
                Guid(2) + "|" + Guid(100) + "|N-1|1|;" +  //
                Guid(10) + "|||0|" + Guid(10) + ";" +     //
                Guid(10) + "|" + Guid(102) + "|N-1|0|" + Guid(10));
  EXPECT_EQ(Scalar(db, "SELECT BODY FROM SEARCH_BLD WHERE ID_BLD = '" + Guid(1) + "'"),
            "ШКОЛА №5 КОРПУС 2.1\nШ-1");
  EXPECT_EQ(Scalar(db, "SELECT BODY FROM SEARCH_BLD WHERE ID_DOC = '" + Guid(100) + "'"),
            "КОШТОРИС\nN-1\nA-2\nОСНОВА");
}

TEST_P(ProjectsMaintenance, SearchIndexReportsAFailedObjectAndIndexesTheOthers) {
  {
    FbDatabase db = Db();
    Building(db, 1, 3, 1, 0);
    Building(db, 2, 1, 1, 0);
    Exec(db,
         "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, NUMBER, DELETED) VALUES ('" + Guid(1) + "', '', '', 0)");
  }
  FbDatabase user = Db();
  FbTransaction tr(user, ServiceTxParams());
  FbStatement lock(tr, "UPDATE SEARCH_BLD SET DELETED = 0 WHERE ID_BLD = '" + Guid(1) + "'");
  lock.Execute();
  TClassBaseServiced s = Object();
  std::string error;
  EXPECT_EQ(s.BuildSearchIndex(error), kTaskFailed);
  EXPECT_NE(error.find(Guid(1)), std::string::npos) << error;
  tr.Rollback();
  FbDatabase db = Db();
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM SEARCH_BLD WHERE ID_BLD = '" + Guid(2) + "'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectsMaintenance,
                         ::testing::Values(svc_test::DbMode::kEmbedded, svc_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
