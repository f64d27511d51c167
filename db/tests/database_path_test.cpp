#include "db/database_path.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

TEST(DatabasePath, ServerPrefix) {
  struct Case {
    const char* path;
    bool prefixed;
  };
  const Case cases[] = {
      {"srv:C:\\Data\\PRG.GDB", true},  // server, colon, drive letter, colon, folder
      {"srv/3050:C:\\Data\\PRG.GDB", true},
      {"srv:/var/lib/orven/prg.fdb", true},
      {"10.0.0.5/3051:/data/prg.fdb", true},
      {"C:\\Data\\PRG.GDB", false},  // a drive path
      {"C:/Data/PRG.GDB", false},    // a drive letter is not a server
      {"/var/lib/orven/prg.fdb", false},
      {"./prg.fdb", false},
      {"prg.fdb", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasServerPrefix(c.path), c.prefixed) << c.path;
}

TEST(DatabasePath, SingleWorkstationDropsTheServer) {
  EXPECT_EQ(LocalDatabasePath("srv:C:\\Data\\PRG.GDB"), "C:\\Data\\PRG.GDB");
  EXPECT_EQ(LocalDatabasePath("srv/3050:/data/prg.fdb"), "/data/prg.fdb");
  EXPECT_EQ(LocalDatabasePath("C:\\Data\\PRG.GDB"), "C:\\Data\\PRG.GDB");
  EXPECT_EQ(LocalDatabasePath("/data/prg.fdb"), "/data/prg.fdb");
}

TEST(DatabasePath, NetworkPutsTheServerInFront) {
  struct Case {
    const char* path;
    const char* name;
    const char* address;
    const char* port;
    const char* expected;
  };
  const Case cases[] = {
      // A path that already names a server stays as it is.
      {"srv:C:\\Data\\PRG.GDB", "main", "10.0.0.5", "3051", "srv:C:\\Data\\PRG.GDB"},
      {"srv:/data/prg.fdb", "main", "10.0.0.5", "3051", "srv:/data/prg.fdb"},
      // A plain path takes the address, with the port when one is set.
      {"C:\\Data\\PRG.GDB", "main", "10.0.0.5", "3051", "10.0.0.5/3051:C:\\Data\\PRG.GDB"},
      {"C:\\Data\\PRG.GDB", "main", "10.0.0.5", "", "10.0.0.5:C:\\Data\\PRG.GDB"},
      {"/data/prg.fdb", "main", "10.0.0.5", "", "10.0.0.5:/data/prg.fdb"},
      // No server in the settings: unchanged.
      {"/data/prg.fdb", "  ", " ", "3051", "/data/prg.fdb"},
      // Only a name: the name reaches the server ("" would make ":path").
      {"/data/prg.fdb", "main", "", "", "main:/data/prg.fdb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NetworkDatabasePath(c.path, c.name, c.address, c.port), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace orven
