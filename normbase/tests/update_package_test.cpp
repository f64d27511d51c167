// Update packages: entry names that would leave the target folder refuse
// the whole package before anything is written, links are refused, damaged
// archives and over-large entries give a clear error, and the valid-norms
// entry reaches the region base in one transaction.

#include "normbase/upgrade/update_package.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;
  std::string bytes;
  bool link = false;
};

// Writes a real zip file with libzip.
void WriteZip(const fs::path& file, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const Entry& e : entries) {
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << e.name;
    if (e.link)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

class UpdatePackage : public ::testing::Test {
 protected:
  UpdatePackage() : dir_(fs::temp_directory_path() / ("orven_pkg_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "target");
  }
  ~UpdatePackage() override { fs::remove_all(dir_); }
  fs::path Zip(const std::vector<Entry>& entries) {
    const fs::path f = dir_ / "update.zip";
    WriteZip(f, entries);
    return f;
  }
  // Every file under the test folder except the package itself.
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file() && e.path().filename() != "update.zip")
        out.push_back(fs::relative(e.path(), dir_));
    return out;
  }
  fs::path dir_;
};

struct HostileCase {
  const char* name;
  Entry entry;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class UpdatePackageHostile : public UpdatePackage, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(UpdatePackageHostile, RefusesTheWholePackageBeforeWritingAnything) {
  const fs::path zip = Zip({{"first.txt", "1"}, GetParam().entry, {"last.txt", "2"}});
  const TUpdatePackage p(zip);
  EXPECT_THROW(p.ExtractTo(dir_ / "target"), EInvalid);
  EXPECT_TRUE(Written().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, UpdatePackageHostile,
                         ::testing::Values(HostileCase{"parent", {"../outside.txt", "x"}},
                                           HostileCase{"nested_parent", {"a/../../outside.txt", "x"}},
                                           HostileCase{"absolute", {"/tmp/outside.txt", "x"}},
                                           HostileCase{"backslash", {"a\\..\\..\\outside.txt", "x"}},
                                           HostileCase{"drive_letter", {"C:outside.txt", "x"}},
                                           HostileCase{"control_character", {"a\nb.txt", "x"}},
                                           HostileCase{"link", {"link.txt", "/etc/passwd", true}}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(UpdatePackage, ExtractsNestedFilesUnderTheTarget) {
  const TUpdatePackage p(Zip({{"Upgrades/", ""}, {"Upgrades/a.txt", "abc"}, {"./b.txt", "d"}}));
  p.ExtractTo(dir_ / "target");
  std::ifstream a(dir_ / "target" / "Upgrades" / "a.txt");
  std::string text;
  std::getline(a, text);
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(fs::exists(dir_ / "target" / "b.txt"));
}

TEST_F(UpdatePackage, ALinkStandingInTheTargetIsReplacedNotFollowed) {
  fs::create_directories(dir_ / "elsewhere");
  fs::create_symlink(dir_ / "elsewhere" / "victim.txt", dir_ / "target" / "a.txt");
  const TUpdatePackage p(Zip({{"a.txt", "new"}}));
  p.ExtractTo(dir_ / "target");
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "victim.txt"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "target" / "a.txt"));
}

TEST_F(UpdatePackage, DamagedArchivesAndOverLargeEntriesAreRefused) {
  {
    std::ofstream junk(dir_ / "junk.zip", std::ios::binary);
    junk << "PK\x03\x04 not really a zip";
  }
  EXPECT_THROW(TUpdatePackage(dir_ / "junk.zip"), EInvalid);
  EXPECT_THROW(TUpdatePackage(dir_ / "missing.zip"), EInvalid);

  const TUpdatePackage p(Zip({{"big.txt", std::string(1000, 'x')}}));
  std::string bytes;
  EXPECT_THROW(p.ReadEntry("big.txt", bytes, 999), EInvalid);
  EXPECT_TRUE(p.ReadEntry("BIG.TXT", bytes, 1000));
  EXPECT_EQ(bytes.size(), 1000u);
  EXPECT_FALSE(p.ReadEntry("valrasc.txt", bytes));
}

class UpdatePackageBase : public db_test::PrgDbTest {};

TEST_P(UpdatePackageBase, ValidNormsEntryAddsItsRowsOrNothing) {
  FbDatabase db = CreateNormBaseDatabase(Params("region_pkg.fdb"), 17);
  const fs::path zip = FilePath("update.zip");
  WriteZip(zip, {{"readme.txt", "x"}});
  EXPECT_FALSE(ApplyValidNormsPackage(db, zip));
  WriteZip(zip, {{"valrasc.txt", Utf8ToCp1251("INSERT INTO VALRASC VALUES ('1', 'а', 'б', '801000')\n")}});
  EXPECT_TRUE(ApplyValidNormsPackage(db, zip));
  EXPECT_EQ(db_test::Scalar(db, "SELECT COUNT(*) FROM VALRASC"), "1");
  WriteZip(zip, {{"valrasc.txt", "INSERT INTO VALRASC VALUES ('2', 'a', 'b')\nDROP TABLE VALRASC\n"}});
  EXPECT_THROW(ApplyValidNormsPackage(db, zip), EInvalid);
  EXPECT_EQ(db_test::Scalar(db, "SELECT COUNT(*) FROM VALRASC"), "1");
}

INSTANTIATE_TEST_SUITE_P(Modes, UpdatePackageBase,
                         ::testing::Values(db_test::DbMode::kEmbedded, db_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
