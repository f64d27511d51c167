#include "users/ui/fm_first_start.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/services/shell_services.h"
#include "users/settings_base_schema.h"
#include "users/window/first_start_window.h"

namespace orven {

namespace {

QString TQ(const char* russian) { return QString::fromStdString(T(russian)); }

constexpr int kMbIconWarning = 0x30;

}  // namespace

TfmFirstStart::TfmFirstStart(const std::string& system_login, QWidget* parent)
    : QDialog(parent), system_login_(system_login) {
  setObjectName("fmFirstStart");
  setWindowTitle(TQ("Первый запуск"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(TQ("Программа запущена впервые. Задайте пароль администратора."), this);
  text->setObjectName("lbText");
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* form = new QFormLayout;
  auto* user = new QLabel(QString::fromStdString(std::string(kAdministratorUserName)), this);
  user->setObjectName("lbUser");
  form->addRow(TQ("Пользователь:"), user);
  edPsw = new QLineEdit(this);
  edPsw->setObjectName("edPsw");
  edPsw->setEchoMode(QLineEdit::Password);
  form->addRow(TQ("Пароль:"), edPsw);
  edPsw2 = new QLineEdit(this);
  edPsw2->setObjectName("edPsw2");
  edPsw2->setEchoMode(QLineEdit::Password);
  form->addRow(TQ("Повторите пароль:"), edPsw2);
  layout->addLayout(form);
  if (!system_login_.empty()) {
    chSystemLogin = new QCheckBox(
        QString::fromStdString(T("Входить администратором без пароля под учётной записью системы") + " \"" +
                               system_login_ + "\""),
        this);
    chSystemLogin->setObjectName("chSystemLogin");
    layout->addWidget(chSystemLogin);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btOk = buttons->button(QDialogButtonBox::Ok);
  btOk->setObjectName("btOk");
  btOk->setText(TQ("Применить"));
  buttons->button(QDialogButtonBox::Cancel)->setText(TQ("Выход"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmFirstStart::btOkClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  edPsw->setFocus();
  resize(420, sizeHint().height());
}

std::string TfmFirstStart::TiedSystemLogin() const {
  return chSystemLogin != nullptr && chSystemLogin->isChecked() ? system_login_ : std::string();
}

void TfmFirstStart::btOkClick() {
  const std::string password = edPsw->text().toStdString();
  const std::string problem = FirstPasswordProblem(password, edPsw2->text().toStdString());
  if (!problem.empty()) {
    ShellServices().ShowMessageBox(problem, ShellServices().MessageCaption(), kMbIconWarning);
    edPsw->setFocus();
    return;
  }
  password_ = password;
  accept();
}

}  // namespace orven
