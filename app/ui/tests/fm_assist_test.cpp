#include "app/ui/fm_assist.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

using ui_test::WaitFor;

// One message window shown as ShowAssistMessage shows it (modal), but
// without blocking the test.
class AssistShown {
 public:
  explicit AssistShown(int flags, std::string text = "Сохранить изменения в проекте?",
                       std::optional<std::string> check = std::nullopt, bool checked = false)
      : window(TAssistRequest{std::move(text), "OrvenUA8", flags, {}, {}, {}}, 0, std::move(check), checked) {
    window.open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The result once the window is closed, -1 while it is open.
  int Result() {
    return WaitFor([&] { return !window.isVisible(); }, 300) ? window.result() : -1;
  }
  void Key(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key);
  }

  TfmAssist window;
};

bool IsBold(QPushButton* b) { return b->font().bold(); }

TEST(FmAssist, OkEnterIsGuardedForASecond) {
  AssistShown shown(0, "Проект сохранён.");
  EXPECT_TRUE(shown.window.Btn(1)->isVisible());
  EXPECT_FALSE(shown.window.Btn(2)->isVisible());
  EXPECT_TRUE(IsBold(shown.window.Btn(1)));
  EXPECT_TRUE(shown.window.Btn(1)->hasFocus());
  ui_test::SaveScreenshot(shown.window, "fm_assist_ok");
  shown.Key(Qt::Key_Return);
  EXPECT_EQ(shown.Result(), -1) << "Enter in the first second must not close the window";
  ui_test::ProcessEventsFor(1100);
  shown.Key(Qt::Key_Return);
  EXPECT_EQ(shown.Result(), kIdOk);
}

TEST(FmAssist, EscGivesCancelAndKeepsTheCheckBoxState) {
  AssistShown shown(36, "Удалить документ?", std::string("Больше не спрашивать"), false);
  ASSERT_TRUE(shown.window.Check()->isVisible());
  QTest::mouseClick(shown.window.Check(), Qt::LeftButton, {}, QPoint(5, shown.window.Check()->height() / 2));
  EXPECT_TRUE(shown.window.CheckState());
  ui_test::SaveScreenshot(shown.window, "fm_assist_question_check");
  shown.Key(Qt::Key_Escape);
  EXPECT_EQ(shown.Result(), kIdCancel);
  EXPECT_TRUE(shown.window.CheckState());
}

TEST(FmAssist, ArrowsMoveTheDefaultAndAClickWorksAtOnce) {
  AssistShown shown(292);
  EXPECT_TRUE(IsBold(shown.window.Btn(2)));
  EXPECT_FALSE(IsBold(shown.window.Btn(1)));
  shown.Key(Qt::Key_Left);
  EXPECT_TRUE(IsBold(shown.window.Btn(1)));
  EXPECT_FALSE(IsBold(shown.window.Btn(2)));
  EXPECT_TRUE(shown.window.Btn(1)->hasFocus());
  shown.Key(Qt::Key_Left);
  EXPECT_TRUE(IsBold(shown.window.Btn(2)));
  QTest::mouseClick(shown.window.Btn(2), Qt::LeftButton);
  EXPECT_EQ(shown.Result(), kIdNo);
}

TEST(FmAssist, PlainTextShowsAsTypedAndTheWindowKeepsItsMinimum) {
  AssistShown shown(0x10, "Объект <Школа> & сад\nвторая строка");
  const QString plain = shown.window.Info()->toPlainText();
  EXPECT_TRUE(plain.contains("Объект <Школа> & сад")) << plain.toStdString();
  EXPECT_TRUE(plain.contains("вторая строка"));
  EXPECT_GE(shown.window.width(), 400);
  EXPECT_GE(shown.window.height(), 100);
  ui_test::SaveScreenshot(shown.window, "fm_assist_error_plain");
  shown.Key(Qt::Key_Escape);
}

TEST(FmAssist, ALongTextGrowsTheWindowToAThirdOfTheScreen) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "Длинный текст сообщения, который занимает много строк. ";
  AssistShown shown(0x40, text);
  const int screen = QApplication::primaryScreen()->geometry().width();
  const int third = screen < 1900 ? screen / 3 : screen / 4;
  EXPECT_GE(shown.window.width(), 400);
  // The text's width, its margins and the icon's place, or the minimum.
  EXPECT_LE(shown.window.width(), std::max(400, third + 100));
  EXPECT_GT(shown.window.height(), 150);
  ui_test::SaveScreenshot(shown.window, "fm_assist_long");
  shown.Key(Qt::Key_Escape);
}

TEST(FmAssist, OnlyWebAndMailLinksAreOpened) {
  AssistShown shown(0, "<html><a href=\"https://example.org\">сайт</a></html>");
  std::vector<QString> opened;
  shown.window.OpenLink = [&](const QUrl& url) { opened.push_back(url.toString()); };
  for (const char* target : {"https://example.org", "mailto:office@example.org", "ftp://example.org/x",
                             "file:///etc/passwd", "http://example.org/a"})
    emit shown.window.Info()->anchorClicked(QUrl(target));
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://example.org");
  EXPECT_EQ(opened[1], "mailto:office@example.org");
  EXPECT_EQ(opened[2], "http://example.org/a");
  shown.Key(Qt::Key_Escape);
}

TEST(FmAssist, NoButtonSetClosesOnlyByEsc) {
  AssistShown shown(6);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown.window.Btn(i)->isVisible());
  ui_test::ProcessEventsFor(1100);
  shown.Key(Qt::Key_Return);
  EXPECT_EQ(shown.Result(), -1);
  shown.Key(Qt::Key_Escape);
  EXPECT_EQ(shown.Result(), kIdCancel);
}

}  // namespace
}  // namespace orven
