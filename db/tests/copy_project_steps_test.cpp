#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_copy_project.h"
#include "db/prg_documents.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kOld = "11111111-2222-3333-4444-555555555555";
constexpr const char* kOldPlain = "11111111222233334444555555555555";
constexpr const char* kNew = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
constexpr const char* kNewPlain = "AAAAAAAABBBBCCCCDDDDEEEEEEEEEEEE";

class CopyProjectTest : public db_test::ConnectedPrgTest {
 protected:
  FbDatabase& db() { return dm_->dbProjects(); }

  void Doc(const std::string& id, const std::string& parent, const std::string& project, int order,
           int chapter, int flopt, const std::string& name) {
    Exec(db(), {"INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, OPTIONS, LIST, "
                "RASCHET, COMMONO, MDEDIT, USERNAME) VALUES ('" +
                id + "', '" + parent + "', '" + project + "', " + std::to_string(order) + ", " +
                std::to_string(chapter) + ", " + std::to_string(flopt) + ", 'opt-" + name + "', 'list-" +
                name + "', 'calc-" + name + "', '" + name + "', '2020-01-02 10:00:00', 'Автор')"});
  }

  // A project with a tree (one document in the bin), its option rows, sums,
  // a suffixed TFM3 row and list options.
  void SeedProject() {
    const std::string old = kOld;
    Doc(old, "BLD1", old, 3, 0, 1, "root");
    Doc("S1", old, old, 1, 1, 1, "s1");
    Doc("S2", old, old, 2, 1, kDocumentInBin, "s2");
    Doc("E1", "S1", old, 1, 2, 1, "e1");
    Doc("E2", "S1", old, 2, 2, 1, "e2");
    // A row of another project under the same parent id stays out.
    Doc("FOREIGN", old, "PRJ-OTHER", 1, 1, 1, "foreign");
    Exec(db(),
         {"INSERT INTO OPTDOCS (GUID, EDITDATE, TARIF, ZAPISKA, FORMA3) VALUES ('" + old +
              "', '2019-05-05', 'tarif', 'zap', 'f3')",
          "INSERT INTO OPTDOCSV2 (FGUID, OPT1, OPT4) VALUES ('" + old + "', 'o1', 'o4')",
          "INSERT INTO OPTDOCSV2 (FGUID, OPT1) VALUES ('S1', 'not copied')",
          "INSERT INTO OPTPRGF (PGUID, OPTIONS1, OPTIONS3) VALUES ('" + old + "', 'p1', 'p3')",
          "INSERT INTO PROJECTS (GUID, EDITDATE, TYPEPRG, UNIQNUM, PARENTPRG, PASSW) VALUES ('" + old +
              "', '2019-05-05', 2, 7, NULL, 'pw')",
          "INSERT INTO TFM3 (PROJECTID, VSEGO, OBORUDSUMMA, ROUNDER, INCL) VALUES ('" + old +
              "', 12.5, 3.25, 2, 'incl')",
          std::string("INSERT INTO TFM3 (PROJECTID, VSEGO, ROUNDER, INCL) VALUES ('") + kOldPlain +
              "0001', 99, 3, 'i1')",
          "INSERT INTO RESULTAT (ID, SUMM_VSE, SUMM_OB_Z, DOPZ) VALUES ('" + old + "', 100, 4, 'dopz')",
          "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('ALL', '" + old + "', 9, 'k9')",
          "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('U1', '" + old + "', 9, 'u9')",
          "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('ALL', '" + old + "', 2, 'C')"});
  }

  // The tree of a project with ids replaced by the names in COMMONO, sorted:
  // a copy must give the same lines.
  std::vector<std::string> Tree(const std::string& project) {
    const std::vector<TDocumentRow> rows = LoadProjectDocumentRows(*dm_, project, true);
    std::map<std::string, std::string> names;
    for (const TDocumentRow& r : rows) names[r.id] = r.commono;
    std::vector<std::string> lines;
    for (const TDocumentRow& r : rows) {
      const auto parent = names.find(r.parent);
      lines.push_back(r.commono + " under " +
                      (parent != names.end() ? parent->second : "<" + r.parent + ">") + " at " +
                      std::to_string(r.chapter) + "/" + std::to_string(r.order) + " flopt " +
                      std::to_string(r.flopt) + " " + r.options + " " + r.list + " " + r.raschet + " " +
                      r.user_name + " " + std::to_string(r.edited));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::string Value(const std::string& sql) { return Scalar(db(), sql); }
};

TEST_P(CopyProjectTest, CopiesTheTreeAndTheProjectRows) {
  SeedProject();
  const std::string before_source = Value("SELECT COUNT(*) FROM DOCUMENTS");
  ASSERT_TRUE(CopyProject(*dm_, kOld, kNew, "PARENT-PRG"));
  EXPECT_TRUE(rec.messages.empty());

  EXPECT_EQ(Tree(kNew), Tree(kOld));
  EXPECT_EQ(Tree(kNew).size(), 5u);
  // The root takes the new project id; every other document a fresh one.
  const std::vector<TDocumentRow> copied = LoadProjectDocumentRows(*dm_, kNew, false);
  std::set<std::string> ids;
  for (const TDocumentRow& r : copied) {
    ids.insert(r.id);
    EXPECT_EQ(r.project, kNew);
    if (r.id != kNew) {
      EXPECT_EQ(r.id.size(), 36u);
    }
  }
  EXPECT_EQ(ids.size(), 5u);
  for (const char* old_id : {"S1", "S2", "E1", "E2", kOld}) EXPECT_EQ(ids.count(old_id), 0u) << old_id;
  EXPECT_EQ(Value(std::string("SELECT TRIM(PARENT) FROM DOCUMENTS WHERE SVOI = '") + kNew + "'"), "BLD1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = 'PRJ-OTHER'"), "1");
  EXPECT_EQ(std::stoi(Value("SELECT COUNT(*) FROM DOCUMENTS")), std::stoi(before_source) + 5);

  const std::string n = std::string("'") + kNew + "'";
  // Today's date without the time (the clock of the tests says 2023-03-15 12:00).
  EXPECT_EQ(
      Value("SELECT EXTRACT(DAY FROM EDITDATE) || '.' || EXTRACT(MONTH FROM EDITDATE) || ' ' || "
            "EXTRACT(HOUR FROM EDITDATE) || ' ' || TARIF || ZAPISKA || FORMA3 FROM OPTDOCS WHERE GUID = " +
            n),
      "15.3 0 tarifzapf3");
  EXPECT_EQ(Value("SELECT OPT1 || OPT4 || COALESCE(OPT2, '-') FROM OPTDOCSV2 WHERE FGUID = " + n), "o1o4-");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM OPTDOCSV2"), "3");
  EXPECT_EQ(Value("SELECT OPTIONS1 || OPTIONS3 FROM OPTPRGF WHERE PGUID = " + n), "p1p3");
  EXPECT_EQ(
      Value("SELECT TYPEPRG || ' ' || TRIM(PARENTPRG) || ' ' || PASSW || ' ' || EXTRACT(DAY FROM EDITDATE) "
            "FROM PROJECTS WHERE GUID = " +
            n),
      "2 PARENT-PRG pw 15");
  EXPECT_EQ(Value("SELECT UNIQNUM FROM PROJECTS WHERE GUID = " + n),
            Value("SELECT GEN_ID(PROJ_NUMBER, 0) FROM RDB$DATABASE"));
  EXPECT_EQ(Value("SELECT VSEGO || ' ' || OBORUDSUMMA || ' ' || ROUNDER || ' ' || INCL FROM TFM3 WHERE "
                  "PROJECTID = " +
                  n),
            Value(std::string("SELECT VSEGO || ' ' || OBORUDSUMMA || ' ' || ROUNDER || ' ' || INCL FROM TFM3 "
                              "WHERE PROJECTID = '") +
                  kOld + "'"));
  // The suffixed row takes the new id without dashes; only ROUNDER and INCL go.
  EXPECT_EQ(
      Value(
          std::string(
              "SELECT ROUNDER || ' ' || INCL || ' ' || CAST(COALESCE(VSEGO, -1) AS INTEGER) FROM TFM3 WHERE "
              "PROJECTID = '") +
          kNewPlain + "0001'"),
      "3 i1 -1");
  EXPECT_EQ(Value("SELECT CAST(SUMM_VSE AS INTEGER) || ' ' || CAST(SUMM_OB_Z AS INTEGER) || ' ' || DOPZ FROM "
                  "RESULTAT WHERE ID = " +
                  n),
            "100 4 dopz");
  EXPECT_EQ(Value("SELECT LIST(TRIM(USERID) || '=' || DANO) FROM (SELECT USERID, DANO FROM LISTOPTIONS WHERE "
                  "PROJID = " +
                  n + " ORDER BY USERID)"),
            "ALL=k9,U1=u9");
}

TEST_P(CopyProjectTest, AProjectWithoutOptionRowsCopies) {
  Doc(kOld, "BLD1", kOld, 1, 0, 1, "root");
  ASSERT_TRUE(CopyProject(*dm_, kOld, kNew, ""));
  EXPECT_EQ(Tree(kNew), Tree(kOld));
  for (const char* table : {"OPTDOCS", "OPTPRGF", "TFM3", "RESULTAT", "PROJECTS"}) {
    EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
  }
}

TEST_P(CopyProjectTest, AFailureAtAnyStepLeavesTheDatabaseAsItWas) {
  SeedProject();
  const std::string before = DataSnapshot(db());
  for (int failing = 1; failing <= 6; ++failing) {
    SCOPED_TRACE(failing);
    rec.messages.clear();
    TCopyProjectOptions options;
    int steps_done = 0;
    options.after_step = [&](int step) {
      ++steps_done;
      if (step == failing) throw EInvalid("injected");
    };
    EXPECT_FALSE(CopyProject(*dm_, kOld, kNew, "PARENT-PRG", options));
    EXPECT_EQ(steps_done, failing);
    EXPECT_EQ(DataSnapshot(db()), before);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Ошибка копирования проекта!\n(" + CopyStepFailureText(failing) + ")");
    EXPECT_EQ(rec.messages[0].caption, "OrvenUA8 test");
    EXPECT_EQ(rec.messages[0].flags, kMbIconError);
  }
  // A failure in the middle of the tree.
  TCopyProjectOptions options;
  int ids = 0;
  options.new_id = [&] {
    if (++ids == 3) throw EInvalid("no id");
    return "ID-" + std::to_string(ids);
  };
  rec.messages.clear();
  EXPECT_FALSE(CopyProject(*dm_, kOld, kNew, "", options));
  EXPECT_EQ(DataSnapshot(db()), before);
  EXPECT_EQ(rec.messages.at(0).text, "Ошибка копирования проекта!\n(Ошибка: 1.)");
  // After all that, the copy goes through.
  EXPECT_TRUE(CopyProject(*dm_, kOld, kNew, ""));
}

TEST_P(CopyProjectTest, ADatabaseErrorFailsItsStep) {
  SeedProject();
  Exec(db(), {std::string("INSERT INTO OPTPRGF (PGUID) VALUES ('") + kNew + "')"});
  const std::string before = DataSnapshot(db());
  EXPECT_FALSE(CopyProject(*dm_, kOld, kNew, ""));
  EXPECT_EQ(DataSnapshot(db()), before);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Ошибка копирования проекта!\n(Ошибка: 4.)");
}

TEST_P(CopyProjectTest, RefusedOrBadArgumentsWriteNothing) {
  SeedProject();
  const std::string before = DataSnapshot(db());
  struct Case {
    const char* name;
    bool read_only;
    bool may_write;
    std::string old_id, new_id, message;
  };
  const std::string refused = "Ошибка копирования проекта!\n(У Вас немає прав на виконання даної операції.)";
  for (const Case& c :
       {Case{"read-only", true, true, kOld, kNew, refused},
        Case{"no rights", false, false, kOld, kNew, refused}, Case{"empty new id", false, true, kOld, "", ""},
        Case{"long id", false, true, kOld, std::string(kNew) + "X", ""},
        Case{"same id", false, true, kOld, kOld, "Ошибка копирования проекта!\n(Ошибка: 1.)"}}) {
    SCOPED_TRACE(c.name);
    rec.messages.clear();
    dm_->SetReadOnlySession(c.read_only);
    may_write_ = c.may_write;
    EXPECT_FALSE(CopyProject(*dm_, c.old_id, c.new_id, ""));
    EXPECT_EQ(DataSnapshot(db()), before);
    ASSERT_EQ(rec.messages.size(), 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(rec.messages[0].text, c.message);
    }
  }
}

TEST_P(CopyProjectTest, InsideTheCallersTransaction) {
  SeedProject();
  FbTransaction caller(db());
  caller.ExecuteImmediate(
      "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('CALLER', 'X', 1, 'v')");
  TCopyProjectOptions options;
  options.transaction = &caller;
  ASSERT_TRUE(CopyProject(*dm_, kOld, kNew, "", options));
  // Not committed: the caller ends it.
  EXPECT_TRUE(caller.IsActive());
  EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = '") + kNew + "'"), "0");
  caller.Commit();
  EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = '") + kNew + "'"), "5");

  // A failure rolls the caller's transaction back, its own work too.
  const std::string before = DataSnapshot(db());
  FbTransaction failing(db());
  failing.ExecuteImmediate(
      "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('CALLER2', 'X', 1, 'v')");
  options.transaction = &failing;
  options.after_step = [](int step) {
    if (step == 3) throw EInvalid("injected");
  };
  EXPECT_FALSE(CopyProject(*dm_, kOld, "CCCCCCCC-BBBB-CCCC-DDDD-EEEEEEEEEEEE", "", options));
  EXPECT_FALSE(failing.IsActive());
  EXPECT_EQ(DataSnapshot(db()), before);

  // An inactive transaction is started and committed by the copy.
  FbTransaction idle(db());
  idle.Commit();
  options.transaction = &idle;
  options.after_step = nullptr;
  EXPECT_TRUE(CopyProject(*dm_, kOld, "DDDDDDDD-BBBB-CCCC-DDDD-EEEEEEEEEEEE", "", options));
  EXPECT_FALSE(idle.IsActive());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = 'DDDDDDDD-BBBB-CCCC-DDDD-EEEEEEEEEEEE'"),
            "5");
}

TEST_P(CopyProjectTest, ARootThatIsItsOwnParentIsCopiedOnce) {
  Doc(kOld, kOld, kOld, 1, 0, 1, "root");
  Doc("S1", kOld, kOld, 1, 1, 1, "s1");
  Doc("S2", "S3", kOld, 1, 1, 1, "s2");
  Doc("S3", "S2", kOld, 1, 1, 1, "s3");  // a loop that hangs on nothing
  ASSERT_TRUE(CopyProject(*dm_, kOld, kNew, ""));
  EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = '") + kNew + "'"), "2");
}

TEST_P(CopyProjectTest, ClassifiersFollowTheDocumentMap) {
  const std::string old = kOld;
  Exec(db(),
       {"INSERT INTO PROJ_CLASSIFIERS (CL_ID, PR_ID, CODE, TITLE, SELECTED, BODY) VALUES ('C1', '" + old +
            "', 'AB', 'Класифікатор', 1, 'тіло')",
        "INSERT INTO PROJ_CLASSIFIERS (CL_ID, PR_ID, CODE) VALUES ('C2', 'OTHER', 'CD')",
        "INSERT INTO PROJ_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, OBJ_ID, IT_ID, FULLCODE, VAL, PARENT_CL_ID, "
        "PARENT_FULLCODE) VALUES ('C1', '" +
            old + "', 'D1', 'O1', 'I1', '01', 2.5, 'PC', '0')",
        "INSERT INTO PROJ_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, VAL) VALUES ('C1', '" + old + "', 'D1', 3)",
        "INSERT INTO PROJ_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, VAL) VALUES ('C1', '" + old + "', 'D2', 4)",
        "INSERT INTO PROJ_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, VAL) VALUES ('C1', 'OTHER', 'D1', 5)"});
  CopyProjectClassifiers(*dm_, kOld, kNew, {{"D2", "N2"}, {"D1", "N1"}, {"D3", "N3"}});
  const std::string n = std::string("'") + kNew + "'";
  EXPECT_EQ(Value("SELECT TRIM(CL_ID) || TRIM(CODE) || TITLE || SELECTED || BODY FROM PROJ_CLASSIFIERS WHERE "
                  "PR_ID = " +
                  n),
            "C1ABКласифікатор1тіло");
  EXPECT_EQ(Value("SELECT LIST(TRIM(DOC_ID) || ':' || CAST(VAL * 10 AS INTEGER)) FROM (SELECT DOC_ID, VAL "
                  "FROM PROJ_CLAS_ITEMS WHERE "
                  "PR_ID = " +
                  n + " ORDER BY DOC_ID, VAL)"),
            "N1:25,N1:30,N2:40");
  EXPECT_EQ(Value("SELECT TRIM(OBJ_ID) || TRIM(IT_ID) || TRIM(FULLCODE) || TRIM(PARENT_CL_ID) || "
                  "TRIM(PARENT_FULLCODE) FROM PROJ_CLAS_ITEMS WHERE PR_ID = " +
                  n + " AND VAL = 2.5"),
            "O1I101PC0");
  // Refused without a word in the database.
  dm_->SetReadOnlySession(true);
  const std::string before = DataSnapshot(db());
  EXPECT_THROW(CopyProjectClassifiers(*dm_, kOld, "X", {}), EInvalid);
  EXPECT_THROW(CopyBoqClassifierItems(*dm_, kOld, "X", "", {}, 0, 2), EInvalid);
  EXPECT_EQ(DataSnapshot(db()), before);
}

TEST_P(CopyProjectTest, BillOfQuantitiesItemsByModeAndKind) {
  const std::string old = kOld;
  struct Case {
    const char* target;
    int mode;
    int kind;
    const char* projects;  // VIPOLN_T of the copy, "" when no row
    const char* documents;
  };
  for (const Case& c :
       {Case{"T-PRICE", 0, 2, "done", "-1:0.0,0:8,2:9"}, Case{"T-ACT", 3, 3, "<empty>", "-1:0.0,0:8,2:9"},
        Case{"T-MODE4", 4, 2, "", ""}, Case{"T-MODEM1", -1, 2, "", ""}}) {
    SCOPED_TRACE(c.target);
    Exec(db(),
         {"DELETE FROM BOQ_PROJ_CLAS_ITEMS", "DELETE FROM BOQ_DOC_CLAS_ITEMS",
          "INSERT INTO BOQ_PROJ_CLAS_ITEMS (CL_ID, PR_ID, IT_ID, FULLCODE, VOLUME_T, VIPOLN_T, PRICE_T) "
          "VALUES ('C1', '" +
              old + "', 'I1', '01', '5', 'done', '10')",
          "INSERT INTO BOQ_DOC_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, CHECKIN, KT_VOL_T) VALUES ('C1', '" + old +
              "', 'D1', -1, '7')",
          "INSERT INTO BOQ_DOC_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, CHECKIN, KT_VOL_T) VALUES ('C1', '" + old +
              "', 'D1', 0, '8')",
          "INSERT INTO BOQ_DOC_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, CHECKIN, KT_VOL_T) VALUES ('C1', '" + old +
              "', 'D1', 2, '9')"});
    CopyBoqClassifierItems(*dm_, kOld, c.target, "ignored", {{"D1", "N1"}, {"D9", "N9"}}, c.mode, c.kind);
    const std::string t = std::string("'") + c.target + "'";
    EXPECT_EQ(
        Value("SELECT CASE WHEN VIPOLN_T = '' THEN '<empty>' ELSE VIPOLN_T END FROM BOQ_PROJ_CLAS_ITEMS "
              "WHERE PR_ID = " +
              t),
        c.projects);
    EXPECT_EQ(
        Value(
            "SELECT LIST(CHECKIN || ':' || KT_VOL_T) FROM (SELECT CHECKIN, KT_VOL_T FROM BOQ_DOC_CLAS_ITEMS "
            "WHERE PR_ID = " +
            t + " AND DOC_ID = 'N1' ORDER BY CHECKIN)"),
        std::string(c.documents).empty() ? "<null>" : c.documents);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BOQ_DOC_CLAS_ITEMS WHERE DOC_ID = 'N9'"), "0");
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyProjectTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
