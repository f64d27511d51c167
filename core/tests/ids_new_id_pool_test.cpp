#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/ids/new_id.h"

namespace orven {
namespace {

// Ids come from a per-thread buffer of random bytes: a forked child must not
// hand out the bytes its parent is about to use.
TEST(NewIdPool, ForkedChildDoesNotRepeatParentIds) {
  GetNewId();  // the parent's buffer is filled
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string ids;
    for (int i = 0; i < 4; ++i) ids += GetNewId();
    const ssize_t written = write(fds[1], ids.data(), ids.size());
    _exit(written == static_cast<ssize_t>(ids.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string child(4 * 36, '\0');
  std::size_t got = 0;
  while (got < child.size()) {
    const ssize_t n = read(fds[0], child.data() + got, child.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(got, child.size());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::set<std::string> parent;
  for (int i = 0; i < 4; ++i) parent.insert(GetNewId());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(parent.count(child.substr(static_cast<std::size_t>(i) * 36, 36)), 0u);
}

TEST(NewIdPool, ThreadsAndRefillsGiveDistinctIds) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 1500;  // several refills of each thread's buffer
  std::vector<std::vector<std::string>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kPerThread; ++i) drawn[static_cast<std::size_t>(t)].push_back(GetNewId());
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> all;
  for (const auto& list : drawn) {
    for (const std::string& id : list) {
      ASSERT_EQ(id.size(), 36u);
      EXPECT_EQ(id[14], '4');
      all.insert(id);
    }
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(NewIdPool, OutParameterFormReplacesText) {
  std::string id = "something much longer than an id, to be replaced entirely";
  GetNewId(id);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[8], '-');
}

}  // namespace
}  // namespace orven
