#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace orven {
namespace {

// A block name and folder of each test's own, so that a running program
// and parallel tests never meet.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("orven-instance-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
    std::filesystem::create_directories(folder_);
    name_ = "ORVENUA_TEST_" + std::to_string(::getpid()) + "_" + std::to_string(counter_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Starts a process that becomes the running instance and waits to be
  // killed; returns its id once it holds the guard.
  pid_t StartFirst() {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      TInstanceGuard guard(name_, folder_);
      const char ok = guard.TryBecomeFirst() ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, '1');
    return child;
  }
  static void Kill(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }

  static inline std::atomic<int> counter_{0};
  std::filesystem::path folder_;
  std::string name_;
};

TEST_F(SingleInstanceTest, TheSecondStartFindsTheFirst) {
  const pid_t first = StartFirst();
  TInstanceGuard second(name_, folder_);
  EXPECT_FALSE(second.TryBecomeFirst());
  EXPECT_FALSE(second.IsFirst());
  EXPECT_EQ(second.RunningId(), static_cast<std::uint32_t>(first));
  Kill(first);
}

TEST_F(SingleInstanceTest, AKilledFirstBlocksNothing) {
  const pid_t first = StartFirst();
  Kill(first);
  TInstanceGuard next(name_, folder_);
  EXPECT_TRUE(next.TryBecomeFirst());
  EXPECT_EQ(next.RunningId(), static_cast<std::uint32_t>(::getpid())) << "the dead run's id is gone";
}

TEST_F(SingleInstanceTest, TheBlockGoesWithItsGuard) {
  {
    TInstanceGuard first(name_, folder_);
    ASSERT_TRUE(first.TryBecomeFirst());
    EXPECT_TRUE(first.TryBecomeFirst()) << "asking twice keeps it";
  }
  TInstanceGuard probe(name_, folder_);
  EXPECT_EQ(probe.RunningId(), 0u);
}

TEST_F(SingleInstanceTest, AskingWithoutAListenerFails) {
  TInstanceGuard guard(name_, folder_);
  EXPECT_FALSE(AskRunningInstanceToShow(guard.SocketPath(), 200));
}

TEST_F(SingleInstanceTest, AnUnusableFolderIsAClearError) {
  TInstanceGuard guard(name_, folder_ / "missing" / "folder");
  EXPECT_THROW(guard.TryBecomeFirst(), std::runtime_error);
}

}  // namespace
}  // namespace orven
