#pragma once
// The first-start dialog: a data folder without an installation gets one
// once the administrator has typed his password twice. A problem with the
// two (empty, different) says so and keeps the dialog open. On a single
// workstation it also offers to tie the administrator to the system login
// at the keyboard, so that later starts by that login need no password.

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orven {

class TfmFirstStart : public QDialog {
  Q_OBJECT

 public:
  // `system_login` empty: no offer to tie the administrator to it.
  explicit TfmFirstStart(const std::string& system_login = {}, QWidget* parent = nullptr);

  // The password once accepted.
  const std::string& Password() const { return password_; }
  // The system login the administrator is tied to; empty when not chosen.
  std::string TiedSystemLogin() const;

  QLineEdit* PasswordEdit() const { return edPsw; }
  QLineEdit* AgainEdit() const { return edPsw2; }
  QPushButton* OkButton() const { return btOk; }
  QCheckBox* SystemLoginBox() const { return chSystemLogin; }

 private:
  void btOkClick();

  std::string password_;
  std::string system_login_;
  QCheckBox* chSystemLogin = nullptr;
  QLineEdit* edPsw = nullptr;
  QLineEdit* edPsw2 = nullptr;
  QPushButton* btOk = nullptr;
};

}  // namespace orven
