#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using db_test::DataSnapshot;
using db_test::SchemaSnapshot;
using db_test::Template;

class SharedTemplates : public db_test::PrgDbTest {
 protected:
  // The schema and the rows of a database file of this test's folder.
  std::string Snapshot(const std::string& name) {
    FbDatabase db = FbDatabase::Attach(Params(name));
    return SchemaSnapshot(db) + DataSnapshot(db);
  }
};

// A test's copy of a template is the database it would have made itself.
TEST_P(SharedTemplates, CopiesMatchDatabasesMadeHere) {
  { CreateProjectsDatabase(Params("made.fdb")); }
  CopyTemplate(Template::kBase, "base.fdb");
  EXPECT_EQ(Snapshot("base.fdb"), Snapshot("made.fdb"));

  {
    TdmPrg dm(Services());
    dm.Connect(FilePath("made.fdb"), false);
    ASSERT_TRUE(dm.IsConnected());
  }
  CopyTemplate(Template::kConnected, "connected.fdb");
  EXPECT_EQ(Snapshot("connected.fdb"), Snapshot("made.fdb"));
  EXPECT_NE(Snapshot("connected.fdb"), Snapshot("base.fdb"));
}

INSTANTIATE_TEST_SUITE_P(Modes, SharedTemplates,
                         ::testing::Values(db_test::DbMode::kEmbedded, db_test::DbMode::kServer),
                         db_test::ModeName);

class ServerStateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = db_test::Engine().root / "ServerStateFile";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Write(const std::string& text) { std::ofstream(db_test::ServerStateFile(dir_)) << text; }
  fs::path dir_;
};

TEST_F(ServerStateFile, RoundTrips) {
  db_test::ServerState state;
  state.access.port = 40123;
  state.access.password = "Abc23";
  state.watchdog_pid = 4711;
  db_test::WriteServerState(dir_, state);
  const db_test::ServerState read = db_test::ReadServerState(dir_);
  EXPECT_EQ(read.access.port, 40123);
  EXPECT_EQ(read.access.password, "Abc23");
  EXPECT_EQ(read.watchdog_pid, 4711);
  EXPECT_EQ(read.access.why, "");

  state.access = {};
  state.access.why = "/usr/sbin/firebird is not installed (package firebird3.0-server)";
  db_test::WriteServerState(dir_, state);
  EXPECT_FALSE(db_test::ReadServerState(dir_).access.Available());
  EXPECT_EQ(db_test::ReadServerState(dir_).access.why, state.access.why);
}

// A missing or cut state is an error, never a server on port 0 that the
// tests would take for none installed.
TEST_F(ServerStateFile, MissingOrCutStateIsAnError) {
  EXPECT_THROW(db_test::ReadServerState(dir_), std::runtime_error);
  for (const char* text :
       {"", "port 40123\n", "port 40123\npassword x\nwatchdog 1\n", "why \n",
        "port x\npassword x\nwatchdog 1\nwhy \n", "port 1\nbogus 1\npassword x\nwatchdog 1\nwhy \n"}) {
    Write(text);
    EXPECT_THROW(db_test::ReadServerState(dir_), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace orven
