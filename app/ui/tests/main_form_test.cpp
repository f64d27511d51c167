#include "app/ui/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "app/interface_language.h"
#include "app/ui/mdi_child.h"
#include "model/services/shell_services.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

// A tab window that records what reached it.
class TProbeWindow : public TMDIChild {
 public:
  TProbeWindow(TMainForm& main, int kind, const QString& caption, QTabWidget* strip, bool docked = true)
      : TMDIChild(&main, docked) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel("Итого", this);
    layout->addWidget(label);
    SetWindowKind(kind);
    AttachToTabs(strip);
  }
  std::string calls;
  int applied = 0;
  QLabel* label;
  int PasteSelection(int mode) override {
    calls += "Paste" + std::to_string(mode) + ";";
    return 40 + mode;
  }
  void CopySelection() override { calls += "Copy;"; }
  void ChangeParamOf(std::int64_t item) override { calls += "Changed" + std::to_string(item) + ";"; }
  void ApplyLanguage() override { ++applied; }
  void ShowCostComponents(bool show) override { calls += std::string("Sostav") + (show ? "1;" : "0;"); }
  // A register reloads on 1149, which the base does not map.
  std::intptr_t HandleMessage(int message, std::intptr_t w, std::intptr_t l) override {
    if (message == wmRegistersChanged) {
      calls += "Reload;";
      return 0;
    }
    return TMDIChild::HandleMessage(message, w, l);
  }
};

// A window that may refuse to close, as a project window with unsaved
// changes does when the person cancels.
class TRefusingWindow : public TProbeWindow {
 public:
  using TProbeWindow::TProbeWindow;
  bool refuse = false;
  int asked = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++asked;
    if (refuse)
      event->ignore();
    else
      TProbeWindow::closeEvent(event);
  }
};

// The program's dictionary with the rows of this test, restored after.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TDictionary& d = GlobalDictionary();
    for (int i = 0; i < d.Count(); ++i) saved_.emplace_back(d[i].TextA, d[i].TextB);
    d.Clear();
    for (const auto& [ru, uk] :
         {std::pair{"Файл", "Файл"}, std::pair{"Правка", "Редагування"}, std::pair{"Выход", "Вихід"},
          std::pair{"Копировать", "Копіювати"}, std::pair{"Стройки", "Будови"}, std::pair{"Итого", "Разом"},
          std::pair{"Сервис", "Сервіс"}, std::pair{"Вид", "Вигляд"},
          std::pair{"Завершить сеанс", "Завершити сеанс"}, std::pair{"домен", "домен"}})
      d.Add(ru, uk);
    old_language_ = InterfaceLanguage();
    SetInterfaceLanguage(kLangRussian);
  }
  void TearDown() override {
    TDictionary& d = GlobalDictionary();
    d.Clear();
    for (const auto& [a, b] : saved_) d.Add(a, b);
    SetInterfaceLanguage(old_language_);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
  int old_language_ = 1;
};

TEST_F(MainFormTest, WindowsLiveInTabsAndGetTheCommands) {
  TMainForm main;
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  auto* project = new TProbeWindow(
      main, kWinProject, "Проект: Школа на 300 мест в селе с очень длинным названием", main.MainTabs1());
  auto* buildings = new TProbeWindow(main, kWinBuildings, "Стройки", main.MainTabs1());
  EXPECT_EQ(main.WindowCount(), 2);
  EXPECT_EQ(main.MainTabs1()->tabText(0).size(), kTabCaptionLength);
  EXPECT_EQ(project->TabItem(), main.MainTabs1());
  EXPECT_EQ(project->applied, 1) << "a window translates itself when it is made";

  main.ActivateWindow(buildings);
  EXPECT_EQ(main.GetActiveWindow(), buildings);
  // The close button shows on the current tab only.
  QTabBar* bar = main.MainTabs1()->tabBar();
  EXPECT_TRUE(bar->tabButton(1, QTabBar::RightSide)->isVisible());
  EXPECT_FALSE(bar->tabButton(0, QTabBar::RightSide)->isVisible());

  main.ActivateWindow(project);
  EXPECT_EQ(main.SendToActiveWindow(wmPaste, 1, 0), 41);
  main.Action("actCopy")->trigger();
  EXPECT_EQ(project->calls, "Paste1;Copy;");
  EXPECT_EQ(buildings->calls, "");
  EXPECT_FALSE(main.Action("actOpenProject")->isEnabled()) << "a later command is there, disabled";
  ui_test::SaveScreenshot(main, "main_form_two_tabs");

  // Sent to kinds: synchronous; posted: after the event loop ran.
  main.SendToWindowsOfKinds(wmChangeParam, 0, 7, KindBit(kWinBuildings) | KindBit(kWinProject), buildings);
  EXPECT_EQ(project->calls, "Paste1;Copy;Changed7;");
  EXPECT_EQ(buildings->calls, "");
  main.NotifyRegisters(nullptr);
  EXPECT_EQ(buildings->calls, "");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(buildings->calls, "Reload;");
  EXPECT_EQ(project->calls, "Paste1;Copy;Changed7;") << "a project is no register";

  // Closing by the tab's button removes the tab and the window.
  QPointer<TProbeWindow> gone(buildings);
  main.ActivateWindow(buildings);
  emit main.MainTabs1()->tabCloseRequested(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(main.WindowCount(), 1);
}

TEST_F(MainFormTest, TheSecondStripCountsWhileItShowsAndTakesAMovedWindow) {
  TMainForm main;
  main.show();
  auto* left = new TProbeWindow(main, kWinProject, "Проект", main.MainTabs1());
  auto* right = new TProbeWindow(main, kWinNews, "Новости", main.MainTabs1());
  main.SetSplitView(true);
  SetTabTextColour(*main.MainTabs1(), 1, 0x0000FF);
  right->MoveToTabs(main.MainTabs1(), main.MainTabs2());
  EXPECT_EQ(main.MainTabs2()->indexOf(right), 0);
  EXPECT_EQ(main.MainTabs2()->tabText(0), "Новости");
  EXPECT_EQ(TabTextColour(*main.MainTabs2(), 0), 0x0000FFu);
  EXPECT_EQ(main.WindowCount(), 2);
  EXPECT_EQ(main.WindowByIndex(1), right);
  right->label->setFocus();
  ui_test::ProcessEventsFor(50);
  EXPECT_EQ(main.GetActiveWindow(), right) << "the focus decides between the strips";
  left->label->setFocus();
  ui_test::ProcessEventsFor(50);
  EXPECT_EQ(main.GetActiveWindow(), left);
  ui_test::SaveScreenshot(main, "main_form_split");
  main.SetSplitView(false);
  EXPECT_EQ(main.WindowCount(), 1);
  EXPECT_EQ(main.WindowByIndex(1), nullptr);
  EXPECT_EQ(main.WindowByIndex(-1), nullptr);
}

TEST_F(MainFormTest, TheCostComponentsCommandSendsOneThenZero) {
  TMainForm main;
  auto* project = new TProbeWindow(main, kWinProject, "Проект", main.MainTabs1());
  main.Action("acid_Sostav")->trigger();
  main.Action("acid_Sostav")->trigger();
  EXPECT_EQ(project->calls, "Sostav1;Sostav0;");
  EXPECT_FALSE(main.Action("acid_Sostav")->isChecked());
}

TEST_F(MainFormTest, NoActiveWindowMeansNothingSent) {
  TMainForm main;
  EXPECT_EQ(main.SendToActiveWindow(wmPaste, 0, 0), 0);
  main.Action("actCopy")->trigger();  // does nothing, says nothing
}

TEST_F(MainFormTest, ANotDockedWindowHasNoTab) {
  TMainForm main;
  auto* own = new TProbeWindow(main, kWinSearch, "Поиск", main.MainTabs1(), false);
  EXPECT_FALSE(own->Docked());
  EXPECT_EQ(own->TabItem(), nullptr);
  EXPECT_TRUE(own->isWindow());
  EXPECT_EQ(main.MainTabs1()->count(), 0);
  own->close();
}

// Windows open by kind through their area's factory: a project window is
// reused for its project, the comparison list opens without coming to the
// front for a key, a refused kind says why, an unregistered kind and kind 2
// without its factory open nothing.
TEST_F(MainFormTest, WindowsOpenByKindThroughTheirFactories) {
  TMainForm form;
  struct TShell : TShellServices {
    void ShowMessageBox(const std::string& text, const std::string&, int) override {
      messages.push_back(text);
    }
    std::vector<std::string> messages;
  } shell;
  TShellServicesScope scope(shell);
  int made = 0;
  TWindowFactory project;
  project.Reuses = [](TMDIChild& w, const TOpenWindowRequest& r) {
    return w.property("key").toString().toStdString() == r.Key;
  };
  project.Create = [&made](TMainForm& main, const TOpenWindowRequest& r) -> TMDIChild* {
    ++made;
    auto* w = new TProbeWindow(main, kWinProject, QString::fromStdString(r.Key), main.MainTabs1());
    w->setProperty("key", QString::fromStdString(r.Key));
    return w;
  };
  form.RegisterWindowFactory(kWinProject, project);
  TWindowFactory compare;
  compare.Reuses = [](TMDIChild&, const TOpenWindowRequest&) { return true; };
  compare.Create = [](TMainForm& main, const TOpenWindowRequest&) -> TMDIChild* {
    return new TProbeWindow(main, kWinCompareList, "Сравнение", main.MainTabs1());
  };
  compare.Activates = [](const TOpenWindowRequest& r) { return r.Key.empty(); };
  form.RegisterWindowFactory(kWinCompareList, compare);
  TWindowFactory news;
  news.Refusal = [] { return std::string("Отсутствует подключение к базе проектов"); };
  news.Create = [](TMainForm&, const TOpenWindowRequest&) -> TMDIChild* { return nullptr; };
  form.RegisterWindowFactory(kWinNews, news);

  TOpenWindowRequest p1;
  p1.Kind = kWinProject;
  p1.Key = "P1";
  TMDIChild* first = form.OpenWindow(p1);
  TOpenWindowRequest p2 = p1;
  p2.Key = "P2";
  TMDIChild* second = form.OpenWindow(p2);
  EXPECT_EQ(form.GetActiveWindow(), second);
  EXPECT_EQ(form.OpenWindow(p1), first);
  EXPECT_EQ(form.GetActiveWindow(), first) << "the project's window comes to the front";
  EXPECT_EQ(made, 2);

  TOpenWindowRequest c;
  c.Kind = kWinCompareList;
  c.Key = "x";
  TMDIChild* list = form.OpenWindow(c);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(form.GetActiveWindow(), first) << "a comparison list asked with a key stays behind";
  c.Key.clear();
  EXPECT_EQ(form.OpenWindow(c), list);
  EXPECT_EQ(form.GetActiveWindow(), list);

  TOpenWindowRequest n;
  n.Kind = kWinNews;
  EXPECT_EQ(form.OpenWindow(n), nullptr);
  EXPECT_EQ(shell.messages, std::vector<std::string>{"Отсутствует подключение к базе проектов"});
  for (int kind : {0, int{kWinNormBaseNew}, 4, 10, 13, int{kWinSearch}}) {
    TOpenWindowRequest r;
    r.Kind = kind;
    EXPECT_EQ(form.OpenWindow(r), nullptr) << kind;
  }
  EXPECT_EQ(form.WindowCount(), 3);
}

TEST_F(MainFormTest, TheLanguageSwitchTranslatesBothWays) {
  TMainForm main;
  main.show();
  auto* window = new TProbeWindow(main, kWinProject, "Проект", main.MainTabs1());
  main.Action("actLangUkrainian")->trigger();
  EXPECT_EQ(InterfaceLanguage(), kLangUkrainian);
  EXPECT_EQ(main.Action("actExit")->text(), "Вихід");
  EXPECT_EQ(main.Action("actLangRussian")->text(), "Русский") << "a language's name stays";
  EXPECT_EQ(window->label->text(), "Разом");
  EXPECT_EQ(window->applied, 2);
  ui_test::SaveScreenshot(main, "main_form_ukrainian");
  main.Action("actLangRussian")->trigger();
  EXPECT_EQ(InterfaceLanguage(), kLangRussian);
  EXPECT_EQ(main.Action("actExit")->text(), "Выход");
  EXPECT_EQ(window->label->text(), "Итого");
  EXPECT_EQ(window->applied, 3);
}

// The close-session command: project windows are asked first, and one
// that refuses keeps the session and every window not closed yet; when all
// agree every window goes (the hidden right strip's too) and only then the
// session is stored and the next login asked.
TEST_F(MainFormTest, ClosingTheSessionClosesEveryWindowOrNothingIsStored) {
  TMainForm main;
  main.show();
  QAction* close_session = main.Action("itCloseSeans");
  ASSERT_NE(close_session, nullptr);
  EXPECT_FALSE(close_session->isEnabled()) << "no session yet";
  main.SetSessionNames("Іванов", "ПРОЕКТЫ");
  EXPECT_TRUE(close_session->isEnabled());
  EXPECT_EQ(close_session->text(), "Завершить сеанс \"Іванов\"  домен \"ПРОЕКТЫ\"");
  // The file menu as the person sees it, for review.
  QMenu* file = main.menuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  file->popup(main.mapToGlobal(QPoint(0, 20)));
  ui_test::SaveScreenshot(*file, "main_form_file_menu_in_session");
  file->hide();

  int closings = 0;
  main.SessionClosing = [&] { ++closings; };
  auto* agrees = new TRefusingWindow(main, kWinProject, "Проект 1", main.MainTabs1());
  auto* refuses = new TRefusingWindow(main, kWinProject, "Проект 2", main.MainTabs1());
  auto* reg = new TRefusingWindow(main, kWinBuildings, "Стройки", main.MainTabs1());
  new TProbeWindow(main, kWinNews, "Новости", main.MainTabs2());
  refuses->refuse = true;
  const QPointer<TRefusingWindow> agreed(agrees);

  close_session->trigger();
  EXPECT_EQ(closings, 0);
  EXPECT_EQ(refuses->asked, 1);
  EXPECT_EQ(reg->asked, 0) << "the other windows are not asked after a refusal";
  EXPECT_EQ(main.MainTabs1()->count(), 2) << "the project that agreed is closed at once";
  EXPECT_EQ(main.MainTabs2()->count(), 1);
  ui_test::SaveScreenshot(main, "main_form_close_session_refused");
  EXPECT_FALSE(main.close()) << "the shut-down is refused as well";
  EXPECT_TRUE(main.isVisible());

  refuses->refuse = false;
  TWindowMessageEvent message(wmCloseSession, 0, 0);
  QCoreApplication::sendEvent(&main, &message);
  EXPECT_EQ(message.Result, 1);
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(main.MainTabs1()->count() + main.MainTabs2()->count(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(agreed.isNull());

  main.Action("actLangUkrainian")->trigger();
  EXPECT_EQ(close_session->text(), "Завершити сеанс \"Іванов\"  домен \"ПРОЕКТЫ\"");
  ui_test::SaveScreenshot(main, "main_form_after_session_closed");
  main.SetSessionNames({}, {});
  EXPECT_FALSE(close_session->isEnabled());
  EXPECT_TRUE(main.close()) << "no window left: the program may close";
}

}  // namespace
}  // namespace orven
