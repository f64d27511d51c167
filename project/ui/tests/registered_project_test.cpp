// A project registered empty opens in the project window.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/main_form.h"
#include "db/prg_document_tree.h"
#include "db/tests/db_test_support.h"
#include "project/registration/project_registration.h"
#include "project/ui/document_tree_model.h"
#include "project/ui/fm_projects.h"

namespace orven {
namespace {

using db_test::DbMode;

class RegisteredProjectWindow : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    listSource_.emplace(*dm_);
    listScope_.emplace(*listSource_);
    main_ = std::make_unique<TMainForm>();
    RegisterProjectWindows(*main_, *dm_);
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  }
  void TearDown() override {
    main_.reset();
    listScope_.reset();
    listSource_.reset();
    ConnectedPrgTest::TearDown();
  }

  std::optional<TPrgDocumentListSource> listSource_;
  std::optional<TDocumentListSourceScope> listScope_;
  std::unique_ptr<TMainForm> main_;
};

TEST_P(RegisteredProjectWindow, OpensTheEmptyProject) {
  const std::string id = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  std::string error;
  ASSERT_TRUE(EnsureProjectRegistered(*dm_, id, kProjectTypeInvestor, "", {}, error)) << error;
  TOpenWindowRequest r;
  r.Kind = kWinProject;
  r.Key = id;
  auto* w = qobject_cast<TfmProjects*>(main_->OpenWindow(r));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Loaded());
  EXPECT_EQ(w->ProjectId(), id);
  EXPECT_EQ(w->DocumentModel()->rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegisteredProjectWindow, ::testing::Values(DbMode::kEmbedded),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
