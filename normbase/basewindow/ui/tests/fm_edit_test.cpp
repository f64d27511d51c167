// The normative-base window's widgets on the demo bases, offscreen: its
// models under QAbstractItemModelTester, paging through a book, the copy
// into the clipboard tab and the hand-over to an open estimate; opened by
// the main window as kinds 1 and 2.

#include "normbase/basewindow/ui/fm_edit.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/main_form.h"
#include "normbase/basewindow/tests/fake_estimate.h"
#include "normbase/basewindow/tests/support/demo_controller.h"
#include "normbase/basewindow/ui/book_tree_model.h"
#include "normbase/basewindow/ui/rate_list_model.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

using db_test::DbMode;

class NormBaseWindowWidgets : public basewindow_test::DemoBasesFixture {
 protected:
  void SetUp() override {
    DemoBasesFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterStandardSlots(clip_);
    services_.window.clipboard = &clip_;
    services_.estimate_windows = [this] { return std::vector<TEstimateTarget*>{&estimate_}; };
    main_ = std::make_unique<TMainForm>();
    main_->resize(1200, 800);
    RegisterNormBaseWindows(*main_, *controller_, services_, [] { return std::string("801000"); });
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  }
  void TearDown() override {
    main_.reset();
    DemoBasesFixture::TearDown();
  }

  TfmEdit* Open(int kind, std::string key = {}) {
    TOpenWindowRequest r;
    r.Kind = kind;
    r.Key = std::move(key);
    return qobject_cast<TfmEdit*>(main_->OpenWindow(r));
  }

  TKvCLipboard clip_;
  FakeEstimate estimate_{10, "Смета"};
  TNormBaseWindowServices services_;
  std::unique_ptr<TMainForm> main_;
};

TEST_P(NormBaseWindowWidgets, BrowsesCopiesAndHandsRatesOver) {
  TfmEdit* w = Open(kWinNormBase);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->WindowKind(), kWinNormBase);
  EXPECT_EQ(w->Window().BaseCode(), "801000");
  QAbstractItemModelTester books(w->BookModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester rates(w->RateModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_GT(w->BookModel()->rowCount(), 0);
  // The first book is open on its first page, its first rate selected.
  ASSERT_GT(w->RateModel()->rowCount(), 0);
  EXPECT_EQ(w->UpDownPage()->value(), 1);
  EXPECT_TRUE(w->Label20()->text().contains(QString::number(w->Window().Paging().PageCount())));
  ui_test::SaveScreenshot(*main_, "normbase_window_book");

  // Another book through the tree.
  w->fcBook()->setCurrentIndex(w->BookModel()->index(1, 0));
  EXPECT_EQ(w->Window().SelectedNode(), w->BookModel()->NodeOf(w->BookModel()->index(1, 0)));
  ASSERT_GT(w->RateModel()->rowCount(), 1);

  // The resources and unit-cost tabs fill for the selected rate.
  w->pcRasc()->setCurrentIndex(kTabResources);
  EXPECT_GT(w->grdResurs()->model()->rowCount(), 0);
  w->pcRasc()->setCurrentIndex(kTabUnitCost);
  EXPECT_TRUE(w->viewer()->toHtml().contains("V2"));

  // Two rates copied: the clipboard tab shows them.
  w->grdRasc()->selectionModel()->select(
      QItemSelection(w->RateModel()->index(0, 0), w->RateModel()->index(1, kRateListColumnCount - 1)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w->AppendToClipboard();
  EXPECT_EQ(w->dxClip()->model()->rowCount(), 2);
  EXPECT_TRUE(w->pcRasc()->isTabVisible(kTabClipboard));
  EXPECT_EQ(w->pcRasc()->currentIndex(), kTabClipboard);
  ui_test::SaveScreenshot(*main_, "normbase_window_clipboard");

  // "Добавить в смету" of the clipboard tab: paste, then the insert message.
  ASSERT_TRUE(w->tbAddToDudez()->isEnabled());
  w->tbAddToDudez()->click();
  using Sent = std::tuple<int, std::intptr_t, std::intptr_t>;
  EXPECT_EQ(estimate_.sent, (std::vector<Sent>{{1131, 1, 0}, {1176, 20, 0}}));
  EXPECT_EQ(estimate_.activations, 1);

  // Kind 1 again reuses the window; kind 2 opens another.
  EXPECT_EQ(Open(kWinNormBase), w);
  TfmEdit* second = Open(kWinNormBaseNew, "802000");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, w);
  EXPECT_EQ(second->Window().BaseCode(), "802000");
  EXPECT_EQ(second->WindowKind(), kWinNormBase);
  EXPECT_EQ(main_->WindowCount(), 2);
  EXPECT_EQ(second->dxClip()->model()->rowCount(), 2);
  // A further copy in the first window shows in the second (message 1237).
  w->grdRasc()->selectionModel()->select(w->RateModel()->index(2, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w->AppendToClipboard();
  EXPECT_EQ(w->dxClip()->model()->rowCount(), 3);
  EXPECT_EQ(second->dxClip()->model()->rowCount(), 3);
}

// "Смета → Сметные нормативы" opens the default base's window; with one
// active it stays as it is.
TEST_P(NormBaseWindowWidgets, TheMainWindowsCommandOpensTheDefaultBase) {
  QAction* command = main_->Action("cmSelectNb");
  ASSERT_NE(command, nullptr);
  command->trigger();
  ASSERT_EQ(main_->WindowCount(), 1);
  EXPECT_EQ(main_->GetActiveWindow()->WindowKind(), kWinNormBase);
  command->trigger();
  EXPECT_EQ(main_->WindowCount(), 1);
}

TEST_P(NormBaseWindowWidgets, PickerEndsWithApplyOrExit) {
  TEditWindowParams params;
  params.docked = false;
  params.initialBaseCode = "801000";
  TfmEdit picker(nullptr, *controller_, params, services_, nullptr);
  picker.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
  EXPECT_TRUE(picker.cmApply()->isVisible());
  EXPECT_FALSE(picker.pcRasc()->isTabVisible(kTabClipboard));
  ASSERT_NE(picker.Window().SelectedRate(), nullptr);
  ui_test::SaveScreenshot(picker, "normbase_window_picker");
  picker.cmApply()->click();
  EXPECT_EQ(picker.ChosenCode(), picker.Window().SelectedRate()->GetDisplayCode());
  EXPECT_FALSE(picker.isVisible());
  picker.show();
  picker.cmExit()->click();
  EXPECT_EQ(picker.ChosenCode(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, NormBaseWindowWidgets, ::testing::Values(DbMode::kEmbedded),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
