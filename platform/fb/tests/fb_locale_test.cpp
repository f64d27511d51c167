// File names with Cyrillic letters, whatever the locale of the process. The
// client library fixes its file-name character set once per process, so
// each locale runs in a process of its own (a death test re-executed).

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fb/fb_database.h"
#include "platform/fb/fb_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/tests/fb_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

std::string Count(FbDatabase& db) {
  FbTransaction tr(db);
  FbStatement st(tr, "SELECT COUNT(*) FROM T");
  st.Execute();
  st.Fetch();
  std::string n = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return n;
}

// In the locale given, every call that takes a file name, on a folder and
// files named in Cyrillic; ends the process with 0 when all went well.
[[noreturn]] void EveryFileCallInCyrillic(const char* locale) {
  try {
    if (std::setlocale(LC_ALL, locale) == nullptr) throw std::runtime_error("no locale");
    const fs::path dir = fb_test::Engine().root / "Кошторис" / "Бази даних";
    fs::create_directories(dir);
    FbConnectParams p;
    p.location = (dir / "проєкт.fdb").string();
    {
      FbDatabase db = FbDatabase::Create(p);
      db.ExecuteImmediate("CREATE TABLE T (A INTEGER)");
      FbTransaction tr(db);
      tr.ExecuteImmediate("INSERT INTO T VALUES (1)");
      tr.Commit();
    }
    const std::string copy = (dir / "копія.fbk").string();
    FbServices::Backup({}, p.location, copy);
    FbConnectParams restored;
    restored.location = (dir / "відновлена.fdb").string();
    FbServices::Restore({}, copy, restored.location);
    FbServices::Shutdown({}, restored.location);
    FbServices::BringOnline({}, restored.location);
    FbDatabase db = FbDatabase::Attach(restored);
    if (Count(db) != "1") throw std::runtime_error("rows lost");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::exit(1);
  }
  std::exit(0);
}

class FbCyrillicNames : public ::testing::TestWithParam<const char*> {};

TEST_P(FbCyrillicNames, EveryFileCallWorksWhateverTheLocale) {
  if (!fb_test::LocaleInstalled(GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(EveryFileCallInCyrillic(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, FbCyrillicNames, fb_test::FileNameLocales(), fb_test::LocaleTestName);

}  // namespace
}  // namespace orven
