#include <ibase.h>

#include <fstream>
#include <sstream>

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/tests/fb_test_support.h"

namespace orven {
namespace {

using FbDatabaseFile = fb_test::FbDbTest;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(FbEngine, WritesPrivateConfigurationWithRealCharsetLibrary) {
  const auto& engine = fb_test::Engine();
  EXPECT_NE(ReadFile(engine.config_dir / "firebird.conf").find("ServerMode = SuperClassic"),
            std::string::npos);
  const auto lib = engine.config_dir / "intl" / "libfbintl.so";
  // A symlink here leaves WIN1251 unknown to the engine.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lib)));
  EXPECT_GT(std::filesystem::file_size(lib), 0u);
  EXPECT_NE(ReadFile(engine.config_dir / "intl" / "fbintl.conf").find("WIN1251"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(engine.lock_dir));
  EXPECT_EQ(std::string(::getenv("FIREBIRD")), engine.config_dir.string());
  EXPECT_EQ(std::string(::getenv("FIREBIRD_LOCK")), engine.lock_dir.string());
}

TEST(FbEngine, RefusesOtherFoldersOnceStarted) {
  const auto& engine = fb_test::Engine();
  {
    // Opening anything starts the engine.
    FbConnectParams p;
    p.location = (engine.root / "never.fdb").string();
    EXPECT_THROW(FbDatabase::Attach(p), EFbError);
  }
  ASSERT_TRUE(FbEngine::Started());
  EXPECT_NO_THROW(FbEngine::PrepareEmbeddedEngine(engine.config_dir, engine.lock_dir));
  EXPECT_THROW(FbEngine::PrepareEmbeddedEngine(engine.root / "other", engine.lock_dir), EFbError);
  EXPECT_EQ(std::string(::getenv("FIREBIRD")), engine.config_dir.string());
}

TEST(FbEngine, RefusesAnInstallationWithoutCharsets) {
  const auto& engine = fb_test::Engine();
  FbEngineSetup setup{engine.config_dir, engine.lock_dir, engine.root / "no-firebird-here"};
  EXPECT_THROW(FbEngine::PrepareEmbeddedEngine(setup), EFbError);
}

TEST(FbDatabaseLocation, TellsServerLocationsFromFilePaths) {
  struct Case {
    const char* location;
    bool remote;
  };
  const Case cases[] = {
      {"/var/lib/orven/KvSVCUA.GDB", false},
      {"data/prg.fdb", false},
      {"./a:b.fdb", false},
      {"/tmp/with:colon.fdb", false},
      {"server:/data/KvSVCUA.GDB", true},
      {"server/3051:/data/KvSVCUA.GDB", true},
      {"192.168.1.5:/data/x.fdb", true},
      {"inet://server:3050//data/x.fdb", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FbDatabase::IsRemoteLocation(c.location), c.remote) << c.location;
}

TEST_F(FbDatabaseFile, CreatesDialectOneWin1251Database) {
  EXPECT_TRUE(db().IsAttached());
  EXPECT_FALSE(db().IsRemote());
  EXPECT_EQ(db().SqlDialect(), 1);
  FbTransaction tr(db());
  FbStatement st(tr, "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsString(), "WIN1251");
  FbStatement conn(tr,
                   "SELECT C.RDB$CHARACTER_SET_NAME FROM MON$ATTACHMENTS A "
                   "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                   "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  conn.Execute();
  ASSERT_TRUE(conn.Fetch());
  EXPECT_EQ(conn.Column(0).AsString(), "WIN1251");
}

TEST_F(FbDatabaseFile, CreatesWithTheGivenPageSize) {
  FbConnectParams p = Params();
  p.location = (dir() / "paged.fdb").string();
  p.page_size = 16384;
  FbDatabase other = FbDatabase::Create(p);
  EXPECT_EQ(other.PageSize(), 16384);
  other.Drop();
  EXPECT_FALSE(other.IsAttached());
  EXPECT_FALSE(std::filesystem::exists(p.location));
}

TEST_F(FbDatabaseFile, AttachesAgainAndSeesCommittedData) {
  db().ExecuteImmediate("CREATE TABLE T (A INTEGER)");
  {
    FbTransaction tr(db());
    tr.ExecuteImmediate("INSERT INTO T VALUES (42)");
    tr.Commit();
  }
  db().Detach();
  EXPECT_FALSE(db().IsAttached());
  FbDatabase again = FbDatabase::Attach(Params());
  FbTransaction tr(again);
  FbStatement st(tr, "SELECT A FROM T");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsInt32(), 42);
}

TEST_F(FbDatabaseFile, MissingFileReportsStatusAndCodes) {
  FbConnectParams p = Params();
  p.location = (dir() / "missing.fdb").string();
  try {
    FbDatabase::Attach(p);
    FAIL() << "attached to a missing file";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.GdsCode(), fb_gds::kIoError);
    EXPECT_EQ(e.SqlCode(), -902);
    EXPECT_NE(e.StatusText().find("missing.fdb"), std::string::npos) << e.StatusText();
    const std::string what = e.what();
    EXPECT_NE(what.find(e.StatusText()), std::string::npos);
    EXPECT_NE(what.find("SQLCODE: -902"), std::string::npos) << what;
    EXPECT_NE(what.find("GDSCODE: 335544344"), std::string::npos) << what;
  }
}

TEST_F(FbDatabaseFile, CreateRefusesAnExistingFile) { EXPECT_THROW(FbDatabase::Create(Params()), EFbError); }

TEST_F(FbDatabaseFile, DetachRollsBackOpenTransactions) {
  db().ExecuteImmediate("CREATE TABLE T (A INTEGER)");
  FbTransaction tr(db());
  FbStatement st(tr, "INSERT INTO T VALUES (1)");
  st.Execute();
  db().Detach();
  EXPECT_FALSE(tr.IsActive());
  // Handles that outlive the attachment fail cleanly.
  EXPECT_THROW(st.Execute(), EFbError);
  EXPECT_THROW(tr.Commit(), EFbError);
  FbDatabase again = FbDatabase::Attach(Params());
  FbTransaction check(again);
  FbStatement count(check, "SELECT COUNT(*) FROM T");
  count.Execute();
  ASSERT_TRUE(count.Fetch());
  EXPECT_EQ(count.Column(0).AsInt32(), 0);
}

TEST(FbError, CodeConstantsMatchTheClientHeader) {
  EXPECT_EQ(fb_gds::kDeadlock, isc_deadlock);
  EXPECT_EQ(fb_gds::kLockConflict, isc_lock_conflict);
  EXPECT_EQ(fb_gds::kUpdateConflict, isc_update_conflict);
  EXPECT_EQ(fb_gds::kConcurrentTransaction, isc_concurrent_transaction);
  EXPECT_EQ(fb_gds::kNoDuplicates, isc_no_dup);
  EXPECT_EQ(fb_gds::kUniqueKeyViolation, isc_unique_key_violation);
  EXPECT_EQ(fb_gds::kForeignKey, isc_foreign_key);
  EXPECT_EQ(fb_gds::kValidation, isc_not_valid);
  EXPECT_EQ(fb_gds::kIoError, isc_io_error);
  EXPECT_EQ(fb_gds::kDsqlError, isc_dsql_error);
  EXPECT_EQ(fb_gds::kArithmeticException, isc_arith_except);
  EXPECT_EQ(fb_gds::kStringTruncation, isc_string_truncation);
}

}  // namespace
}  // namespace orven
