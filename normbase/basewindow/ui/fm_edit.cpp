#include "normbase/basewindow/ui/fm_edit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "app/ui/main_form.h"
#include "core/errors.h"
#include "model/services/shell_services.h"
#include "normbase/basewindow/rate_view.h"
#include "normbase/basewindow/ui/book_tree_model.h"
#include "normbase/basewindow/ui/rate_list_model.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"

namespace orven {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString QT(const char* s) { return QString::fromStdString(T(s)); }

void ShowError(const std::exception& e) {
  ShellServices().ShowMessageBox(e.what(), ShellServices().MessageCaption(), kMbIconError);
}

}  // namespace

TfmEdit::TfmEdit(QWidget* owner, TDBcontroller& controller, TEditWindowParams params,
                 TNormBaseWindowServices services, QTabWidget* strip)
    : TMDIChild(owner, params.docked), services_(std::move(services)) {
  setObjectName("fmEdit");
  SetWindowKind(kWinNormBase);
  if (!services_.estimate_windows)
    services_.estimate_windows = [] { return std::vector<TEstimateTarget*>{}; };
  window_ = std::make_unique<TEditWindow>(controller, std::move(params), services_.window);
  setWindowTitle(Q(window_->Caption()));
  BuildLayout();
  LoadBookTree();
  if (book_model_->rowCount() > 0) fcBook_->setCurrentIndex(book_model_->index(0, 0));
  RefreshClipboardTab();
  AttachToTabs(strip);
}

TfmEdit::~TfmEdit() = default;

void TfmEdit::BuildLayout() {
  setMinimumSize(100, 150);
  auto* top = new QHBoxLayout;
  editBase_ = new QLineEdit(this);
  editBase_->setObjectName("EditBase");
  editBase_->setReadOnly(true);
  top->addWidget(editBase_, 2);
  top->addWidget(new QLabel(QT("Страница") + "     ", this));
  upDownPage_ = new QSpinBox(this);
  upDownPage_->setObjectName("UpDownPage");
  top->addWidget(upDownPage_);
  label20_ = new QLabel(this);
  label20_->setObjectName("Label20");
  top->addWidget(label20_);
  top->addStretch(1);

  book_model_ = new TBookTreeModel(window_->BookTree(), this);
  fcBook_ = new QTreeView(this);
  fcBook_->setObjectName("fcBook");
  fcBook_->setHeaderHidden(true);
  fcBook_->setModel(book_model_);

  rate_model_ = new TRateListModel(*window_, this);
  grdRasc_ = new QTreeView(this);
  grdRasc_->setObjectName("grdRasc");
  grdRasc_->setRootIsDecorated(false);
  grdRasc_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdRasc_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdRasc_->setModel(rate_model_);

  pcRasc_ = new QTabWidget(this);
  pcRasc_->setObjectName("pcRasc");
  mSostav_ = new QPlainTextEdit(this);
  mSostav_->setObjectName("mSostav");
  mSostav_->setReadOnly(true);
  pcRasc_->addTab(mSostav_, "  " + QT("Состав работ") + "  ");
  resource_model_ = new QStandardItemModel(0, 4, this);
  resource_model_->setHorizontalHeaderLabels({QT("Шифр"), QT("Ед. изм."), QT("Норма"), QT("Наименование")});
  grdResurs_ = new QTreeView(this);
  grdResurs_->setObjectName("grdResurs");
  grdResurs_->setRootIsDecorated(false);
  grdResurs_->setModel(resource_model_);
  pcRasc_->addTab(grdResurs_, "  " + QT("Ресурсы") + "  ");
  viewer_ = new QTextBrowser(this);
  viewer_->setObjectName("viewer");
  viewer_->setOpenLinks(false);
  pcRasc_->addTab(viewer_, "  " + QT("Единичная стоимость") + "  ");
  pcRasc_->addTab(new QWidget(this), "  " + QT("Поправки") + "  ");
  pcRasc_->addTab(new QWidget(this), "  " + QT("Результаты поиска") + "  ");
  clipTab_ = new QWidget(this);
  auto* clipLayout = new QVBoxLayout(clipTab_);
  auto* clipBar = new QHBoxLayout;
  auto* remove = new QPushButton(QT("Удалить"), clipTab_);
  auto* clear = new QPushButton(QT("Очистить"), clipTab_);
  tbAddToDudez_ = new QPushButton(QT("Добавить в смету"), clipTab_);
  tbAddToDudez_->setObjectName("tbAddToDudez");
  clipBar->addWidget(remove);
  clipBar->addWidget(clear);
  clipBar->addWidget(tbAddToDudez_);
  clipBar->addStretch(1);
  clipLayout->addLayout(clipBar);
  clip_model_ = new QStandardItemModel(0, 3, this);
  clip_model_->setHorizontalHeaderLabels({QT("Шифр"), QT("Ед. изм."), QT("Наименование")});
  dxClip_ = new QTreeView(clipTab_);
  dxClip_->setObjectName("dxClip");
  dxClip_->setRootIsDecorated(false);
  dxClip_->setModel(clip_model_);
  clipLayout->addWidget(dxClip_);
  pcRasc_->addTab(clipTab_, "  " + QT("Буфер обмена") + "  ");
  pcRasc_->addTab(new QWidget(this), "  Tarquel  ");
  pcRasc_->setTabVisible(kTabSearch, false);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(grdRasc_);
  right->addWidget(pcRasc_);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(fcBook_);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QT("Каталог цен") + "   ", this));
  bottom->addStretch(1);
  cmApply_ = new QPushButton(QT("Применить"), this);
  cmApply_->setObjectName("cmApply");
  cmExit_ = new QPushButton(QT("Выход"), this);
  cmExit_->setObjectName("cmExit");
  bottom->addWidget(cmApply_);
  bottom->addWidget(cmExit_);
  cmApply_->setVisible(!window_->Params().docked);
  cmExit_->setVisible(!window_->Params().docked);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);
  layout->addLayout(bottom);

  connect(fcBook_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { fcBookChange(); });
  connect(grdRasc_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { grdRascChange(); });
  connect(upDownPage_, &QSpinBox::valueChanged, this, [this](int page) {
    if (!filling_ && page > 0 && page != window_->CurrentPage()) ShowPage(page);
  });
  connect(pcRasc_, &QTabWidget::currentChanged, this, [this] { ShowRate(); });
  connect(tbAddToDudez_, &QPushButton::clicked, this, [this] { tbAddToDudezClick(); });
  connect(clear, &QPushButton::clicked, this, [this] {
    window_->Clipboard().ClearSlots("all");
    RefreshClipboardTab();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    const QModelIndex i = dxClip_->currentIndex();
    if (!i.isValid()) return;
    try {
      window_->Clipboard().RemoveNormAt(i.row());
    } catch (const std::exception& e) {
      ShowError(e);
    }
    RefreshClipboardTab();
  });
  connect(cmApply_, &QPushButton::clicked, this, [this] { cmApplyClick(); });
  connect(cmExit_, &QPushButton::clicked, this, [this] { cmExitClick(); });
  ApplyLayout();
}

void TfmEdit::LoadBookTree() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    window_->LoadBookTree();
  } catch (const std::exception& e) {
    ShowError(e);
  }
  book_model_->Reset();
  QApplication::restoreOverrideCursor();
}

void TfmEdit::fcBookChange() {
  if (filling_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    window_->SelectNode(book_model_->NodeOf(fcBook_->currentIndex()));
  } catch (const std::exception& e) {
    ShowError(e);
  }
  QApplication::restoreOverrideCursor();
  ApplyLayout();
  rate_model_->Reset();
  ShowPageCount();
  if (window_->SelectedRow() >= 0)
    grdRasc_->setCurrentIndex(rate_model_->index(window_->SelectedRow(), RascColObosnov));
  ShowRate();
}

void TfmEdit::ShowPage(int page) {
  try {
    window_->ShowPage(page);
  } catch (const std::exception& e) {
    ShowError(e);
  }
  rate_model_->Reset();
  ShowPageCount();
  if (window_->SelectedRow() >= 0)
    grdRasc_->setCurrentIndex(rate_model_->index(window_->SelectedRow(), RascColObosnov));
  ShowRate();
}

void TfmEdit::ShowPageCount() {
  filling_ = true;
  const auto pages = window_->Paging().PageCount();
  upDownPage_->setMinimum(pages > 0 ? 1 : 0);
  upDownPage_->setMaximum(static_cast<int>(pages));
  upDownPage_->setValue(static_cast<int>(window_->CurrentPage()));
  label20_->setText(" " + QT("из") + "  " + QString::number(pages));
  filling_ = false;
}

void TfmEdit::ApplyLayout() {
  const TBookTypeLayout& l = window_->Layout();
  for (int tab : {kTabComposition, kTabResources, kTabUnitCost, kTabCorrections, kTabMonitoring})
    pcRasc_->setTabVisible(tab, l.TabVisible(tab));
  if (!l.compositionCaption.empty())
    pcRasc_->setTabText(kTabComposition, "  " + QT(l.compositionCaption.c_str()) + "  ");
  pcRasc_->setVisible(l.lowerPane);
  for (int c = 0; c < kRateListColumnCount; ++c) grdRasc_->setColumnHidden(c, !rate_model_->ColumnShown(c));
  if (!pcRasc_->isTabVisible(pcRasc_->currentIndex())) {
    const int first =
        FirstVisibleTab(l, pcRasc_->isTabVisible(kTabSearch), pcRasc_->isTabVisible(kTabClipboard));
    if (first >= 0) pcRasc_->setCurrentIndex(first);
  }
  const TBookNode* node = window_->SelectedNode();
  editBase_->setText(node ? Q(node->name) : Q(window_->Caption()));
}

void TfmEdit::grdRascChange() {
  if (filling_) return;
  window_->SelectRow(grdRasc_->currentIndex().isValid() ? grdRasc_->currentIndex().row() : -1);
  ShowRate();
}

// Only the active tab is filled.
void TfmEdit::ShowRate() {
  resource_model_->removeRows(0, resource_model_->rowCount());
  const int row = window_->SelectedRow();
  if (row < 0) {
    mSostav_->clear();
    viewer_->clear();
    return;
  }
  const TRateRow& r = window_->Rows()[static_cast<std::size_t>(row)];
  if (r.damaged) return;
  TIBRascenka& rate = *r.rate;
  switch (pcRasc_->currentIndex()) {
    case kTabComposition:
      mSostav_->setPlainText(Q(CompositionText(rate, window_->Language())));
      break;
    case kTabResources:
      for (const TResourceRowView& v : ResourceRows(rate, window_->Language(), window_->Base().Writable())) {
        QList<QStandardItem*> items{new QStandardItem(Q(v.code)), new QStandardItem(Q(v.unit)),
                                    new QStandardItem(Q(v.norm)), new QStandardItem(Q(v.name))};
        for (QStandardItem* item : items) item->setEditable(false);
        resource_model_->appendRow(items);
      }
      break;
    case kTabUnitCost: {
      TUnitCostPage page;
      page.meter = window_->RateUnit(rate);
      page.windowLanguage = window_->Language();
      page.viewerWidth = viewer_->width();
      viewer_->setHtml(Q(UnitCostHtml(TUnitCostResults{}, page)));
      break;
    }
    default:
      break;
  }
}

std::vector<int> TfmEdit::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : grdRasc_->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  if (rows.empty() && window_->SelectedRow() >= 0) rows.push_back(window_->SelectedRow());
  return rows;
}

void TfmEdit::RefreshClipboardTab() {
  clip_model_->removeRows(0, clip_model_->rowCount());
  std::vector<TRateClipEntry> entries;
  try {
    entries = window_->ClipboardEntries();
  } catch (const std::exception& e) {
    ShowError(e);
  }
  for (const TRateClipEntry& e : entries) {
    QList<QStandardItem*> items{new QStandardItem(Q(e.ShownCode)), new QStandardItem(Q(e.Unit)),
                                new QStandardItem(Q(e.Name))};
    for (QStandardItem* item : items) item->setEditable(false);
    clip_model_->appendRow(items);
  }
  // A picker whose caller takes no rates never shows the clipboard.
  const bool show = !entries.empty() && (window_->Params().docked || window_->Params().addMode);
  pcRasc_->setTabVisible(kTabClipboard, show);
  QString caption = Q(window_->Language() == 0 && ShellServices().InterfaceLanguage() == 0 ? "Буфер обмена"
                                                                                           : "Буфер обміну");
  if (!entries.empty()) caption += " - " + QString::number(static_cast<int>(entries.size())) + "  ";
  if (pcRasc_->tabText(kTabClipboard) != caption) pcRasc_->setTabText(kTabClipboard, caption);
  const TAddCommands commands = AddToEstimateCommands(OpenEstimates(services_.estimate_windows()),
                                                      window_->SelectedRate() != nullptr, false);
  tbAddToDudez_->setEnabled(commands.singleEnabled || commands.dropDownEnabled || window_->Params().addMode);
}

void TfmEdit::CopySelection() { AppendToClipboard(); }

void TfmEdit::AppendToClipboard() {
  const bool wasEmpty = clip_model_->rowCount() == 0;
  try {
    if (!window_->CopyRows(SelectedRows())) return;
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  RefreshClipboardTab();
  if (wasEmpty && pcRasc_->isTabVisible(kTabClipboard) && pcRasc_->currentIndex() != kTabSearch)
    pcRasc_->setCurrentIndex(kTabClipboard);
}

void TfmEdit::tbAddToDudezClick() {
  if (!window_->Params().docked && window_->Params().addMode) {
    chosen_code_ = "*";
    close();
    return;
  }
  const auto open = OpenEstimates(services_.estimate_windows());
  if (open.empty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  PasteClipboardIntoEstimate(*open.front());
  QApplication::restoreOverrideCursor();
}

void TfmEdit::cmToSmetClick() {
  const auto open = OpenEstimates(services_.estimate_windows());
  if (open.empty()) return;
  AddRatesToEstimate(*window_, SelectedRows(), *open.front(), {});
}

void TfmEdit::cmApplyClick() {
  chosen_code_.clear();
  if (window_->Params().addMode) {
    if (!window_->Clipboard().HasSlotData(kClipSlotNorms) && window_->SelectedRate() != nullptr)
      window_->CopyRows({window_->SelectedRow()});
    if (window_->Clipboard().HasSlotData(kClipSlotNorms)) chosen_code_ = "*";
  } else if (const TIBRascenka* rate = window_->SelectedRate()) {
    chosen_code_ = rate->GetDisplayCode();
  }
  close();
}

void TfmEdit::cmExitClick() {
  chosen_code_.clear();
  close();
}

void TfmEdit::RefreshView() {
  LoadBookTree();
  RefreshClipboardTab();
}

std::intptr_t TfmEdit::HandleMessage(int message, std::intptr_t wparam, std::intptr_t lparam) {
  if (message == kMsgClipboardChanged) {
    RefreshClipboardTab();
    return 0;
  }
  return TMDIChild::HandleMessage(message, wparam, lparam);
}

void TfmEdit::UpdateMainCommands() {
  const TBaseWindowFacts facts = window_->Facts();
  const TOwnControlsState own = OwnControls(facts);
  cmApply_->setEnabled(own.applyEnabled);
  pcRasc_->setEnabled(own.tabsEnabled);
  auto* main = qobject_cast<TMainForm*>(parentWidget());
  if (main == nullptr) return;
  for (const TMainActionState& a : MainWindowActions(facts)) {
    QAction* action = main->Action(a.name.c_str());
    if (action == nullptr) continue;
    if (a.visible) action->setVisible(*a.visible);
    if (a.enabled) action->setEnabled(*a.enabled);
  }
}

void RegisterNormBaseWindows(TMainForm& main, TDBcontroller& controller, TNormBaseWindowServices services,
                             std::function<std::string()> defaultBaseCode) {
  if (!services.window.clipboard_changed) {
    // Every normative-base and user-norms window shows the same clipboard.
    services.window.clipboard_changed = [&main] {
      main.SendToWindowsOfKinds(kMsgClipboardChanged, 0, 0, KindBit(kWinNormBase) | KindBit(kWinUserNorms));
    };
  }
  auto refusal = [&controller]() -> std::string {
    return controller.NoBaseConnected() ? T("Нет подключенных нормативных баз") : std::string();
  };
  auto create = [&controller, services, defaultBaseCode](TMainForm& form, const TOpenWindowRequest& r,
                                                         bool useKey) -> TMDIChild* {
    TEditWindowParams params;
    params.initialBaseCode = useKey && !r.Key.empty() ? r.Key : (defaultBaseCode ? defaultBaseCode() : "");
    params.language = ShellServices().InterfaceLanguage();
    try {
      return new TfmEdit(&form, controller, params, services, form.MainTabs1());
    } catch (const std::exception& e) {
      ShowError(e);
      return nullptr;
    }
  };
  TWindowFactory kind1;
  kind1.Refusal = refusal;
  kind1.Reuses = [defaultBaseCode](TMDIChild& w, const TOpenWindowRequest&) {
    auto* edit = qobject_cast<TfmEdit*>(&w);
    return edit != nullptr && edit->Window().BaseCode() == (defaultBaseCode ? defaultBaseCode() : "");
  };
  kind1.Create = [create](TMainForm& form, const TOpenWindowRequest& r) { return create(form, r, false); };
  main.RegisterWindowFactory(kWinNormBase, std::move(kind1));
  TWindowFactory kind2;
  kind2.Refusal = refusal;
  kind2.Create = [create](TMainForm& form, const TOpenWindowRequest& r) { return create(form, r, true); };
  main.RegisterWindowFactory(kWinNormBaseNew, std::move(kind2));
}

}  // namespace orven
