#pragma once
// Test support of the projects database. Every database test runs twice:
// on the embedded engine (a file path) and on a private Firebird server on a
// loop-back port (the network edition). Each test gets a folder of its own;
// the engine's configuration and lock folders are made once per test
// program, the server and the template databases once per ctest run.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/dm_prg.h"
#include "db/prg_services.h"
#include "db/tests/support/private_server.h"
#include "db/tests/support/shared_fixtures.h"
#include "platform/fb/fb_database.h"

namespace orven::db_test {

// The embedded engine's folders, made on first use and removed at exit.
struct EngineFolders {
  EngineFolders();
  ~EngineFolders();
  EngineFolders(const EngineFolders&) = delete;
  EngineFolders& operator=(const EngineFolders&) = delete;
  std::filesystem::path root;
};
const EngineFolders& Engine();

// The private Firebird server of the network-edition tests (see
// support/shared_fixtures.h): the one of this ctest run, or one of this
// test program's own, started on first use and stopped when it ends.
class PrivateServer {
 public:
  static PrivateServer& Instance();
  bool Available() const { return access_.Available(); }
  // Why there is no server.
  const std::string& Why() const { return access_.why; }
  int Port() const { return access_.port; }
  const std::string& Password() const { return access_.password; }
  const ServerAccess& Access() const { return access_; }
  // The ctest run started a server that is no longer there: the server
  // tests fail instead of skipping.
  bool Gone() const { return gone_; }

 private:
  PrivateServer();
  std::unique_ptr<ServerProcess> own_;
  ServerAccess access_;
  bool gone_ = false;
};

enum class DbMode { kEmbedded, kServer };
std::string ModeName(const ::testing::TestParamInfo<DbMode>& info);
inline void PrintTo(DbMode mode, std::ostream* os) {
  *os << (mode == DbMode::kEmbedded ? "Embedded" : "Server");
}

// What the module showed and did through its hooks.
struct Recorder {
  struct Message {
    std::string text;
    std::string caption;
    int flags = 0;
  };
  std::vector<Message> messages;
  std::vector<std::string> progress;  // "show:<status>:<parts>", "advance:<n>", "hide:<force>"
  std::vector<int> pauses;
  int rebuilds = 0;
  int completions = 0;
  int journal_closes = 0;
};

// The shell's message and progress windows, recorded; captioned
// "OrvenUA8 test".
class RecordingShell : public TShellServices {
 public:
  explicit RecordingShell(Recorder& rec) : rec_(rec) {}
  void ShowMessageBox(const std::string& text, const std::string& caption, int flags) override {
    rec_.messages.push_back({text, caption, flags});
  }
  std::string MessageCaption() const override { return "OrvenUA8 test"; }
  void ShowProgress(const std::string& status, int parts) override {
    rec_.progress.push_back("show:" + status + ":" + std::to_string(parts));
  }
  void SetProgress(int position) override { rec_.progress.push_back("advance:" + std::to_string(position)); }
  void HideProgress(bool force) override {
    rec_.progress.push_back(std::string("hide:") + (force ? "1" : "0"));
  }

 private:
  Recorder& rec_;
};

class PrgDbTest : public ::testing::TestWithParam<DbMode> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Server() const { return GetParam() == DbMode::kServer; }
  // A database file of this test's folder.
  std::string FilePath(const std::string& name = "projects.fdb") const;
  // How this mode opens that file.
  FbConnectParams Params(const std::string& name = "projects.fdb") const;
  // Copies a template database of this mode to that file: the same file as
  // making it again, in milliseconds instead of seconds.
  void CopyTemplate(Template which, const std::string& name = "projects.fdb") const;
  // The settings of this mode: the network edition names the server.
  TPrgConnectSettings Settings() const;
  // Hooks that record into `rec`, no pauses, fixed time.
  TPrgServices Services();

  Recorder rec;
  // The shell's windows record into `rec` for the whole test.
  RecordingShell shell_{rec};
  TShellServicesScope shellScope_{shell_};
  TPrgConnectSettings settings_override;
  bool use_override = false;

 private:
  std::filesystem::path dir_;
};

// A projects database made from the base schema and brought up to date (a
// copy of the template) and a module connected to it, the way every
// statement test starts. `may_write_` answers the rights
// hook; AdjustServices sets further hooks before the module is made.
class ConnectedPrgTest : public PrgDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void AdjustServices(TPrgServices& services) { (void)services; }

  bool may_write_ = true;
  std::unique_ptr<TdmPrg> dm_;
};

// The system-table state of a database as text: user tables with their
// columns (type, length, character set, nullability, default, user domain,
// description) in order, indexes with their segments, keys, triggers with
// their sources, user domains and sequences. Generated RDB$ names are left
// out. Triggers named in `skip_triggers` are left out too.
std::string SchemaSnapshot(FbDatabase& db, const std::vector<std::string>& skip_triggers = {});

// Every row of every user table, sorted, as text.
std::string DataSnapshot(FbDatabase& db);

// Runs statements in one transaction each and commits them.
void Exec(FbDatabase& db, std::initializer_list<std::string_view> sql);

// The first column of the first row of a query, as text ("" when no row).
std::string Scalar(FbDatabase& db, std::string_view sql);

}  // namespace orven::db_test
