// The installation's profile key file: where it lives, the modes it is made
// with, the files it refuses, and processes making it at once.
#include "model/profile/profile_key.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "model/profile/profile_secret.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, std::string_view bytes, mode_t mode) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  fs::permissions(p, static_cast<fs::perms>(mode));
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

std::string KeyBytes(const TProfileKey& key) { return std::string(key.begin(), key.end()); }

// Sets an environment variable for the life of the object (unset: nullopt).
class TEnv {
 public:
  TEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~TEnv() { Set(old_); }
  TEnv(const TEnv&) = delete;
  TEnv& operator=(const TEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

class ProfileKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orven_profile_key_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST_F(ProfileKeyTest, MadeOnFirstUseInPrivateFoldersAndKept) {
  const fs::path folder = root_ / "home" / ".config" / "orvenua8";
  const TProfileKey key = LoadOrCreateProfileKey(folder);
  const fs::path file = folder / kProfileKeyFileName;
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ReadAll(file), KeyBytes(key));
  // Every folder it had to make is the user's alone.
  for (const fs::path& made : {root_ / "home", root_ / "home" / ".config", folder}) {
    EXPECT_EQ(ModeOf(made), 0700u) << made;
  }
  EXPECT_NE(KeyBytes(key), std::string(kProfileKeySize, '\0'));
  // Read back, not made again; another installation gets a key of its own.
  EXPECT_EQ(LoadOrCreateProfileKey(folder), key);
  EXPECT_NE(LoadOrCreateProfileKey(root_ / "other"), key);
  // A folder that exists is left with its mode.
  fs::create_directories(root_ / "shared");
  fs::permissions(root_ / "shared", static_cast<fs::perms>(0755));
  LoadOrCreateProfileKey(root_ / "shared");
  EXPECT_EQ(ModeOf(root_ / "shared"), 0755u);
  EXPECT_EQ(ModeOf(root_ / "shared" / kProfileKeyFileName), 0600u);
}

// A key file anyone but the user could have written or read is refused with
// a text naming the file and the fault, and is left as it is.
TEST_F(ProfileKeyTest, UnsafeKeyFilesAreRefused) {
  const std::string good(kProfileKeySize, 'k');
  WriteAll(root_ / "real.key", good, 0600);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* reason;
  } cases[] = {
      {"symbolic link", [&](const fs::path& f) { fs::create_symlink(root_ / "real.key", f); },
       "символической ссылкой"},
      {"dangling symbolic link", [&](const fs::path& f) { fs::create_symlink(root_ / "nowhere", f); },
       "символической ссылкой"},
      {"group-readable", [&](const fs::path& f) { WriteAll(f, good, 0640); }, "доступен другим"},
      {"world-readable", [&](const fs::path& f) { WriteAll(f, good, 0604); }, "доступен другим"},
      {"group-writable", [&](const fs::path& f) { WriteAll(f, good, 0620); }, "доступен другим"},
      {"too short", [&](const fs::path& f) { WriteAll(f, good.substr(1), 0600); }, "неверный размер"},
      {"too long", [&](const fs::path& f) { WriteAll(f, good + "x", 0600); }, "неверный размер"},
      {"empty", [&](const fs::path& f) { WriteAll(f, "", 0600); }, "неверный размер"},
      {"folder", [&](const fs::path& f) { fs::create_directory(f); }, "не обычный файл"},
      {"FIFO", [&](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "не обычный файл"},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / c.name;
    fs::create_directories(folder);
    const fs::path file = folder / kProfileKeyFileName;
    c.plant(file);
    const auto before = fs::symlink_status(file).type();
    try {
      LoadOrCreateProfileKey(folder);
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const EInvalid& e) {
      const std::string text = e.what();
      EXPECT_TRUE(text.starts_with("Ключ профиля не принят")) << text;
      EXPECT_NE(text.find(file.string()), std::string::npos) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << ": " << text;
    }
    EXPECT_EQ(fs::symlink_status(file).type(), before) << c.name;
  }
  EXPECT_EQ(ReadAll(root_ / "real.key"), good);
}

TEST_F(ProfileKeyTest, KeyFileOfAnotherOwnerIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const fs::path file = root_ / kProfileKeyFileName;
  WriteAll(file, std::string(kProfileKeySize, 'k'), 0600);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  try {
    LoadOrCreateProfileKey(root_);
    ADD_FAILURE() << "accepted a key file of another user";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("принадлежит другому пользователю"), std::string::npos) << e.what();
  }
}

// Two processes (and more) starting at once on a new installation end with
// one key: the one that loses the exclusive create reads the winner's file.
TEST_F(ProfileKeyTest, ProcessesMakingTheKeyAtOnceAgree) {
  constexpr int kRounds = 10;
  constexpr int kProcesses = 4;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path folder = root_ / ("round" + std::to_string(round)) / "orvenua8";
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<std::pair<pid_t, int>> children;
    for (int i = 0; i < kProcesses; ++i) {
      int out[2];
      ASSERT_EQ(::pipe(out), 0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(start[1]);
        ::close(out[0]);
        char go = 0;
        if (::read(start[0], &go, 1) < 0) ::_exit(10);
        try {
          const TProfileKey key = LoadOrCreateProfileKey(folder);
          if (::write(out[1], key.data(), key.size()) != static_cast<ssize_t>(key.size())) ::_exit(11);
        } catch (...) {
          ::_exit(12);
        }
        ::_exit(0);
      }
      ::close(out[1]);
      children.emplace_back(pid, out[0]);
    }
    ::close(start[0]);
    ::close(start[1]);  // every child starts at once
    std::vector<std::string> keys;
    for (const auto& [pid, fd] : children) {
      std::string key(kProfileKeySize, '\0');
      std::size_t got = 0;
      while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      ::close(fd);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
      EXPECT_EQ(got, kProfileKeySize) << "round " << round;
      keys.push_back(key);
    }
    const std::string stored = ReadAll(folder / kProfileKeyFileName);
    for (const auto& k : keys) EXPECT_EQ(k, stored) << "round " << round;
    // No temporary file of a process that lost is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "round " << round;
  }
}

TEST_F(ProfileKeyTest, FolderComesFromTheEnvironment) {
  {
    TEnv dir(kConfigDirVariable, (root_ / "tests").string());
    TEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(ProfileKeyFolder(), root_ / "tests");
  }
  TEnv dir(kConfigDirVariable, std::nullopt);
  TEnv home("HOME", "/home/olena");
  {
    TEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(ProfileKeyFolder(), fs::path("/xdg/orvenua8"));
  }
  {
    TEnv xdg("XDG_CONFIG_HOME", "relative/config");  // the XDG rules ignore it
    EXPECT_EQ(ProfileKeyFolder(), fs::path("/home/olena/.config/orvenua8"));
  }
  TEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(ProfileKeyFolder(), fs::path("/home/olena/.config/orvenua8"));
}

// Where no key can be made, a secret is not stored, and the text says why;
// nothing is kept of the failure, so the key is made once the folder can be.
TEST_F(ProfileKeyTest, NoKeyPossibleRefusesToStoreASecret) {
  WriteAll(root_ / "plain", "a file where the folder should be", 0644);
  TEnv dir(kConfigDirVariable, (root_ / "plain" / "orvenua8").string());
  try {
    InstallationProfileKey();
    ADD_FAILURE() << "a key without a folder";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("Не удается создать папку ключа профиля"), std::string::npos)
        << e.what();
  }
  try {
    EncipherSecret("proxy-password", {"password", "ivan"});
    ADD_FAILURE() << "a secret stored without a key";
  } catch (const EInvalid& e) {
    const std::string text = e.what();
    EXPECT_TRUE(text.starts_with("Пароль или ключ доступа не сохранен")) << text;
    EXPECT_NE(text.find((root_ / "plain").string()), std::string::npos) << text;
    EXPECT_EQ(text.find("proxy-password"), std::string::npos) << text;
  }
  // Nothing to protect needs no key; older values are read without one.
  EXPECT_EQ(EncipherSecret("", {"password", "ivan"}), "");
  EXPECT_EQ(DecipherSecret("clear-old", {"password", "ivan"}), "clear-old");
  EXPECT_EQ(DecipherSecret("ENC2:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", {"password", "ivan"}),
            std::nullopt);

  fs::remove(root_ / "plain");
  fs::create_directory(root_ / "plain");
  const std::string stored = EncipherSecret("proxy-password", {"password", "ivan"});
  EXPECT_EQ(DecipherSecret(stored, {"password", "ivan"}), "proxy-password");
  EXPECT_TRUE(fs::is_regular_file(root_ / "plain" / "orvenua8" / kProfileKeyFileName));
}

// The installation's key is its own: a secret stored by one installation
// does not read under another's key file, and each folder keeps its key.
TEST_F(ProfileKeyTest, EachInstallationHasItsOwnKey) {
  std::string stored;
  {
    TEnv dir(kConfigDirVariable, (root_ / "first").string());
    stored = EncipherSecret("token", {"tokenuser", ""});
    EXPECT_EQ(DecipherSecret(stored, {"tokenuser", ""}), "token");
  }
  {
    TEnv dir(kConfigDirVariable, (root_ / "second").string());
    EXPECT_EQ(DecipherSecret(stored, {"tokenuser", ""}), std::nullopt);
  }
  TEnv dir(kConfigDirVariable, (root_ / "first").string());
  EXPECT_EQ(DecipherSecret(stored, {"tokenuser", ""}), "token");
}

}  // namespace
}  // namespace orven
