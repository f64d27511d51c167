#include "service/database_registry.h"

#include <gtest/gtest.h>

#include "service/tests/maintenance/maintenance_test_support.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

using svc_test::Exec;
using svc_test::Rows;
using svc_test::Scalar;

class Registry : public svc_test::ServiceDbTest {
 protected:
  void SetUp() override {
    ServiceDbTest::SetUp();
    if (IsSkipped()) return;
    MakeServiceDb();
    FbDatabase db = Open(ServiceDb());
    Exec(db, "INSERT INTO GROUPS (NAMEU, NAMEV) VALUES ('!АДМИНИСТРАТОРЫ', 'a')");
    Exec(db, "INSERT INTO GROUPS (NAMEU, NAMEV, FLDELETED) VALUES ('СМЕТЧИКИ', 's', 'Y')");
  }
  TRegistration Reg(const std::string& key, const std::filesystem::path& file) {
    TRegistration r;
    r.key = key;
    r.name = "Имя " + key;
    r.file = file;
    r.domain_type = kDomainPrices;
    r.kind = kKindNorms;
    return r;
  }
  std::string Domenf(const std::string& key) {
    FbDatabase db = Open(ServiceDb());
    return Rows(db,
                "SELECT NAMEW, VERSION, FILENAME, FLREADON, FLDELETED, FSCHED, DMNTYPE, TIP, SERVERIP "
                "FROM DOMENF WHERE NAMEU = '" +
                    key + "' ORDER BY VERSION");
  }
  std::string Hosts(const std::string& key) {
    FbDatabase db = Open(ServiceDb());
    return Rows(
        db, "SELECT NAMEW, NAMEU, ACCESSMASK, PRAVA FROM HOSTS WHERE NAMEW = '" + key + "' ORDER BY NAMEU");
  }
};

TEST_P(Registry, NewKeyGetsOneRowAndWriteAccessForEveryGroup) {
  const auto file = Dir() / "899000.GDN";
  EXPECT_TRUE(RegisterDatabase(settings_, ServiceDb(), Reg("899000", file)));
  EXPECT_EQ(Domenf("899000"), "Имя 899000|5|" + file.string() + "|0|A|A|17|17|null");
  EXPECT_EQ(Hosts("899000"),
            "899000|!АДМИНИСТРАТОРЫ|65535|w;"
            "899000|СМЕТЧИКИ|65535|w");
}

TEST_P(Registry, StoredFileThatStillExistsIsKeptUnlessOverwritten) {
  const auto old_file = Dir() / "old.GDN";
  svc_test::WriteText(old_file, "x");
  ASSERT_TRUE(RegisterDatabase(settings_, ServiceDb(), Reg("K", old_file)));
  {
    FbDatabase db = Open(ServiceDb());
    Exec(db, "DELETE FROM HOSTS");
    Exec(db, "UPDATE DOMENF SET FLDELETED = 'N', NAMEW = 'Своё'");
  }
  const auto new_file = Dir() / "new.GDN";
  EXPECT_FALSE(RegisterDatabase(settings_, ServiceDb(), Reg("K", new_file)));
  EXPECT_EQ(Domenf("K"), "Своё|5|" + old_file.string() + "|0|N|A|17|17|null");
  EXPECT_EQ(Hosts("K"), "");

  // The file gone (or overwrite set): the entry follows the new file and
  // keeps its names, kinds and state.
  std::filesystem::remove(old_file);
  EXPECT_TRUE(RegisterDatabase(settings_, ServiceDb(), Reg("K", new_file)));
  EXPECT_EQ(Domenf("K"), "Своё|5|" + new_file.string() + "|0|N|A|17|17|null");
  EXPECT_EQ(Hosts("K"), "K|!АДМИНИСТРАТОРЫ|65535|w;K|СМЕТЧИКИ|65535|w");
  auto again = Reg("K", old_file);
  again.overwrite = true;
  EXPECT_TRUE(RegisterDatabase(settings_, ServiceDb(), again));
  EXPECT_EQ(Domenf("K"), "Своё|5|" + old_file.string() + "|0|N|A|17|17|null");
}

TEST_P(Registry, OtherGenerationsApostrophesAndNoGroups) {
  {
    FbDatabase db = Open(ServiceDb());
    Exec(db, "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, FILENAME) VALUES ('O''K', 'old', 4, '/gone')");
    Exec(db, "DELETE FROM GROUPS");
  }
  const auto file = Dir() / "it's.GDN";
  EXPECT_TRUE(RegisterDatabase(settings_, ServiceDb(), Reg("O'K", file)));
  FbDatabase db = Open(ServiceDb());
  EXPECT_EQ(Rows(db, "SELECT VERSION, FILENAME FROM DOMENF WHERE NAMEU = 'O''K' ORDER BY VERSION"),
            "4|/gone;5|" + file.string());
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM HOSTS"), "0");
}

TEST_P(Registry, UnreachableServiceDatabaseChangesNothing) {
  EXPECT_FALSE(RegisterDatabase(settings_, Dir() / "missing.GDB", Reg("K", Dir() / "x.GDN")));
  EXPECT_FALSE(std::filesystem::exists(Dir() / "missing.GDB"));
}

TEST_P(Registry, UpgradeAddsTheMissingColumnGroups) {
  // An older service database: no Ukrainian texts, no FSCHED, no USERFACE,
  // no PORTIP; and one that has NAMEWU but not ALIASU.
  struct Case {
    const char* name;
    const char* domenf;
    const char* expect_aliasu;
  };
  const Case cases[] = {
      {"old",
       "CREATE TABLE DOMENF (NAMEU TNAME NOT NULL, NAMEW TNAME, VERSION INTEGER, FILENAME VARCHAR(1024))",
       "1"},
      {"partial",
       "CREATE TABLE DOMENF (NAMEU TNAME NOT NULL, NAMEW TNAME, NAMEWU TCNAME, VERSION INTEGER, "
       "FILENAME VARCHAR(1024))",
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".GDB";
    {
      FbDatabase db = FbDatabase::Create(Params(name));
      db.ExecuteImmediate("CREATE DOMAIN TNAME AS VARCHAR(64)");
      db.ExecuteImmediate("CREATE DOMAIN TCNAME AS VARCHAR(254)");
      db.ExecuteImmediate(c.domenf);
      db.ExecuteImmediate("CREATE TABLE USERSF (NAMEU VARCHAR(128), VERSION INTEGER)");
      Exec(db, "INSERT INTO DOMENF (NAMEU, VERSION) VALUES ('A', 5)");
    }
    FbDatabase db = Open(FilePath(name));
    for (int run = 0; run < 2; ++run) {
      FbTransaction tr(db, ServiceTxParams());
      UpgradeServiceDatabase(tr);
      tr.Commit();
      // A value set by hand survives the second run.
      if (run == 0) Exec(db, "INSERT INTO DOMENF (NAMEU, VERSION, FSCHED) VALUES ('B', 5, 'N')");
    }
    EXPECT_EQ(Rows(db, "SELECT NAMEU, FSCHED FROM DOMENF ORDER BY NAMEU"), "A|A;B|N");
    auto has = [&](const char* table, const char* field) {
      return Scalar(db, std::string("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") +
                            table + "' AND RDB$FIELD_NAME = '" + field + "'");
    };
    EXPECT_EQ(has("DOMENF", "NAMEWU"), "1");
    EXPECT_EQ(has("DOMENF", "ALIASU"), c.expect_aliasu);
    EXPECT_EQ(has("DOMENF", "COMMENT3U"), c.expect_aliasu);
    EXPECT_EQ(has("DOMENF", "PORTIP"), "1");
    EXPECT_EQ(has("USERSF", "USERFACE"), "1");
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Registry,
                         ::testing::Values(svc_test::DbMode::kEmbedded, svc_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
