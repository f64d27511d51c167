#include "db/prg_schema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/prg_base_schema.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;
using db_test::SchemaSnapshot;

// Ids of the fixtures: 36 characters like the GUID texts of the system.
const std::string kR1 = "11111111-0000-0000-0000-000000000001";  // root building, in folder F1
const std::string kS1 = "11111111-0000-0000-0000-000000000002";  // its section
const std::string kE1 = "11111111-0000-0000-0000-000000000003";  // estimate documentation below the section
const std::string kR2 = "11111111-0000-0000-0000-000000000004";  // root building without a folder
const std::string kC1 = "22222222-0000-0000-0000-000000000001";  // contract of R1
const std::string kF1 = "33333333-0000-0000-0000-000000000001";  // folder below the root folder
const std::string kF2 = "33333333-0000-0000-0000-000000000002";
const std::string kU1 = "AAAAAAAA-0000-0000-0000-000000000001";
const std::string kU2 = "AAAAAAAA-0000-0000-0000-000000000002";
const std::string kD100 = "DDDDDDDD-0000-0000-0000-000000000100";  // a document in the bin
const std::string kD1 = "DDDDDDDD-0000-0000-0000-000000000001";

std::string Q(const std::string& s) { return "'" + s + "'"; }

// Rows of a two- or three-column query as "a|b|c" texts.
std::set<std::string> RowSet(FbDatabase& db, std::string_view sql) {
  std::set<std::string> rows;
  FbTransaction tr(db);
  FbStatement st(tr, sql);
  st.Execute();
  while (st.Fetch()) {
    std::string row;
    for (std::size_t i = 0; i < st.ColumnCount(); ++i) {
      if (i) row += "|";
      row += st.Column(i).IsNull() ? "<null>" : st.Column(i).AsString();
    }
    rows.insert(row);
  }
  return rows;
}

bool HasField(FbDatabase& db, std::string_view table, std::string_view field) {
  FbTransaction tr(db);
  return FieldExists(tr, table, field);
}

bool HasTrigger(FbDatabase& db, std::string_view trigger) {
  FbTransaction tr(db);
  return TriggerExists(tr, trigger);
}

class SchemaUpgrade : public db_test::PrgDbTest {
 protected:
  // A new database of the base schema (a copy of CreateProjectsDatabase's).
  FbDatabase Fresh(const std::string& name = "fresh.fdb") {
    CopyTemplate(db_test::Template::kBase, name);
    return FbDatabase::Attach(Params(name));
  }

  // A database as an older program left it: the base tables with the old
  // forms of BUILDING.NAME and BUILDING.SHIFR, some tables of the upgrade in
  // their first forms, two older triggers, and rows for every data step.
  FbDatabase OldFixture() {
    FbDatabase db = FbDatabase::Create(Params("old.fdb"));
    FbTransaction tr(db);
    for (const TDdlStatement& s : ProjectsBaseSchema()) {
      if (s.object == "BUILDING") {
        tr.ExecuteImmediate(
            "CREATE TABLE BUILDING (ID TGUID, ID_PARENT TGUIDF, ID_PARENT_ROOT TGUID, B_TYPE INTEGER, "
            "NAME VARCHAR(512), SHIFR VARCHAR(20), STARTDATE DATE, STOPDATE DATE, ID_INVESTOR TGUIDF, "
            "ID_ZAKAZ TGUIDF, ID_PROJECTOR TGUIDF, NAME_ZAKAZ VARCHAR(1024), ADR VARCHAR(1024), "
            "NAME_ADD BLOB SUB_TYPE 1 SEGMENT SIZE 80, ID_CATEGORY_B TGUIDF, ID_STATUS INTEGER, "
            "SUMMABLE SMALLINT, DELETED SMALLINT, CREATE_DATE DATE, CREATE_USERID TGUID, "
            "CREATE_USERNAME USERNMDOM, SUMM_INVEST DOUBLE PRECISION, SUMM_CONTRACT DOUBLE PRECISION, "
            "SUMM_CONTRACT_LABOR DOUBLE PRECISION, SUMM_ACT DOUBLE PRECISION, SUMM_ACT_LABOR DOUBLE "
            "PRECISION, "
            "ID_DIRECTORY TGUIDF, CONSTRAINT PK_BUILDING PRIMARY KEY (ID))");
        tr.ExecuteImmediate("CREATE INDEX BUILDING_IDXDIRECTORY ON BUILDING (ID_DIRECTORY)");
      } else {
        tr.ExecuteImmediate(s.sql);
      }
    }
    for (const char* sql : {
             "CREATE TABLE RESULTAT (ID TGUID, SUMM_VSE_S_NDS DOUBLE PRECISION, SUMM_VSE DOUBLE PRECISION, "
             "SUMM_PR_ZATRAT DOUBLE PRECISION, SUMM_ZP DOUBLE PRECISION, SUMM_ZT_RAB DOUBLE PRECISION, "
             "SUMM_MASH DOUBLE PRECISION, SUMM_ZT_MASH DOUBLE PRECISION, SUMM_MT DOUBLE PRECISION, "
             "SUMM_OB DOUBLE PRECISION, SUMM_NR DOUBLE PRECISION, SUMM_SP DOUBLE PRECISION, "
             "SUMM_DZ DOUBLE PRECISION, SUMM_MASH_Z DOUBLE PRECISION, SUMM_MT_Z DOUBLE PRECISION, "
             "SUMM_OB_Z DOUBLE PRECISION)",
             "ALTER TABLE RESULTAT ADD CONSTRAINT PK_RESULTAT PRIMARY KEY (ID)",
             "CREATE TABLE BUILD_DIRECTORY (ID TGUID, ID_PARENT TGUIDF, ID_PARENT_ROOT TGUID, NAME TNAME, "
             "DELETED SMALLINT, EDIT_DATE DATE NOT NULL, CREATE_DATE DATE NOT NULL, CREATE_USERID TGUID, "
             "CREATE_USERNAME USERNMDOM)",
             "CREATE UNIQUE INDEX BUILD_DIRECTORY_IDX1 ON BUILD_DIRECTORY (ID)",
             "CREATE INDEX BUILD_DIRECTORY_IDX2 ON BUILD_DIRECTORY (ID_PARENT)",
             "CREATE INDEX BUILD_DIRECTORY_IDX3 ON BUILD_DIRECTORY (ID_PARENT_ROOT)",
             "CREATE TABLE LISTOPTIONS (USERID VARCHAR(36) CHARACTER SET NONE NOT NULL, "
             "PROJID VARCHAR(36) CHARACTER SET NONE NOT NULL, TIPID INTEGER, "
             "DANO BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET NONE)",
             "CREATE INDEX LISTOPTIONS_IDX1 ON LISTOPTIONS (USERID)",
             "CREATE INDEX LISTOPTIONS_IDX2 ON LISTOPTIONS (PROJID)",
             "CREATE INDEX LISTOPTIONS_IDX3 ON LISTOPTIONS (TIPID)",
             "CREATE TABLE REESTRFM3 (DOGOVID TGUID, UID TGUID, ID TGUID, MYEAR INTEGER, MMONTH INTEGER, "
             "MSTARTDAY INTEGER, MENDDAY INTEGER, VIPOLN BLOB SUB_TYPE 1 SEGMENT SIZE 80, USERID TGUID, "
             "USERNAME USERNMDOM, EDITDATE DATE NOT NULL)",
             "CREATE INDEX REESTRFM3_IDX1 ON REESTRFM3 (UID)",
             "CREATE INDEX REESTRFM3_IDX4 ON REESTRFM3 (ID)",
             "CREATE INDEX REESTRFM3_IDX2 ON REESTRFM3 (MYEAR, MMONTH, MSTARTDAY, MENDDAY)",
             "CREATE INDEX REESTRFM3_IDX3 ON REESTRFM3 (DOGOVID)",
             "CREATE TABLE SEARCH_BLD (ID_BLD TGUID, ID_DOC TGUIDF, NUMBER CHAR(32), SHIFR CHAR(32), "
             "DELETED INTEGER, BODY BLOB SUB_TYPE 1 SEGMENT SIZE 256)",
             "CREATE INDEX SEARCH_BLD_IDX1 ON SEARCH_BLD (ID_BLD)",
             "CREATE INDEX SEARCH_BLD_IDX2 ON SEARCH_BLD (ID_DOC)",
             "CREATE UNIQUE INDEX SEARCH_BLD_IDX3 ON SEARCH_BLD (ID_BLD, ID_DOC)",
             "CREATE INDEX SEARCH_BLD_IDX4 ON SEARCH_BLD (DELETED)",
             "CREATE INDEX SEARCH_BLD_IDX5 ON SEARCH_BLD (NUMBER)",
             "CREATE INDEX SEARCH_BLD_IDX6 ON SEARCH_BLD (SHIFR)",
             "CREATE TABLE BOQ_PROJ_CLAS_ITEMS (CL_ID TGUID, PR_ID TGUID, IT_ID TGUIDF, FULLCODE CHAR(32), "
             "VOLUME_T VARCHAR(128), VIPOLN_T VARCHAR(128), PRICE DOUBLE PRECISION)",
             "CREATE INDEX BOQ_PROJ_CLAS_ITEMS_IDX10 ON BOQ_PROJ_CLAS_ITEMS (CL_ID)",
             "CREATE INDEX BOQ_PROJ_CLAS_ITEMS_IDX20 ON BOQ_PROJ_CLAS_ITEMS (PR_ID)",
             "CREATE INDEX BOQ_PROJ_CLAS_ITEMS_IDX30 ON BOQ_PROJ_CLAS_ITEMS (FULLCODE)",
             "CREATE TRIGGER BUILDING_UPD FOR BUILDING ACTIVE AFTER UPDATE POSITION 5 AS BEGIN END",
             "CREATE TRIGGER DOGOVOR_UPDN FOR DOGOVOR ACTIVE AFTER UPDATE POSITION 5 AS BEGIN END",
         }) {
      tr.ExecuteImmediate(sql);
    }
    tr.Commit();

    const std::string d = "'2024-03-01 10:00:00'";
    Exec(db, {
                 // Projects numbered in another order than their ids.
                 "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('P1000000-0000-0000-0000-000000000000', 7)",
                 "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('P2000000-0000-0000-0000-000000000000', 3)",
                 "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('P3000000-0000-0000-0000-000000000000', NULL)",
                 "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('P4000000-0000-0000-0000-000000000000', 5)",
             });
    Exec(db,
         {"INSERT INTO DOCUMENTS (SVOI, FLOPT) VALUES (" + Q(kD100) + ", 100)",
          "INSERT INTO DOCUMENTS (SVOI, FLOPT) VALUES (" + Q(kD1) + ", 1)",
          "INSERT INTO BUILD_DIRECTORY VALUES ('0', NULL, '0', 'Мои стройки', 0, " + d + ", " + d +
              ", '', '')",
          "INSERT INTO BUILD_DIRECTORY VALUES (" + Q(kF1) + ", '0', '0', 'Папка', 0, " + d + ", " + d + ", " +
              Q(kU1) + ", 'user1')",
          "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, DELETED, CREATE_USERID, "
          "CREATE_USERNAME, ID_DIRECTORY, ID_STATUS) VALUES (" +
              Q(kR1) + ", '', " + Q(kR1) + ", 1, 'Будова 1', 1, " + Q(kU1) + ", 'user1', " + Q(kF1) + ", 2)",
          "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, DELETED, CREATE_USERID, "
          "CREATE_USERNAME, ID_STATUS) VALUES (" +
              Q(kS1) + ", " + Q(kR1) + ", " + Q(kR1) + ", 2, 'Розділ', 0, " + Q(kU2) + ", 'user2', 6)",
          "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, DELETED, CREATE_USERID, "
          "CREATE_USERNAME, ID_STATUS) VALUES (" +
              Q(kE1) + ", " + Q(kS1) + ", " + Q(kR1) + ", 3, 'Кошторисна документація', 0, " + Q(kU1) +
              ", 'user1', 6)",
          "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, DELETED, CREATE_USERID, "
          "CREATE_USERNAME, ID_DIRECTORY) VALUES (" +
              Q(kR2) + ", '', " + Q(kR2) + ", 1, 'Будова 2', 0, " + Q(kU2) + ", 'user2', NULL)",
          "INSERT INTO DOGOVOR (ID, ID_BUILD_ROOT, ID_BUILDING, D_TYPE, DELETED, CREATE_USERID, "
          "CREATE_USERNAME) "
          "VALUES (" +
              Q(kC1) + ", " + Q(kR1) + ", " + Q(kR1) + ", 1, 0, " + Q(kU2) + ", 'user2')",
          "INSERT INTO BUILD_USERS VALUES (" + Q(kR1) + ", " + Q(kR1) + ")",
          "INSERT INTO BUILD_USERS VALUES (" + Q(kR1) + ", " + Q(kU1) + ")",
          "INSERT INTO BUILD_USERS VALUES (" + Q(kR1) + ", " + Q(kU2) + ")",
          "INSERT INTO BUILD_USERS VALUES (" + Q(kF1) + ", " + Q(kU1) + ")"});
    const std::string reg =
        "INSERT INTO REESTRFM3 (DOGOVID, UID, ID, MYEAR, MMONTH, MSTARTDAY, MENDDAY, USERID, "
        "USERNAME, EDITDATE) VALUES (" +
        Q(kC1) + ", ";
    Exec(db, {reg + "'G1', 'I', 2023, 2, 0, 31, 'u', 'u', " + d + ")",
              reg + "'G2', 'I', 2023, 1, 1, 31, 'u', 'u', " + d + ")",
              reg + "'G3', 'I', 2024, 2, 5, 31, 'u', 'u', " + d + ")",
              reg + "'G4', 'I', 2023, 13, 0, 40, 'u', 'u', " + d + ")",
              reg + "'G5', 'I', 2023, 4, 35, 40, 'u', 'u', " + d + ")",
              "INSERT INTO LISTOPTIONS VALUES ('ALL', 'P1', 2, 'N')",
              "INSERT INTO LISTOPTIONS VALUES ('ALL', 'P1', 2, 'C')",
              "INSERT INTO LISTOPTIONS VALUES ('U1', 'U1', 6, 'layout')",
              "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED) VALUES (" + Q(kR1) + ", NULL, 0)",
              "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED) VALUES (" + Q(kR1) + ", " + Q(kD100) + ", 0)",
              "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED) VALUES (" + Q(kR1) + ", " + Q(kD1) + ", 1)",
              "INSERT INTO BOQ_PROJ_CLAS_ITEMS (CL_ID, PR_ID, PRICE) VALUES ('CL', 'PR', 12.5)"});
    return db;
  }
};

TEST_P(SchemaUpgrade, FreshDatabaseReachesCurrentSchema) {
  FbDatabase db = Fresh();
  const TSchemaReport report = UpgradeProjectsSchema(db, Services());
  for (const auto& s : report.steps) EXPECT_FALSE(s.failed) << s.step << ": " << s.error;

  FbTransaction tr(db);
  for (const char* table :
       {"RESULTAT", "BUILD_DIRECTORY", "BUILD_DOGOVOR_USERFACE", "PROJ_CLASSIFIERS", "PROJ_CLAS_ITEMS",
        "SEARCH_BLD", "OBJCREATOR", "T_OBJ_MARKERS", "BOQ_DOC_CLAS_ITEMS", "BOQ_PROJ_CLAS_ITEMS",
        "PROJ_VIPOL", "T_TEAM_LIST", "T_TEAM_ACT", "CALCTRANSP", "LISTOPTIONS", "REESTRFM3", "DOCSYNC"}) {
    EXPECT_TRUE(RelationExists(tr, table)) << table;
  }
  const auto name = FieldInfo(tr, "BUILDING", "NAME");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->domain, "TNAMEBUILD");
  EXPECT_EQ(name->SqlTypeText(), "VARCHAR(2048)");
  EXPECT_EQ(name->charset_id, 0);  // NONE
  EXPECT_EQ(FieldInfo(tr, "BUILDING", "SHIFR")->char_length, 128);
  EXPECT_EQ(FieldInfo(tr, "BOQ_PROJ_CLAS_ITEMS", "PRICE_T")->SqlTypeText(), "VARCHAR(32)");
  EXPECT_FALSE(FieldExists(tr, "BOQ_PROJ_CLAS_ITEMS", "PRICE"));
  EXPECT_EQ(FieldInfo(tr, "BUILDING", "ID_DIRECTORY")->default_source.value_or(""), "DEFAULT '0'");
  for (const char* index :
       {"LISTOPTIONS_UNQ", "PROJECTS_UNQ", "MDEDIT_IDX1", "DOCSYNC_IDX6", "SEARCH_BLD_IDX7",
        "BUILD_DIRECTORY_IDX_BUILD", "DOGOVOR_IDX_DIRECTORY", "BUILD_USERS_IDX3"}) {
    EXPECT_TRUE(IndexExists(tr, index)) << index;
  }
  for (const char* trigger : {"BUILDING_UPDO", "DOGOVOR_UPDO", "BUILDING_DELETE", "DOCS_DELETE",
                              "DOGOVOR_DELETE", "TRG_BUILDING_DEL_SYNC", "TRG_DOGOVOR_DEL_SYNC"}) {
    EXPECT_TRUE(TriggerExists(tr, trigger)) << trigger;
  }
  tr.Commit();
  EXPECT_EQ(Scalar(db, "SELECT NAME FROM BUILD_DIRECTORY WHERE ID = '0'"), "Мои стройки");
  EXPECT_EQ(Scalar(db,
                   "SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PROJECTS' "
                   "AND RDB$FIELD_NAME = 'UNIQNUM'"),
            "5$5");
}

TEST_P(SchemaUpgrade, SecondConnectChangesNothing) {
  FbDatabase db = OldFixture();
  UpgradeProjectsSchema(db, Services());
  const std::string schema = SchemaSnapshot(db);
  const std::string data = db_test::DataSnapshot(db);
  const TSchemaReport again = UpgradeProjectsSchema(db, Services());
  for (const auto& s : again.steps) ADD_FAILURE() << "the second run changed " << s.step << " " << s.error;
  EXPECT_EQ(SchemaSnapshot(db), schema);
  EXPECT_EQ(db_test::DataSnapshot(db), data);
  // An up-to-date database is judged from one read of the system tables.
  EXPECT_EQ(again.catalog_reads, 1);
}

TEST_P(SchemaUpgrade, OldDatabaseReachesTheFreshSchema) {
  FbDatabase fresh = Fresh();
  UpgradeProjectsSchema(fresh, Services());
  FbDatabase old = OldFixture();
  const TSchemaReport report = UpgradeProjectsSchema(old, Services());
  for (const auto& s : report.steps) EXPECT_FALSE(s.failed) << s.step << ": " << s.error;
  // The older triggers stay, switched off; everything else is as fresh.
  EXPECT_EQ(SchemaSnapshot(old, {"BUILDING_UPD", "DOGOVOR_UPDN"}), SchemaSnapshot(fresh));
  EXPECT_EQ(RowSet(old,
                   "SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS "
                   "WHERE RDB$TRIGGER_NAME IN ('BUILDING_UPD', 'DOGOVOR_UPDN')"),
            (std::set<std::string>{"BUILDING_UPD|1", "DOGOVOR_UPDN|1"}));
}

TEST_P(SchemaUpgrade, OldDataIsCarriedForward) {
  FbDatabase db = OldFixture();
  UpgradeProjectsSchema(db, Services());

  // Projects numbered 1, 2, 3 in the order of their old numbers.
  EXPECT_EQ(RowSet(db, "SELECT SUBSTRING(GUID FROM 1 FOR 2), UNIQNUM FROM PROJECTS"),
            (std::set<std::string>{"P2|1", "P4|2", "P1|3", "P3|4"}));
  EXPECT_EQ(Scalar(db, "SELECT GEN_ID(PROJ_NUMBER, 1) FROM RDB$DATABASE"), "5");
  // Documents in the bin get the time of the upgrade.
  EXPECT_EQ(RowSet(db, "SELECT SUBSTRING(SVOI FROM 34 FOR 3), MDEDIT FROM DOCUMENTS"),
            (std::set<std::string>{"100|2023-03-15 12:00:00", "001|<null>"}));
  // Status 6 of the old program becomes 0; stages start at 0; the folder of
  // a building without one is the root folder.
  EXPECT_EQ(
      RowSet(db,
             "SELECT SUBSTRING(ID FROM 36 FOR 1), ID_STATUS, STADY, STEPS, TRIM(ID_DIRECTORY) FROM BUILDING"),
      (std::set<std::string>{"1|2|0|0|" + kF1, "2|0|0|0|0", "3|0|0|0|0", "4|<null>|0|0|0"}));
  // Every building of type 1 has its folder row below its folder.
  EXPECT_EQ(RowSet(db,
                   "SELECT TRIM(ID), TRIM(ID_PARENT), TRIM(ID_PARENT_ROOT), DELETED, TRIM(ID_BUILDING) "
                   "FROM BUILD_DIRECTORY WHERE ID_BUILDING IS NOT NULL"),
            (std::set<std::string>{kR1 + "|" + kF1 + "|0|1|" + kR1, kR2 + "|0|0|0|" + kR2}));
  EXPECT_EQ(Scalar(db, "SELECT ID_DIRECTORY FROM DOGOVOR"), kR1);
  // The rights migration.
  EXPECT_EQ(RowSet(db, "SELECT TRIM(ID_BUILD), TRIM(ID_USER), TRIM(BRIGHTS) FROM BUILD_USERS"),
            (std::set<std::string>{
                "0|0|012",  //
                kF1 + "|" + kF1 + "|012",
                kF1 + "|" + kU1 + "|RWSP",  //
                kR1 + "|" + kR1 + "|012",
                kR1 + "|" + kU1 + "|RWSP",
                kR1 + "|" + kU2 + "|RWS",  //
                kS1 + "|" + kS1 + "|012",
                kS1 + "|" + kR1 + "|RWS",
                kS1 + "|" + kU1 + "|RWS",   //
                kS1 + "|" + kU2 + "|RWSP",  //
                kE1 + "|" + kE1 + "|012",
                kE1 + "|" + kR1 + "|RWS",
                kE1 + "|" + kU1 + "|RWSP",  //
                kE1 + "|" + kU2 + "|RWS",   //
                kC1 + "|" + kC1 + "|012",
                kC1 + "|" + kR1 + "|RWS",
                kC1 + "|" + kU1 + "|RWS",   //
                kC1 + "|" + kU2 + "|RWSP",  //
                kR2 + "|" + kR2 + "|012",
            }));
  // Search marks follow their objects and documents.
  EXPECT_EQ(
      RowSet(db,
             "SELECT COALESCE(SUBSTRING(ID_DOC FROM 34 FOR 3), '-'), DELETED, '[' || ID_DOG || ']' "
             "FROM SEARCH_BLD"),
      (std::set<std::string>{"-|1|[" + std::string(36, ' ') + "]", "100|1|[" + std::string(36, ' ') + "]",
                             "001|0|[" + std::string(36, ' ') + "]"}));
  // One list option per key, the last one stored.
  EXPECT_EQ(RowSet(db, "SELECT USERID, PROJID, TIPID, DANO FROM LISTOPTIONS"),
            (std::set<std::string>{"ALL|P1|2|C", "U1|U1|6|layout"}));
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM BOQ_PROJ_CLAS_ITEMS WHERE PRICE_T IS NULL"), "1");
  // The register's days fit their months.
  EXPECT_EQ(RowSet(db, "SELECT TRIM(UID), MSTARTDAY, MENDDAY FROM REESTRFM3"),
            (std::set<std::string>{"G1|1|28", "G2|1|31", "G3|5|29", "G4|0|40", "G5|30|30"}));
}

TEST_P(SchemaUpgrade, NumbersProjectsOnlyOnce) {
  FbDatabase db = Fresh();
  Exec(db, {"INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('B', 40)",
            "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('A', 40)",
            "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('C', 2)"});
  const TSchemaReport first = UpgradeProjectsSchema(db, Services());
  EXPECT_TRUE(first.Find(schema_step::kProjectNumbers));
  // Equal old numbers are ordered by id.
  EXPECT_EQ(RowSet(db, "SELECT TRIM(GUID), UNIQNUM FROM PROJECTS"),
            (std::set<std::string>{"C|1", "A|2", "B|3"}));
  // A project added later takes the next number; later connects do not renumber.
  Exec(db, {"INSERT INTO PROJECTS (GUID, UNIQNUM) SELECT 'D', GEN_ID(PROJ_NUMBER, 1) FROM RDB$DATABASE"});
  const TSchemaReport second = UpgradeProjectsSchema(db, Services());
  EXPECT_FALSE(second.Find(schema_step::kProjectNumbers));
  EXPECT_EQ(RowSet(db, "SELECT TRIM(GUID), UNIQNUM FROM PROJECTS"),
            (std::set<std::string>{"C|1", "A|2", "B|3", "D|4"}));
}

// An older program numbered new projects as the largest number plus one
// beside the sequence, so two projects could share a number and the
// sequence could lag behind. The upgrade gives the later ones of each group
// (in number and id order) numbers of the sequence, moved beyond the
// largest first, and then guards the numbers with a unique key.
TEST_P(SchemaUpgrade, DuplicateProjectNumbersAreRenumberedAndKeyed) {
  FbDatabase db = Fresh();
  Exec(db,
       {"COMMENT ON COLUMN PROJECTS.UNIQNUM IS '5$5'", "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('B', 4)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('A', 4)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('E', 2)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('C', 2)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('F', 4)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('D', NULL)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('G', NULL)",
        "ALTER SEQUENCE PROJ_NUMBER RESTART WITH 1"});
  const TSchemaReport first = UpgradeProjectsSchema(db, Services());
  EXPECT_FALSE(first.Find(schema_step::kProjectNumbers));
  const TSchemaStepReport* key = first.Find(schema_step::kProjectNumberKey);
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->failed) << key->error;
  EXPECT_EQ(RowSet(db, "SELECT TRIM(GUID), UNIQNUM FROM PROJECTS"),
            (std::set<std::string>{"C|2", "E|5", "A|4", "B|6", "F|7", "D|<null>", "G|<null>"}));
  EXPECT_EQ(
      Scalar(
          db,
          "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'PROJECTS_UNQ' AND RDB$UNIQUE_FLAG = 1"),
      "1");
  // The next project takes a number of its own, and no two can share one.
  EXPECT_EQ(Scalar(db, "SELECT GEN_ID(PROJ_NUMBER, 1) FROM RDB$DATABASE"), "8");
  try {
    Exec(db, {"INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('H', 8)",
              "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('I', 8)"});
    ADD_FAILURE() << "a second project took number 8";
  } catch (const EFbError& e) {
    EXPECT_TRUE(e.HasGdsCode(fb_gds::kNoDuplicates)) << e.what();
  }
  const TSchemaReport second = UpgradeProjectsSchema(db, Services());
  EXPECT_FALSE(second.Find(schema_step::kProjectNumberKey));

  // A database whose numbers are distinct keeps them; a lagging sequence
  // is still moved beyond them.
  FbDatabase distinct = Fresh("distinct.fdb");
  Exec(distinct,
       {"COMMENT ON COLUMN PROJECTS.UNIQNUM IS '5$5'", "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('A', 3)",
        "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('B', 9)"});
  UpgradeProjectsSchema(distinct, Services());
  EXPECT_EQ(RowSet(distinct, "SELECT TRIM(GUID), UNIQNUM FROM PROJECTS"),
            (std::set<std::string>{"A|3", "B|9"}));
  EXPECT_EQ(Scalar(distinct, "SELECT GEN_ID(PROJ_NUMBER, 1) FROM RDB$DATABASE"), "10");
}

TEST_P(SchemaUpgrade, LengthensAUserDomainOfTheCode) {
  FbDatabase db = FbDatabase::Create(Params());
  FbTransaction tr(db);
  tr.ExecuteImmediate("CREATE DOMAIN TSHIFR AS CHAR(20) CHARACTER SET NONE");
  for (const TDdlStatement& s : ProjectsBaseSchema()) {
    if (s.object == "BUILDING") {
      tr.ExecuteImmediate(
          "CREATE TABLE BUILDING (ID TGUID, ID_PARENT TGUIDF, ID_PARENT_ROOT TGUID, B_TYPE INTEGER, NAME "
          "TNAME, "
          "SHIFR TSHIFR, DELETED SMALLINT, ID_STATUS INTEGER, CREATE_USERID TGUID, CREATE_USERNAME "
          "USERNMDOM, "
          "CONSTRAINT PK_BUILDING PRIMARY KEY (ID))");
    } else if (!s.object.starts_with("BUILDING_IDX")) {
      tr.ExecuteImmediate(s.sql);
    }
  }
  tr.Commit();
  const TSchemaReport report = UpgradeProjectsSchema(db, Services());
  const TSchemaStepReport* step = report.Find(schema_step::kShifrLength);
  ASSERT_TRUE(step);
  EXPECT_FALSE(step->failed) << step->error;
  FbTransaction rd(db);
  const auto shifr = FieldInfo(rd, "BUILDING", "SHIFR");
  EXPECT_EQ(shifr->domain, "TSHIFR");
  EXPECT_EQ(shifr->SqlTypeText(), "CHAR(128)");
  EXPECT_EQ(shifr->charset_id, 0);
}

TEST_P(SchemaUpgrade, RegisterDaysFitTheirMonth) {
  FbDatabase db = Fresh();
  UpgradeProjectsSchema(db, Services());
  struct Case {
    int year, month, start, end;
    int want_start, want_end;
  };
  const Case cases[] = {
      {2023, 2, 0, 31, 1, 28},  // February of a common year
      {2024, 2, 0, 31, 1, 29},  // and of a leap year
      {2023, 1, 1, 31, 1, 31},  // a month of 31 days is read and left as it is
      {2023, 4, 31, 31, 30, 30}, {2023, 6, -3, 15, 1, 15},
      {2023, 13, 0, 40, 0, 40},  // no real month: left alone
      {0, 5, 0, 40, 0, 40},
  };
  int n = 0;
  for (const Case& c : cases) {
    Exec(db, {"INSERT INTO REESTRFM3 (DOGOVID, UID, ID, MYEAR, MMONTH, MSTARTDAY, MENDDAY, USERID, USERNAME, "
              "EDITDATE) VALUES ('C', 'U" +
              std::to_string(n++) + "', 'I', " + std::to_string(c.year) + ", " + std::to_string(c.month) +
              ", " + std::to_string(c.start) + ", " + std::to_string(c.end) + ", 'u', 'u', '2024-01-01')"});
  }
  TSchemaReport report;
  RunAfterConnectSteps(db, Services(), report);
  n = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Scalar(db, "SELECT MSTARTDAY || '/' || MENDDAY FROM REESTRFM3 WHERE UID = 'U" +
                             std::to_string(n++) + "'"),
              std::to_string(c.want_start) + "/" + std::to_string(c.want_end))
        << c.year << "-" << c.month;
  }
}

TEST_P(SchemaUpgrade, BuildingFoldersFollowTheirBuildings) {
  FbDatabase db = Fresh();
  UpgradeProjectsSchema(db, Services());
  Exec(db,
       {"INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, DELETED, EDIT_DATE, CREATE_DATE, "
        "CREATE_USERID, CREATE_USERNAME) VALUES (" +
            Q(kF1) + ", '0', '0', 'A', 0, 'NOW', 'NOW', '', '')",
        "INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, DELETED, EDIT_DATE, CREATE_DATE, "
        "CREATE_USERID, CREATE_USERNAME) VALUES (" +
            Q(kF2) + ", '0', '0', 'B', 0, 'NOW', 'NOW', '', '')",
        "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, DELETED, CREATE_USERID, "
        "CREATE_USERNAME, "
        "ID_DIRECTORY) VALUES (" +
            Q(kR1) + ", '', " + Q(kR1) + ", 1, 0, " + Q(kU1) + ", 'user1', " + Q(kF1) + ")"});
  // A building without its folder row gets one on the next connect.
  UpgradeProjectsSchema(db, Services());
  const std::string folder =
      "SELECT TRIM(ID_PARENT) || '|' || TRIM(ID_BUILDING) || '|' || TRIM(CREATE_USERID) "
      "FROM BUILD_DIRECTORY WHERE ID = " +
      Q(kR1);
  EXPECT_EQ(Scalar(db, folder), kF1 + "|" + kR1 + "|" + kU1);
  // A building moved to another folder takes its folder row along.
  Exec(db, {"UPDATE BUILDING SET ID_DIRECTORY = " + Q(kF2) + " WHERE ID = " + Q(kR1)});
  const TSchemaReport report = UpgradeProjectsSchema(db, Services());
  EXPECT_TRUE(report.Find(schema_step::kFolderParents));
  EXPECT_EQ(Scalar(db, folder), kF2 + "|" + kR1 + "|" + kU1);
}

TEST_P(SchemaUpgrade, TriggersKeepSearchAndSyncRowsInStep) {
  FbDatabase db = Fresh();
  UpgradeProjectsSchema(db, Services());
  Exec(db, {"INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, DELETED, CREATE_USERID, "
            "CREATE_USERNAME) "
            "VALUES (" +
                Q(kR1) + ", '', " + Q(kR1) + ", 3, 0, '', '')",
            "INSERT INTO DOGOVOR (ID, DELETED, CREATE_USERID, CREATE_USERNAME) VALUES (" + Q(kC1) +
                ", 0, '', '')",
            "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED, ID_DOG) VALUES (" + Q(kR1) + ", '', 0, '')",
            "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED, ID_DOG) VALUES (" + Q(kR1) + ", " + Q(kD1) +
                ", 0, '')",
            "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED, ID_DOG) VALUES (" + Q(kC1) + ", '', 0, " +
                Q(kC1) + ")",
            "INSERT INTO DOCSYNC VALUES (" + Q(kR1) + ", 'W', 'B', 'G', 'NOW')",
            "INSERT INTO DOCSYNC VALUES (" + Q(kC1) + ", 'W', 'B', 'G', 'NOW')"});
  Exec(db, {"UPDATE BUILDING SET DELETED = 1", "UPDATE DOGOVOR SET DELETED = 1"});
  EXPECT_EQ(RowSet(db, "SELECT TRIM(ID_BLD), COALESCE(TRIM(ID_DOC), ''), DELETED FROM SEARCH_BLD"),
            (std::set<std::string>{kR1 + "||1", kR1 + "|" + kD1 + "|0", kC1 + "||1"}));
  Exec(db, {"DELETE FROM BUILDING", "DELETE FROM DOGOVOR"});
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM SEARCH_BLD"), "0");
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM DOCSYNC"), "0");
}

TEST_P(SchemaUpgrade, FailedStepLeavesNothingAndRunsAgain) {
  FbDatabase db = Fresh();
  // Documents that cannot be updated: the step adds its columns, fails on
  // the update, and must take the columns away again.
  Exec(db, {"CREATE EXCEPTION E_LOCKED 'документи заблоковано'",
            "CREATE TRIGGER DOCS_LOCK FOR DOCUMENTS BEFORE UPDATE AS BEGIN EXCEPTION E_LOCKED; END",
            "INSERT INTO DOCUMENTS (SVOI, FLOPT) VALUES ('X', 100)"});
  const TSchemaReport report = UpgradeProjectsSchema(db, Services());
  const TSchemaStepReport* step = report.Find("DOCUMENTS.USERNAME");
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->failed);
  EXPECT_NE(step->error.find("документи заблоковано"), std::string::npos) << step->error;
  EXPECT_FALSE(HasField(db, "DOCUMENTS", "USERNAME"));
  EXPECT_FALSE(HasField(db, "DOCUMENTS", "MDEDIT"));
  // The steps after it ran.
  EXPECT_TRUE(HasTrigger(db, "BUILDING_UPDO"));
  EXPECT_TRUE(HasField(db, "REESTRFM3", "PODPISI"));

  Exec(db, {"DROP TRIGGER DOCS_LOCK"});
  const TSchemaReport again = UpgradeProjectsSchema(db, Services());
  EXPECT_FALSE(again.Failed());
  EXPECT_EQ(Scalar(db, "SELECT MDEDIT FROM DOCUMENTS"), "2023-03-15 12:00:00");
}

TEST_P(SchemaUpgrade, FailedRightsMigrationIsShownAndHoldsTheChainOpen) {
  FbDatabase db = Fresh();
  Exec(db, {"INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, DELETED, CREATE_USERID, "
            "CREATE_USERNAME) "
            "VALUES (" +
                Q(kR1) + ", '', " + Q(kR1) + ", 1, 0, " + Q(kU1) + ", 'user1')",
            "INSERT INTO BUILD_USERS VALUES (" + Q(kR1) + ", " + Q(kU1) + ")",
            "CREATE EXCEPTION E_RIGHTS 'права заблоковано'",
            "CREATE TRIGGER RIGHTS_LOCK FOR BUILD_USERS BEFORE INSERT AS BEGIN EXCEPTION E_RIGHTS; END"});
  const TSchemaReport report = UpgradeProjectsSchema(db, Services());
  const TSchemaStepReport* step = report.Find(schema_step::kRightsMigration);
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->failed);
  // The one message of the upgrade: the error, in a plain message box.
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("права заблоковано"), std::string::npos) << rec.messages[0].text;
  EXPECT_EQ(rec.messages[0].caption, "OrvenUA8 test");
  EXPECT_EQ(rec.messages[0].flags, 0);
  EXPECT_FALSE(HasField(db, "BUILD_USERS", "BRIGHTS"));
  // The rest of the chain ran, but its mark waits for the failed step.
  EXPECT_TRUE(HasField(db, "BUILDING", "STEPS"));
  EXPECT_TRUE(HasTrigger(db, "DOGOVOR_UPDO"));
  EXPECT_FALSE(HasTrigger(db, "BUILDING_UPDO"));

  Exec(db, {"DROP TRIGGER RIGHTS_LOCK"});
  const TSchemaReport again = UpgradeProjectsSchema(db, Services());
  EXPECT_FALSE(again.Failed());
  EXPECT_TRUE(HasTrigger(db, "BUILDING_UPDO"));
  EXPECT_EQ(RowSet(db, "SELECT TRIM(ID_USER), TRIM(BRIGHTS) FROM BUILD_USERS WHERE ID_BUILD = " + Q(kR1)),
            (std::set<std::string>{kR1 + "|012", kU1 + "|RWSP"}));
}

TEST_P(SchemaUpgrade, BaseSchemaIsCreatedWhole) {
  FbDatabase db = Fresh();
  FbTransaction tr(db);
  for (const TDdlStatement& s : ProjectsBaseSchema()) {
    const bool found = RelationExists(tr, s.object) || IndexExists(tr, s.object) ||
                       DomainExists(tr, s.object) || GeneratorExists(tr, s.object);
    EXPECT_TRUE(found) << s.object;
  }
  // Tables written by id or by an upsert carry a key.
  for (const char* key :
       {"PK_PROJECTS", "PK_DOCUMENTS", "PK_BUILDING", "PK_DOGOVOR", "PK_BUILD_USERS", "PK_OPTIONS2"}) {
    EXPECT_TRUE(IndexExists(tr, key)) << key;
  }
}

// Databases made before the user options and the synchronisation links had
// keys get them, keeping one row per key, so the upserts of two
// workstations cannot add duplicates.
TEST_P(SchemaUpgrade, KeylessOptionsAndSyncLinksGetTheirKeys) {
  FbDatabase db = Fresh();
  UpgradeProjectsSchema(db, Services());
  Exec(db, {"ALTER TABLE OPTIONS2 DROP CONSTRAINT PK_OPTIONS2", "DROP INDEX DOCSYNC_IDX6"});
  Exec(db, {"INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI) VALUES ('U', 7, 1)",
            "INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI) VALUES ('U', 7, 2)",
            "INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI) VALUES ('V', 7, 3)",
            "INSERT INTO DOCSYNC VALUES ('D1', 'W1', 'B1', 'G1', '2024-01-01')",
            "INSERT INTO DOCSYNC VALUES ('D1', 'W1', 'B2', 'G2', '2024-01-02')"});

  const TSchemaReport report = UpgradeProjectsSchema(db, Services());
  for (const auto& s : report.steps) EXPECT_FALSE(s.failed) << s.step << ": " << s.error;

  EXPECT_EQ(RowSet(db, "SELECT TRIM(USERNAME), COED, VALUEI FROM OPTIONS2"),
            (std::set<std::string>{"U|7|2", "V|7|3"}));
  EXPECT_EQ(RowSet(db, "SELECT TRIM(ID_DOC), TRIM(ID_BUILD) FROM DOCSYNC"), (std::set<std::string>{"D1|B2"}));
  {
    FbTransaction tr(db);
    EXPECT_TRUE(IndexExists(tr, "OPTIONS2_UNQ"));
    EXPECT_TRUE(IndexExists(tr, "DOCSYNC_IDX6"));
  }
  EXPECT_THROW(Exec(db, {"INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI) VALUES ('U', 7, 9)"}), EFbError);

  // A database that has its keys is left alone.
  const std::string before = SchemaSnapshot(db);
  UpgradeProjectsSchema(db, Services());
  EXPECT_EQ(SchemaSnapshot(db), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, SchemaUpgrade, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
