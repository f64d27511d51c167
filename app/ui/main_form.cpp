#include "app/ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/interface_language.h"
#include "app/ui/mdi_child.h"
#include "app/ui/translate_components.h"
#include "app/window/assist_window.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// No bold current tab: the tab bar elides by the normal font, so a bold
// text would spill over the tab's left edge.
constexpr const char* kTabStyle = "QTabBar::tab { width: 180px; }";

// Own commands of the main window, by name.
constexpr const char* kExit = "actExit";
constexpr const char* kSplit = "actSplitView";
constexpr const char* kRussian = "actLangRussian";
constexpr const char* kUkrainian = "actLangUkrainian";
constexpr const char* kSostav = "acid_Sostav";
constexpr const char* kCloseSession = "itCloseSeans";

// Every window kind, 1 to 22.
constexpr TKindSet kAllChildKinds = 0x7FFFFE;
constexpr const char* kOpenProject = "actOpenProject";
constexpr const char* kSelectNormBase = "cmSelectNb";

QTabWidget* MakeStrip(QWidget* parent, const char* name) {
  auto* strip = new QTabWidget(parent);
  strip->setObjectName(name);
  strip->setTabsClosable(true);
  strip->setMovable(true);
  // A long project name keeps its start readable in the fixed tab width.
  strip->setElideMode(Qt::ElideRight);
  strip->setDocumentMode(true);
  strip->setStyleSheet(kTabStyle);
  return strip;
}

bool Contains(const QWidget* outer, const QWidget* inner) {
  return outer != nullptr && inner != nullptr && (outer == inner || outer->isAncestorOf(inner));
}

}  // namespace

const std::vector<TMainCommand>& MainCommands() {
  static const std::vector<TMainCommand> commands = {
      {kOpenProject, "Файл", "Открыть проект...", "Ctrl+O", 0, 0, false},
      {"actSaveAll", "Файл", "Сохранить все", "Ctrl+S", wmSaveAll, 0, true},
      {"actSaveToFile", "Файл", "Сохранить в файл", "", wmSaveToFile, 0, true},
      {"actLoadFromFile", "Файл", "Загрузить из файла", "", wmLoadFromFile, 0, true},
      {"actPrint", "Файл", "Печать", "Ctrl+P", wmPrint, 0, true},
      {kCloseSession, "Файл", "Завершить сеанс", "", 0, 0, false},
      {kExit, "Файл", "Выход", "Alt+X", 0, 0, true},
      {"actCut", "Правка", "Вырезать", "Ctrl+X", wmCut, 0, true},
      {"actCopy", "Правка", "Копировать", "Ctrl+C", wmCopy, 0, true},
      {"actPaste", "Правка", "Вставить", "Ctrl+V", wmPaste, 0, true},
      {"actSelectAll", "Правка", "Выделить все", "Ctrl+A", wmSelectAll, 0, true},
      {"actFind", "Правка", "Найти", "Ctrl+F", wmFind, 0, true},
      {"actFindNext", "Правка", "Найти далее", "F3", wmFindNext, 0, true},
      {"actExpandAll", "Вид", "Развернуть все", "", wmExpandAll, 1, true},
      {"actCollapseAll", "Вид", "Свернуть все", "", wmExpandAll, 0, true},
      {"actShowAll", "Вид", "Показать все", "", wmShowAll, 0, true},
      {kSplit, "Вид", "Разделить окно", "", 0, 0, true},
      {kSostav, "Вид", "Состав затрат", "", 0, 0, true},
      {"actCalculate", "Смета", "Рассчитать", "F9", wmCalculate, 0, true},
      {kSelectNormBase, "Смета", "Сметные нормативы", "", 0, 0, true},
      {"actBuildings", "Реестры", "Стройки", "", 0, 0, false},
      {"actContracts", "Реестры", "Договоры", "", 0, 0, false},
      {"actOptions", "Сервис", "Настройки...", "", 0, 0, false},
      {kRussian, "Сервис", "Русский", "", 0, 0, true},
      {kUkrainian, "Сервис", "Українська", "", 0, 0, true},
      {"actAbout", "Справка", "О программе", "", 0, 0, false},
  };
  return commands;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle(QStringLiteral("OrvenUA8"));
  setMinimumSize(800, 400);
  BuildMenu();

  auto* main_panel = new QWidget(this);
  main_panel->setObjectName("MainPanel");
  auto* layout = new QVBoxLayout(main_panel);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Horizontal, main_panel);
  splitter_->setObjectName("RzSplitter1");
  splitter_->setHandleWidth(7);
  auto* panel3 = new QWidget(splitter_);
  panel3->setObjectName("Panel3");
  auto* left = new QVBoxLayout(panel3);
  left->setContentsMargins(0, 0, 0, 0);
  main_tabs1_ = MakeStrip(panel3, "MainTabs1");
  left->addWidget(main_tabs1_);
  panel4_ = new QWidget(splitter_);
  panel4_->setObjectName("Panel4");
  auto* right = new QVBoxLayout(panel4_);
  right->setContentsMargins(0, 0, 0, 0);
  main_tabs2_ = MakeStrip(panel4_, "MainTabs2");
  right->addWidget(main_tabs2_);
  splitter_->addWidget(panel3);
  splitter_->addWidget(panel4_);
  panel4_->hide();
  layout->addWidget(splitter_);
  setCentralWidget(main_panel);

  for (QTabWidget* strip : {main_tabs1_, main_tabs2_}) {
    connect(strip, &QTabWidget::tabCloseRequested, this,
            [this, strip](int index) { MainTabs1Close(strip, index); });
    connect(strip, &QTabWidget::currentChanged, this, [this, strip] { UpdateTabCloseButtons(*strip); });
    connect(strip->tabBar(), &QTabBar::tabMoved, this, [this, strip] { UpdateTabCloseButtons(*strip); });
  }
  resize(1024, 700);
}

void TMainForm::BuildMenu() {
  QMenu* menu = nullptr;
  QString menu_caption;
  for (const TMainCommand& c : MainCommands()) {
    if (menu == nullptr || menu_caption != c.Menu) {
      menu_caption = c.Menu;
      menu = menuBar()->addMenu(menu_caption);
    }
    QAction* action = menu->addAction(QString::fromUtf8(c.Caption));
    action->setObjectName(c.Name);
    if (*c.Shortcut != '\0') action->setShortcut(QKeySequence(QString::fromLatin1(c.Shortcut)));
    action->setEnabled(c.Enabled);
    // The close-session caption carries names: it is made in the interface
    // language, not looked up.
    if (c.Name == std::string_view(kRussian) || c.Name == std::string_view(kUkrainian) ||
        c.Name == std::string_view(kCloseSession)) {
      action->setProperty(kKeepTextProperty, true);
      if (c.Name != std::string_view(kCloseSession)) action->setCheckable(true);
    }
    if (c.Name == std::string_view(kSplit) || c.Name == std::string_view(kSostav)) action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, &c] { RunCommand(c); });
  }
}

QAction* TMainForm::Action(const char* name) const { return findChild<QAction*>(name); }

void TMainForm::RunCommand(const TMainCommand& command) {
  if (command.Message != 0) {
    SendToActiveWindow(command.Message, command.WParam, 0);
    return;
  }
  const std::string_view name = command.Name;
  if (name == kExit) {
    close();
  } else if (name == kCloseSession) {
    TWindowMessageEvent event(wmCloseSession, 0, 0);
    QCoreApplication::sendEvent(this, &event);
  } else if (name == kSplit) {
    SetSplitView(!SplitView());
  } else if (name == kSostav) {
    ToggleCostComponents();
  } else if (name == kRussian) {
    ChangeInterfaceLang(kLangRussian);
  } else if (name == kUkrainian) {
    ChangeInterfaceLang(kLangUkrainian);
  } else if (name == kOpenProject && open_project_) {
    open_project_();
  } else if (name == kSelectNormBase) {
    // Until the base chooser exists, the default base's window: an open
    // normative-base window stays as it is.
    const TMDIChild* active = GetActiveWindow();
    if (active == nullptr ||
        (active->WindowKind() != kWinNormBase && active->WindowKind() != kWinNormBaseNew)) {
      TOpenWindowRequest request;
      request.Kind = kWinNormBase;
      (void)OpenWindow(request);
    }
  }
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == TWindowMessageEvent::EventType()) {
    auto* m = static_cast<TWindowMessageEvent*>(event);
    if (m->Message == wmCloseSession) m->Result = CloseSessionMessage() ? 1 : 0;
    return true;
  }
  return QMainWindow::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (CloseTabWindows())
    event->accept();
  else
    event->ignore();
}

void TMainForm::SetSessionNames(const std::string& user, const std::string& domain) {
  session_user_ = user;
  session_domain_ = domain;
  UpdateCloseSessionCaption();
}

void TMainForm::UpdateCloseSessionCaption() {
  QAction* a = Action(kCloseSession);
  if (a == nullptr) return;
  std::string caption = TranslateUiText("Завершить сеанс");
  if (!session_user_.empty())
    caption += " \"" + session_user_ + "\"  " + TranslateUiText("домен") + " \"" + session_domain_ + "\"";
  a->setText(QString::fromStdString(caption));
  a->setEnabled(!session_user_.empty());
}

bool TMainForm::CloseTabWindows() {
  auto open_windows = [this] { return main_tabs1_->count() + main_tabs2_->count(); };
  auto windows_of = [this](TKindSet kinds) {
    // Both strips, the hidden right one too.
    std::vector<QPointer<TMDIChild>> chosen;
    for (QTabWidget* strip : {main_tabs1_, main_tabs2_})
      for (int i = 0; i < strip->count(); ++i)
        if (auto* w = qobject_cast<TMDIChild*>(strip->widget(i));
            w != nullptr && InKinds(kinds, w->WindowKind()))
          chosen.emplace_back(w);
    return chosen;
  };
  // A project window asks about its unsaved changes; one that refuses
  // keeps every window not closed yet.
  bool refused = false;
  for (const QPointer<TMDIChild>& w : windows_of(KindBit(kWinProject)))
    if (!w.isNull() && !w->close()) refused = true;
  if (refused) return false;
  for (const QPointer<TMDIChild>& w : windows_of(kAllChildKinds))
    if (!w.isNull()) w->close();
  return open_windows() == 0;
}

bool TMainForm::CloseSessionMessage() {
  if (!CloseTabWindows()) return false;
  if (SessionClosing) SessionClosing();
  return true;
}

void TMainForm::SetOpenProjectCommand(std::function<void()> command) {
  open_project_ = std::move(command);
  if (QAction* a = Action(kOpenProject)) a->setEnabled(static_cast<bool>(open_project_));
}

void TMainForm::ToggleCostComponents() {
  show_cost_components_ = !show_cost_components_;
  if (QAction* a = Action(kSostav)) a->setChecked(show_cost_components_);
  SendToActiveWindow(wmShowCostComponents, show_cost_components_ ? 1 : 0, 0);
}

void TMainForm::SetSplitView(bool split) {
  panel4_->setVisible(split);
  if (split) {
    // 49 % to the left, as the view has always opened.
    const int total = splitter_->width();
    splitter_->setSizes({total * 49 / 100, total - total * 49 / 100});
  }
  if (QAction* a = Action(kSplit)) a->setChecked(split);
}

bool TMainForm::SplitView() const { return !panel4_->isHidden(); }

TMDIChild* TMainForm::GetActiveWindow() const {
  auto current = [](QTabWidget* strip) { return qobject_cast<TMDIChild*>(strip->currentWidget()); };
  if (SplitView()) {
    const QWidget* focus = QApplication::focusWidget();
    if (Contains(main_tabs1_, focus) && current(main_tabs1_) != nullptr) return current(main_tabs1_);
    if (Contains(main_tabs2_, focus) && current(main_tabs2_) != nullptr) return current(main_tabs2_);
  }
  return current(main_tabs1_);
}

int TMainForm::WindowCount() const { return main_tabs1_->count() + (SplitView() ? main_tabs2_->count() : 0); }

TMDIChild* TMainForm::WindowByIndex(int index) const {
  if (index < 0) return nullptr;
  if (index < main_tabs1_->count()) return qobject_cast<TMDIChild*>(main_tabs1_->widget(index));
  index -= main_tabs1_->count();
  if (!SplitView() || index >= main_tabs2_->count()) return nullptr;
  return qobject_cast<TMDIChild*>(main_tabs2_->widget(index));
}

void TMainForm::ActivateWindow(TMDIChild* window) {
  for (QTabWidget* strip : {main_tabs1_, main_tabs2_}) {
    const int index = strip->indexOf(window);
    if (index < 0) continue;
    strip->setCurrentIndex(index);
    window->setFocus();
    return;
  }
}

std::intptr_t TMainForm::SendToActiveWindow(int message, std::intptr_t wparam, std::intptr_t lparam) {
  TMDIChild* window = GetActiveWindow();
  if (window == nullptr) return 0;
  TWindowMessageEvent event(message, wparam, lparam);
  QCoreApplication::sendEvent(window, &event);
  return event.Result;
}

std::vector<QPointer<TMDIChild>> TMainForm::WindowsOfKinds(TKindSet kinds, const TMDIChild* except) const {
  std::vector<QPointer<TMDIChild>> chosen;
  for (int i = 0; i < WindowCount(); ++i) {
    TMDIChild* w = WindowByIndex(i);
    if (w != nullptr && w != except && InKinds(kinds, w->WindowKind())) chosen.emplace_back(w);
  }
  return chosen;
}

void TMainForm::SendToWindowsOfKinds(int message, std::intptr_t wparam, std::intptr_t lparam, TKindSet kinds,
                                     const TMDIChild* except) {
  for (const QPointer<TMDIChild>& w : WindowsOfKinds(kinds, except)) {
    // A window closed by an earlier one's handler is gone.
    if (w.isNull()) continue;
    TWindowMessageEvent event(message, wparam, lparam);
    QCoreApplication::sendEvent(w.data(), &event);
  }
}

void TMainForm::PostToWindowsOfKinds(int message, std::intptr_t wparam, std::intptr_t lparam, TKindSet kinds,
                                     const TMDIChild* except) {
  for (const QPointer<TMDIChild>& w : WindowsOfKinds(kinds, except))
    QCoreApplication::postEvent(w.data(), new TWindowMessageEvent(message, wparam, lparam));
}

void TMainForm::RegisterWindowFactory(int kind, TWindowFactory factory) {
  factories_[kind] = std::move(factory);
}

TMDIChild* TMainForm::OpenWindow(const TOpenWindowRequest& request) {
  const auto found = factories_.find(request.Kind);
  if (found == factories_.end()) return nullptr;
  const TWindowFactory& factory = found->second;
  if (factory.Refusal) {
    const std::string refusal = factory.Refusal();
    if (!refusal.empty()) {
      ShellServices().ShowMessageBox(refusal, ShellServices().MessageCaption(), kMbIconWarning);
      return nullptr;
    }
  }
  // Kind 2 asks for a further window of kind 1.
  const int kind = request.Kind == kWinNormBaseNew ? int{kWinNormBase} : request.Kind;
  TMDIChild* window = nullptr;
  if (factory.Reuses) {
    for (int i = 0; i < WindowCount() && window == nullptr; ++i) {
      TMDIChild* w = WindowByIndex(i);
      if (w != nullptr && w->WindowKind() == kind && factory.Reuses(*w, request)) window = w;
    }
  }
  const bool created = window == nullptr;
  if (created) {
    if (!factory.Create) return nullptr;
    window = factory.Create(*this, request);
    if (window == nullptr) return nullptr;
  }
  // After may close the window (a register that finds nothing to show).
  const QPointer<TMDIChild> alive(window);
  if (factory.After) factory.After(*window, request, created);
  if (alive.isNull()) return nullptr;
  if (!factory.Activates || factory.Activates(request)) ActivateWindow(window);
  return window;
}

void TMainForm::NotifyRegisters(const TMDIChild* sender) {
  PostToWindowsOfKinds(wmRegistersChanged, 0, 0, kRegisterKinds, sender);
}

void TMainForm::ChangeInterfaceLang(int language) {
  SetInterfaceLanguage(language);
  TranslateComponents(*this, language);
  if (QAction* a = Action(kRussian)) a->setChecked(language == kLangRussian);
  if (QAction* a = Action(kUkrainian)) a->setChecked(language == kLangUkrainian);
  UpdateCloseSessionCaption();
  // Every window, the hidden right strip's too.
  for (QTabWidget* strip : {main_tabs1_, main_tabs2_}) {
    std::vector<QPointer<TMDIChild>> windows;
    for (int i = 0; i < strip->count(); ++i)
      if (auto* w = qobject_cast<TMDIChild*>(strip->widget(i))) windows.emplace_back(w);
    for (const QPointer<TMDIChild>& w : windows) {
      if (w.isNull()) continue;
      TWindowMessageEvent event(wmApplyLanguage, 0, 0);
      QCoreApplication::sendEvent(w.data(), &event);
    }
  }
  if (LanguageChanged) LanguageChanged(language);
}

void TMainForm::MainTabs1Close(QTabWidget* strip, int index) {
  if (auto* w = qobject_cast<TMDIChild*>(strip->widget(index))) w->close();
}

}  // namespace orven
