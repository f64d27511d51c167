#include "project/ui/fm_projects.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "app/ui/main_form.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "project/ui/document_tree_model.h"
#include "project/ui/fm_open_project.h"
#include "project/ui/rate_item_tree_model.h"
#include "project/window/document_tree_cells.h"
#include "project/window/project_list.h"
#include "project/window/rate_item_rows.h"

namespace orven {

namespace {

// The columns the rate-item tree shows so far, by their fixed index.
constexpr int kShownRateColumns[] = {kRascColNumber,   kRascColCode,       kRascColName,
                                     kRascColUnit,     kRascColVolume,     kRascColPerformed,
                                     kRascColUnitCost, kRascColDirectCosts};

// The rate-item tree's insert commands; wParam 20 focuses the volume of a
// line just inserted.
constexpr int kMsgRateInsertCommand = 1176;
constexpr std::intptr_t kInsertCommandFocusVolume = 20;
// "Обновить из нормативной базы" of the main window; wParam the kind.
constexpr int kMsgUpdateFromBase = 1183;

bool Shown(int column) {
  for (int c : kShownRateColumns)
    if (c == column) return true;
  return false;
}

QTreeView* MakeTree(QWidget* parent, const char* name) {
  auto* tree = new QTreeView(parent);
  tree->setObjectName(name);
  tree->setUniformRowHeights(true);
  tree->setAlternatingRowColors(false);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->header()->setStretchLastSection(false);
  return tree;
}

// The window's questions as message windows over this widget, unless the
// caller gave its own.
TProjectsWindowServices WithQuestionWindows(TProjectsWindowServices services, QWidget* parent) {
  const QString caption = QString::fromStdString(ShellServices().MessageCaption());
  if (!services.ask_yes_no_cancel)
    services.ask_yes_no_cancel = [parent, caption](const std::string& text) {
      switch (QMessageBox::question(parent, caption, QString::fromStdString(text),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
          return kAnswerYes;
        case QMessageBox::No:
          return kAnswerNo;
        default:
          return kAnswerCancel;
      }
    };
  if (!services.ask_retry)
    services.ask_retry = [parent, caption](const std::string& text) {
      return QMessageBox::question(parent, caption, QString::fromStdString(text),
                                   QMessageBox::Retry | QMessageBox::Cancel) == QMessageBox::Retry;
    };
  return services;
}

}  // namespace

TRateItemDelegate::TRateItemDelegate(TProjectsWindow& window, QObject* parent)
    : QStyledItemDelegate(parent), window_(window) {}

QWidget* TRateItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  const auto* model = qobject_cast<const TRateItemTreeModel*>(index.model());
  const TRateItemRow* row = model ? model->RowOf(index) : nullptr;
  if (!row || !window_.dxTreeRascEditing(*row, index.column())) return nullptr;
  return QStyledItemDelegate::createEditor(parent, option, index);
}

TfmProjects::TfmProjects(TMainForm& main, TdmPrg& prg, const std::string& projectId,
                         const std::string& documentId, bool showDeletedDocs,
                         const TProjectsWindowServices& services, QTabWidget* strip)
    : TMDIChild(&main, true) {
  setObjectName("fmProjects");
  SetWindowKind(kWinProject);
  window_ = std::make_unique<TProjectsWindow>(prg, projectId, documentId, showDeletedDocs,
                                              WithQuestionWindows(services, this));
  setWindowTitle(QString::fromStdString(window_->Caption()));
  BuildWidgets();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    loaded_ = window_->Load();
  } catch (const std::exception& e) {
    // Load shows its own failures; anything else is shown here, and the
    // window closes all the same.
    loaded_ = false;
    ShowFailure(e);
  }
  QApplication::restoreOverrideCursor();
  if (!loaded_) return;
  RefreshView();
  AttachToTabs(strip);
  if (strip) {
    const int index = strip->indexOf(this);
    if (index >= 0 && window_->StatusColor() == kColorRed) SetTabTextColour(*strip, index, kColorRed);
  }
  dxTreePrg_->setFocus();
}

TfmProjects::~TfmProjects() {
  // The views go before the window whose nodes their models hold.
  dxTreePrg_->setModel(nullptr);
  dxTreeRasc_->setModel(nullptr);
}

void TfmProjects::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* toolbar = new QWidget(this);
  toolbar->setObjectName("RzToolbar1");
  auto* bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(4, 2, 4, 2);
  filter_label_ = new QLabel(toolbar);
  filter_ = new QLineEdit(toolbar);
  filter_->setObjectName("fcFilter");
  filter_->setClearButtonEnabled(true);
  tabs_ = new QTabBar(toolbar);
  tabs_->setObjectName("RzTabControl1");
  tabs_->addTab(QString());
  tabs_->addTab(QString());
  bar->addWidget(filter_label_);
  bar->addWidget(filter_, 1);
  bar->addWidget(tabs_);
  layout->addWidget(toolbar);

  panels_ = new QStackedWidget(this);
  auto* structura = new QWidget(panels_);
  structura->setObjectName("pnStructura");
  auto* s_layout = new QVBoxLayout(structura);
  s_layout->setContentsMargins(0, 0, 0, 0);
  dxTreePrg_ = MakeTree(structura, "dxTreePrg");
  document_model_ = new TDocumentTreeModel(*window_, this);
  dxTreePrg_->setModel(document_model_);
  dxTreePrg_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dxTreePrg_->setExpandsOnDoubleClick(false);
  s_layout->addWidget(dxTreePrg_);
  panels_->addWidget(structura);

  auto* rascenki = new QWidget(panels_);
  rascenki->setObjectName("pnRascenki");
  auto* r_layout = new QVBoxLayout(rascenki);
  r_layout->setContentsMargins(0, 0, 0, 0);
  dxTreeRasc_ = MakeTree(rascenki, "dxTreeRasc");
  rate_model_ = new TRateItemTreeModel(*window_, this);
  dxTreeRasc_->setModel(rate_model_);
  dxTreeRasc_->setItemDelegate(new TRateItemDelegate(*window_, dxTreeRasc_));
  dxTreeRasc_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  r_layout->addWidget(dxTreeRasc_);
  panels_->addWidget(rascenki);
  layout->addWidget(panels_, 1);

  for (int c = 0; c < kRascColCount; ++c) dxTreeRasc_->setColumnHidden(c, !Shown(c));
  for (int c = 0; c < kPrgColCount; ++c) dxTreePrg_->setColumnHidden(c, !DocumentTreeColumnShown(c));
  dxTreePrg_->setColumnWidth(kPrgColNumber, 90);
  dxTreePrg_->setColumnWidth(kPrgColName, 420);
  dxTreeRasc_->setColumnWidth(kRascColNumber, 60);
  dxTreeRasc_->setColumnWidth(kRascColCode, 110);
  dxTreeRasc_->setColumnWidth(kRascColName, 300);

  dxTreeRasc_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(dxTreeRasc_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowRateItemMenu(at); });
  connect(dxTreePrg_, &QTreeView::doubleClicked, this, [this] { dxTreePrgDblClick(); });
  connect(dxTreePrg_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { SyncDocumentFocus(); });
  connect(dxTreeRasc_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { SyncRateFocus(); });
  connect(rate_model_, &TRateItemTreeModel::Edited, this, [this] {
    // The document tree's totals follow the estimate's.
    document_model_->Reset();
    ApplyExpansion();
    if (const TKvDocument* focused = window_->FocusedDocument()) {
      const QModelIndex i = document_model_->IndexOfDocument(focused->Id);
      if (i.isValid()) dxTreePrg_->setCurrentIndex(i);
    }
  });
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (!syncing_) OpenDocument(index);
  });
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (syncing_) return;
    try {
      if (window_->ViewMode() == kViewEstimate)
        window_->SetEstimateFilter(text.toStdString());
      else
        window_->SetTreeFilter(text.toStdString());
    } catch (const std::exception& e) {
      ShowFailure(e);
    }
    RefreshView();
  });
  ApplyLanguage();
}

void TfmProjects::closeEvent(QCloseEvent* event) {
  bool may = true;
  try {
    may = window_->FormCloseQuery();
  } catch (const std::exception& e) {
    // A save that failed keeps the window and its changes.
    ShowFailure(e);
    may = false;
  }
  if (!may) {
    RefreshView();
    event->ignore();
    return;
  }
  TMDIChild::closeEvent(event);
}

void TfmProjects::ShowFailure(const std::exception& e) {
  ShellServices().ShowMessageBox(e.what(), ShellServices().MessageCaption(), kMbIconError);
}

void TfmProjects::SyncDocumentFocus() {
  if (syncing_) return;
  const TDocumentTreeNode* node = document_model_->NodeOf(dxTreePrg_->currentIndex());
  if (node && node->Document) window_->FocusDocument(node->Document->Id);
}

void TfmProjects::SyncRateFocus() {
  if (syncing_) return;
  const TRateItemRow* row = rate_model_->RowOf(dxTreeRasc_->currentIndex());
  if (row) window_->FocusRateLine({row->Section, row->Item});
}

void TfmProjects::ApplyExpansion() {
  // Rows that the window marks expanded open; the root of the document
  // tree always does.
  std::function<void(QTreeView*, QAbstractItemModel*, const QModelIndex&)> walk;
  walk = [&](QTreeView* view, QAbstractItemModel* model, const QModelIndex& parent) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex i = model->index(r, 0, parent);
      bool expanded = false;
      if (model == document_model_) {
        const TDocumentTreeNode* n = document_model_->NodeOf(i);
        expanded = n && (n->Expanded || n == window_->TreeRoot());
      } else {
        const TRateItemRow* row = rate_model_->RowOf(i);
        expanded = row && row->Expanded;
      }
      view->setExpanded(i, expanded);
      walk(view, model, i);
    }
  };
  walk(dxTreePrg_, document_model_, {});
  walk(dxTreeRasc_, rate_model_, {});
}

void TfmProjects::RefreshView() {
  syncing_ = true;
  document_model_->Reset();
  rate_model_->Reset();
  ApplyExpansion();
  const int view = window_->ViewMode() == kViewEstimate ? 1 : 0;
  tabs_->setCurrentIndex(view);
  panels_->setCurrentIndex(view);
  tabs_->setTabText(1, QString::fromStdString(window_->EstimateTabCaption()));
  const std::string& filter = view == 1 ? window_->EstimateFilter() : window_->TreeFilter();
  if (filter_->text().toStdString() != filter && !filter_->hasFocus())
    filter_->setText(QString::fromStdString(filter));
  if (const TKvDocument* focused = window_->FocusedDocument()) {
    const QModelIndex i = document_model_->IndexOfDocument(focused->Id);
    if (i.isValid()) dxTreePrg_->setCurrentIndex(i);
  }
  const QModelIndex line = rate_model_->FocusedIndex(kRascColCode);
  if (line.isValid()) dxTreeRasc_->setCurrentIndex(line);
  setWindowTitle(QString::fromStdString(window_->Caption()));
  if (QTabWidget* strip = TabItem()) {
    const int index = strip->indexOf(this);
    if (index >= 0) strip->setTabText(index, ShortTabCaption(QString::fromStdString(window_->Caption())));
  }
  syncing_ = false;
}

void TfmProjects::OpenDocument(int view) {
  try {
    window_->OpenDocument(view);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  RefreshView();
  if (window_->ViewMode() == kViewEstimate) dxTreeRasc_->setFocus();
}

void TfmProjects::dxTreePrgDblClick() {
  SyncDocumentFocus();
  try {
    window_->TreeDoubleClick();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  RefreshView();
  if (window_->ViewMode() == kViewEstimate) dxTreeRasc_->setFocus();
}

void TfmProjects::ExpandAll(bool expand) {
  QTreeView* view = window_->ViewMode() == kViewEstimate ? dxTreeRasc_ : dxTreePrg_;
  if (expand)
    view->expandAll();
  else
    view->collapseAll();
}

void TfmProjects::CopySelection() {
  try {
    window_->CopyRateRows();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

int TfmProjects::PasteSelection(int mode) {
  int inserted = 0;
  try {
    inserted = window_->PasteSelection(mode, dxTreeRasc_->hasFocus());
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  RefreshView();
  return inserted;
}

void TfmProjects::UpdateFromNormBase(int kind) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    window_->UpdateFromNormBase(kind);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  QApplication::restoreOverrideCursor();
  RefreshView();
}

void TfmProjects::ZeroCostFigures() {
  try {
    window_->ZeroCostFigures();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  RefreshView();
}

void TfmProjects::ShowRateItemMenu(const QPoint& at) {
  SyncRateFocus();
  QMenu menu(this);
  menu.setObjectName("pmRasc");
  QAction* copy = menu.addAction(QString::fromStdString(T("Копировать")));
  copy->setObjectName("cmCopyPop");
  connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
  QAction* paste = menu.addAction(QString::fromStdString(T("Вставить")));
  paste->setObjectName("cmPastePop");
  connect(paste, &QAction::triggered, this, [this] { PasteSelection(0); });
  QMenu* update = menu.addMenu(QString::fromStdString(T("Обновить из нормативной базы")));
  update->setObjectName("cmUpdateFromBase");
  const std::pair<const char*, int> kinds[] = {{"Сметную норму", kUpdateWholeNorm},
                                               {"Состав ресурсов", kUpdateResources},
                                               {"Базисную единичную стоимость", kUpdatePrices},
                                               {"Наименование норм и ресурсов", kUpdateNames}};
  for (const auto& [caption, kind] : kinds) {
    QAction* a = update->addAction(QString::fromStdString(T(caption)));
    a->setData(kind);
    connect(a, &QAction::triggered, this, [this, k = kind] { UpdateFromNormBase(k); });
  }
  const bool writable = !window_->ReadOnly() && window_->ViewMode() == kViewEstimate;
  paste->setEnabled(writable);
  copy->setEnabled(window_->ViewMode() == kViewEstimate && !window_->FocusedRateLine().Empty());
  update->setEnabled(writable && !window_->FocusedRateItems().empty());
  menu.exec(dxTreeRasc_->viewport()->mapToGlobal(at));
}

bool TfmProjects::FocusVolumeOfLine(std::int32_t id) {
  std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QModelIndex {
    for (int r = 0; r < rate_model_->rowCount(parent); ++r) {
      const QModelIndex i = rate_model_->index(r, kRascColVolume, parent);
      const TRateItemRow* row = rate_model_->RowOf(i);
      const std::int32_t lineId = row->Item ? row->Item->FUnicode : row->Section->FUnicode;
      if (lineId == id) return i;
      const QModelIndex below = find(rate_model_->index(r, 0, parent));
      if (below.isValid()) return below;
    }
    return {};
  };
  const QModelIndex cell = id == 0 ? rate_model_->FocusedIndex(kRascColVolume) : find({});
  if (!cell.isValid()) return false;
  dxTreeRasc_->setCurrentIndex(cell);
  dxTreeRasc_->scrollTo(cell);
  dxTreeRasc_->setFocus();
  return true;
}

std::intptr_t TfmProjects::HandleMessage(int message, std::intptr_t wparam, std::intptr_t lparam) {
  if (message == kMsgUpdateFromBase) {
    UpdateFromNormBase(static_cast<int>(wparam));
    return 0;
  }
  if (message == kMsgRateInsertCommand) {
    if (wparam == kInsertCommandFocusVolume && window_->ViewMode() == kViewEstimate)
      FocusVolumeOfLine(static_cast<std::int32_t>(lparam));
    return 0;
  }
  return TMDIChild::HandleMessage(message, wparam, lparam);
}

void TfmProjects::CalculateWindow() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    window_->Calculate();
    window_->FillRateItemTree();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  QApplication::restoreOverrideCursor();
  RefreshView();
}

void TfmProjects::SaveAll() {
  try {
    window_->StoreOpenEstimate();
    window_->SaveProject(kSaveReloadFromDatabase, false);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  RefreshView();
}

void TfmProjects::ShowDeletedDocuments() {
  window_->ShowDeletedDocuments();
  RefreshView();
}

void TfmProjects::ApplyLanguage() {
  if (!window_ || !filter_label_) return;
  filter_label_->setText(QString::fromStdString("   " + T("Фильтр") + "   "));
  tabs_->setTabText(0, QString::fromStdString("  " + T("Структура проекта") + "  "));
  tabs_->setTabText(1, QString::fromStdString(window_->EstimateTabCaption()));
  emit document_model_->headerDataChanged(Qt::Horizontal, 0, kPrgColCount - 1);
  emit rate_model_->headerDataChanged(Qt::Horizontal, 0, kRascColCount - 1);
}

void RegisterProjectWindows(TMainForm& main, TdmPrg& prg, TProjectsWindowServices services) {
  TWindowFactory factory;
  factory.Reuses = [](TMDIChild& w, const TOpenWindowRequest& r) {
    auto* project = qobject_cast<TfmProjects*>(&w);
    return project && project->ProjectId() == r.Key;
  };
  factory.Create = [&prg, services](TMainForm& form, const TOpenWindowRequest& r) -> TMDIChild* {
    auto* window = new TfmProjects(form, prg, r.Key, r.SubId, r.Mode == "D", services, form.MainTabs1());
    if (!window->Loaded()) {
      delete window;
      return nullptr;
    }
    return window;
  };
  factory.After = [](TMDIChild& w, const TOpenWindowRequest& r, bool created) {
    auto* project = qobject_cast<TfmProjects*>(&w);
    if (!project) return;
    if (!created && r.Mode == "D") project->ShowDeletedDocuments();
    if (!r.SubId.empty() && project->Window().FocusDocument(r.SubId)) project->RefreshView();
  };
  main.RegisterWindowFactory(kWinProject, std::move(factory));
  main.SetOpenProjectCommand([&main, &prg] {
    std::vector<TProjectListEntry> projects;
    try {
      projects = ReadProjectList(prg);
    } catch (const std::exception& e) {
      ShellServices().ShowMessageBox(e.what(), ShellServices().MessageCaption(), kMbIconError);
      return;
    }
    TfmOpenProject dialog(std::move(projects), &main);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenId().empty()) return;
    TOpenWindowRequest request;
    request.Kind = kWinProject;
    request.Key = dialog.ChosenId();
    main.OpenWindow(request);
  });
}

}  // namespace orven
