#pragma once
// A fresh embedded database in a folder of its own for each test. The engine
// reads its configuration once per process, so the configuration and lock
// folders are made once for the whole test program.

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"

namespace orven::fb_test {

// Made on first use, removed when the test program ends.
struct EngineFolders {
  EngineFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orven_fb_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    config_dir = root / "conf";
    lock_dir = root / "lock";
    FbEngine::PrepareEmbeddedEngine(config_dir, lock_dir);
  }
  ~EngineFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  EngineFolders(const EngineFolders&) = delete;
  EngineFolders& operator=(const EngineFolders&) = delete;

  std::filesystem::path root;
  std::filesystem::path config_dir;
  std::filesystem::path lock_dir;
};

inline const EngineFolders& Engine() {
  static const EngineFolders folders;
  return folders;
}

// The locales a file-name test runs under, each in a process of its own:
// the client fixes its file-name character set once per process.
inline auto FileNameLocales() { return ::testing::Values("C", "C.UTF-8", "uk_UA.UTF-8"); }

inline bool LocaleInstalled(const char* name) {
  const locale_t l = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (l == static_cast<locale_t>(nullptr)) return false;
  ::freelocale(l);
  return true;
}

inline std::string LocaleTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (c == '.' || c == '-') c = '_';
  return name;
}

class FbDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = Engine().root / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    db_.emplace(FbDatabase::Create(Params()));
  }
  void TearDown() override {
    db_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  FbConnectParams Params() const {
    FbConnectParams p;
    p.location = (dir_ / "test.fdb").string();
    return p;
  }
  FbDatabase& db() { return *db_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::optional<FbDatabase> db_;
};

}  // namespace orven::fb_test
