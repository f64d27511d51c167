#pragma once
// The login dialog: the user (preselected as TGetPasswordWindow decides),
// his password, the projects database to work in, and an account of one's
// own when the installation allows it. A wrong password says so and keeps
// the dialog open.

#include <QDialog>
#include <functional>
#include <optional>

#include "users/window/get_password_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orven {

class TfmGetPassword : public QDialog {
  Q_OBJECT

 public:
  // The logic is prepared (PrepareLogin) by the dialog itself.
  TfmGetPassword(TGetPasswordWindow& logic, QWidget* parent = nullptr);

  // The accepted login; none after "Выход".
  const std::optional<TLoginChoice>& Accepted() const { return accepted_; }

  QComboBox* UserBox() const { return cbUser; }
  QLineEdit* PasswordEdit() const { return edPsw; }
  QComboBox* DatabaseBox() const { return cbDomen; }
  QPushButton* ApplyButton() const { return BitBtn1; }
  QPushButton* ExitButton() const { return BitBtn2; }
  QPushButton* CreateAccountButton() const { return RzBitBtn1; }
  QToolButton* UsersListButton() const { return btUsers; }

  // Shows the users list and returns the chosen id (empty: none). Tests
  // replace it; by default the list of users and groups (ChooseUser).
  std::function<std::string(const TListOfUsersParams&)> ChooseFromList;

  // Asks the new account's name and password (typed twice); none when
  // cancelled. Tests replace it.
  std::function<std::optional<std::pair<std::string, std::string>>()> AskNewAccount;

 private:
  void ShowSelectedUser();
  void BitBtn1Click();
  void RzBitBtn1Click();
  void edPswButtonClick();
  void RzButtonEdit1ButtonClick();

  TGetPasswordWindow& logic_;
  std::optional<TLoginChoice> accepted_;
  QComboBox* cbUser = nullptr;
  QLineEdit* edPsw = nullptr;
  QComboBox* cbDomen = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* RzBitBtn1 = nullptr;
  QToolButton* btUsers = nullptr;
};

}  // namespace orven
