// The atomic file writer: modes, planted symbolic links, failures before the
// rename, and processes racing to create one file.
#include "platform/file/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file/write_error.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orven_atomic_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    outside_ = dir_ / "outside";
    fs::create_directory(outside_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  // Where planted links point: nothing of the writer may land here.
  fs::path outside_;
};

TEST_F(AtomicFileTest, WritesTheBytesWithTheModeTheCallerGives) {
  const struct {
    const char* name;
    mode_t mode;
  } cases[] = {{"private", 0600}, {"shared", 0644}, {"group", 0640}, {"read-only", 0400}};
  // The mode is exact: a umask that would narrow it, or none at all, changes nothing.
  for (const mode_t mask : {mode_t{0}, mode_t{077}}) {
    const mode_t old_mask = ::umask(mask);
    for (const auto& c : cases) {
      const fs::path f = dir_ / c.name;
      fs::remove(f);
      WriteFileAtomically(f, "first", c.mode);
      EXPECT_EQ(ReadAll(f), "first") << c.name;
      EXPECT_EQ(ModeOf(f), c.mode) << c.name << " umask " << mask;
      WriteFileAtomically(f, std::string(100000, 'x'), c.mode);
      EXPECT_EQ(ReadAll(f), std::string(100000, 'x')) << c.name;
    }
    ::umask(old_mask);
  }
  // A file written again takes the new mode, not the old one.
  const fs::path f = dir_ / "tightened";
  WriteFileAtomically(f, "a", 0644);
  WriteFileAtomically(f, "", 0600);
  EXPECT_EQ(ReadAll(f), "");
  EXPECT_EQ(ModeOf(f), 0600u);
  EXPECT_EQ(Names(dir_),
            (std::set<std::string>{"outside", "private", "shared", "group", "read-only", "tightened"}));
}

TEST_F(AtomicFileTest, LinkPlantedAtTheTargetIsReplacedNotFollowed) {
  const fs::path victim = outside_ / "victim";
  WriteAll(victim, "precious");
  const fs::path target = dir_ / "settings.ini";
  fs::create_symlink(victim, target);
  WriteFileAtomically(target, "new", 0600);
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(ReadAll(target), "new");

  // A dangling link at the target would make a following writer create a
  // file wherever it points.
  const fs::path dangling_target = dir_ / "other.ini";
  fs::create_symlink(outside_ / "created-by-follow", dangling_target);
  WriteFileAtomically(dangling_target, "x", 0644);
  EXPECT_FALSE(fs::exists(outside_ / "created-by-follow"));
  EXPECT_EQ(ReadAll(dangling_target), "x");
}

TEST_F(AtomicFileTest, LinksPlantedAtPredictableNamesAreNeverWrittenThrough) {
  const fs::path target = dir_ / "firebird.conf";
  // The names a writer with a predictable temporary name would use.
  const std::vector<std::string> guesses = {"firebird.conf.tmp" + std::to_string(::getpid()),
                                            "firebird.conf.tmp", ".firebird.conf.tmp", "firebird.conf~",
                                            ".firebird.conf.swp"};
  for (const auto& g : guesses) fs::create_symlink(outside_ / ("hit-" + g), dir_ / g);
  WriteAll(outside_ / "existing", "keep");
  fs::create_symlink(outside_ / "existing", dir_ / ("firebird.conf.tmp" + std::to_string(::getpid() + 1)));

  WriteFileAtomically(target, "ServerMode = SuperClassic\n", 0644);
  EXPECT_EQ(ReadAll(target), "ServerMode = SuperClassic\n");
  EXPECT_EQ(Names(outside_), (std::set<std::string>{"existing"}));
  EXPECT_EQ(ReadAll(outside_ / "existing"), "keep");
  for (const auto& g : guesses) EXPECT_TRUE(fs::is_symlink(dir_ / g)) << g;
}

TEST_F(AtomicFileTest, FailureInjectedBeforeTheRenameLeavesTheOldFileWhole) {
  const fs::path target = dir_ / "profile.xml";
  WriteFileAtomically(target, "old contents", 0600);
  std::string bytes = "new contents that never land";
  fs::path seen;
  TAtomicWriteOptions options;
  options.before_rename = [&](const fs::path& temp) {
    seen = temp;
    // The temporary file is complete, private and beside the target.
    EXPECT_EQ(temp.parent_path(), dir_);
    EXPECT_EQ(ReadAll(temp), bytes);
    EXPECT_EQ(ModeOf(temp), 0600u);
    throw std::runtime_error("power cut");
  };
  EXPECT_THROW(WriteFileAtomically(target, bytes, 0600, options), std::runtime_error);
  EXPECT_FALSE(seen.empty());
  EXPECT_FALSE(fs::exists(seen));
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"outside", "profile.xml"}));

  // The same for a file that did not exist: it still does not.
  bytes = "x";
  EXPECT_THROW(WriteFileAtomically(dir_ / "fresh.xml", bytes, 0600, options), std::runtime_error);
  EXPECT_THROW(CreateFileAtomically(dir_ / "fresh.key", bytes, 0600, options), std::runtime_error);
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"outside", "profile.xml"}));
}

TEST_F(AtomicFileTest, FailuresNameTheFileAndTheReasonAndLeaveNoTemporaryFile) {
  fs::create_directories(dir_ / "in-the-way" / "child");
  WriteAll(dir_ / "plain", "p");
  const struct {
    const char* what;
    fs::path target;
    const char* reason;
  } cases[] = {
      {"missing folder", dir_ / "missing" / "a.txt", "No such file or directory"},
      {"folder in the target's place", dir_ / "in-the-way", "Is a directory"},
      {"file in the folder's place", dir_ / "plain" / "a.txt", "Not a directory"},
  };
  for (const auto& c : cases) {
    try {
      WriteFileAtomically(c.target, "x", 0644);
      ADD_FAILURE() << "no error: " << c.what;
    } catch (const EWriteError& e) {
      const std::string text = e.what();
      EXPECT_TRUE(text.starts_with("Не удается записать файл ")) << text;
      EXPECT_NE(text.find(c.target.string()), std::string::npos) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "in-the-way" / "child"));
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"outside", "in-the-way", "plain"}));
}

TEST_F(AtomicFileTest, ReadOnlyFolderRefusesAndKeepsTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path target = dir_ / "a.ini";
  WriteAll(target, "old");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(WriteFileAtomically(target, "new", 0644), EWriteError);
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"outside", "a.ini"}));
}

TEST_F(AtomicFileTest, CreateNeverReplacesWhatHoldsTheName) {
  const fs::path key = dir_ / "profile.key";
  EXPECT_TRUE(CreateFileAtomically(key, "first", 0600));
  EXPECT_EQ(ReadAll(key), "first");
  EXPECT_EQ(ModeOf(key), 0600u);
  EXPECT_FALSE(CreateFileAtomically(key, "second", 0600));
  EXPECT_EQ(ReadAll(key), "first");

  // A link standing at the name, dangling or not, counts as taken.
  const fs::path planted = dir_ / "planted.key";
  fs::create_symlink(outside_ / "attacker-wants-this", planted);
  EXPECT_FALSE(CreateFileAtomically(planted, "secret", 0600));
  EXPECT_FALSE(fs::exists(outside_ / "attacker-wants-this"));
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"outside", "profile.key", "planted.key"}));
  EXPECT_THROW(CreateFileAtomically(dir_ / "missing" / "k", "x", 0600), EWriteError);
}

// Processes creating one file at once: one wins, and each loser, reading
// right after it lost, finds the winner's whole file.
TEST_F(AtomicFileTest, ConcurrentCreatorsAgreeOnOneWholeFile) {
  constexpr int kRounds = 10;
  constexpr int kProcesses = 4;
  constexpr std::size_t kSize = 1 << 20;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path target = dir_ / ("race" + std::to_string(round));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(start[1]);
        char go = 0;
        if (::read(start[0], &go, 1) < 0) ::_exit(10);
        const char mine = static_cast<char>('a' + i);
        int code = 0;
        try {
          const bool won = CreateFileAtomically(target, std::string(kSize, mine), 0600);
          const std::string found = ReadAll(target);
          const bool whole = found.size() == kSize && found.find_first_not_of(found[0]) == std::string::npos;
          code = !whole ? 3 : won ? (found[0] == mine ? 1 : 4) : 2;
        } catch (...) {
          code = 5;
        }
        ::_exit(code);
      }
      children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);  // every child starts at once
    int winners = 0;
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      EXPECT_TRUE(code == 1 || code == 2) << "round " << round << " exit " << code;
      winners += code == 1;
    }
    EXPECT_EQ(winners, 1) << "round " << round;
    EXPECT_EQ(fs::file_size(target), kSize);
  }
  // No temporary file of a loser is left behind.
  for (const auto& name : Names(dir_)) EXPECT_FALSE(name.starts_with(".")) << name;
}

// A finished file takes the target's place whole; a rename that cannot be
// done names the target and leaves both files as they were.
TEST_F(AtomicFileTest, RenameIntoPlaceReplacesTheTargetOrLeavesBoth) {
  const fs::path target = dir_ / "base.gdb";
  const fs::path finished = dir_ / "base.gdb.new";
  WriteAll(target, "old");
  WriteAll(finished, "new");
  RenameIntoPlace(finished, target);
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_FALSE(fs::exists(finished));

  try {
    RenameIntoPlace(dir_ / "missing.new", target);
    FAIL() << "a missing file was put in place";
  } catch (const EWriteError& e) {
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(target), "new");

  // A folder standing at the target's name is not replaced by a file.
  const fs::path folder = dir_ / "taken";
  fs::create_directory(folder);
  WriteAll(finished, "again");
  EXPECT_THROW(RenameIntoPlace(finished, folder), EWriteError);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(ReadAll(finished), "again");
}

}  // namespace
}  // namespace orven
