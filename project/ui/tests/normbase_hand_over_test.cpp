// Rates from the normative-base window into the estimate open in a project
// window, both in the main window of the test process: the clipboard tab's
// "Добавить в смету" and the direct add reach the estimate with the base's
// codes, units and names.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/main_form.h"
#include "core/clipboard/kv_clipboard.h"
#include "db/prg_document_tree.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "normbase/basewindow/tests/support/demo_controller.h"
#include "normbase/basewindow/ui/fm_edit.h"
#include "normbase/basewindow/ui/rate_list_model.h"
#include "project/tests/support/demo_project_db.h"
#include "project/ui/document_tree_model.h"
#include "project/ui/estimate_targets_adapter.h"
#include "project/ui/fm_projects.h"
#include "project/ui/rate_item_tree_model.h"
#include "project/window/rate_item_rows.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using db_test::DbMode;

class NormBaseHandOver : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    listSource_.emplace(*dm_);
    listScope_.emplace(*listSource_);
    projectId_ = project_test::SaveDemoProject(*dm_);
    const fs::path folder = fs::path(FilePath("x")).parent_path();
    bases_ = basewindow_test::OpenDemoBases(
        folder, [this, folder](const fs::path& file) { return Params(fs::relative(file, folder).string()); },
        Settings());
    GlobalClipboard().ClearAll();
    main_ = std::make_unique<TMainForm>();
    main_->resize(1200, 800);
    targets_.emplace(*main_);
    RegisterProjectWindows(*main_, *dm_);
    TNormBaseWindowServices services;
    services.estimate_windows = [this] { return targets_->Windows(); };
    RegisterNormBaseWindows(*main_, *bases_.controller, services, [] { return std::string("801000"); });
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  }
  void TearDown() override {
    main_.reset();
    targets_.reset();
    GlobalClipboard().ClearAll();
    bases_ = {};
    listScope_.reset();
    listSource_.reset();
    ConnectedPrgTest::TearDown();
  }

  TfmProjects* OpenEstimate(std::string_view prefix) {
    TOpenWindowRequest r;
    r.Kind = kWinProject;
    r.Key = projectId_;
    auto* w = qobject_cast<TfmProjects*>(main_->OpenWindow(r));
    if (w == nullptr) return nullptr;
    TDocumentTreeModel& model = *w->DocumentModel();
    const QModelIndex root = model.index(0, 0);
    for (int row = 0; row < model.rowCount(root); ++row) {
      const QModelIndex i = model.index(row, 0, root);
      if (model.NodeOf(i)->Document->Name.starts_with(prefix)) {
        w->dxTreePrg()->setCurrentIndex(i);
        w->dxTreePrgDblClick();
        return w;
      }
    }
    return nullptr;
  }

  // Codes of the estimate's lines, in order.
  static std::vector<std::string> Codes(TfmProjects& w) {
    std::vector<std::string> codes;
    TRateItemTreeModel& m = *w.RateItemModel();
    for (int row = 0; row < m.rowCount(); ++row) {
      const auto* r = m.RowOf(m.index(row, 0));
      if (r != nullptr && r->Item != nullptr) codes.push_back(r->Item->Obosnov);
    }
    return codes;
  }

  std::string projectId_;
  std::optional<TPrgDocumentListSource> listSource_;
  std::optional<TDocumentListSourceScope> listScope_;
  basewindow_test::TDemoBasesOpened bases_;
  std::optional<TProjectEstimateTargets> targets_;
  std::unique_ptr<TMainForm> main_;
};

TEST_P(NormBaseHandOver, ClipboardAndDirectAddReachTheEstimate) {
  TfmProjects* project = OpenEstimate("Загальнобуд");
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->Window().ViewMode(), kViewEstimate);
  const std::size_t before = Codes(*project).size();

  TOpenWindowRequest r;
  r.Kind = kWinNormBase;
  auto* base = qobject_cast<TfmEdit*>(main_->OpenWindow(r));
  ASSERT_NE(base, nullptr);
  ASSERT_GE(base->RateModel()->rowCount(), 3);
  base->grdRasc()->selectionModel()->select(
      QItemSelection(base->RateModel()->index(0, 0), base->RateModel()->index(1, kRateListColumnCount - 1)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  base->AppendToClipboard();
  ASSERT_TRUE(base->tbAddToDudez()->isEnabled());
  base->tbAddToDudez()->click();
  // The tab of the project window comes forward with both rates in it.
  EXPECT_EQ(main_->GetActiveWindow(), project);
  std::vector<std::string> codes = Codes(*project);
  ASSERT_EQ(codes.size(), before + 2);
  const std::string first = base->Window().Rows()[0].rate->GetDisplayCode();
  const std::string second = base->Window().Rows()[1].rate->GetDisplayCode();
  EXPECT_NE(std::find(codes.begin(), codes.end(), first), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), second), codes.end());
  ui_test::SaveScreenshot(*main_, "normbase_hand_over_estimate");

  // The third rate directly.
  main_->ActivateWindow(base);
  base->grdRasc()->setCurrentIndex(base->RateModel()->index(2, 0));
  base->grdRasc()->selectionModel()->select(base->RateModel()->index(2, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  base->cmToSmetClick();
  codes = Codes(*project);
  ASSERT_EQ(codes.size(), before + 3);
  const std::string third = base->Window().Rows()[2].rate->GetDisplayCode();
  EXPECT_NE(std::find(codes.begin(), codes.end(), third), codes.end());
}

INSTANTIATE_TEST_SUITE_P(Modes, NormBaseHandOver, ::testing::Values(DbMode::kEmbedded), db_test::ModeName);

}  // namespace
}  // namespace orven
