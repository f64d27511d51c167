#include "app/ui/window_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/interface_language.h"
#include "app/ui/fm_assist.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

TEST(WindowShell, ProgressWindowShowsAdvancesAndGoes) {
  TWindowShell shell;
  shell.ShowProgress("Загрузка проекта", 3);
  ASSERT_NE(shell.ProgressWindow(), nullptr);
  EXPECT_TRUE(shell.ProgressWindow()->isVisible());
  shell.AdvanceProgress();
  shell.AdvanceProgress();
  EXPECT_EQ(shell.ProgressValue(), 2);
  shell.AdvanceProgress();
  shell.AdvanceProgress();
  EXPECT_EQ(shell.ProgressValue(), 3) << "never past the end";
  shell.SetProgress(1);
  EXPECT_EQ(shell.ProgressStatus(), "Загрузка проекта");
  ui_test::SaveScreenshot(*shell.ProgressWindow(), "progress_window");
  shell.HideProgress(false);
  EXPECT_EQ(shell.ProgressWindow(), nullptr);
  shell.AdvanceProgress();  // nothing to advance: no window, no crash
}

TEST(WindowShell, AMessageFromAWorkerIsShownOnTheMainThread) {
  TWindowShell shell;
  // The message window runs its own loop; a timer inside it presses OK.
  int shown = 0;
  QTimer presser;
  presser.setInterval(50);
  QObject::connect(&presser, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* assist = qobject_cast<TfmAssist*>(w);
      if (assist == nullptr || !assist->isVisible()) continue;
      EXPECT_TRUE(assist->Info()->toPlainText().contains("Документ не прочитан"));
      ++shown;
      assist->Btn(1)->click();
    }
  });
  presser.start();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    shell.ShowMessage("Документ не прочитан");
    done = true;
  });
  ASSERT_TRUE(ui_test::WaitFor([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(shown, 1);
}

TEST(WindowShell, LanguageAndTextsComeFromTheInterface) {
  TWindowShell shell;
  const int old = InterfaceLanguage();
  SetInterfaceLanguage(kLangRussian);
  EXPECT_EQ(shell.InterfaceLanguage(), 0);
  EXPECT_EQ(shell.TranslateUiText("  Смета "), "Смета");
  SetInterfaceLanguage(old);
  EXPECT_EQ(shell.MessageCaption().rfind("OrvenUA8", 0), 0u);
}

// A run of several parts keeps its window across the hides of its parts
// until the forced hide; the main window is disabled while it shows.
TEST(WindowShell, AnOverallRunKeepsItsWindowUntilTheForcedHide) {
  QMainWindow main;
  main.show();
  TWindowShell shell(&main);
  // The model's jobs reach it through the shell services.
  TShellServices& services = shell;
  services.ShowProgressEx(1, "Расчёт", 0, 10, "Пакет отчётов", 5);
  ASSERT_NE(shell.ProgressWindow(), nullptr);
  EXPECT_EQ(shell.OverallTotal(), 5);
  EXPECT_EQ(shell.ProgressWindow()->windowTitle(), "Пакет отчётов");
  EXPECT_FALSE(main.isEnabled());
  EXPECT_TRUE(shell.HasPicture());
  services.ShowOverallProgress(2, "Часть 2");
  ui_test::SaveScreenshot(*shell.ProgressWindow(), "progress_window_overall");
  shell.HideProgress(false);
  ASSERT_NE(shell.ProgressWindow(), nullptr) << "the run goes on";
  EXPECT_TRUE(main.isEnabled());
  // A part of the run: the caption stays the run's.
  shell.ShowProgressEx(3, "Сохранение", 0, 4, "", 0);
  EXPECT_EQ(shell.ProgressWindow()->windowTitle(), "Пакет отчётов");
  EXPECT_EQ(shell.ProgressStatus(), "Сохранение");
  EXPECT_FALSE(shell.HasPicture()) << "picture 3 is none";
  shell.HideProgress(true);
  EXPECT_EQ(shell.ProgressWindow(), nullptr);
  EXPECT_TRUE(main.isEnabled());
  // Without a run the caption is the status.
  shell.ShowProgressEx(0, "Загрузка", 0, 2, "", 0);
  EXPECT_EQ(shell.ProgressWindow()->windowTitle(), "Загрузка");
  shell.HideProgress(false);
  EXPECT_EQ(shell.ProgressWindow(), nullptr);
}

// While a question is open, or a batch job suppresses it, the progress
// changes nothing.
TEST(WindowShell, AModalDialogOrTheSuppressionKeepsTheProgressAway) {
  TWindowShell shell;
  shell.SetProgressSuppressed(true);
  shell.ShowProgressEx(0, "Расчёт", 0, 3, "", 0);
  shell.ShowProgress("Расчёт", 3);
  EXPECT_EQ(shell.ProgressWindow(), nullptr);
  shell.SetProgressSuppressed(false);

  QDialog question;
  bool shown = false;
  QTimer::singleShot(0, &question, [&] {
    shell.ShowProgress("Расчёт", 3);
    shell.ShowProgressEx(0, "Расчёт", 0, 3, "", 0);
    shown = shell.ProgressWindow() != nullptr;
    question.accept();
  });
  question.exec();
  EXPECT_FALSE(shown);
  shell.ShowProgress("Расчёт", 3);
  EXPECT_NE(shell.ProgressWindow(), nullptr);
  shell.HideProgress(true);
}

}  // namespace
}  // namespace orven
