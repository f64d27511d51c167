#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_delete.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

const std::string kP = "5A5A5A5A-1111-2222-3333-444444444444";  // the project deleted
const std::string kQ = "6B6B6B6B-1111-2222-3333-444444444444";  // a neighbour that must stay

std::string Q(const std::string& s) { return "'" + s + "'"; }
std::string Bare(const std::string& id) {
  std::string out;
  for (char c : id)
    if (c != '-') out += c;
  return out;
}

class DeleteProjectRows : public db_test::ConnectedPrgTest {
 protected:
  FbDatabase& Db() { return dm_->dbProjects(); }

  // Every kind of row a project owns: a document tree with a bin row, the
  // option, total and act-figure rows of the project and of a document,
  // suffixed act figures, list options, classifier, bill-of-quantities and
  // completed-volume rows.
  // Every project has a number of its own (the numbers carry a unique key).
  void FillProject(const std::string& p, int number = 7) {
    const std::string d1 = p.substr(0, 35) + "1";
    const std::string d2 = p.substr(0, 35) + "2";
    const std::string bin = p.substr(0, 35) + "9";
    Exec(Db(),
         {
             "INSERT INTO PROJECTS (GUID, TYPEPRG, UNIQNUM) VALUES (" + Q(p) + ", 1, " +
                 std::to_string(number) + ")",
             "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, FLOPT) VALUES (" + Q(p) + ", NULL, " + Q(p) +
                 ", 1)",
             "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, FLOPT) VALUES (" + Q(d1) + ", " + Q(p) + ", " +
                 Q(p) + ", 1)",
             "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, FLOPT) VALUES (" + Q(d2) + ", " + Q(d1) + ", " +
                 Q(p) + ", 1)",
             "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, FLOPT) VALUES (" + Q(bin) + ", " + Q(p) + ", " +
                 Q(p) + ", 100)",
             "INSERT INTO OPTDOCS (GUID) VALUES (" + Q(p) + ")",
             "INSERT INTO OPTDOCS (GUID) VALUES (" + Q(d1) + ")",
             "INSERT INTO OPTDOCSV2 (FGUID, OPT1) VALUES (" + Q(p) + ", 'x')",
             "INSERT INTO OPTDOCSV2 (FGUID, OPT1) VALUES (" + Q(d2) + ", 'y')",
             "INSERT INTO OPTPRGF (PGUID, OPTIONS1) VALUES (" + Q(p) + ", 'x')",
             "INSERT INTO OPTPRGF (PGUID, OPTIONS1) VALUES (" + Q(bin) + ", 'y')",
             "INSERT INTO TFM3 (PROJECTID, VSEGO) VALUES (" + Q(p) + ", 1)",
             "INSERT INTO TFM3 (PROJECTID, ROUNDER) VALUES (" + Q(Bare(p) + "0001") + ", 2)",
             "INSERT INTO TFM3 (PROJECTID, ROUNDER) VALUES (" + Q(Bare(p) + "0002") + ", 2)",
             "INSERT INTO RESULTAT (ID, SUMM_VSE) VALUES (" + Q(p) + ", 10)",
             "INSERT INTO RESULTAT (ID, SUMM_VSE) VALUES (" + Q(d1) + ", 5)",
             "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('ALL', " + Q(p) + ", 9, 'v')",
             "INSERT INTO PROJ_CLASSIFIERS (CL_ID, PR_ID, CODE) VALUES ('CL1', " + Q(p) + ", 'K1')",
             "INSERT INTO PROJ_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, FULLCODE) VALUES ('CL1', " + Q(p) + ", " +
                 Q(d1) + ", '1.1')",
             "INSERT INTO BOQ_DOC_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, FULLCODE) VALUES ('CL1', " + Q(p) + ", " +
                 Q(d1) + ", '1.1')",
             "INSERT INTO BOQ_PROJ_CLAS_ITEMS (CL_ID, PR_ID, FULLCODE, VOLUME_T) VALUES ('CL1', " + Q(p) +
                 ", '1.1', '3')",
             "INSERT INTO PROJ_VIPOL (PR_ID, DOC_ID, NUMBERT) VALUES (" + Q(p) + ", " + Q(d1) + ", '1')",
         });
  }

  // Each numbered step fails where its first delete would run.
  void FailDeletesOn(const std::string& table) {
    Exec(Db(), {"CREATE EXCEPTION E_TEST_DELETE 'refused by test'",
                "CREATE TRIGGER T_TEST_DELETE FOR " + table +
                    " ACTIVE BEFORE DELETE POSITION 0 AS BEGIN EXCEPTION E_TEST_DELETE; END"});
  }
  void AllowDeletes() { Exec(Db(), {"DROP TRIGGER T_TEST_DELETE", "DROP EXCEPTION E_TEST_DELETE"}); }
};

// Deleting a project leaves the database as if the project had never been
// there; the neighbour's rows (whose bare id shares nothing) stay whole.
TEST_P(DeleteProjectRows, LeavesNoRowOfTheProject) {
  FillProject(kQ, 8);
  const std::string without = DataSnapshot(Db());
  FillProject(kP);
  EXPECT_TRUE(DeleteProject(*dm_, kP));
  EXPECT_EQ(DataSnapshot(Db()), without);
}

TEST_P(DeleteProjectRows, ProjectWithoutRowsSucceeds) {
  const std::string before = DataSnapshot(Db());
  EXPECT_TRUE(DeleteProject(*dm_, kP));
  EXPECT_EQ(DataSnapshot(Db()), before);
}

// A failure at any step leaves every row where it was, the classifier rows
// of the last step included, and names the step.
TEST_P(DeleteProjectRows, FailedStepChangesNothing) {
  struct Case {
    const char* table;
    int step;
  };
  const Case cases[] = {{"DOCUMENTS", 1},
                        {"OPTDOCS", 2},
                        {"OPTDOCSV2", 3},
                        {"OPTPRGF", 4},
                        {"PROJECTS", 5},
                        {"RESULTAT", 6},
                        {"TFM3", 6},
                        {"PROJ_VIPOL", 6},
                        {"PROJ_CLAS_ITEMS", 7},
                        {"PROJ_CLASSIFIERS", 7},
                        {"BOQ_PROJ_CLAS_ITEMS", 7}};
  FillProject(kQ, 8);
  FillProject(kP);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    FailDeletesOn(c.table);
    const std::string before = DataSnapshot(Db());
    try {
      DeleteProject(*dm_, kP);
      ADD_FAILURE() << "the deletion succeeded";
    } catch (const EInvalid& e) {
      EXPECT_EQ(std::string(e.what()), "Ошибка: " + std::to_string(c.step) + ".");
    }
    EXPECT_EQ(DataSnapshot(Db()), before);
    AllowDeletes();
  }
}

// In the caller's transaction nothing is committed: a roll-back brings back
// every row, the classifier assignments too.
TEST_P(DeleteProjectRows, CallersTransactionDecides) {
  FillProject(kP);
  const std::string before = DataSnapshot(Db());
  {
    FbTransaction tr(Db());
    EXPECT_TRUE(DeleteProject(*dm_, kP, &tr));
    EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM PROJECTS"), "1");  // not yet committed
    tr.Rollback();
  }
  EXPECT_EQ(DataSnapshot(Db()), before);
  {
    FbTransaction tr(Db());
    DeleteProject(*dm_, kP, &tr);
    tr.Commit();
  }
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM DOCUMENTS"), "0");
}

TEST_P(DeleteProjectRows, RefusedOrBlankChangesNothing) {
  FillProject(kP);
  const std::string before = DataSnapshot(Db());
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(DeleteProject(*dm_, kP), EInvalid);
  dm_->SetReadOnlySession(false);
  may_write_ = false;
  EXPECT_THROW(DeleteProject(*dm_, kP), EInvalid);
  may_write_ = true;
  // A blank id must not reach statements that match by prefix.
  EXPECT_THROW(DeleteProject(*dm_, "   "), EInvalid);
  EXPECT_THROW(DeleteProject(*dm_, ""), EInvalid);
  EXPECT_EQ(DataSnapshot(Db()), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeleteProjectRows, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
