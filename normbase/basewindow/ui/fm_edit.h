#pragma once
// The normative-base window (window kind 1): one normative base in a tab of
// the main window, or undocked and modal as the rate picker. Every decision
// is TEditWindow's (normbase/basewindow/edit_window.h); this class lays the
// widgets out, forwards the user's actions and the main window's messages,
// and resets its item models after each change.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/mdi_child.h"
#include "normbase/basewindow/edit_window.h"
#include "normbase/basewindow/estimate_targets.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTextBrowser;
class QTreeView;

namespace orven {

class TMainForm;
class TBookTreeModel;
class TRateListModel;

// What the window takes from the program.
struct TNormBaseWindowServices {
  TEditWindowServices window;
  // The project windows, in the main window's order (default: none).
  std::function<std::vector<TEstimateTarget*>()> estimate_windows;
};

class TfmEdit : public TMDIChild {
  Q_OBJECT

 public:
  // Throws EInvalid when no normative base can be shown.
  TfmEdit(QWidget* owner, TDBcontroller& controller, TEditWindowParams params,
          TNormBaseWindowServices services, QTabWidget* strip);
  ~TfmEdit() override;

  TEditWindow& Window() { return *window_; }

  QTreeView* fcBook() const { return fcBook_; }
  QTreeView* grdRasc() const { return grdRasc_; }
  QTreeView* grdResurs() const { return grdResurs_; }
  QTreeView* dxClip() const { return dxClip_; }
  QTabWidget* pcRasc() const { return pcRasc_; }
  QSpinBox* UpDownPage() const { return upDownPage_; }
  QLabel* Label20() const { return label20_; }
  QTextBrowser* viewer() const { return viewer_; }
  QPushButton* cmApply() const { return cmApply_; }
  QPushButton* cmExit() const { return cmExit_; }
  QPushButton* tbAddToDudez() const { return tbAddToDudez_; }
  TBookTreeModel* BookModel() const { return book_model_; }
  TRateListModel* RateModel() const { return rate_model_; }

  // Picker result: the chosen display code ("*" when the caller takes the
  // clipboard), empty when the choice was given up.
  const std::string& ChosenCode() const { return chosen_code_; }

  // ---- user actions -------------------------------------------------------------
  void LoadBookTree();
  void ShowPage(int page);
  // The rows of grdRasc that are selected, in grid order.
  std::vector<int> SelectedRows() const;
  void RefreshClipboardTab();
  // "Добавить в смету" of the clipboard tab: pasted into the first open
  // estimate.
  void tbAddToDudezClick();
  // "Добавить в смету" of the rate list: the selected rates directly.
  void cmToSmetClick();
  void cmApplyClick();
  void cmExitClick();

  // ---- hooks of the main window's messages ---------------------------------
  void CopySelection() override;
  void AppendToClipboard() override;
  void RefreshView() override;
  void UpdateMainCommands() override;
  // Message 1237: another window changed the clipboard.
  std::intptr_t HandleMessage(int message, std::intptr_t wparam, std::intptr_t lparam) override;

 private:
  void BuildLayout();
  void fcBookChange();
  void grdRascChange();
  void ShowRate();
  void ShowPageCount();
  void ApplyLayout();

  std::unique_ptr<TEditWindow> window_;
  TNormBaseWindowServices services_;
  std::string chosen_code_;
  bool filling_ = false;

  QLineEdit* editBase_ = nullptr;
  QSpinBox* upDownPage_ = nullptr;
  QLabel* label20_ = nullptr;
  QTreeView* fcBook_ = nullptr;
  QTreeView* grdRasc_ = nullptr;
  QTabWidget* pcRasc_ = nullptr;
  QPlainTextEdit* mSostav_ = nullptr;
  QTreeView* grdResurs_ = nullptr;
  QTextBrowser* viewer_ = nullptr;
  QWidget* clipTab_ = nullptr;
  QTreeView* dxClip_ = nullptr;
  QPushButton* tbAddToDudez_ = nullptr;
  QPushButton* cmApply_ = nullptr;
  QPushButton* cmExit_ = nullptr;
  TBookTreeModel* book_model_ = nullptr;
  TRateListModel* rate_model_ = nullptr;
  QStandardItemModel* resource_model_ = nullptr;
  QStandardItemModel* clip_model_ = nullptr;
};

// Registers window kinds 1 (the default base's window, reused) and 2 (a
// further window for the request's base code, Key) with the main window.
// Both are refused with "Нет подключенных нормативных баз" while no
// normative base but the user-catalog base is connected. `defaultBaseCode`
// gives the user's "DefBaseId".
void RegisterNormBaseWindows(TMainForm& main, TDBcontroller& controller, TNormBaseWindowServices services,
                             std::function<std::string()> defaultBaseCode);

}  // namespace orven
