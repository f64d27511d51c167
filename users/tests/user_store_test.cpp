#include "users/user_store.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/tests/db_test_support.h"
#include "model/profile/profile_secret.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "users/installation.h"
#include "users/settings_base_schema.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using db_test::Engine;

// A fresh embedded installation per test, its settings database open.
class UserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orven_users_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    TInstallationParams p;
    p.root = dir_ / "SERVER";
    p.admin_password = "Адмін-пароль";
    p.engine_config_folder = Engine().root / "conf";
    p.engine_lock_folder = Engine().root / "lock";
    const TInstallationResult r = CreateInstallation(p);
    FbConnectParams c;
    c.location = r.settings_database.string();
    db_ = std::make_unique<FbDatabase>(FbDatabase::Attach(c));
    store_ = std::make_unique<TUserStore>(*db_);
  }
  void TearDown() override {
    store_.reset();
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Exec(const std::string& sql, std::initializer_list<std::pair<const char*, std::string>> params = {}) {
    FbTransaction tr(*db_);
    FbStatement st(tr, sql);
    for (const auto& [name, value] : params) st.Param(name).SetString(value);
    st.Execute();
    tr.Commit();
  }
  std::string Stored(const std::string& id) {
    FbTransaction tr(*db_);
    FbStatement st(tr, "SELECT PSW FROM USERS WHERE NAMEU = :ID");
    st.Param("ID").SetString(id);
    st.Execute();
    return st.Fetch() ? st.Column(0).AsString() : std::string("<none>");
  }

  fs::path dir_;
  std::unique_ptr<FbDatabase> db_;
  std::unique_ptr<TUserStore> store_;
};

TEST_F(UserStoreTest, SwitchesOffUnlessSaidOtherwise) {
  // The installation turns self-registration off with "Y".
  TGlobalSwitches s = store_->LoadGlobalSwitches();
  EXPECT_FALSE(s.WindowsLoginMode);
  EXPECT_FALSE(s.SelfRegistrationAllowed);
  Exec("DELETE FROM GLOBALTBL");
  s = store_->LoadGlobalSwitches();
  EXPECT_FALSE(s.SelfRegistrationAllowed) << "no row keeps it off";
  Exec("INSERT INTO GLOBALTBL (CODE, PARAMETRSC) VALUES (200, 'N')");
  Exec("INSERT INTO GLOBALTBL (CODE, PARAMETRSC) VALUES (100, ' Y ')");
  s = store_->LoadGlobalSwitches();
  EXPECT_TRUE(s.SelfRegistrationAllowed);
  EXPECT_TRUE(s.WindowsLoginMode);
}

TEST_F(UserStoreTest, PasswordsAreHashesAndAnOldClearOneIsRewrittenOnce) {
  const std::string admin(kAdministratorUserId);
  EXPECT_TRUE(IsPasswordHash(Stored(admin)));
  EXPECT_TRUE(store_->CheckPassword("  Адмін-пароль ", admin)) << "typed blanks are trimmed";
  EXPECT_FALSE(store_->CheckPassword("адмін-пароль", admin)) << "letter case counts";
  EXPECT_FALSE(store_->CheckPassword("", admin));

  Exec(
      "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES ('OLD', 'Старий', :G, ' secret ', "
      "'A')",
      {{"G", std::string(kEstimatorsGroupId)}});
  EXPECT_FALSE(store_->CheckPassword("wrong", "OLD"));
  EXPECT_EQ(TrimText(Stored("OLD")), "secret") << "a refused check changes nothing";
  EXPECT_TRUE(store_->CheckPassword("secret", "OLD"));
  EXPECT_TRUE(IsPasswordHash(Stored("OLD")));
  EXPECT_TRUE(store_->CheckPassword("secret", "OLD"));
  EXPECT_FALSE(store_->CheckPassword("Secret", "OLD"));
}

TEST_F(UserStoreTest, NoPasswordIsNoWayIn) {
  Exec(
      "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES ('СМЕТЧИК', 'Сметчик', :G, NULL, "
      "'A')",
      {{"G", std::string(kEstimatorsGroupId)}});
  EXPECT_FALSE(store_->HasPassword("СМЕТЧИК"));
  EXPECT_FALSE(store_->CheckPassword("", "СМЕТЧИК"));
  EXPECT_THROW(store_->SetPassword("СМЕТЧИК", "  "), EInvalid);
  store_->SetPassword("СМЕТЧИК", "новий");
  EXPECT_TRUE(store_->CheckPassword("новий", "СМЕТЧИК"));
  EXPECT_THROW(store_->SetPassword("НІХТО", "x"), EInvalid);
}

TEST_F(UserStoreTest, LoginNamesAndTheUsersOffered) {
  Exec(
      "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES ('СМЕТЧИК', 'Сметчик', :G, NULL, "
      "'A')",
      {{"G", std::string(kEstimatorsGroupId)}});
  Exec("INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES ('GONE', 'Ушедший', :G, 'x', 'D')",
       {{"G", std::string(kEstimatorsGroupId)}});
  EXPECT_EQ(store_->FindUserByLogin("сметчик"), "СМЕТЧИК");
  EXPECT_EQ(store_->FindUserByLogin(" администратор "), std::string(kAdministratorUserId));
  EXPECT_EQ(store_->FindUserByLogin("Ушедший"), "") << "an inactive user is never found";
  EXPECT_EQ(store_->GetGroupId("GONE"), std::string(kEstimatorsGroupId));

  std::vector<std::string> names;
  for (const TLoginUser& u : store_->LoadUsers()) names.push_back(u.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Администратор", "Сметчик"}));
  Exec("UPDATE USERS SET PSW = NULL WHERE NAMEU = :ID", {{"ID", std::string(kAdministratorUserId)}});
  names.clear();
  for (const TLoginUser& u : store_->LoadUsers()) names.push_back(u.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Сметчик"}))
      << "an administrator without a password is not offered";
}

TEST_F(UserStoreTest, AnAccountIsMadeWholeWithItsHash) {
  const std::string id = store_->CreateAccount(" Петренко ", "пароль");
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(store_->GetUserName(id), "Петренко");
  EXPECT_TRUE(IsPasswordHash(Stored(id)));
  EXPECT_EQ(store_->GetGroupId(id), std::string(kEstimatorsGroupId));
  EXPECT_THROW(store_->CreateAccount("петренко", "x"), EInvalid) << "a name that is taken";
  EXPECT_THROW(store_->CreateAccount("Іваненко", ""), EInvalid);
  EXPECT_EQ(store_->FindUserByLogin("Іваненко"), "");
}

TEST_F(UserStoreTest, DatabasesAndRightsOfGroups) {
  const auto admin = store_->LoadProjectsDatabases(kAdministratorsGroupId);
  ASSERT_EQ(admin.size(), 1u);
  EXPECT_EQ(admin[0].Id, std::string(kProjectsDatabaseKey));
  EXPECT_EQ(store_->GetGroupRight(kProjectsDatabaseKey, kEstimatorsGroupId), "w");
  EXPECT_EQ(store_->GetGroupRight(kProjectsDatabaseKey, "NO-GROUP"), "r");
  Exec("UPDATE HOSTS SET PRAVA = 'n' WHERE NAMEU = :G", {{"G", std::string(kEstimatorsGroupId)}});
  EXPECT_TRUE(store_->LoadProjectsDatabases(kEstimatorsGroupId).empty());
  EXPECT_EQ(store_->LoadProjectsDatabases(kAdministratorsGroupId).size(), 1u);

  // An embedded installation opens the file itself.
  const std::string file = store_->GetDatabasePath(kProjectsDatabaseKey, {});
  EXPECT_EQ(file, (dir_ / "SERVER" / "DATA" / "PROJECT" / "PROJECT1.GDP").string());
  Exec("UPDATE DOMENF SET SERVERIP = '10.0.0.5', PORTIP = '3051' WHERE NAMEU = :ID",
       {{"ID", std::string(kProjectsDatabaseKey)}});
  EXPECT_EQ(store_->GetDatabasePath(kProjectsDatabaseKey, {false, "", "svc"}), "10.0.0.5/3051:" + file);
  EXPECT_EQ(store_->GetDatabasePath("NONE", {false, "", "svc"}), "");
}

// No password-less account: the default estimator comes only with a
// password, and once; an account of that id in any form keeps it out.
TEST_F(UserStoreTest, TheDefaultEstimatorComesOnceAndWithAPassword) {
  EXPECT_THROW(store_->EnsureDefaultEstimator(" "), EInvalid);
  EXPECT_EQ(store_->GetUserName(kDefaultEstimatorId), "");
  EXPECT_TRUE(store_->EnsureDefaultEstimator("кошторис-1"));
  EXPECT_TRUE(IsPasswordHash(Stored(std::string(kDefaultEstimatorId))));
  EXPECT_TRUE(store_->CheckPassword("кошторис-1", kDefaultEstimatorId));
  EXPECT_FALSE(store_->EnsureDefaultEstimator("інший"));
  Exec("UPDATE USERS SET NAMEU = ' сметчик ', FLDELETED = 'D' WHERE NAMEU = :ID",
       {{"ID", std::string(kDefaultEstimatorId)}});
  EXPECT_FALSE(store_->EnsureDefaultEstimator("інший")) << "an inactive row in other letters counts";
}

// The current user on a projects database: his group, the database's users
// (a group without access left out) and his live role with its codes.
TEST_F(UserStoreTest, TheCurrentUserGetsHisGroupAndRole) {
  const std::string petrenko = store_->CreateAccount("Петренко", "пароль");
  const std::string outsider = store_->CreateAccount("Сидоренко", "пароль");
  Exec("INSERT INTO GROUPS (NAMEU, NAMEV, FLDELETED) VALUES ('G2', 'ЧУЖІ', 'A')");
  Exec("UPDATE USERS SET PARENTID = 'G2' WHERE NAMEU = :ID", {{"ID", outsider}});
  Exec("INSERT INTO HOSTS (NAMEW, NAMEU, ACCESSMASK, PRAVA) VALUES (:DB, 'G2', 0, 'n')",
       {{"DB", std::string(kProjectsDatabaseKey)}});
  Exec("INSERT INTO T_ROLE (ID, NAME_ROLE, RIGHTS, DELETED) VALUES ('R1', 'Кошторисник', '1rd2ed2rdXX', 0)");
  Exec("INSERT INTO T_USERS_ROLES (ID_ROLE, ID_DOMEN, ID_USER) VALUES ('R1', :DB, :U)",
       {{"DB", std::string(kProjectsDatabaseKey)}, {"U", petrenko}});

  TSessionUser user;
  user.MultiUserMode = true;
  std::vector<TUserInfo> users;
  store_->SetCurrentUser(user, users, petrenko, kProjectsDatabaseKey);
  EXPECT_EQ(user.UserName, "Петренко");
  EXPECT_EQ(user.GroupId, std::string(kEstimatorsGroupId));
  EXPECT_EQ(user.RoleName, "Кошторисник");
  EXPECT_EQ(user.KindCodes[1], "1rd");
  EXPECT_EQ(user.KindCodes[2], "2ed2rd");
  std::vector<std::string> names;
  for (const TUserInfo& u : users) names.push_back(u.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Администратор", "Петренко"}));
  EXPECT_TRUE(users[0].IsAdmin);
  EXPECT_EQ(users[1].DatabaseRight, "w");

  // A deleted role is no role; on a single workstation nobody has one.
  Exec("UPDATE T_ROLE SET DELETED = 1");
  store_->SetCurrentUser(user, users, petrenko, kProjectsDatabaseKey);
  EXPECT_EQ(user.RoleName, "");
  EXPECT_EQ(user.KindCodes[2], "");
}

TEST(DatabasePathOf, Table) {
  const struct {
    const char* name;
    const char* ip;
    const char* port_ip;
    TDatabasePathContext context;
    const char* expected;
  } cases[] = {
      {"embedded_plain_path", "10.0.0.5", "3051", {true, "3050", "svc"}, "/d/p.gdp"},
      {"row_address_and_port", "10.0.0.5", "3051", {false, "", "svc"}, "10.0.0.5/3051:/d/p.gdp"},
      {"session_port", "10.0.0.5", " ", {false, "3050", "svc"}, "10.0.0.5/3050:/d/p.gdp"},
      {"service_host_no_port", "", "", {false, "", "svc"}, "svc:/d/p.gdp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DatabasePathOf(" /d/p.gdp ", c.ip, c.port_ip, c.context), c.expected);
  }
}

}  // namespace
}  // namespace orven
