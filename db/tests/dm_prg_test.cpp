#include "db/dm_prg.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_statement.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

using Progress = std::vector<std::string>;
const std::string kShow5 = std::string("show:") + kConnectProgressText + ":5";

class PrgConnect : public db_test::PrgDbTest {
 protected:
  // A new projects database (a copy of CreateProjectsDatabase's), closed so
  // that the module opens it.
  void MakeDatabase() { CopyTemplate(db_test::Template::kBase); }

  std::string ExpectedName() const {
    return Server()
               ? "127.0.0.1/" + std::to_string(db_test::PrivateServer::Instance().Port()) + ":" + FilePath()
               : FilePath();
  }
};

TEST_P(PrgConnect, ConnectsUpgradesAndIndexes) {
  MakeDatabase();
  TdmPrg dm(Services());
  EXPECT_FALSE(dm.IsConnected());
  EXPECT_FALSE(dm.CheckConnection());
  dm.Connect(FilePath(), true);
  ASSERT_TRUE(dm.IsConnected());
  EXPECT_TRUE(dm.CheckConnection());
  // The network edition names the server in front of the path.
  EXPECT_EQ(dm.ConnectionName(), ExpectedName());
  EXPECT_TRUE(dm.LastSchemaReport().Changed());
  EXPECT_FALSE(dm.LastSchemaReport().Failed());
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(rec.progress, (Progress{kShow5, "hide:0"}));
  EXPECT_EQ(rec.journal_closes, 1);
  // No version stored: the whole index is rebuilt, then the version stored.
  EXPECT_EQ(rec.rebuilds, 1);
  EXPECT_EQ(rec.completions, 0);
  EXPECT_EQ(dm.GetListOption("ALL", "ALL", kSearchIndexVersionKind, "none"), "0008");
  EXPECT_TRUE(dm.IBTransaction1().IsActive());
}

TEST_P(PrgConnect, ConnectingTwiceChangesNothing) {
  MakeDatabase();
  TdmPrg dm(Services());
  dm.Connect(FilePath(), false);
  ASSERT_TRUE(dm.IsConnected());
  const std::string schema = db_test::SchemaSnapshot(dm.dbProjects());
  const std::string data = db_test::DataSnapshot(dm.dbProjects());
  dm.Connect(FilePath(), false);
  ASSERT_TRUE(dm.IsConnected());
  for (const auto& s : dm.LastSchemaReport().steps) ADD_FAILURE() << "changed again: " << s.step;
  EXPECT_EQ(db_test::SchemaSnapshot(dm.dbProjects()), schema);
  EXPECT_EQ(db_test::DataSnapshot(dm.dbProjects()), data);
  EXPECT_EQ(rec.journal_closes, 0);
  EXPECT_EQ(rec.rebuilds, 1);
}

TEST_P(PrgConnect, BlankPathStaysDisconnected) {
  MakeDatabase();
  TdmPrg dm(Services());
  dm.Connect("   ", true);
  EXPECT_FALSE(dm.IsConnected());
  dm.Connect("", true);  // the login chose no database either
  EXPECT_FALSE(dm.IsConnected());
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_TRUE(rec.progress.empty());
  EXPECT_THROW(dm.dbProjects(), EInvalid);
}

TEST_P(PrgConnect, EmptyPathTakesTheLoginsDatabase) {
  MakeDatabase();
  TPrgServices services = Services();
  services.login_database_path = [this] { return FilePath(); };
  TdmPrg dm(services);
  dm.Connect("", false);
  EXPECT_TRUE(dm.IsConnected());
  EXPECT_EQ(dm.ConnectionName(), ExpectedName());
}

TEST_P(PrgConnect, NoAttemptsNoConnection) {
  MakeDatabase();
  settings_override = Settings();
  settings_override.attempts = 0;
  use_override = true;
  TdmPrg dm(Services());
  dm.Connect(FilePath(), true);
  EXPECT_FALSE(dm.IsConnected());
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(rec.progress, (Progress{std::string("show:") + kConnectProgressText + ":0", "hide:0"}));
  EXPECT_EQ(rec.journal_closes, 0);
}

TEST_P(PrgConnect, ServerAnsweringAtTheThirdAttempt) {
  TPrgServices services = Services();
  // The database appears during the second pause.
  services.sleep = [this](int ms) {
    rec.pauses.push_back(ms);
    if (rec.pauses.size() == 2) MakeDatabase();
  };
  TdmPrg dm(services);
  dm.Connect(FilePath(), false);
  EXPECT_TRUE(dm.IsConnected());
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(rec.progress, (Progress{kShow5, "advance:1", "advance:2", "hide:0"}));
  EXPECT_EQ(rec.pauses, (std::vector<int>{25, 25}));
}

TEST_P(PrgConnect, LastFailureShowsFirebirdsText) {
  settings_override = Settings();
  settings_override.attempts = 2;
  use_override = true;
  TdmPrg dm(Services());
  dm.Connect(FilePath(), true);  // no such database
  EXPECT_FALSE(dm.IsConnected());
  ASSERT_EQ(rec.messages.size(), 1u);
  const std::string head =
      "Помилка підключення до бази проектів:\n \"" + ExpectedName() + "\"\nПовідомлення FireBird: \n";
  const std::string& text = rec.messages[0].text;
  ASSERT_TRUE(text.starts_with(head)) << text;
  EXPECT_GT(text.size(), head.size());  // the server's own error text
  EXPECT_EQ(rec.messages[0].caption, "OrvenUA8 test");
  EXPECT_EQ(rec.messages[0].flags, kMbIconError);
  EXPECT_EQ(rec.progress,
            (Progress{std::string("show:") + kConnectProgressText + ":2", "advance:1", "hide:0"}));
  EXPECT_EQ(rec.pauses.size(), 1u);
  EXPECT_EQ(rec.rebuilds, 0);
  EXPECT_EQ(rec.journal_closes, 0);
}

TEST_P(PrgConnect, OtherFailureShowsTheConnectionName) {
  MakeDatabase();
  settings_override = Settings();
  settings_override.attempts = 3;
  use_override = true;
  TPrgServices services = Services();
  services.close_journal_sessions = [](TdmPrg&) { throw std::runtime_error("journal"); };
  TdmPrg dm(services);
  dm.Connect(FilePath(), true);
  EXPECT_FALSE(dm.IsConnected());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Помилка при підключенні до бази проектів:\n\"" + ExpectedName() + "\"");
  EXPECT_EQ(rec.messages[0].flags, kMbIconError);
  EXPECT_EQ(rec.rebuilds, 0);
  // Closing the journal without it is no reason to refuse: later connects work.
  dm.Connect(FilePath(), false);
  EXPECT_TRUE(dm.IsConnected());
}

TEST_P(PrgConnect, SearchIndexVersionDecidesTheWork) {
  MakeDatabase();
  struct Case {
    const char* stored;  // nullptr: no row
    int rebuilds;
    int completions;
  };
  const Case cases[] = {
      {nullptr, 1, 0}, {"0001", 1, 0}, {"0005", 1, 0}, {"0006", 0, 1},
      {"0007", 0, 1},  {"0008", 0, 0}, {"0009", 0, 0}, {"00010", 1, 0},  // texts compare as texts
      {"", 1, 0},
  };
  for (const Case& c : cases) {
    {
      TdmPrg setup(Services());
      setup.Connect(FilePath(), false);
      ASSERT_TRUE(setup.IsConnected());
      FbTransaction tr(setup.dbProjects());
      tr.ExecuteImmediate("DELETE FROM LISTOPTIONS");
      if (c.stored != nullptr) {
        FbStatement st(tr, "INSERT INTO LISTOPTIONS VALUES ('ALL', 'ALL', 10, ?)");
        st.Param(0).SetString(c.stored);
        st.Execute();
      }
      tr.Commit();
    }
    rec = {};
    TPrgServices services = Services();
    services.rebuild_search_index = [this](TdmPrg& m) {
      ++rec.rebuilds;
      // The rebuild runs on the connected module.
      EXPECT_TRUE(m.IsConnected());
    };
    TdmPrg dm(services);
    dm.Connect(FilePath(), false);
    EXPECT_EQ(rec.rebuilds, c.rebuilds) << (c.stored ? c.stored : "none");
    EXPECT_EQ(rec.completions, c.completions) << (c.stored ? c.stored : "none");
    EXPECT_EQ(dm.GetListOption("ALL", "ALL", 10, "?"), "0008");
  }
}

TEST_P(PrgConnect, ReadOnlySessionLeavesTheIndexAlone) {
  MakeDatabase();
  TdmPrg dm(Services());
  dm.Connect(FilePath(), false);
  dm.SetListOption("ALL", "ALL", "0005", kSearchIndexVersionKind);
  dm.SetReadOnlySession(true);
  rec = {};
  dm.Connect(FilePath(), false);
  ASSERT_TRUE(dm.IsConnected());
  EXPECT_EQ(rec.rebuilds, 0);
  EXPECT_EQ(dm.GetListOption("ALL", "ALL", kSearchIndexVersionKind, "?"), "0005");
}

TEST_P(PrgConnect, DefaultTransactionCommitsOnDisconnect) {
  MakeDatabase();
  {
    TdmPrg dm(Services());
    dm.Connect(FilePath(), false);
    dm.IBTransaction1().ExecuteImmediate("INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('X', 1)");
  }
  TdmPrg dm(Services());
  dm.Connect(FilePath(), false);
  EXPECT_EQ(Scalar(dm.dbProjects(), "SELECT COUNT(*) FROM PROJECTS"), "1");
}

TEST_P(PrgConnect, SequencesGiveTheNextValues) {
  MakeDatabase();
  TdmPrg dm(Services());
  dm.Connect(FilePath(), false);
  ASSERT_TRUE(dm.IsConnected());
  // The numbering of the upgrade restarted the project numbers.
  EXPECT_EQ(dm.GenCodeProj(), 1);
  EXPECT_EQ(dm.GenCodeIspol(), 2);
  const std::int64_t customer = dm.Generator();
  EXPECT_EQ(dm.Generator(), customer + 1);
  EXPECT_EQ(dm.GenChaptNum(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, PrgConnect, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

// --- The module without a database ---------------------------------------------

struct CountedItem : TWordSetItem {
  explicit CountedItem(int& freed) : freed_(freed) {}
  ~CountedItem() override { ++freed_; }
  int& freed_;
};

TEST(PrgModule, DestroyingADisconnectedModuleFreesTheTemplates) {
  int freed = 0;
  {
    TdmPrg dm;
    dm.WordSetList().Add("a", std::make_unique<CountedItem>(freed));
    dm.WordSetList().Add("b", std::make_unique<CountedItem>(freed));
    dm.WordSetList().Add("c", std::make_unique<CountedItem>(freed));
    // The main window takes one out when its document closes; the slot stays.
    EXPECT_TRUE(dm.WordSetList().Take(1));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(dm.WordSetList().Count(), 3u);
    EXPECT_FALSE(dm.WordSetList()[1].item);
    EXPECT_FALSE(dm.WordSetList().Take(1));
    EXPECT_FALSE(dm.WordSetList().Take(7));
    EXPECT_FALSE(dm.CheckConnection());
  }
  EXPECT_EQ(freed, 3);
}

TEST(PrgModule, FirstModuleIsTheProgramsModule) {
  ASSERT_EQ(dmPrg, nullptr);
  {
    TdmPrg first;
    TdmPrg second;
    EXPECT_EQ(dmPrg, &first);
    EXPECT_FALSE(first.ReadOnlySession());
  }
  EXPECT_EQ(dmPrg, nullptr);
}

TEST(PrgModule, BodyReadLockIsReentrant) {
  TdmPrg dm;
  std::lock_guard outer(dm.BodyReadLock());
  // A body read inside another one on the same thread must not deadlock.
  EXPECT_TRUE(dm.BodyReadLock().try_lock());
  dm.BodyReadLock().unlock();
}

TEST(PrgModule, RefusesWritesOfAReadOnlySession) {
  bool may = true;
  struct TLanguageShell : TShellServices {
    int InterfaceLanguage() const override { return language; }
    int language = 1;
  } shell;
  TShellServicesScope shellScope(shell);
  int& language = shell.language;
  TPrgServices services;
  services.may_write = [&] { return may; };
  TdmPrg dm(services);
  EXPECT_NO_THROW(dm.CheckWriteAllowed());
  dm.SetReadOnlySession(true);
  try {
    dm.CheckWriteAllowed();
    ADD_FAILURE() << "not refused";
  } catch (const EInvalid& e) {
    EXPECT_STREQ(e.what(), "У Вас немає прав на виконання даної операції.");
  }
  dm.SetReadOnlySession(false);
  may = false;
  language = 0;
  try {
    dm.CheckWriteAllowed();
    ADD_FAILURE() << "not refused";
  } catch (const EInvalid& e) {
    EXPECT_STREQ(e.what(), "У Вас нет прав на выполнение данной операции.");
  }
}

}  // namespace
}  // namespace orven
