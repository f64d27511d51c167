#include <spawn.h>
#include <sys/wait.h>

#include <future>

#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/tests/fb_test_support.h"
#include "platform/fb/tests/peer/fb_peer_writer.h"

extern char** environ;

namespace orven {
namespace {

using FbTwoProcesses = fb_test::FbDbTest;

// The program and the network service open the same files: a second process
// attaches while this one holds the database open, both write at once, and
// each sees the other's rows.
TEST_F(FbTwoProcesses, BothAttachWriteAndSeeEachOther) {
  db().ExecuteImmediate(fb_test::kSharedTableDdl);
  constexpr int kRows = 200;
  const auto& engine = fb_test::Engine();
  const std::string rows = std::to_string(kRows);
  const std::string location = Params().location;
  std::vector<std::string> args = {ORVEN_FB_PEER_PROGRAM,
                                   engine.config_dir.string(),
                                   engine.lock_dir.string(),
                                   location,
                                   "сусід",
                                   "головний",
                                   rows};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, ORVEN_FB_PEER_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);

  const bool mine = fb_test::RunSharedWriter(db(), "головний", "сусід", kRows);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(mine);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fb_test::CountRows(db(), "сусід", true), kRows);
  EXPECT_EQ(fb_test::CountRows(db(), "головний", true), kRows);
}

}  // namespace
}  // namespace orven
