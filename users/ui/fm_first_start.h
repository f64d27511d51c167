#pragma once
// The first-start dialog: a data folder without an installation gets one
// once the administrator has typed his password twice. A problem with the
// two (empty, different) says so and keeps the dialog open.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace orven {

class TfmFirstStart : public QDialog {
  Q_OBJECT

 public:
  explicit TfmFirstStart(QWidget* parent = nullptr);

  // The password once accepted.
  const std::string& Password() const { return password_; }

  QLineEdit* PasswordEdit() const { return edPsw; }
  QLineEdit* AgainEdit() const { return edPsw2; }
  QPushButton* OkButton() const { return btOk; }

 private:
  void btOkClick();

  std::string password_;
  QLineEdit* edPsw = nullptr;
  QLineEdit* edPsw2 = nullptr;
  QPushButton* btOk = nullptr;
};

}  // namespace orven
