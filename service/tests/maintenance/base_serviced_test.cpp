#include "service/base_serviced.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/fb/fb_error.h"
#include "platform/fb/tests/fb_test_support.h"
#include "service/tests/maintenance/maintenance_test_support.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using svc_test::Exec;
using svc_test::Scalar;

TEST(ArchiveNames, OnlyTheTimePrefixAndTheExactNameMakeACopy) {
  struct Case {
    const char* name;
    bool copy;
  };
  const Case cases[] = {
      {"2026_01_02_03_04_PROJECT1.gbx", true},
      {"2026_01_02_03_04_project1.GBX", true},
      {"2026_01_02_03_04_PROJECT10.gbx", false},
      {"2026_01_02_03_04_XPROJECT1.gbx", false},
      {"PROJECT1.gbx", false},
      {"2026-01-02_03_04_PROJECT1.gbx", false},
      {"2026_01_02_03_04_PROJECT1.gbp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsArchiveCopyName(c.name, "PROJECT1", ".gbx"), c.copy) << c.name;
}

TEST(ArchiveNames, FreeSpaceEqualToTheNeedPasses) {
  EXPECT_TRUE(EnoughFreeSpace(200, 100, 2));
  EXPECT_FALSE(EnoughFreeSpace(199, 100, 2));
  EXPECT_TRUE(EnoughFreeSpace(100, 100, 1));
  EXPECT_FALSE(EnoughFreeSpace(1, UINTMAX_MAX, 2));
}

TEST(ArchiveRotation, OldestCopiesBeyondTheCountAreDeleted) {
  struct Case {
    const char* name;
    int keep;
    int left;  // copies of PROJECT1 left of five
  };
  for (const Case& c : {Case{"keep 3", 3, 3}, Case{"keep 0", 0, 0}, Case{"keep 9", 9, 5}}) {
    SCOPED_TRACE(c.name);
    svc_test::TempRoot dir;
    const char* copies[] = {"2026_01_05_02_00_PROJECT1.gbx", "2026_01_01_02_00_PROJECT1.gbx",
                            "2026_01_03_02_00_PROJECT1.gbx", "2026_01_02_02_00_PROJECT1.gbx",
                            "2026_01_04_02_00_PROJECT1.gbx"};
    for (const char* n : copies) svc_test::WriteText(dir.Path() / n, "x");
    // Not copies of this database: another file whose name holds its name,
    // another extension, no time prefix.
    for (const char* n : {"2026_01_01_01_00_PROJECT10.gbx", "2026_01_01_01_00_PROJECT1.gbp", "PROJECT1.gbx"})
      svc_test::WriteText(dir.Path() / n, "x");
    TClassBaseServiced s{TServiceSettings{}};
    s.database_file = "/data/PROJECT1.GDP";
    s.archive_file = dir.Path() / "2026_01_05_02_00_PROJECT1.gbx";
    s.copies_to_keep = c.keep;
    EXPECT_EQ(s.RotateArchiveCopies(dir.Path()), 5);
    int left = 0;
    for (const char* n : copies) left += fs::exists(dir.Path() / n) ? 1 : 0;
    EXPECT_EQ(left, c.left);
    if (c.keep == 3) {
      EXPECT_FALSE(fs::exists(dir.Path() / "2026_01_01_02_00_PROJECT1.gbx"));
      EXPECT_FALSE(fs::exists(dir.Path() / "2026_01_02_02_00_PROJECT1.gbx"));
    }
    for (const char* n : {"2026_01_01_01_00_PROJECT10.gbx", "2026_01_01_01_00_PROJECT1.gbp", "PROJECT1.gbx"})
      EXPECT_TRUE(fs::exists(dir.Path() / n)) << n;
  }
}

// A small database with rows, serviced the way a maintenance run does.
class Maintenance : public svc_test::ServiceDbTest {
 protected:
  void SetUp() override {
    ServiceDbTest::SetUp();
    if (IsSkipped()) return;
    FbDatabase db = FbDatabase::Create(Params("PROJECT1.GDP"));
    db.ExecuteImmediate("CREATE TABLE T (A INTEGER)");
    Exec(db, "INSERT INTO T VALUES (1)");
  }
  TClassBaseServiced Object(std::uint16_t mask) {
    TClassBaseServiced s(settings_);
    s.database_file = FilePath("PROJECT1.GDP");
    s.archive_file = Dir() / "ARHIV" / "PROJECT" / "2026_01_05_02_00_PROJECT1.gbx";
    s.task_mask = mask;
    s.database_type = kDomainProjects;
    s.purge_age = -1;
    return s;
  }
  std::string Rows() {
    FbDatabase db = Open(FilePath("PROJECT1.GDP"));
    return Scalar(db, "SELECT COUNT(*) FROM T");
  }
};

TEST_P(Maintenance, ArchiveCopyIsRefusedWhileAnotherUserIsAttached) {
  std::optional<FbDatabase> user(Open(FilePath("PROJECT1.GDP")));
  TClassBaseServiced s = Object(kTaskArchive);
  std::string error;
  // The engine's users have no remote process: only the attachment id
  // tells ours from theirs.
  EXPECT_EQ(s.CountOtherAttachments(error), 1) << error;
  TStrErrorRec errors;
  TTaskResults r = s.RunTasks(errors);
  EXPECT_EQ(r.archive, kTaskFailed);
  EXPECT_TRUE(
      errors.archive.ends_with("К базе данных подключены пользователи. Сохранение в архив невозможно!"))
      << errors.archive;
  EXPECT_FALSE(fs::exists(s.archive_file));

  user.reset();
  errors = {};
  r = s.RunTasks(errors);
  EXPECT_EQ(r.archive, kTaskDone) << errors.archive;
  EXPECT_TRUE(fs::exists(s.archive_file));
}

TEST_P(Maintenance, PackRestoresTheCopyInPlace) {
  TClassBaseServiced s = Object(kTaskPack);
  TStrErrorRec errors;
  const TTaskResults r = s.RunTasks(errors);
  EXPECT_EQ(r.archive, kTaskDone) << errors.archive;
  EXPECT_EQ(r.pack, kTaskDone) << errors.pack;
  EXPECT_EQ(Rows(), "1");
  EXPECT_FALSE(fs::exists(Dir() / "PROJECT1.bak"));
}

TEST_P(Maintenance, NobodyWritesToAFileMovedAside) {
  // A user attached after the archive copy: the move shuts the database
  // down first, so the user's next write fails instead of going into the
  // moved-aside file and being lost with it.
  TClassBaseServiced s = Object(kTaskPack);
  std::string error;
  ASSERT_TRUE(s.MakeArchiveCopy(error)) << error;
  FbDatabase user = Open(FilePath("PROJECT1.GDP"));
  fs::path moved;
  ASSERT_TRUE(s.MoveDatabaseAside(moved, error)) << error;
  EXPECT_THROW(Exec(user, "INSERT INTO T VALUES (2)"), EFbError);
  ASSERT_TRUE(s.RestoreFromArchive(moved, error)) << error;
  EXPECT_EQ(Rows(), "1");
}

TEST_P(Maintenance, FailedRestoreLeavesTheDatabaseInPlaceAndOnline) {
  TClassBaseServiced s = Object(kTaskPack);
  std::string error;
  ASSERT_TRUE(s.MakeArchiveCopy(error)) << error;
  svc_test::WriteText(s.archive_file, "damaged archive");
  fs::path moved;
  ASSERT_TRUE(s.MoveDatabaseAside(moved, error)) << error;
  EXPECT_FALSE(s.RestoreFromArchive(moved, error));
  EXPECT_NE(error.find("Формат базы данных не поддерживается"), std::string::npos) << error;
  EXPECT_EQ(Rows(), "1");
}

TEST_P(Maintenance, CombinedRunEndsAtAFailedArchiveCopy) {
  std::optional<FbDatabase> user(Open(FilePath("PROJECT1.GDP")));
  TClassBaseServiced s = Object(kTaskCombined | kTaskCombinedArchive | kTaskCombinedPack);
  TStrErrorRec errors;
  const TTaskResults r = s.RunTasks(errors);
  EXPECT_EQ(r.archive, kTaskFailed);
  EXPECT_EQ(r.pack, kTaskNotRun);
  EXPECT_EQ(r.combined, kTaskFailed);
  user.reset();
  EXPECT_EQ(Rows(), "1");
}

INSTANTIATE_TEST_SUITE_P(Modes, Maintenance,
                         ::testing::Values(svc_test::DbMode::kEmbedded, svc_test::DbMode::kServer),
                         db_test::ModeName);

// The data folder, the database and the archive named in Cyrillic, in a
// process of the given locale (the database client fixes its file-name
// character set once per process: a death test re-executed for each).
[[noreturn]] void ArchiveAndPackInCyrillic(const char* locale) {
  try {
    if (std::setlocale(LC_ALL, locale) == nullptr) throw std::runtime_error("no locale");
    const fs::path data = db_test::Engine().root / "Дані кошторисів" / "DATA" / "PROJECT";
    fs::create_directories(data);
    TServiceSettings settings;
    settings.exists = true;
    const fs::path file = data / "ПРОЄКТ1.GDP";
    {
      FbDatabase db = FbDatabase::Create(ServiceConnectParams(settings, file));
      db.ExecuteImmediate("CREATE TABLE T (A INTEGER)");
      Exec(db, "INSERT INTO T VALUES (1)");
    }
    TClassBaseServiced s(settings);
    s.database_file = file;
    s.archive_file = data.parent_path().parent_path() / "Архів" / "2026_01_05_02_00_ПРОЄКТ1.gbx";
    s.task_mask = kTaskPack;
    s.database_type = kDomainProjects;
    s.purge_age = -1;
    TStrErrorRec errors;
    const TTaskResults r = s.RunTasks(errors);
    if (r.archive != kTaskDone) throw std::runtime_error("archive copy: " + errors.archive);
    if (r.pack != kTaskDone) throw std::runtime_error("pack: " + errors.pack);
    if (!fs::exists(s.archive_file)) throw std::runtime_error("no archive copy");
    FbDatabase db = FbDatabase::Attach(ServiceConnectParams(settings, file));
    if (Scalar(db, "SELECT COUNT(*) FROM T") != "1") throw std::runtime_error("rows lost");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::exit(1);
  }
  std::exit(0);
}

class CyrillicFolders : public ::testing::TestWithParam<const char*> {};

TEST_P(CyrillicFolders, ArchiveCopyAndPackWorkWhateverTheLocale) {
  if (!fb_test::LocaleInstalled(GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ArchiveAndPackInCyrillic(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, CyrillicFolders, fb_test::FileNameLocales(), fb_test::LocaleTestName);

}  // namespace
}  // namespace orven
