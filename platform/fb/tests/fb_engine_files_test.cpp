// The engine's set-up writes its configuration files whole, never through a
// link someone planted in the configuration folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fb/fb_engine.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FbEngineFiles, LinksPlantedInTheConfigurationFolderAreNeverWrittenThrough) {
  // The set-up runs in a child of its own: the engine of a process takes
  // its configuration once, and this test must not decide it for the others.
  if (FbEngine::Started()) GTEST_SKIP() << "the engine of this process already runs; run the test on its own";
  std::string pattern = (fs::temp_directory_path() / "orven_fb_files_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const fs::path conf = root / "conf";
  const fs::path outside = root / "outside";
  fs::create_directories(conf / "intl");
  fs::create_directories(outside);
  std::ofstream(outside / "victim") << "precious";

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The names a set-up with predictable temporary names would write
    // through: "<file>.tmp<pid>" of this very process.
    const std::string suffix = ".tmp" + std::to_string(::getpid());
    int code = 0;
    try {
      for (const char* name : {"firebird.conf", "intl/fbintl.conf", "intl/libfbintl.so"}) {
        fs::create_symlink(outside / "victim", conf / (std::string(name) + suffix));
      }
      fs::create_symlink(outside / "victim", conf / "firebird.conf");
      FbEngine::PrepareEmbeddedEngine(conf, root / "lock");
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_TRUE(ReadAll(outside / "victim") == "precious") << "written through a planted link";
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  for (const char* name : {"firebird.conf", "intl/fbintl.conf", "intl/libfbintl.so"}) {
    const fs::path file = conf / name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << name;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
  }
  EXPECT_NE(ReadAll(conf / "firebird.conf").find("ServerMode = SuperClassic"), std::string::npos);
  EXPECT_GT(fs::file_size(conf / "intl" / "libfbintl.so"), 0u);
  fs::remove_all(root);
}

}  // namespace
}  // namespace orven
