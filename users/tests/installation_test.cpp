#include "users/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "core/errors.h"
#include "core/net/service_settings_names.h"
#include "core/text/text_util.h"
#include "core/util/ini_file.h"
#include "db/prg_rollup.h"
#include "db/tests/db_test_support.h"
#include "model/profile/profile_secret.h"
#include "normbase/controller/db_controller.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "users/reference_database.h"
#include "users/settings_base_registry.h"
#include "users/settings_base_schema.h"
#include "users/user_store.h"
#include "users/window/get_password_window.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Engine;
using db_test::PrivateServer;
using db_test::Scalar;
namespace fs = std::filesystem;

class Installation : public ::testing::TestWithParam<DbMode> {
 protected:
  void SetUp() override {
    if (Server() && !PrivateServer::Instance().Available())
      GTEST_SKIP() << "No private Firebird server: " << PrivateServer::Instance().Why();
    (void)Engine();
    std::string pattern = (fs::temp_directory_path() / "orven_inst_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool Server() const { return GetParam() == DbMode::kServer; }
  fs::path Root() const { return dir_ / "SERVER"; }

  TInstallationParams Params(const std::string& password = "Пароль-1") const {
    TInstallationParams p;
    p.root = Root();
    p.admin_password = password;
    if (Server()) {
      p.mode = TInstallMode::kServer;
      p.firebird_port = PrivateServer::Instance().Port();
      p.sysdba_password = PrivateServer::Instance().Password();
    } else {
      p.engine_config_folder = Engine().root / "conf";
      p.engine_lock_folder = Engine().root / "lock";
    }
    return p;
  }

  TIniFile Settings() const { return TIniFile::FromFile((Root() / "QMVparam.ini").string()); }

  FbDatabase Open(const fs::path& file) const {
    FbConnectParams c;
    if (Server()) {
      const TIniFile ini = Settings();
      c.location = "127.0.0.1/" + std::to_string(PrivateServer::Instance().Port()) + ":" + file.string();
      c.user = ini.ReadString(svc_ini::kFirebird, svc_ini::kUserName);
      c.password = ini.ReadString(svc_ini::kFirebird, svc_ini::kPassword);
    } else {
      c.location = file.string();
    }
    return FbDatabase::Attach(c);
  }

  fs::path dir_;
};

TEST_P(Installation, MakesTheFoldersSettingsAndSeededDatabases) {
  const TInstallationResult r = CreateInstallation(Params());
  EXPECT_EQ(r.settings_database, Root() / "KvSVCUA.GDB");
  EXPECT_EQ(r.projects_database, Root() / "DATA" / "PROJECT" / "PROJECT1.GDP");
  EXPECT_FALSE(r.moved_projects);
  for (const char* folder : {"Des", "DATA/PROJECT", "DATA/NORM", "DATA/USER", "DATA/BASE_LOG"})
    EXPECT_TRUE(fs::is_directory(Root() / folder)) << folder;

  // The settings: the owner's alone, with generated secrets.
  struct stat st {};
  ASSERT_EQ(::stat((Root() / "QMVparam.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const TIniFile ini = Settings();
  EXPECT_EQ(ini.ReadString(svc_ini::kProtocol, svc_ini::kKey).size(), 16u);
  EXPECT_EQ(ini.ReadString(svc_ini::kProtocol, svc_ini::kAccessCode).size(), 17u);
  EXPECT_EQ(ini.ReadString(svc_ini::kProtocol, svc_ini::kEditions), "S");
  EXPECT_EQ(ini.ReadString(svc_ini::kFirebird, svc_ini::kMode), Server() ? "server" : "embedded");
  if (Server()) {
    EXPECT_EQ(ini.ReadString(svc_ini::kFirebird, svc_ini::kUserName), "KVBSVC");
    EXPECT_GE(ini.ReadString(svc_ini::kFirebird, svc_ini::kPassword).size(), 16u);
    EXPECT_NE(ini.ReadString(svc_ini::kFirebird, svc_ini::kPassword), PrivateServer::Instance().Password());
  }

  FbDatabase db = Open(r.settings_database);
  EXPECT_EQ(
      Scalar(db,
             "SELECT LIST(NAMEU || '=' || NAMEV, ';') FROM (SELECT NAMEU, NAMEV FROM GROUPS ORDER BY NAMEU)"),
      "!АДМИНИСТРАТОРЫ=!АДМИНИСТРАТОРЫ;1E81A0BE-1BCE-4008-BFD3-9F29DB52A77E=СМЕТЧИКИ");
  EXPECT_EQ(Scalar(db, "SELECT PARENTID FROM USERS WHERE NAMEU = 'АДМИНИСТРАТОР'"), "!АДМИНИСТРАТОРЫ");
  const std::string psw = Scalar(db, "SELECT PSW FROM USERS WHERE NAMEU = 'АДМИНИСТРАТОР'");
  EXPECT_TRUE(IsPasswordHash(psw)) << psw;
  EXPECT_TRUE(CheckUserPassword(psw, "Пароль-1"));
  EXPECT_FALSE(CheckUserPassword(psw, "Пароль-2"));
  EXPECT_EQ(Scalar(db, "SELECT PARAMETRSC FROM GLOBALTBL WHERE CODE = 200"), "Y");
  EXPECT_NE(Scalar(db,
                   "SELECT USERFACE FROM USERSF WHERE NAMEU = 'ZWQ57F759D1-E37B-4985-BC82-F00B54061D81' "
                   "AND VERSION = 5")
                .find("FGlobalSaveDeletedMax=\"30\""),
            std::string::npos);
  // The register of both databases, writable for both groups.
  EXPECT_EQ(Scalar(db,
                   "SELECT COUNT(*) FROM DOMENF WHERE VERSION = 5 AND FLREADON = 0 AND FLDELETED = 'A' "
                   "AND FSCHED = 'A'"),
            "2");
  EXPECT_EQ(Scalar(db, "SELECT FILENAME FROM DOMENF WHERE NAMEU = 'ПРОЕКТЫ'"), r.projects_database.string());
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM HOSTS WHERE ACCESSMASK = 65535 AND PRAVA = 'w'"), "4");
  EXPECT_EQ(
      Scalar(db,
             "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('T_ROLE', 'T_USERS_ROLES', "
             "'WHOIS')"),
      "3");
  db.Detach();
  // The projects database is there and opens.
  Open(r.projects_database).Detach();
}

TEST_P(Installation, RefusesAnEmptyPasswordAndASecondInstallation) {
  EXPECT_THROW(CreateInstallation(Params("")), EInvalid);
  EXPECT_FALSE(fs::exists(Root() / "KvSVCUA.GDB"));
  CreateInstallation(Params());
  const std::string settings = Settings().ReadString(svc_ini::kProtocol, svc_ini::kKey);
  EXPECT_THROW(CreateInstallation(Params()), EInvalid);
  EXPECT_EQ(Settings().ReadString(svc_ini::kProtocol, svc_ini::kKey), settings) << "the key stays";
}

// The login trims what is typed, so the administrator's password is kept
// trimmed: typed with or without its blanks it opens, and blanks alone are
// no password.
TEST_P(Installation, TheAdministratorsPasswordIsKeptAsTheLoginReadsIt) {
  EXPECT_THROW(CreateInstallation(Params("   ")), EInvalid);
  EXPECT_FALSE(fs::exists(Root() / "KvSVCUA.GDB"));
  const TInstallationResult r = CreateInstallation(Params(" Пароль-1 "));
  FbDatabase db = Open(r.settings_database);
  TUserStore users(db);
  EXPECT_TRUE(users.CheckPassword("Пароль-1", kAdministratorUserId));
  EXPECT_TRUE(users.CheckPassword(" Пароль-1 ", kAdministratorUserId));
  EXPECT_FALSE(users.CheckPassword("Пароль-2", kAdministratorUserId));
  db.Detach();
}

// Tied to the system login, the administrator's session opens by that
// login alone; another login, or a plain installation, asks for a password.
TEST_P(Installation, TheAdministratorTiedToTheSystemLoginNeedsNoPasswordThere) {
  struct TCase {
    const char* name;
    const char* tied;     // the installation's system login
    const char* sitting;  // the system login at the computer
    bool automatic;
  };
  const TCase cases[] = {
      {"TiedAndSitting", "olena", "olena", true},
      {"TiedAndSittingInAnotherCase", "olena", "OLENA", true},
      {"TiedButAnotherSits", "olena", "petro", false},
      {"NotTied", "", "olena", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Root());
    TInstallationParams p = Params();
    p.admin_system_login = c.tied;
    const TInstallationResult r = CreateInstallation(p);
    FbDatabase db = Open(r.settings_database);
    {
      TUserStore users(db);
      EXPECT_EQ(users.LoadGlobalSwitches().WindowsLoginMode, *c.tied != '\0');
      EXPECT_TRUE(users.CheckPassword("Пароль-1", kAdministratorUserId)) << "the password is kept";
      TLoginContext context;
      context.SystemLogin = c.sitting;
      TGetPasswordWindow login(users, context);
      const std::optional<TLoginChoice> choice = login.TryAutoLogin();
      EXPECT_EQ(choice.has_value(), c.automatic);
      if (choice) {
        EXPECT_EQ(choice->UserId, kAdministratorUserId);
        EXPECT_EQ(choice->UserName, c.tied);
      }
    }
    db.Detach();
  }
}

TEST_P(Installation, EachInstallationHasItsOwnSecrets) {
  CreateInstallation(Params());
  const std::string key = Settings().ReadString(svc_ini::kProtocol, svc_ini::kKey);
  const std::string code = Settings().ReadString(svc_ini::kProtocol, svc_ini::kAccessCode);
  fs::rename(Root(), dir_ / "first");
  CreateInstallation(Params());
  EXPECT_NE(Settings().ReadString(svc_ini::kProtocol, svc_ini::kKey), key);
  EXPECT_NE(Settings().ReadString(svc_ini::kProtocol, svc_ini::kAccessCode), code);
}

TEST_P(Installation, KeepsTheProjectsOfAnEarlierVersionOnce) {
  fs::create_directories(Root());
  { std::ofstream(Root() / "PROJECTS.GDB", std::ios::binary) << "earlier projects"; }
  const TInstallationResult r = CreateInstallation(Params());
  EXPECT_TRUE(r.moved_projects);
  EXPECT_FALSE(fs::exists(Root() / "PROJECTS.GDB"));
  std::ifstream in(r.projects_database, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "earlier projects");
}

TEST_P(Installation, RegistersTheDemoBasesWhichTheControllerOpens) {
  TInstallationParams p = Params();
  p.demo_bases_source = fs::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data" /
                        "normbase" / "demo" / "demo_norms.json";
  int seeded = 0;
  p.seed_region_base = [&seeded](FbDatabase&) { ++seeded; };
  const TInstallationResult r = CreateInstallation(p);
  EXPECT_EQ(r.demo_bases, (std::vector<std::string>{"899000", "802000", "801000", "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ"}));
  EXPECT_EQ(seeded, 1);
  EXPECT_TRUE(fs::is_regular_file(Root() / "DATA" / "NORM" / "DEMO-801000.GDN"));
  EXPECT_TRUE(fs::is_regular_file(Root() / "DATA" / "USER" / "USERBASE1.GDU"));

  FbDatabase settings = Open(r.settings_database);
  TSettingsBaseRegistry registry(settings);
  std::vector<std::string> codes;
  for (const auto& b : registry.ListBases({kDmnNormBase, kDmnNormBaseAlt, kDmnRegion}))
    codes.push_back(b.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"801000", "802000", "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ", "899000"}));
  EXPECT_EQ(registry.HostRights(kEstimatorsGroupId, "801000"), "w");
  EXPECT_EQ(registry.HostRights("NOBODY", "801000"), "r");

  TNormBaseServices services;
  services.connect_settings = [this] {
    TNormConnectSettings s;
    if (Server()) {
      const TIniFile ini = Settings();
      s.user_name = ini.ReadString(svc_ini::kFirebird, svc_ini::kUserName);
      s.password = ini.ReadString(svc_ini::kFirebird, svc_ini::kPassword);
      s.server_address = "127.0.0.1";
      s.database_port = std::to_string(PrivateServer::Instance().Port());
      s.network_mode = true;
    }
    s.default_base = "801000";
    return s;
  };
  services.user_group_id = [] { return std::string(kEstimatorsGroupId); };
  TDBcontroller controller(services, registry);
  controller.OpenDatabases();
  EXPECT_EQ(controller.GetBaseCount(), 3);
  // The made-up reference database: its statuses decide what counts in sums.
  ASSERT_NE(controller.ReferenceDatabase(), nullptr);
  std::vector<int> summable = TStatusTableSummable(*controller.ReferenceDatabase()).SummableStatusIds();
  std::sort(summable.begin(), summable.end());
  EXPECT_EQ(summable, (std::vector<int>{102, 105, 107}));
  ASSERT_NE(controller.DefaultBase(), nullptr);
  EXPECT_TRUE(controller.DefaultBase()->Connected());
  EXPECT_EQ(controller.DefaultBase()->code, "801000");
  EXPECT_TRUE(controller.RegionBase().Connected());
  EXPECT_NE(controller.RegionBase().GetRegionName(89900011, 0).find("ДЕМО"), std::string::npos);
}

// The register rows of a kind, as "code|deleted".
std::vector<std::string> KindRows(FbDatabase& settings, int dmnType) {
  FbTransaction tr(settings);
  FbStatement st(tr, "SELECT NAMEU, FLDELETED FROM DOMENF WHERE VERSION = 5 AND DMNTYPE = :T ORDER BY NAMEU");
  st.Param("T").SetInt32(dmnType);
  st.Execute();
  std::vector<std::string> out;
  while (st.Fetch())
    out.push_back(TrimText(st.Column(0).AsString()) + "|" + TrimText(st.Column(1).AsString()));
  return out;
}

std::int64_t CountRows(FbDatabase& settings, const char* table) {
  FbTransaction tr(settings);
  FbStatement st(tr, std::string("SELECT COUNT(*) FROM ") + table);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt64() : -1;
}

// An installation made before the reference database existed gets it at
// the next start, registered beside what it had; nothing else changes, and
// a start after that, or a registration the user deleted, adds nothing.
TEST_P(Installation, AnEarlierInstallationGetsTheReferenceDatabaseOnce) {
  const TInstallationResult r = CreateInstallation(Params());  // without demo bases: no reference
  std::int64_t domains = 0, hosts = 0;
  {
    FbDatabase settings = Open(r.settings_database);
    ASSERT_TRUE(KindRows(settings, kDmnReference).empty());
    domains = CountRows(settings, "DOMENF");
    hosts = CountRows(settings, "HOSTS");
    settings.Detach();
  }
  EXPECT_TRUE(CompleteInstallation(Root()));
  {
    FbDatabase settings = Open(r.settings_database);
    EXPECT_EQ(KindRows(settings, kDmnReference),
              (std::vector<std::string>{std::string(kDemoReferenceCode) + "|A"}));
    EXPECT_EQ(CountRows(settings, "DOMENF"), domains + 1);
    EXPECT_EQ(CountRows(settings, "HOSTS"), hosts + 2);
    TSettingsBaseRegistry registry(settings);
    EXPECT_EQ(registry.HostRights(kEstimatorsGroupId, std::string(kDemoReferenceCode)), "w");
    settings.Detach();
  }
  EXPECT_TRUE(fs::is_regular_file(Root() / "DATA" / "NORM" / "DEMO-REFERENCE.GDB"));
  EXPECT_FALSE(CompleteInstallation(Root()));
  {
    FbDatabase settings = Open(r.settings_database);
    FbTransaction tr(settings);
    tr.ExecuteImmediate("UPDATE DOMENF SET FLDELETED = 'Y' WHERE DMNTYPE = 16");
    tr.Commit();
    settings.Detach();
  }
  EXPECT_FALSE(CompleteInstallation(Root()));
  FbDatabase settings = Open(r.settings_database);
  EXPECT_EQ(CountRows(settings, "DOMENF"), domains + 1);
  EXPECT_FALSE(CompleteInstallation(dir_ / "nothing-here"));
}

INSTANTIATE_TEST_SUITE_P(Modes, Installation, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
