#include "users/ui/fm_first_start.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "model/services/shell_services.h"
#include "users/ui/testing/widget_test_support.h"
#include "users/window/first_start_window.h"

namespace orven {
namespace {

class TRecordingShell : public TShellServices {
 public:
  void ShowMessageBox(const std::string& text, const std::string&, int) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

struct TPasswordCase {
  const char* name;
  const char* password;
  const char* again;
  const char* problem;  // empty: accepted
};

void PrintTo(const TPasswordCase& c, std::ostream* os) { *os << c.name; }

const TPasswordCase kPasswords[] = {
    {"Same", "Secret-1", "Secret-1", ""},
    {"Empty", "", "", "Пароль администратора не может быть пустым"},
    {"BlanksOnly", "   ", "   ", "Пароль администратора не может быть пустым"},
    {"Different", "Secret-1", "Secret-2", "Пароли не совпадают"},
    {"CyrillicSame", "Секрет-1", "Секрет-1", ""},
};

class FirstStartDialog : public ::testing::TestWithParam<TPasswordCase> {
 protected:
  TRecordingShell shell_;
  TShellServicesScope scope_{shell_};
};

// A problem keeps the dialog open and says what it is; two equal passwords
// close it with the password.
TEST_P(FirstStartDialog, TakesThePasswordTypedTwice) {
  const TPasswordCase& c = GetParam();
  EXPECT_EQ(FirstPasswordProblem(c.password, c.again), c.problem);
  TfmFirstStart dialog;
  dialog.show();
  // Qt Test types ASCII keys only; other letters are set as typed text.
  for (auto [edit, text] :
       {std::pair{dialog.PasswordEdit(), c.password}, std::pair{dialog.AgainEdit(), c.again}}) {
    const QString typed = QString::fromUtf8(text);
    bool ascii = true;
    for (QChar ch : typed) ascii = ascii && ch.unicode() < 128;
    if (ascii)
      QTest::keyClicks(edit, typed);
    else
      edit->setText(typed);
  }
  if (std::string(c.name) == "Same") ui_test::SaveScreenshot(dialog, "fm_first_start");
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  if (*c.problem == '\0') {
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), c.password);
    EXPECT_TRUE(shell_.messages.empty());
  } else {
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Password(), "");
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0], c.problem);
  }
}

// The offer to tie the administrator to the system login shows only with a
// login, is off until ticked, and names the login chosen.
TEST(FirstStartSystemLogin, OfferedWithALoginAndTakenOnlyWhenTicked) {
  TRecordingShell shell;
  TShellServicesScope scope(shell);
  TfmFirstStart plain;
  EXPECT_EQ(plain.SystemLoginBox(), nullptr);
  EXPECT_EQ(plain.TiedSystemLogin(), "");

  TfmFirstStart dialog("olena");
  dialog.show();
  ASSERT_NE(dialog.SystemLoginBox(), nullptr);
  EXPECT_FALSE(dialog.SystemLoginBox()->isChecked());
  EXPECT_TRUE(dialog.SystemLoginBox()->text().endsWith("\"olena\""));
  EXPECT_EQ(dialog.TiedSystemLogin(), "");
  QTest::mouseClick(dialog.SystemLoginBox(), Qt::LeftButton, {},
                    QPoint(5, dialog.SystemLoginBox()->height() / 2));
  EXPECT_EQ(dialog.TiedSystemLogin(), "olena");
  ui_test::SaveScreenshot(dialog, "fm_first_start_system_login");
}

INSTANTIATE_TEST_SUITE_P(Passwords, FirstStartDialog, ::testing::ValuesIn(kPasswords),
                         [](const ::testing::TestParamInfo<TPasswordCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orven
