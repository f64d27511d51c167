#include "normbase/upgrade/norm_base_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "normbase/schema/norm_base_schema.h"
#include "normbase/upgrade/valid_norms.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;
using db_test::SchemaSnapshot;

// --- the valid-norms statements -------------------------------------------

struct ScriptCase {
  const char* name;
  std::string text;  // UTF-8, sent as windows-1251
  TValidNormsLayout layout;
  std::vector<TValidNormRow> rows;
  const char* error = nullptr;  // part of the message when refused
};

std::string CaseName(const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; }
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ValidNormsScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ValidNormsScriptTest, ParsesOnlyRowsOfTheList) {
  const ScriptCase& c = GetParam();
  const std::string bytes = Utf8ToCp1251(c.text);
  if (c.error != nullptr) {
    try {
      ParseValidNormsScript(bytes, c.layout);
      FAIL() << "accepted";
    } catch (const EInvalid& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    return;
  }
  EXPECT_EQ(ParseValidNormsScript(bytes, c.layout), c.rows);
}

const auto kJoined = TValidNormsLayout::kJoinedLines;
const auto kLines = TValidNormsLayout::kLinePerStatement;

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidNormsScriptTest,
    ::testing::Values(
        ScriptCase{"FullRow",
                   "INSERT INTO VALRASC (OBOSNOV, POSULANNYA, POSULUA, IDBASE) VALUES ('1-1-1', 'Приказ 1', "
                   "'Наказ 1', '801000');",
                   kJoined,
                   {{"1-1-1", "Приказ 1", "Наказ 1", "801000"}}},
        ScriptCase{
            "SplitOverLinesJoinsWithNothing",
            "insert into valrasc values ('12',\n'a b',\r\n'c');\nINSERT INTO VALRASC VALUES ('13', 'x'\n, "
            "'y', NULL);",
            kJoined,
            {{"12", "a b", "c", ""}, {"13", "x", "y", ""}}},
        ScriptCase{"ColumnsInAnyOrderAndQuotes",
                   "INSERT INTO VALRASC (POSULUA, OBOSNOV) VALUES ('О''Ніл', '5')",
                   kLines,
                   {{"5", "", "О'Ніл", ""}}},
        ScriptCase{"SemicolonInsideText",
                   "INSERT INTO VALRASC VALUES ('7', 'a;b', 'c');",
                   kJoined,
                   {{"7", "a;b", "c", ""}}},
        ScriptCase{"OtherStatement", "DELETE FROM REGION;", kJoined, {}, "оператор 1"},
        ScriptCase{"SecondStatementOfALine",
                   "INSERT INTO VALRASC VALUES ('1', 'a', 'b'); DROP TABLE REGION",
                   kLines,
                   {},
                   "оператор 1"},
        ScriptCase{"OtherTable",
                   "INSERT INTO VALRASC VALUES ('1', 'a', 'b');\nINSERT INTO REGION VALUES (1);",
                   kJoined,
                   {},
                   "оператор 2"},
        ScriptCase{"Expression", "INSERT INTO VALRASC VALUES ('1', 'a' || 'b', 'c')", kLines, {}, "VALRASC"},
        ScriptCase{
            "SubSelect", "INSERT INTO VALRASC SELECT NAME, NAME, NAME FROM REGION", kLines, {}, "VALRASC"},
        ScriptCase{
            "UnknownColumn", "INSERT INTO VALRASC (OBOSNOV, RCODE) VALUES ('1', '2')", kLines, {}, "VALRASC"},
        ScriptCase{"Unterminated", "INSERT INTO VALRASC VALUES ('1', 'a", kLines, {}, "VALRASC"},
        ScriptCase{
            "TooLong", "INSERT INTO VALRASC VALUES ('1', 'a', 'b', '123456789')", kLines, {}, "IDBASE"}),
    CaseName);

// --- the upgrades on real bases ---------------------------------------------

class NormBaseUpgradeTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    folder_ = std::filesystem::path(FilePath("program"));
    std::filesystem::create_directories(folder_ / "Upgrades");
    hooks_.program_folder = folder_;
  }

  void WriteValidNorms(const std::string& utf8) {
    std::ofstream(ValidNormsFile(folder_), std::ios::binary) << Utf8ToCp1251(utf8);
  }

  static std::string ColumnType(FbDatabase& db, std::string_view table, std::string_view column) {
    FbTransaction tr(db);
    const auto info = FieldInfo(tr, table, column);
    return info ? info->SqlTypeText() : "missing";
  }

  std::filesystem::path folder_;
  TNormUpgradeHooks hooks_;
};

// An older base differs from a new one in the forms the upgrades mend; after
// the upgrade both hold one schema, and a second upgrade changes nothing.
TEST_P(NormBaseUpgradeTest, NewAndOlderBasesReachOneSchema) {
  const std::int32_t catalogs[] = {450};
  struct KindCase {
    int kind;
    std::vector<std::string_view> older;
  };
  const KindCase cases[] = {
      {1, {}},
      {17,
       {"CREATE TABLE VALRASC (OBOSNOV TOBOSNOV NOT NULL, POSULANNYA VARCHAR(256), CONSTRAINT PK_VALRASC "
        "PRIMARY "
        "KEY (OBOSNOV))"}},
      {30,
       {"DROP TABLE PRICE", "CREATE TABLE PRICE (OBOSNOV VARCHAR(38), REGION SMALLINT, RPRICE VARCHAR(1024))",
        "DROP TABLE LISTKOEF", "CREATE TABLE LISTKOEF (ID INTEGER NOT NULL, NAME VARCHAR(20))",
        "DROP TABLE TER",
        "CREATE TABLE TER (OBOSNOV VARCHAR(38), REGION SMALLINT, RESURS BLOB SUB_TYPE 0 SEGMENT SIZE 4096)",
        "DROP TABLE B0450",
        "CREATE TABLE B0450 (ID INTEGER NOT NULL, PARENT INTEGER, DEFINITION INTEGER, NAME VARCHAR(200))"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string tag = std::to_string(c.kind);
    FbDatabase fresh = CreateNormBaseDatabase(Params("new" + tag + ".fdb"), c.kind, catalogs);
    FbDatabase older = CreateOlderNormBaseDatabase(Params("old" + tag + ".fdb"), c.kind, catalogs);
    for (auto sql : c.older) db_test::Exec(older, {sql});
    if (c.kind == 30) {
      db_test::Exec(older, {"INSERT INTO B0450 (ID, PARENT, NAME) VALUES (57, 0, 'Глава первая')",
                            "INSERT INTO B0450 (ID, PARENT, NAME) VALUES (3, 57, 'Раздел')",
                            "ALTER SEQUENCE GEN_B0450 RESTART WITH 10"});
      for (FbDatabase* db : {&fresh, &older})
        db_test::Exec(*db, {"INSERT INTO PRICECATALOG (ID, NAME) VALUES (45000000, 'Мой')"});
    }
    const TNormUpgradeReport fresh_report = UpgradeNormBase(fresh, c.kind, hooks_);
    const TNormUpgradeReport older_report = UpgradeNormBase(older, c.kind, hooks_);
    EXPECT_FALSE(fresh_report.Failed())
        << fresh_report.FirstFailure()->step << fresh_report.FirstFailure()->error;
    ASSERT_FALSE(older_report.Failed())
        << older_report.FirstFailure()->step << older_report.FirstFailure()->error;
    EXPECT_TRUE(older_report.Changed());
    const std::string schema = SchemaSnapshot(fresh);
    EXPECT_EQ(SchemaSnapshot(older), schema);
    EXPECT_FALSE(UpgradeNormBase(older, c.kind, hooks_).Changed());
    EXPECT_EQ(SchemaSnapshot(older), schema);
    if (c.kind == 30) {
      // Column types changed by DDL, not by writes to the system tables.
      EXPECT_EQ(ColumnType(older, "PRICE", "REGION"), "INTEGER");
      EXPECT_EQ(ColumnType(older, "TER", "REGION"), "INTEGER");
      EXPECT_EQ(ColumnType(older, "LISTKOEF", "NAME"), "VARCHAR(128)");
      EXPECT_EQ(ColumnType(older, "B0450", "NAME"), "BLOB SUB_TYPE 1");
      EXPECT_EQ(Scalar(older, "SELECT NAME FROM B0450 WHERE ID = 57"), "Глава первая");
      EXPECT_EQ(Scalar(older, "SELECT GEN_ID(GEN_B0450, 0) FROM RDB$DATABASE"), "57");
      EXPECT_EQ(Scalar(older, "SELECT CHAR_LENGTH(TRIM(IDUID)) FROM PRICECATALOG"), "36");
      EXPECT_EQ(Scalar(older, "SELECT NAME FROM LISTBOOK WHERE TPBOOK = 40"), "Стандартные фрагменты");
    }
  }
}

TEST_P(NormBaseUpgradeTest, RegionNamesAndTariffNotesTakeTheirUkrainianTexts) {
  FbDatabase db = CreateOlderNormBaseDatabase(Params("region.fdb"), 17);
  db_test::Exec(db, {"INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900007, 7, 'Госстрой 2008')",
                     "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900011, 11, 'Свой')",
                     "INSERT INTO TARIFTR (FCODE, COMMENT) VALUES (14, 'на 01.01.2014')",
                     "INSERT INTO TARIFTR (FCODE, COMMENT) VALUES (99, 'свой')"});
  ASSERT_FALSE(UpgradeRegionBase(db, hooks_).Failed());
  EXPECT_EQ(Scalar(db, "SELECT NAMEUA FROM REGION WHERE RCODE = 89900007"), "Держбуд 2008");
  EXPECT_EQ(Scalar(db, "SELECT NAMEUA FROM REGION WHERE RCODE = 89900011"), "Свой");
  EXPECT_EQ(Scalar(db, "SELECT COMMENTUA FROM TARIFTR WHERE FCODE = 14"),
            "на 01.01.2014 р. (Вип. №2, лютий 2014 р.)");
  EXPECT_EQ(Scalar(db, "SELECT COMMENTUA FROM TARIFTR WHERE FCODE = 99"), "свой");
  EXPECT_EQ(Scalar(db, "SELECT GEN_ID(GENCODEREGION, 0) FROM RDB$DATABASE"), "10000000");

  // The same text with blanks around stays; any other is rewritten.
  db_test::Exec(
      db, {"UPDATE REGION SET NAMEUA = '  Держбуд 2008 ', RGFON = 0, RGFOR = 5 WHERE RCODE = 89900007"});
  EXPECT_FALSE(UpgradeRegionBase(db, hooks_).Find("REGION Ukrainian names"));
  EXPECT_EQ(Scalar(db, "SELECT RGFON FROM REGION WHERE RCODE = 89900007"), "<null>");
  EXPECT_EQ(Scalar(db, "SELECT RGFOR FROM REGION WHERE RCODE = 89900007"), "5");
  db_test::Exec(db, {"UPDATE REGION SET NAMEUA = 'Інше' WHERE RCODE = 89900007"});
  EXPECT_TRUE(UpgradeRegionBase(db, hooks_).Find("REGION Ukrainian names"));
  EXPECT_EQ(Scalar(db, "SELECT NAMEUA FROM REGION WHERE RCODE = 89900007"), "Держбуд 2008");
}

// The list file holds statements; only rows of the list are taken from it,
// bound as parameters, all in one transaction.
TEST_P(NormBaseUpgradeTest, ValidNormsFileRefillsTheListOnce) {
  struct FileCase {
    const char* name;
    std::string text;
    bool loads;
  };
  const FileCase cases[] = {
      {"rows",
       "INSERT INTO VALRASC (OBOSNOV, POSULANNYA, POSULUA, IDBASE) VALUES ('1-1-1', 'Приказ',\n 'Наказ', "
       "'801000');\nINSERT INTO VALRASC VALUES ('12', 'a', 'b', NULL);\n",
       true},
      {"smuggled statement", "INSERT INTO VALRASC VALUES ('1-1-1', 'a', 'b');\nDELETE FROM REGION;\n", false},
      {"quote breaking out", "INSERT INTO VALRASC VALUES ('1', 'a', 'b'); DROP TABLE REGION; --', 'c');",
       false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("region_") + (c.loads ? "ok" : std::to_string(&c - cases)) + ".fdb";
    FbDatabase db = CreateOlderNormBaseDatabase(Params(file), 17);
    db_test::Exec(db, {"CREATE TABLE VALRASC (OBOSNOV TOBOSNOV NOT NULL, POSULANNYA VARCHAR(256), POSULUA "
                       "VARCHAR(256), CONSTRAINT PK_VALRASC PRIMARY KEY (OBOSNOV))"});
    db_test::Exec(db, {"INSERT INTO VALRASC (OBOSNOV, POSULANNYA, POSULUA) VALUES ('old', 'o', 'o')",
                       "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900011, 11, 'Свой')"});
    WriteValidNorms(c.text);
    const TNormUpgradeReport report = UpgradeRegionBase(db, hooks_);
    const TNormUpgradeStep* load = report.Find("VALRASC list");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->failed, !c.loads) << load->error;
    EXPECT_EQ(std::filesystem::exists(ValidNormsFile(folder_)), !c.loads);
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM REGION"), "1");
    if (c.loads) {
      EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VALRASC"), "2");
      EXPECT_EQ(Scalar(db, "SELECT POSULUA FROM VALRASC WHERE OBOSNOV = '1-1-1'"), "Наказ");
      EXPECT_EQ(Scalar(db, "SELECT TRIM(IDBASE) FROM VALRASC WHERE OBOSNOV = '1-1-1'"), "801000");
    } else {
      EXPECT_NE(load->error.find("VALRASC"), std::string::npos) << load->error;
      EXPECT_EQ(Scalar(db, "SELECT OBOSNOV FROM VALRASC"), "old");
    }
    // The list is loaded by the upgrade that adds IDBASE only.
    WriteValidNorms("INSERT INTO VALRASC VALUES ('99', 'a', 'b');");
    EXPECT_EQ(UpgradeRegionBase(db, hooks_).Find("VALRASC list"), nullptr);
    std::filesystem::remove(ValidNormsFile(folder_));
  }
}

TEST_P(NormBaseUpgradeTest, UpdatePackageAddsRowsOrNothing) {
  FbDatabase db = CreateNormBaseDatabase(Params("region.fdb"), 17);
  ApplyValidNormsScript(db, Utf8ToCp1251("INSERT INTO VALRASC VALUES ('1', 'а', 'б', '801000')\n\n"
                                         "INSERT INTO VALRASC (OBOSNOV, POSULUA) VALUES ('2', 'в');\n"));
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VALRASC"), "2");
  EXPECT_THROW(ApplyValidNormsScript(db, "INSERT INTO VALRASC VALUES ('3', 'a', 'b')\nDELETE FROM VALRASC\n"),
               EInvalid);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VALRASC"), "2");
}

TEST_P(NormBaseUpgradeTest, UserSearchRowsAreRebuiltUntilTheirVersionIsCurrent) {
  const std::int32_t catalogs[] = {450, 451};
  FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30, catalogs);
  db_test::Exec(db, {"INSERT INTO PRICECATALOG (ID, NAME) VALUES (45100000, 'Б')",
                     "INSERT INTO PRICECATALOG (ID, NAME) VALUES (45000000, 'А')"});
  std::vector<std::int32_t> rebuilt;
  bool fail = true;
  hooks_.reindex_catalog = [&](FbDatabase&, std::int32_t id) {
    rebuilt.push_back(id);
    if (fail) throw EInvalid("broken");
  };
  // A rebuild that fails leaves the version unset: it starts over.
  const TNormUpgradeReport failed = UpgradeUserCatalogBase(db, hooks_);
  ASSERT_NE(failed.Find("search rows"), nullptr);
  EXPECT_TRUE(failed.Find("search rows")->failed);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM OPTIONS WHERE CODE = 100000"), "0");
  fail = false;
  rebuilt.clear();
  EXPECT_FALSE(UpgradeUserCatalogBase(db, hooks_).Failed());
  EXPECT_EQ(rebuilt, (std::vector<std::int32_t>{45000000, 45100000}));
  rebuilt.clear();
  EXPECT_FALSE(UpgradeUserCatalogBase(db, hooks_).Changed());
  EXPECT_TRUE(rebuilt.empty());

  hooks_.ensure_user_search_base = [](FbDatabase&) { return kSearchBaseBusy; };
  try {
    UpgradeUserCatalogBase(db, hooks_);
    FAIL() << "went on while another workstation builds the search base";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("Триває формування бази пошуку"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, NormBaseUpgradeTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
