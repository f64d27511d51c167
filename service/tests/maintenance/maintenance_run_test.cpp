#include "service/maintenance_run.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "db/tests/support/shared_fixtures.h"
#include "service/tests/maintenance/maintenance_test_support.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using svc_test::Exec;
using svc_test::Rows;

TEST(GlobalSettings, PurgeAgeOfTheCommonSettings) {
  struct Case {
    const char* xml;
    int age;
  };
  const Case cases[] = {
      {"", 30},
      {"<R><A><SOSTAV FGlobalSaveDeletedMax=\"7\"/></A><SOSTAV FGlobalSaveDeletedMax=\"9\"/></R>", 7},
      {"<R><SOSTAV/></R>", 30},
      {"<R><SOSTAV FGlobalSaveDeletedMax=\"7x\"/></R>", 30},
      {"<R/>", 30},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadGlobalSettingsXml(c.xml, 30), c.age) << c.xml;
  EXPECT_THROW(ReadGlobalSettingsXml("<R><SOSTAV", 30), EInvalid);
}

class MaintenanceRun : public svc_test::ServiceDbTest {
 protected:
  void SetUp() override {
    ServiceDbTest::SetUp();
    if (IsSkipped()) return;
    MakeServiceDb();
    fs::create_directories(Dir() / "DATA" / "PROJECT");
    CopyTemplate(db_test::Template::kConnected, "DATA/PROJECT/PROJECT1.GDP");
    {
      FbDatabase db = FbDatabase::Create(Params("USERBASE1.GDU"));
      db.ExecuteImmediate("CREATE TABLE T (A INTEGER)");
    }
    FbDatabase db = Open(ServiceDb());
    auto reg = [&](const std::string& key, const fs::path& file, int type, const char* sched) {
      Exec(db, "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, DMNTYPE, TIP, FILENAME, FSCHED) VALUES ('" + key +
                   "', 'Имя " + key + "', 5, " + std::to_string(type) + ", 0, '" + file.string() + "', '" +
                   sched + "')");
    };
    reg("ПРОЕКТЫ", Dir() / "DATA" / "PROJECT" / "PROJECT1.GDP", 2, "A");
    reg("НОРМЫ", FilePath("USERBASE1.GDU"), 12, "A");
    reg("ВЫКЛ", FilePath("missing.GDU"), 12, "N");
    reg("KvSVCUA", ServiceDb(), 18, "A");
  }
  TMaintenanceRun Run(std::uint16_t mask) { return {Dir(), Dir() / "ARHIV", 3, mask}; }
  std::string Log() { return svc_test::ReadText(LogFileName(Dir() / "ARHIV" / "BASE_LOG")); }
};

TEST_P(MaintenanceRun, ArchiveRunCopiesEveryScheduledDatabaseAndLogsIt) {
  const fs::path log = ServiceAllDatabases(settings_, Run(4));
  ASSERT_EQ(log, LogFileName(Dir() / "ARHIV" / "BASE_LOG"));
  const std::string text = Log();
  EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Лог>\r\n")) << text;
  EXPECT_NE(text.find("Домен=\"Имя ПРОЕКТЫ\""), std::string::npos);
  EXPECT_NE(text.find("Домен=\"Имя KvSVCUA\""), std::string::npos);
  EXPECT_EQ(text.find("ВЫКЛ"), std::string::npos);  // FSCHED N: neither serviced nor logged
  int copies = 0;
  for (const auto& e : fs::recursive_directory_iterator(Dir() / "ARHIV"))
    if (e.is_regular_file() && e.path().extension() != ".xml") ++copies;
  EXPECT_EQ(copies, 3);
  EXPECT_FALSE(fs::is_empty(Dir() / "ARHIV" / "USER"));

  // A second run of the day appends to the same file.
  const auto items = [&](const std::string& t) {
    std::size_t n = 0;
    for (auto p = t.find("<ITEM"); p != std::string::npos; p = t.find("<ITEM", p + 1)) ++n;
    return n;
  };
  const std::size_t first = items(text);
  ServiceAllDatabases(settings_, Run(4));
  EXPECT_EQ(items(Log()), 2 * first);
}

TEST_P(MaintenanceRun, WithoutCommonSettingsThePurgeKeepsThirtyDays) {
  {
    FbDatabase db = Open(Dir() / "DATA" / "PROJECT" / "PROJECT1.GDP");
    for (int age : {29, 31})
      Exec(db,
           "INSERT INTO BUILDING (ID, ID_PARENT_ROOT, B_TYPE, NAME, DELETED, CREATE_DATE, CREATE_USERID, "
           "CREATE_USERNAME) VALUES ('B" +
               std::to_string(age) + "', 'B" + std::to_string(age) + "', 1, 'n', 1, CURRENT_TIMESTAMP - " +
               std::to_string(age) + ", 'u', 'u')");
  }
  ServiceAllDatabases(settings_, Run(2));
  FbDatabase db = Open(Dir() / "DATA" / "PROJECT" / "PROJECT1.GDP");
  EXPECT_EQ(Rows(db, "SELECT ID FROM BUILDING WHERE ID STARTING WITH 'B'"), "B29");
  EXPECT_NE(Log().find("База данных от удаленных объектов очищена"), std::string::npos) << Log();
  // The users base gets only its archive copy, whatever the run's tasks.
  EXPECT_NE(Log().find("Архив базы данных создан"), std::string::npos) << Log();
}

TEST_P(MaintenanceRun, UnreachableServiceDatabaseIsOneRunLevelItem) {
  fs::remove(ServiceDb());
  EXPECT_EQ(ServiceAllDatabases(settings_, Run(4)), fs::path());
  const std::string text = svc_test::ReadText(LogFileName(Dir() / "DATA" / "BASE_LOG"));
  EXPECT_NE(text.find("Статус=\"Ошибка: "), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Modes, MaintenanceRun,
                         ::testing::Values(svc_test::DbMode::kEmbedded, svc_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
