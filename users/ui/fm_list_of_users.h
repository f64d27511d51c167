#pragma once
// The users list: the groups with their users as a tree, a filter of words
// (typed in capitals), "Применить" only on a user. The decisions are
// TListOfUsersWindow's; the dialog shows its tree and hands the focus back.

#include <QDialog>
#include <string>

#include "users/window/list_of_users_window.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace orven {

class TfmListOfUsers : public QDialog {
  Q_OBJECT

 public:
  // The logic is loaded (LoadGroups) by the caller.
  explicit TfmListOfUsers(TListOfUsersWindow& logic, QWidget* parent = nullptr);

  // The chosen user's id; empty after "Отмена".
  const std::string& Chosen() const { return chosen_; }

  QLineEdit* FilterEdit() const { return edFilterMt; }
  QTreeWidget* Grid() const { return grid; }
  QPushButton* ApplyButton() const { return btnApply; }

 private:
  void BuildTree();
  void btnApplyClick();

  TListOfUsersWindow& logic_;
  std::string chosen_;
  QLineEdit* edFilterMt = nullptr;
  QTreeWidget* grid = nullptr;
  QPushButton* btnApply = nullptr;
};

// Shows the users list over `parent` and returns the chosen id, or empty.
// Throws EFbError when the users cannot be read.
std::string ChooseUser(TUserStore& store, const TListOfUsersParams& params, QWidget* parent = nullptr);

}  // namespace orven
