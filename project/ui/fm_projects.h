#pragma once
// The project window (window kind 3): one project in a tab of the main
// window, its document tree in view 0 and the open local estimate's
// rate-item tree in view 1. Every decision is TProjectsWindow's
// (project/window/projects_window.h); this class lays the widgets out,
// forwards the user's actions and the main window's messages to it, and
// resets its item models after each change.

#include <QStyledItemDelegate>
#include <memory>
#include <string>

#include "app/ui/mdi_child.h"
#include "project/window/projects_window.h"

class QCloseEvent;
class QLabel;
class QPoint;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QTreeView;

namespace orven {

class TMainForm;
class TDocumentTreeModel;
class TRateItemTreeModel;

// Paints and edits the cells of the rate-item tree: the text comes from the
// window's cell function through the model; an editor opens only on a cell
// the window lets edit, else the window says why.
class TRateItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TRateItemDelegate(TProjectsWindow& window, QObject* parent);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 private:
  TProjectsWindow& window_;
};

class TfmProjects : public TMDIChild {
  Q_OBJECT

 public:
  // Loads the project; Loaded() tells whether it did (a window that did
  // not load has no tab and is to be deleted by its maker, its failure
  // already shown).
  TfmProjects(TMainForm& main, TdmPrg& prg, const std::string& projectId, const std::string& documentId,
              bool showDeletedDocs, const TProjectsWindowServices& services, QTabWidget* strip);
  ~TfmProjects() override;

  bool Loaded() const { return loaded_; }
  TProjectsWindow& Window() { return *window_; }
  const std::string& ProjectId() const { return window_->ProjectId(); }

  QTreeView* dxTreePrg() const { return dxTreePrg_; }
  QTreeView* dxTreeRasc() const { return dxTreeRasc_; }
  TDocumentTreeModel* DocumentModel() const { return document_model_; }
  TRateItemTreeModel* RateItemModel() const { return rate_model_; }
  QTabBar* RzTabControl1() const { return tabs_; }
  QLineEdit* fcFilter() const { return filter_; }

  // Switches the view as the tab strip does (0 tree, 1 the focused estimate).
  void OpenDocument(int view);
  // The double click of the document tree: opens a local estimate.
  void dxTreePrgDblClick();
  // The models and tabs again after the window's state changed.
  void RefreshView() override;

  // ---- hooks of the main window's messages ---------------------------------
  void ExpandAll(bool expand) override;
  // Copy (message 1132): the focused rate item or section of the open
  // estimate into the clipboard.
  void CopySelection() override;
  // Paste (message 1131): the norms of the clipboard into the rate-item
  // tree when it has the focus or a normative-base window sends it (mode
  // 1); a read-only window says why not. The count inserted.
  int PasteSelection(int mode) override;
  // "Обновить из нормативной базы" (the rate-item tree's popup and message
  // 1183, wParam the kind) on the focused line.
  void UpdateFromNormBase(int kind);
  // The main menu's "Обнулить стоимостные показатели" on this window.
  void ZeroCostFigures();
  // The rate-item tree's popup at a point of its viewport.
  void ShowRateItemMenu(const QPoint& at);
  // Message 1183: UpdateFromNormBase with wParam. Message 1176 with wParam
  // 20 (after a base window inserted norms):
  // the volume cell of the line whose id is lParam (0: the focused line)
  // takes the focus; the other insert commands come later.
  std::intptr_t HandleMessage(int message, std::intptr_t wparam, std::intptr_t lparam) override;
  // The volume cell of the line with the unique id (0: the focused line)
  // becomes current; false when no shown line has it.
  bool FocusVolumeOfLine(std::int32_t id);
  void CalculateWindow() override;
  void SaveAll() override;
  void ShowDeletedDocuments();
  void ApplyLanguage() override;

 protected:
  // The close query: a changed project asks whether to save it first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWidgets();
  void SyncDocumentFocus();
  void SyncRateFocus();
  void ApplyExpansion();
  void ShowFailure(const std::exception& e);

  std::unique_ptr<TProjectsWindow> window_;
  bool loaded_ = false;
  bool syncing_ = false;
  QLabel* filter_label_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  QTreeView* dxTreePrg_ = nullptr;
  QTreeView* dxTreeRasc_ = nullptr;
  TDocumentTreeModel* document_model_ = nullptr;
  TRateItemTreeModel* rate_model_ = nullptr;
};

// Registers window kind 3 with the main window: a request's Key is the
// project id, SubId the document to focus, Mode "D" shows deleted
// documents; an open window of the project is reused. Also gives the main
// window its "Открыть проект..." command (a list of the projects).
void RegisterProjectWindows(TMainForm& main, TdmPrg& prg, TProjectsWindowServices services = {});

}  // namespace orven
