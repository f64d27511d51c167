#include "users/ui/fm_list_of_users.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "users/settings_base_schema.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

std::vector<TListedGroup> Groups() {
  return {
      {std::string(kEstimatorsGroupId),
       std::string(kEstimatorsGroupName),
       {{"P", "Петренко Іван", true}, {"B", "Бойко Олена", true}}},
      {"G3", "Архів", {{"A", "Архіваріус", true}}},
  };
}

// The tree shows the groups with their users; a filter narrows it; a group
// cannot be applied, a user can, and is handed back.
TEST(FmListOfUsers, FiltersAndHandsBackTheChosenUser) {
  TListOfUsersWindow logic({"B", false, ""});
  logic.LoadGroups(Groups());
  TfmListOfUsers dialog(logic);
  dialog.show();
  ASSERT_EQ(dialog.Grid()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.Grid()->currentItem()->text(0), "Бойко Олена");
  EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
  ui_test::SaveScreenshot(dialog, "fm_list_of_users");

  dialog.Grid()->setCurrentItem(dialog.Grid()->topLevelItem(0));
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled()) << "a group";
  dialog.FilterEdit()->setText("ПЕТР");
  ASSERT_EQ(dialog.Grid()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.Grid()->currentItem()->text(0), "Петренко Іван");
  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Chosen(), "P");
}

}  // namespace
}  // namespace orven
