#include "app/ui/fm_box_menu.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <QTest>

#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

using ui_test::WaitFor;

class BoxMenuShown {
 public:
  BoxMenuShown() {
    menu.SetItems({"ИТОГО", "НДС", "ИТОГОСНДС"});
    menu.FitToItems();
    menu.move(100, 100);
    menu.ListboxMenu()->setCurrentRow(0);
    menu.open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
  }
  // The index once the menu is closed; -2 while it stays open.
  int Closed() {
    return WaitFor([&] { return !menu.isVisible(); }, 300) ? menu.SelectedIndex() : -2;
  }

  TfmBoxMenu menu;
};

TEST(FmBoxMenu, FitsItsItemsPlusOneLine) {
  BoxMenuShown shown;
  const QFontMetrics metrics(shown.menu.ListboxMenu()->font());
  const int line = metrics.boundingRect(QRect(), 0, "ИТОГОСНДС").height();
  const int scroll = shown.menu.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int border = shown.menu.ListboxMenu()->frameWidth();
  EXPECT_EQ(shown.menu.height(), line * 4 + scroll + 2 * border);
  EXPECT_GE(shown.menu.width(), metrics.boundingRect(QRect(), 0, "ИТОГОСНДС").width() + scroll);
  ui_test::SaveScreenshot(shown.menu, "fm_box_menu");
  QTest::keyClick(shown.menu.ListboxMenu(), Qt::Key_Escape);
  EXPECT_EQ(shown.Closed(), -1);
}

TEST(FmBoxMenu, EnterAndDoubleClickChooseTheItem) {
  BoxMenuShown byKey;
  QTest::keyClick(byKey.menu.ListboxMenu(), Qt::Key_Down);
  QTest::keyClick(byKey.menu.ListboxMenu(), Qt::Key_Return);
  EXPECT_EQ(byKey.Closed(), 1);

  BoxMenuShown byMouse;
  QListWidget* list = byMouse.menu.ListboxMenu();
  const QPoint third = list->visualItemRect(list->item(2)).center();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third);
  EXPECT_EQ(byMouse.Closed(), 2);
}

TEST(FmBoxMenu, AClickOutsideClosesWithNothingChosen) {
  BoxMenuShown shown;
  QTest::mouseClick(&shown.menu, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
  EXPECT_EQ(shown.Closed(), -1);
}

}  // namespace
}  // namespace orven
