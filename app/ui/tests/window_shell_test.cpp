#include "app/ui/window_shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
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

}  // namespace
}  // namespace orven
