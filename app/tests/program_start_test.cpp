// The session start's database work: the edition row of a projects database
// and the program's WHOIS row in the settings database, on real embedded
// databases; the data folder's projects database before and after the
// installation.

#include "app/program_start.h"

#include <gtest/gtest.h>

#include "app/used_files.h"
#include "db/tests/db_test_support.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/section/section_bulk.h"
#include "normbase/controller/db_controller.h"
#include "normbase/controller/session_controller.h"
#include "platform/fb/fb_database.h"
#include "users/installation.h"
#include "users/session_journal.h"
#include "users/user_store.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using db_test::ConnectedPrgTest;
using db_test::DbMode;
using db_test::Engine;
using db_test::Exec;
using db_test::Scalar;

struct TEditionCase {
  const char* name;
  int stored;  // 0: no row
  bool allowed;
  const char* after;  // VALUEI|VALUESTR of the row afterwards
};

const TEditionCase kEditions[] = {
    {"NoRowGetsThisEdition", 0, true, "67|20.01.2026"},
    {"AnOlderEditionIsRaised", 60, true, "67|20.01.2026"},
    {"TheSameEditionStays", 67, true, "67|01.01.2025"},
    {"ANewerEditionRefusesAndStays", 70, false, "70|01.01.2025"},
};

class ProjectsEdition : public ConnectedPrgTest {};

TEST_P(ProjectsEdition, Table) {
  for (const TEditionCase& c : kEditions) {
    SCOPED_TRACE(c.name);
    FbDatabase& db = dm_->dbProjects();
    Exec(db, {"DELETE FROM OPTIONS2 WHERE COED = 40000"});
    if (c.stored != 0)
      Exec(db, {"INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI, VALUESTR) VALUES ('АДМИНИСТРАТОР', 40000, " +
                std::to_string(c.stored) + ", '01.01.2025')"});
    const TEditionCheck check = CheckProjectsEdition(db, kProgramEdition, kProgramEditionDate);
    EXPECT_EQ(check.allowed, c.allowed);
    EXPECT_EQ(check.stored, c.stored);
    EXPECT_EQ(Scalar(db,
                     "SELECT VALUEI || '|' || VALUESTR FROM OPTIONS2 WHERE COED = 40000 AND USERNAME = "
                     "'АДМИНИСТРАТОР'"),
              c.after);
    if (!c.allowed) {
      EXPECT_EQ(check.stored_date, "01.01.2025");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectsEdition, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

class UsedFilesRows : public ConnectedPrgTest {
 protected:
  std::string Rows(const char* user) {
    return Scalar(dm_->dbProjects(),
                  "SELECT COALESCE(LIST(COED || ':' || VALUESTR, '|'), '') FROM (SELECT COED, VALUESTR FROM "
                  "OPTIONS2 WHERE "
                  "USERNAME = '" +
                      std::string(user) + "' AND COED BETWEEN 3100 AND 3120 ORDER BY COED)");
  }
};

// 20 files give 14 rows, the newest at 3101; read back newest first; no
// files, no rows; another user's rows stay.
TEST_P(UsedFilesRows, TheFourteenNewestAreKept) {
  Exec(dm_->dbProjects(),
       {"INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI, VALUESTR) VALUES ('ІНШИЙ', 3101, 0, "
        "'/інший.qmv8=01.01.2025 10:00:00')"});
  std::vector<TUsedFile> files;
  for (int i = 0; i < 20; ++i) files.push_back({"/p/" + std::to_string(i) + ".qmv8", 45000.5 - i});
  SaveUsedFiles(dm_->dbProjects(), "U1", files);
  const std::vector<TUsedFile> read = LoadUsedFiles(dm_->dbProjects(), "U1");
  ASSERT_EQ(read.size(), 14u);
  EXPECT_EQ(read.front().Path, "/p/0.qmv8");
  EXPECT_EQ(read.back().Path, "/p/13.qmv8");
  EXPECT_TRUE(Rows("U1").starts_with("3101:/p/0.qmv8=15.03.2023 12:00:00|3102:/p/1.qmv8="));
  EXPECT_EQ(Scalar(dm_->dbProjects(), "SELECT MAX(COED) FROM OPTIONS2 WHERE USERNAME = 'U1'"), "3114");
  SaveUsedFiles(dm_->dbProjects(), "U1", {});
  EXPECT_EQ(Rows("U1"), "");
  EXPECT_EQ(Rows("ІНШИЙ"), "3101:/інший.qmv8=01.01.2025 10:00:00");
}

// The rows are replaced in one transaction: a row that cannot be written
// leaves the old rows as they were.
TEST_P(UsedFilesRows, AFailedSaveLeavesTheOldRows) {
  SaveUsedFiles(dm_->dbProjects(), "U1", {{"/p/old.qmv8", 45000}});
  const std::string before = Rows("U1");
  std::vector<TUsedFile> files = {{"/p/new.qmv8", 45001}, {"/" + std::string(300, 'x'), 45000}};
  EXPECT_ANY_THROW(SaveUsedFiles(dm_->dbProjects(), "U1", files));
  EXPECT_EQ(Rows("U1"), before);
}

TEST(UsedFileText, PathAndTime) {
  EXPECT_EQ(UsedFileText({"/a=b.qmv8", 45000.5}), "/a=b.qmv8=15.03.2023 12:00:00");
  const TUsedFile read = UsedFileOfText("/a.qmv8=15.03.2023 12:00:00");
  EXPECT_EQ(read.Path, "/a.qmv8");
  EXPECT_DOUBLE_EQ(read.Time, 45000.5);
  EXPECT_EQ(UsedFileOfText("/a=b.qmv8=15.03.2023 12:00:00").Path, "/a=b.qmv8") << "a path holding =";
  EXPECT_EQ(UsedFileOfText("/b.qmv8").Path, "/b.qmv8");
  EXPECT_GT(UsedFileOfText("/b.qmv8").Time, 45000.0) << "no time: now";
}

INSTANTIATE_TEST_SUITE_P(Modes, UsedFilesRows, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

// A fresh embedded installation of a data folder.
class DataFolderInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orven_start_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TInstallationResult Install() {
    TInstallationParams p;
    p.root = dir_ / "SERVER";
    p.admin_password = "Секрет-1";
    p.engine_config_folder = Engine().root / "conf";
    p.engine_lock_folder = Engine().root / "lock";
    return CreateInstallation(p);
  }
  fs::path dir_;
};

TEST_F(DataFolderInstallation, TheCommandLineFollowsTheProjectsDatabaseIntoTheInstallation) {
  EXPECT_EQ(ProjectsDatabaseOfDataFolder(dir_), dir_ / "SERVER" / "PROJECTS.GDB");
  const TInstallationResult r = Install();
  EXPECT_EQ(ProjectsDatabaseOfDataFolder(dir_), r.projects_database);
}

// Two programs of one computer: the address's rows are replaced, so the
// second's row stands alone; another computer's row stays.
TEST_F(DataFolderInstallation, TheRunningProgramReplacesTheRowsOfItsAddress) {
  const TInstallationResult r = Install();
  FbConnectParams c;
  c.location = r.settings_database.string();
  FbDatabase db = FbDatabase::Attach(c);
  RecordRunningProgram(db, {"ЧУЖИЙ", "other", "10.0.0.9", 32022});
  RecordRunningProgram(db, {"АДМИНИСТРАТОР", "here", "127.0.0.1", 32022});
  RecordRunningProgram(db, {"СМЕТЧИК", "here", "127.0.0.1", 32023});
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM WHOIS"), "2");
  EXPECT_EQ(Scalar(db,
                   "SELECT USERID || '|' || COMPNAME || '|' || LISTENPORT FROM WHOIS WHERE IPADDR = "
                   "'127.0.0.1'"),
            "СМЕТЧИК|here|32023");
  db.Detach();
}

// The session closed for the next login, with the real service: the used
// files, the users-list option row and the journal are stored, and another
// user's session opens on the same link; the shut-down closes the journal's
// row again.
TEST_F(DataFolderInstallation, ClosingTheSessionStoresItAndTheNextLoginOpensAnother) {
  const TInstallationResult r = Install();
  TProgramStart start(dir_);
  TLocalServiceOptions service;
  service.program = ORVEN_SERVICE_PROGRAM;
  start.LinkToService(service);
  struct TStop {
    TProgramStart& start;
    ~TStop() { start.StopStartedService(); }
  } stop{start};
  start.StartupExchange();
  const std::string petro = start.Users().CreateAccount("Петро", "сад-2026");

  start.StartSession(start.LoginWith("АДМИНИСТРАТОР", "Секрет-1"));
  ASSERT_TRUE(start.InSession());
  for (int i = 0; i < 20; ++i)
    start.UsedFiles().push_back({"/p/" + std::to_string(i) + ".qmv8", 45000.5 - i});
  const std::string client = start.ClientIdentity();
  start.CloseSession(TSessionEnd::NextLogin);
  EXPECT_FALSE(start.InSession());

  FbConnectParams c;
  c.location = r.projects_database.string();
  auto journal = [&] {
    FbDatabase db = FbDatabase::Attach(c);
    const std::string row = Scalar(
        db, "SELECT DOSTUP || '|' || NAMECU FROM JURNAL WHERE NAMEUSER = '" + JournalText(client) + "'");
    db.Detach();
    return row;
  };
  {
    FbDatabase db = FbDatabase::Attach(c);
    EXPECT_EQ(Scalar(db,
                     "SELECT COUNT(*) || '|' || MIN(COED) || '|' || MAX(COED) FROM OPTIONS2 WHERE USERNAME = "
                     "'АДМИНИСТРАТОР' AND COED BETWEEN 3101 AND 3114"),
              "14|3101|3114");
    EXPECT_EQ(Scalar(db,
                     "SELECT VALUEI || '|' || COALESCE(VALUESTR, '') || '|' FROM OPTIONS2 WHERE COED = 30000 "
                     "AND USERNAME = 'АДМИНИСТРАТОР'"),
              "0||");
    db.Detach();
  }
  EXPECT_EQ(journal(), "3|Администратор");

  start.StartSession(start.LoginWith("Петро", "сад-2026"));
  EXPECT_EQ(start.CurrentUser().UserId, petro);
  EXPECT_NE(start.WindowTitle().find("\"Петро\""), std::string::npos) << start.WindowTitle();
  EXPECT_EQ(journal(), "1|Петро") << "one row per computer, opened again";
  start.CloseSession();
  EXPECT_EQ(journal(), "3|Петро");
  start.DisconnectSettings();
}

// The session's normative bases on a fresh data folder with the real
// service: the demo bases open with the session and its services answer
// from them; the close removes the services before the controller goes,
// and the next session opens its own.
TEST_F(DataFolderInstallation, TheSessionHoldsItsNormativeBasesAndItsCloseRemovesTheirServices) {
  Install();
  TProgramStart start(dir_);
  TLocalServiceOptions service;
  service.program = ORVEN_SERVICE_PROGRAM;
  start.LinkToService(service);
  struct TStop {
    TProgramStart& start;
    ~TStop() { start.StopStartedService(); }
  } stop{start};
  start.StartupExchange();

  EXPECT_EQ(SessionBaseController(), nullptr);
  start.StartSession(start.LoginWith("АДМИНИСТРАТОР", "Секрет-1"));
  TDBcontroller* first = SessionBaseController();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->RegionBase().Connected());
  EXPECT_NE(first->FindBase802000(), nullptr);
  EXPECT_NE(first->GetUserCatalogBase(), nullptr);
  EXPECT_TRUE(CatalogLookupServices().CodeInCatalog);
  EXPECT_TRUE(RateItemRefreshServices().RefreshTransportModel);

  start.CloseSession(TSessionEnd::NextLogin);
  EXPECT_EQ(SessionBaseController(), nullptr);
  EXPECT_FALSE(CatalogLookupServices().CodeInCatalog);
  EXPECT_FALSE(RateItemRefreshServices().RefreshTransportModel);

  start.StartSession(start.LoginWith("АДМИНИСТРАТОР", "Секрет-1"));
  EXPECT_NE(SessionBaseController(), nullptr);
  start.CloseSession();
  EXPECT_EQ(SessionBaseController(), nullptr);
  start.DisconnectSettings();
}

}  // namespace
}  // namespace orven
