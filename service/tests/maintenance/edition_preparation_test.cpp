#include "service/edition_preparation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "service/tests/maintenance/maintenance_test_support.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using svc_test::Exec;
using svc_test::Rows;

class Preparation : public svc_test::ServiceDbTest {
 protected:
  void SetUp() override {
    ServiceDbTest::SetUp();
    if (IsSkipped()) return;
    MakeServiceDb();
    FbDatabase db = Open(ServiceDb());
    Exec(db, "INSERT INTO GROUPS (NAMEU, NAMEV) VALUES ('СМЕТЧИКИ', 's')");
  }
  fs::path Data(const char* sub) const { return Dir() / "DATA" / sub; }
  std::string Register() {
    FbDatabase db = Open(ServiceDb());
    return Rows(db, "SELECT NAMEU, FILENAME, TIP, DMNTYPE FROM DOMENF WHERE VERSION = 5 ORDER BY NAMEU");
  }
};

TEST_P(Preparation, DefaultAndPriceDatabasesAreRegisteredWhereTheirFilesExist) {
  PrepareEdition(settings_, ServiceDb());
  EXPECT_EQ(Register(), "KvSVCUA|" + ServiceDb().string() + "|18|18");

  svc_test::WriteText(Data("PROJECT") / "PROJECT1.GDP", "x");
  svc_test::WriteText(Data("NORM") / "899000.GDN", "x");
  PrepareEdition(settings_, ServiceDb());
  EXPECT_EQ(Register(), "899000|" + (Data("NORM") / "899000.GDN").string() + "|17|17;" +  //
                            "KvSVCUA|" + ServiceDb().string() + "|18|18;" +               //
                            "ПРОЕКТЫ|" + (Data("PROJECT") / "PROJECT1.GDP").string() + "|0|2");
}

TEST_P(Preparation, RegistrationsFollowTheirFilesIntoTheDataFolders) {
  // Moved here from an older place (the old file is gone), still in place,
  // and one on another server: only the first is pointed at DATA/PROJECT.
  for (const char* n : {"MOVED.GDP", "STAYS.GDP", "REMOTE.GDP"})
    svc_test::WriteText(Data("PROJECT") / n, "x");
  svc_test::WriteText(Dir() / "old" / "STAYS.GDP", "x");
  const std::string stays = (Dir() / "old" / "STAYS.GDP").string();
  {
    FbDatabase db = Open(ServiceDb());
    Exec(db,
         "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, TIP, DMNTYPE, FILENAME, FLDELETED) VALUES "
         "('M', 'M', 5, 0, 2, 'C:\\Orven\\DATA\\PROJECT\\MOVED.GDP', 'A')");
    Exec(db,
         "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, TIP, DMNTYPE, FILENAME, FLDELETED) VALUES "
         "('S', 'S', 5, 0, 2, '" +
             stays + "', 'A')");
    Exec(db,
         "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, TIP, DMNTYPE, FILENAME, FLDELETED, SERVERIP) VALUES "
         "('R', 'R', 5, 0, 2, '/gone/REMOTE.GDP', 'A', '10.0.0.5')");
  }
  PrepareEdition(settings_, ServiceDb());
  FbDatabase db = Open(ServiceDb());
  EXPECT_EQ(Rows(db, "SELECT NAMEU, FILENAME FROM DOMENF WHERE NAMEU IN ('M', 'S', 'R') ORDER BY NAMEU"),
            "M|" + (Data("PROJECT") / "MOVED.GDP").string() + ";R|/gone/REMOTE.GDP;S|" + stays);
}

TEST_P(Preparation, CurrentOnDiskStructureIsLeftAlone) {
  struct stat before {};
  ASSERT_EQ(::stat(ServiceDb().c_str(), &before), 0);
  UpgradeDatabaseStructure(settings_, ServiceDb());
  struct stat after {};
  ASSERT_EQ(::stat(ServiceDb().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_FALSE(fs::exists(Dir() / "KvSVCUA.ba1"));
}

TEST_P(Preparation, UnreadableServiceDatabaseEndsQuietly) {
  svc_test::WriteText(Dir() / "broken" / "KvSVCUA.GDB", "not a database");
  svc_test::WriteText(Dir() / "broken" / "DATA" / "PROJECT" / "PROJECT1.GDP", "x");
  EXPECT_NO_THROW(PrepareEdition(settings_, Dir() / "broken" / "KvSVCUA.GDB"));
  EXPECT_EQ(svc_test::ReadText(Dir() / "broken" / "KvSVCUA.GDB"), "not a database");
}

INSTANTIATE_TEST_SUITE_P(Modes, Preparation,
                         ::testing::Values(svc_test::DbMode::kEmbedded, svc_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
