#pragma once
// Fixtures that the database tests share instead of making them per test.
//
// gtest_discover_tests runs each test in a process of its own, so what a
// test program keeps for all its tests would be made again for every test.
// The slow parts are made once per ctest run instead, by the CTest fixture
// db.fixture.start / db.fixture.stop (the program orven_db_fixture, see
// db/CMakeLists.txt), in the folder that ctest passes in ORVEN_TEST_FIXTURES:
//   - a private Firebird server, stopped by db.fixture.stop or as soon as
//     ctest itself goes away;
//   - template databases: the base schema, and the base after the first
//     connect's upgrade, made once per mode (embedded engine, server). A
//     test copies one into its own folder and opens the copy, so each test
//     still has a database file of its own. The templates have forced
//     writes off (when the server is there to switch them): no test checks
//     what survives a power cut, and a sync per page write made an upgrade
//     take ten seconds instead of two.
// Run by hand, without that variable, a test program makes its own server
// and templates on first use, once per process.

#include <filesystem>
#include <string>

#include "db/prg_services.h"
#include "db/tests/support/private_server.h"
#include "platform/fb/fb_database.h"

namespace orven::db_test {

// The fixture folder of this ctest run; empty when the program runs on its own.
std::filesystem::path SharedFixtureFolder();

// The server's state in the fixture folder: how to reach it, and the pid of
// the process that watches over it.
struct ServerState {
  ServerAccess access;
  int watchdog_pid = 0;
};
std::filesystem::path ServerStateFile(const std::filesystem::path& folder);
// Written to a temporary file and renamed, so a reader sees all or nothing.
void WriteServerState(const std::filesystem::path& folder, const ServerState& state);
// Throws std::runtime_error when the file is missing or damaged.
ServerState ReadServerState(const std::filesystem::path& folder);

// How a mode opens a database file and what the module's settings are.
FbConnectParams ModeParams(bool server, const ServerAccess& access, const std::string& path);
TPrgConnectSettings ModeSettings(bool server, const ServerAccess& access);

enum class Template {
  kBase,       // CreateProjectsDatabase
  kConnected,  // that database after TdmPrg::Connect brought it up to date
};
std::filesystem::path TemplateFile(const std::filesystem::path& folder, bool server, Template which);
// Makes both templates of a mode in `folder` (throws on failure); `access`
// is the server's, used for the server mode and to switch forced writes
// off. The connect runs with the tests' fixed clock and hooks that do
// nothing.
void MakeTemplates(const std::filesystem::path& folder, bool server, const ServerAccess& access);

}  // namespace orven::db_test
