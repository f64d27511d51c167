#include "users/ui/fm_get_password.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "users/ui/fm_list_of_users.h"

namespace orven {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString TQ(const char* russian) { return Q(T(russian)); }

constexpr int kMbIconWarning = 0x30;

// The account-creation dialog: a name and the password typed twice.
std::optional<std::pair<std::string, std::string>> AskAccount(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(TQ("Создать учётную запись"));
  auto* form = new QFormLayout(&dialog);
  auto* name = new QLineEdit(&dialog);
  auto* password = new QLineEdit(&dialog);
  auto* again = new QLineEdit(&dialog);
  password->setEchoMode(QLineEdit::Password);
  again->setEchoMode(QLineEdit::Password);
  form->addRow(TQ("Пользователь:"), name);
  form->addRow(TQ("Пароль:"), password);
  form->addRow(TQ("Повторите пароль:"), again);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (password->text() != again->text()) {
      ShellServices().ShowMessageBox(T("Пароли не совпадают"), ShellServices().MessageCaption(),
                                     kMbIconWarning);
      return;
    }
    dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return std::make_pair(name->text().toStdString(), password->text().toStdString());
}

}  // namespace

TfmGetPassword::TfmGetPassword(TGetPasswordWindow& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName("fmGetPassword");
  setWindowTitle(TQ("Подключение"));
  AskNewAccount = [this] { return AskAccount(this); };
  auto* form = new QFormLayout;
  cbUser = new QComboBox(this);
  cbUser->setObjectName("cbUser");
  // The users list, by groups and with a filter, for an installation of
  // many users.
  btUsers = new QToolButton(this);
  btUsers->setObjectName("btUsers");
  btUsers->setText(QStringLiteral("..."));
  btUsers->setToolTip(TQ("Список зарегистрированных пользователей"));
  auto* user_row = new QHBoxLayout;
  user_row->addWidget(cbUser, 1);
  user_row->addWidget(btUsers);
  form->addRow(TQ("Пользователь:"), user_row);
  edPsw = new QLineEdit(this);
  edPsw->setObjectName("edPsw");
  edPsw->setEchoMode(QLineEdit::Password);
  QAction* show =
      edPsw->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
  show->setToolTip(TQ("Показать / скрыть пароль"));
  connect(show, &QAction::triggered, this, &TfmGetPassword::edPswButtonClick);
  form->addRow(TQ("Пароль:"), edPsw);
  cbDomen = new QComboBox(this);
  cbDomen->setObjectName("cbDomen");
  form->addRow(TQ("Проекты:"), cbDomen);

  RzBitBtn1 = new QPushButton(TQ("Создать учётную запись"), this);
  BitBtn1 = new QPushButton(TQ("Применить"), this);
  BitBtn2 = new QPushButton(TQ("Выход"), this);
  BitBtn1->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RzBitBtn1);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  logic_.PrepareLogin();
  for (const TLoginUser& u : logic_.Users()) cbUser->addItem(Q(u.Name), Q(u.Id));
  cbUser->setCurrentIndex(logic_.SelectedIndex());
  RzBitBtn1->setVisible(logic_.CanCreateAccount());
  ShowSelectedUser();
  connect(cbUser, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (logic_.SelectUser(index)) ShowSelectedUser();
    edPsw->setFocus();
  });
  connect(cbDomen, &QComboBox::currentIndexChanged, this,
          [this](int index) { logic_.SelectDatabase(index); });
  connect(BitBtn1, &QPushButton::clicked, this, &TfmGetPassword::BitBtn1Click);
  connect(btUsers, &QToolButton::clicked, this, &TfmGetPassword::RzButtonEdit1ButtonClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(RzBitBtn1, &QPushButton::clicked, this, &TfmGetPassword::RzBitBtn1Click);
  edPsw->setFocus();
  resize(420, sizeHint().height());
}

void TfmGetPassword::ShowSelectedUser() {
  const QSignalBlocker quiet(cbDomen);
  cbDomen->clear();
  for (const TProjectsDatabase& d : logic_.Databases()) cbDomen->addItem(Q(d.Name), Q(d.Id));
  cbDomen->setCurrentIndex(logic_.SelectedDatabase());
  BitBtn1->setEnabled(logic_.CanApply());
  edPsw->setEnabled(logic_.PasswordNeeded());
}

void TfmGetPassword::BitBtn1Click() {
  accepted_ = logic_.Apply(edPsw->text().toStdString());
  if (!accepted_) {
    ShellServices().ShowMessageBox(WrongPasswordText(ShellServices().InterfaceLanguage()),
                                   ShellServices().MessageCaption(), kMbIconWarning);
    return;
  }
  accept();
}

void TfmGetPassword::RzBitBtn1Click() {
  const auto account = AskNewAccount();
  if (!account) return;
  try {
    accepted_ = logic_.CreateAccount(account->first, account->second);
  } catch (const EInvalid& e) {
    // The user is told why and may try another name.
    ShellServices().ShowMessageBox(e.what(), ShellServices().MessageCaption(), kMbIconWarning);
    return;
  }
  accept();
}

void TfmGetPassword::edPswButtonClick() {
  edPsw->setEchoMode(edPsw->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void TfmGetPassword::RzButtonEdit1ButtonClick() {
  std::string id;
  try {
    id = ChooseFromList ? ChooseFromList(logic_.UsersListParams())
                        : ChooseUser(logic_.Store(), logic_.UsersListParams(), this);
  } catch (const std::exception& e) {
    // The list could not be read: the dialog goes on with its own choice.
    ShellServices().ShowMessage(e.what());
    return;
  }
  if (id.empty() || !logic_.SelectUserById(id)) return;
  cbUser->setCurrentIndex(logic_.SelectedIndex());
  ShowSelectedUser();
  edPsw->setFocus();
}

}  // namespace orven
