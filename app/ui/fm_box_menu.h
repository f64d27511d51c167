#pragma once
// The list-box menu: a borderless pop-up list that a dialog shows under an
// edit box to let the user pick one of a few texts (a variable name to put
// into a formula, say). Enter or a double click chooses; Esc or a click
// outside closes with nothing chosen.

#include <QDialog>
#include <QPoint>
#include <string>
#include <vector>

class QListWidget;

namespace orven {

class TfmBoxMenu : public QDialog {
  Q_OBJECT
 public:
  explicit TfmBoxMenu(QWidget* owner = nullptr);

  QListWidget* ListboxMenu() const { return list_; }
  // The index of the chosen item, -1 for none.
  int SelectedIndex() const { return selected_; }

  void SetItems(const std::vector<std::string>& texts);
  // Sizes the window to its items: the widest text and one item height per
  // item and one more, plus the scroll bar and the borders.
  void FitToItems();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Choose(int index);

  QListWidget* list_;
  int selected_ = -1;
};

// Shows the menu of `texts` with its top left corner at `at` (screen
// coordinates), item 0 selected; the index chosen, or -1.
int ChooseFromBoxMenu(QWidget* owner, const std::vector<std::string>& texts, QPoint at);

}  // namespace orven
