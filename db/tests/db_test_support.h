#pragma once
// Test support of the projects database. Every database test runs twice:
// on the embedded engine (a file path) and on a private Firebird server that
// the test program starts on a loop-back port (the network edition). Each
// test gets a folder of its own; the engine's configuration and lock folders
// and the server are made once per test program.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/dm_prg.h"
#include "db/prg_services.h"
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

// A Firebird server of its own: FIREBIRD and FIREBIRD_LOCK point at a
// temporary root whose firebird.conf sets the port, the loop-back address
// and its own security database (SYSDBA made there with isql-fb). Started on
// first use, stopped with SIGTERM when the test program ends (and by the
// kernel should the program die first).
class PrivateServer {
 public:
  static PrivateServer& Instance();
  ~PrivateServer();
  bool Available() const { return pid_ > 0; }
  // Why the server could not be started.
  const std::string& Why() const { return why_; }
  int Port() const { return port_; }
  const std::string& Password() const { return password_; }

 private:
  PrivateServer();
  bool Start();
  int pid_ = -1;
  int port_ = 0;
  std::string password_;
  std::string why_;
  std::filesystem::path root_;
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

class PrgDbTest : public ::testing::TestWithParam<DbMode> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Server() const { return GetParam() == DbMode::kServer; }
  // A database file of this test's folder.
  std::string FilePath(const std::string& name = "projects.fdb") const;
  // How this mode opens that file.
  FbConnectParams Params(const std::string& name = "projects.fdb") const;
  // The settings of this mode: the network edition names the server.
  TPrgConnectSettings Settings() const;
  // Hooks that record into `rec`, no pauses, fixed time.
  TPrgServices Services();

  Recorder rec;
  TPrgConnectSettings settings_override;
  bool use_override = false;

 private:
  std::filesystem::path dir_;
};

// A projects database made from the base schema and a module connected to
// it, the way every statement test starts. `may_write_` answers the rights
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
