#include "users/ui/fm_get_password.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "db/tests/db_test_support.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "users/installation.h"
#include "users/settings_base_schema.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

// Keeps the messages the dialog shows.
class TRecordingShell : public TShellServices {
 public:
  void ShowMessageBox(const std::string& text, const std::string&, int) override { messages.push_back(text); }
  int InterfaceLanguage() const override { return 1; }
  std::vector<std::string> messages;
};

// A fresh embedded installation with an estimator "Петренко" besides the
// administrator.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orven_login_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    TInstallationParams p;
    p.root = dir_ / "SERVER";
    p.admin_password = "Адмін-пароль";
    p.engine_config_folder = db_test::Engine().root / "conf";
    p.engine_lock_folder = db_test::Engine().root / "lock";
    const TInstallationResult r = CreateInstallation(p);
    FbConnectParams c;
    c.location = r.settings_database.string();
    db_ = std::make_unique<FbDatabase>(FbDatabase::Attach(c));
    store_ = std::make_unique<TUserStore>(*db_);
    petrenko_ = store_->CreateAccount("Петренко", "сад-2026");
  }
  void TearDown() override {
    store_.reset();
    db_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Exec(const std::string& sql) {
    FbTransaction tr(*db_);
    FbStatement st(tr, sql);
    st.Execute();
    tr.Commit();
  }

  fs::path dir_;
  std::unique_ptr<FbDatabase> db_;
  std::unique_ptr<TUserStore> store_;
  std::string petrenko_;
  TRecordingShell shell_;
  TShellServicesScope scope_{shell_};
};

TEST_F(LoginTest, TheLastUserIsPreselectedAndAWrongPasswordKeepsTheDialogOpen) {
  TGetPasswordWindow logic(*store_, {"someone", "Петренко", ""});
  TfmGetPassword dialog(logic);
  dialog.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.UserBox()->currentText(), "Петренко");
  EXPECT_EQ(dialog.DatabaseBox()->currentData().toString().toStdString(), std::string(kProjectsDatabaseKey));
  EXPECT_FALSE(dialog.CreateAccountButton()->isVisible()) << "self-registration is off";
  ui_test::SaveScreenshot(dialog, "fm_get_password");

  QTest::keyClicks(dialog.PasswordEdit(), "wrong-one");
  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0], "Помилка введення пароля!");
  EXPECT_FALSE(dialog.Accepted());

  // Qt Test types only ASCII: the Cyrillic password is set as pasted.
  dialog.PasswordEdit()->setText(" сад-2026 ");
  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_TRUE(dialog.Accepted());
  EXPECT_EQ(dialog.Accepted()->UserId, petrenko_);
  EXPECT_EQ(dialog.Accepted()->DatabaseId, std::string(kProjectsDatabaseKey));
}

TEST_F(LoginTest, AnotherUserIsChosenInTheList) {
  TGetPasswordWindow logic(*store_, {"", "", ""});
  TfmGetPassword dialog(logic);
  dialog.show();
  const int admin = dialog.UserBox()->findText("Администратор");
  ASSERT_GE(admin, 0);
  dialog.UserBox()->setCurrentIndex(admin);
  dialog.PasswordEdit()->setText("Адмін-пароль");
  QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);
  ASSERT_TRUE(dialog.Accepted());
  EXPECT_EQ(dialog.Accepted()->UserId, std::string(kAdministratorUserId));
}

// The users list opens from the login dialog with the selected user, and
// the user chosen there becomes the dialog's.
TEST_F(LoginTest, TheUsersListChoosesTheUser) {
  TGetPasswordWindow logic(*store_, {"", "Администратор", ""});
  TfmGetPassword dialog(logic);
  std::vector<TListOfUsersParams> opened;
  std::string answer = petrenko_;
  dialog.ChooseFromList = [&](const TListOfUsersParams& params) {
    opened.push_back(params);
    return answer;
  };
  dialog.show();
  ASSERT_NE(dialog.UsersListButton(), nullptr);
  EXPECT_EQ(dialog.UserBox()->currentText(), "Администратор");
  ui_test::SaveScreenshot(dialog, "fm_get_password_users_button");
  QTest::mouseClick(dialog.UsersListButton(), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].PreselectedId, std::string(kAdministratorUserId));
  EXPECT_FALSE(opened[0].WindowsLoginMode);
  EXPECT_EQ(dialog.UserBox()->currentText(), "Петренко");
  // Cancelled, or a user not offered: the choice stays.
  for (const std::string& none : {std::string(), std::string("НЕМАЄ")}) {
    answer = none;
    QTest::mouseClick(dialog.UsersListButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.UserBox()->currentText(), "Петренко");
  }
  dialog.PasswordEdit()->setText("сад-2026");
  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog.Accepted());
  EXPECT_EQ(dialog.Accepted()->UserId, petrenko_);
}

TEST_F(LoginTest, AnAccountWithoutPasswordNeverLogsInSilently) {
  Exec(
      "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES ('СМЕТЧИК', 'Сметчик', "
      "'1E81A0BE-1BCE-4008-BFD3-9F29DB52A77E', NULL, 'A')");
  TGetPasswordWindow logic(*store_, {"", "", ""});
  EXPECT_FALSE(logic.TryAutoLogin());
  EXPECT_EQ(logic.Users()[static_cast<std::size_t>(logic.SelectedIndex())].Id, "СМЕТЧИК");
  EXPECT_FALSE(logic.Apply(""));
}

TEST_F(LoginTest, TheSystemLoginLogsInByItselfInSystemLoginMode) {
  Exec("INSERT INTO GLOBALTBL (CODE, PARAMETRSC) VALUES (100, 'Y')");
  TGetPasswordWindow logic(*store_, {"петренко", "", ""});
  const auto choice = logic.TryAutoLogin();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->UserId, petrenko_);
  EXPECT_FALSE(logic.CanCreateAccount());
  // Any other user still needs his password.
  for (int i = 0; i < static_cast<int>(logic.Users().size()); ++i)
    if (logic.Users()[static_cast<std::size_t>(i)].Id == std::string(kAdministratorUserId))
      logic.SelectUser(i);
  EXPECT_TRUE(logic.PasswordNeeded());
  EXPECT_FALSE(logic.Apply(""));
}

TEST_F(LoginTest, AnAccountIsCreatedWhereTheInstallationAllowsIt) {
  Exec("UPDATE GLOBALTBL SET PARAMETRSC = 'N' WHERE CODE = 200");
  TGetPasswordWindow logic(*store_, {"", "", ""});
  TfmGetPassword dialog(logic);
  dialog.AskNewAccount = [] {
    return std::make_optional(std::make_pair(std::string("Коваль"), std::string("ключ")));
  };
  dialog.show();
  ASSERT_TRUE(dialog.CreateAccountButton()->isVisible());
  QTest::mouseClick(dialog.CreateAccountButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog.Accepted());
  EXPECT_EQ(dialog.Accepted()->UserName, "Коваль");
  EXPECT_EQ(dialog.Accepted()->DatabaseId, std::string(kProjectsDatabaseKey));
  EXPECT_TRUE(store_->CheckPassword("ключ", dialog.Accepted()->UserId));
  // A taken name is refused with a message, the dialog stays.
  TGetPasswordWindow again_logic(*store_, {"", "", ""});
  TfmGetPassword again(again_logic);
  again.AskNewAccount = [] {
    return std::make_optional(std::make_pair(std::string("коваль"), std::string("x")));
  };
  again.show();
  QTest::mouseClick(again.CreateAccountButton(), Qt::LeftButton);
  EXPECT_FALSE(again.Accepted());
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(shell_.messages.size(), 1u);
}

}  // namespace
}  // namespace orven
