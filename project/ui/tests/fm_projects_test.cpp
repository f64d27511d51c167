#include "project/ui/fm_projects.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <array>
#include <optional>
#include <vector>

#include "app/ui/main_form.h"
#include "core/clipboard/kv_clipboard.h"
#include "db/prg_document_tree.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/profile/user_profile.h"
#include "model/rascenka/kv_rascenka.h"
#include "project/tests/support/demo_project_db.h"
#include "project/ui/document_tree_model.h"
#include "project/ui/fm_open_project.h"
#include "project/ui/rate_item_tree_model.h"
#include "project/window/rate_item_rows.h"
#include "users/ui/testing/widget_test_support.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

// The main window in the test process with the project window registered,
// on a temporary embedded projects database holding the demo project.
class ProjectWindowWidgets : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    listSource_.emplace(*dm_);
    listScope_.emplace(*listSource_);
    projectId_ = project_test::SaveDemoProject(*dm_);
    main_ = std::make_unique<TMainForm>();
    RegisterProjectWindows(*main_, *dm_);
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  }
  void TearDown() override {
    main_.reset();
    listScope_.reset();
    listSource_.reset();
    ConnectedPrgTest::TearDown();
  }

  TfmProjects* OpenProject(const std::string& id) {
    TOpenWindowRequest r;
    r.Kind = kWinProject;
    r.Key = id;
    return qobject_cast<TfmProjects*>(main_->OpenWindow(r));
  }

  // Double click on the estimate whose name starts so.
  static void OpenEstimate(TfmProjects& w, std::string_view prefix) {
    TDocumentTreeModel& model = *w.DocumentModel();
    const QModelIndex root = model.index(0, 0);
    for (int r = 0; r < model.rowCount(root); ++r) {
      const QModelIndex i = model.index(r, 0, root);
      if (model.NodeOf(i)->Document->Name.starts_with(prefix)) {
        w.dxTreePrg()->setCurrentIndex(i);
        w.dxTreePrgDblClick();
        return;
      }
    }
    ADD_FAILURE() << "no estimate " << prefix;
  }

  static QString Cell(TfmProjects& w, int row, int column) {
    return w.RateItemModel()->index(row, column).data().toString();
  }

  // Types the text into the cell through the keyboard: F2, the text, Enter.
  static void TypeIntoCell(TfmProjects& w, int row, int column, const QString& text) {
    QTreeView* view = w.dxTreeRasc();
    view->setFocus();
    const QModelIndex cell = w.RateItemModel()->index(row, column);
    view->setCurrentIndex(cell);
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    ASSERT_NE(editor, nullptr) << "no editor on the cell";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text on its next turn.
    ui_test::WaitFor([&] { return view->indexWidget(cell) == nullptr; });
  }

  std::string projectId_;
  std::optional<TPrgDocumentListSource> listSource_;
  std::optional<TDocumentListSourceScope> listScope_;
  std::unique_ptr<TMainForm> main_;
};

TEST_P(ProjectWindowWidgets, ModelsHoldTheTreesThroughOpeningAndEditing) {
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  QAbstractItemModelTester documents(w->DocumentModel(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester rates(w->RateItemModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(w->DocumentModel()->rowCount(), 1);
  EXPECT_EQ(w->DocumentModel()->rowCount(w->DocumentModel()->index(0, 0)), 2);
  OpenEstimate(*w, "Загальнобуд");
  ASSERT_EQ(w->Window().ViewMode(), kViewEstimate);
  EXPECT_EQ(w->RzTabControl1()->currentIndex(), 1);
  ASSERT_EQ(w->RateItemModel()->rowCount(), 3);
  EXPECT_EQ(Cell(*w, 0, kRascColNumber), "1");
  TypeIntoCell(*w, 0, kRascColVolume, "7");
  w->fcFilter()->setText("кран");
  EXPECT_EQ(w->RateItemModel()->rowCount(), 1);
  w->fcFilter()->clear();
  w->OpenDocument(kViewDocumentTree);
  EXPECT_EQ(w->RateItemModel()->rowCount(), 0);
}

TEST_P(ProjectWindowWidgets, KeysTypedIntoAVolumeCellReachTheEditAndTheFocusStays) {
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  OpenEstimate(*w, "Загальнобуд");
  ASSERT_GT(w->RateItemModel()->rowCount(), 0);
  TKvRascenka* item = w->RateItemModel()->RowOf(w->RateItemModel()->index(0, 0))->Item;
  ASSERT_NE(item, nullptr);
  const double before = item->Vsego[costrow::Direct];
  TypeIntoCell(*w, 0, kRascColVolume, "300");
  EXPECT_DOUBLE_EQ(item->VolumeUser, StoredVolume(300, item->Size, UserProfile().Privedenie));
  EXPECT_EQ(Cell(*w, 0, kRascColVolume), "300,0");
  // The demo's rates carry their units: the volume is led to "100 м3".
  EXPECT_EQ(Cell(*w, 0, kRascColUnit), "100 м3");
  EXPECT_DOUBLE_EQ(item->VolumeUser, UserProfile().Privedenie ? 3.0 : 300.0);
  // Recalculated: the totals follow the volume, and the line stays in focus.
  EXPECT_NE(item->Vsego[costrow::Direct], before);
  EXPECT_EQ(w->Window().FocusedRateLine().Item, item);
  EXPECT_EQ(w->RateItemModel()->RowOf(w->dxTreeRasc()->currentIndex())->Item, item);
  EXPECT_TRUE(w->Window().CurrentDocument()->ListDirty());
  ui_test::SaveScreenshot(*main_, "project_window_volume_typed");
}

TEST_P(ProjectWindowWidgets, AVolumeTheEvaluatorRefusesLeavesTheVolume) {
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  OpenEstimate(*w, "Загальнобуд");
  TKvRascenka* item = w->RateItemModel()->RowOf(w->RateItemModel()->index(0, 0))->Item;
  const double volume = item->VolumeUser;
  const std::string formula = item->VolumeT;
  rec.messages.clear();
  TypeIntoCell(*w, 0, kRascColVolume, "2+*");
  EXPECT_EQ(item->VolumeUser, volume);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("2+*"), std::string::npos);
  EXPECT_EQ(item->VolumeT, formula);
}

TEST_P(ProjectWindowWidgets, AReadOnlyWindowOpensNoEditorAndSaysSo) {
  dm_->SetReadOnlySession(true);
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Window().ReadOnly());
  OpenEstimate(*w, "Загальнобуд");
  ASSERT_GT(w->RateItemModel()->rowCount(), 0);
  rec.messages.clear();
  QTreeView* view = w->dxTreeRasc();
  view->setFocus();
  view->setCurrentIndex(w->RateItemModel()->index(0, kRascColVolume));
  QTest::keyClick(view, Qt::Key_F2);
  EXPECT_EQ(view->indexWidget(view->currentIndex()), nullptr);
  ASSERT_FALSE(rec.messages.empty());
  EXPECT_EQ(rec.messages[0].text, "Редактирование запрещено");
  dm_->SetReadOnlySession(false);
}

// A base window's norms reach the estimate through the main window's Paste,
// and its message 1176 puts the focus on the volume of the new line.
TEST_P(ProjectWindowWidgets, PastedNormsShowAndTheVolumeOfTheNewLineTakesTheFocus) {
  struct TClearClipboard {
    ~TClearClipboard() { GlobalClipboard().ClearAll(); }
  } clear;
  TNormsClipRecord r;
  r.Strings[0] = "Е1-5";
  r.Strings[6] = "м3";
  r.Strings[7] = "Засипка";
  TMemoryStream list;
  WriteNormsList(list, {r});
  GlobalClipboard().SetSlotData(
      kClipSlotNorms, std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(list.ToString())));
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  OpenEstimate(*w, "Загальнобуд");
  w->dxTreeRasc()->setCurrentIndex(w->RateItemModel()->index(0, kRascColCode));
  EXPECT_EQ(main_->SendToActiveWindow(wmPaste, 0, 0), 1);
  ASSERT_EQ(w->RateItemModel()->rowCount(), 4);
  EXPECT_EQ(Cell(*w, 1, kRascColCode), "Е1-5");
  const TKvRascenka* line = w->RateItemModel()->RowOf(w->RateItemModel()->index(1, 0))->Item;
  w->dxTreeRasc()->setCurrentIndex(w->RateItemModel()->index(3, kRascColCode));
  main_->SendToActiveWindow(1176, 20, line->FUnicode);
  EXPECT_EQ(w->dxTreeRasc()->currentIndex().row(), 1);
  EXPECT_EQ(w->dxTreeRasc()->currentIndex().column(), kRascColVolume);
  ui_test::SaveScreenshot(*main_, "project_window_norm_pasted");
}

// "Обновить из нормативной базы": the popup offers it on the focused line,
// and the main window's message 1183 runs it with its kind.
TEST_P(ProjectWindowWidgets, TheUpdateFromTheBaseReachesTheFocusedLine) {
  TProjectsWindowServices services;
  services.fill_norm = [](const TNormToInsert& norm, const TCurParam&, int) {
    auto item = std::make_unique<TKvRascenka>();
    item->Obosnov = norm.Code;
    item->Name = "Як у базі";
    item->Size = "100 м3";
    item->BookType = 1;
    return item;
  };
  RegisterProjectWindows(*main_, *dm_, services);
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  OpenEstimate(*w, "Загальнобуд");
  w->dxTreeRasc()->setCurrentIndex(w->RateItemModel()->index(0, kRascColName));

  QStringList offered;
  QTimer::singleShot(0, [&offered] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (a->menu()) {
        offered << a->text();
        for (QAction* kind : a->menu()->actions()) offered << kind->text();
      }
    ui_test::SaveScreenshot(*menu, "project_window_rate_popup");
    menu->close();
  });
  w->ShowRateItemMenu(w->dxTreeRasc()->visualRect(w->RateItemModel()->index(0, kRascColName)).center());
  EXPECT_EQ(offered, (QStringList{"Обновить из нормативной базы", "Сметную норму", "Состав ресурсов",
                                  "Базисную единичную стоимость", "Наименование норм и ресурсов"}));

  main_->SendToActiveWindow(1183, kUpdateNames, 0);
  EXPECT_EQ(Cell(*w, 0, kRascColName), "Як у базі");
  EXPECT_EQ(Cell(*w, 0, kRascColUnit), "100 м3");
  EXPECT_TRUE(w->Window().CurrentDocument()->ListDirty());
  ui_test::SaveScreenshot(*main_, "project_window_updated_from_base");
}

// Closing a changed project asks first; Cancel keeps the window and its tab.
TEST_P(ProjectWindowWidgets, ClosingAChangedProjectAsksFirst) {
  std::vector<int> answers{kAnswerCancel, kAnswerNo};
  int asked = 0;
  TProjectsWindowServices services;
  services.ask_yes_no_cancel = [&](const std::string&) { return answers[static_cast<std::size_t>(asked++)]; };
  RegisterProjectWindows(*main_, *dm_, services);
  QPointer<TfmProjects> w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  OpenEstimate(*w, "Загальнобуд");
  ASSERT_TRUE(w->Window().SaveProject(kSaveReloadFromDatabase, false));
  w->RefreshView();
  TypeIntoCell(*w, 1, kRascColVolume, "9");
  EXPECT_FALSE(w->close());
  EXPECT_EQ(asked, 1);
  ASSERT_FALSE(w.isNull());
  EXPECT_EQ(main_->WindowCount(), 1);
  EXPECT_TRUE(w->Window().ProjectRoot()->HasChanges());
  EXPECT_TRUE(w->close());
  EXPECT_EQ(asked, 2);
}

TEST_P(ProjectWindowWidgets, TheOpenCommandOpensTheChosenProjectOnce) {
  QAction* open = main_->Action("actOpenProject");
  ASSERT_TRUE(open->isEnabled());
  std::string listed;
  for (int round = 0; round < 2; ++round) {
    QTimer::singleShot(0, [&listed] {
      auto* dialog = qobject_cast<TfmOpenProject*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (dialog->lbProjects()->count() > 0) listed = dialog->lbProjects()->item(0)->text().toStdString();
      ui_test::SaveScreenshot(*dialog, "open_project_list");
      dialog->accept();
    });
    open->trigger();
  }
  EXPECT_EQ(listed, "№ 12  Демонстраційний проект");
  ASSERT_EQ(main_->WindowCount(), 1) << "the open project's window is reused";
  auto* w = qobject_cast<TfmProjects*>(main_->WindowByIndex(0));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ProjectId(), projectId_);
  EXPECT_EQ(main_->MainTabs1()->tabText(0).toStdString(), "12 Демонстраційний проект");
}

TEST_P(ProjectWindowWidgets, AProjectThatDoesNotLoadGetsNoTab) {
  EXPECT_EQ(OpenProject("NO-SUCH-PROJECT"), nullptr);
  EXPECT_EQ(main_->WindowCount(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("NO-SUCH-PROJECT"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectWindowWidgets, ::testing::Values(DbMode::kEmbedded),
                         db_test::ModeName);

// The estimator's road through the program's main window: open the project,
// open an estimate, type a volume, save, close, open again.
using ProjectWindowEndToEnd = ProjectWindowWidgets;

TEST_P(ProjectWindowEndToEnd, OpenEditSaveAndReopenShowTheSameFigures) {
  TfmProjects* w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  ui_test::SaveScreenshot(*main_, "e2e_1_project");
  OpenEstimate(*w, "Загальнобуд");
  ASSERT_EQ(w->Window().ViewMode(), kViewEstimate);
  const std::string estimateId = w->Window().CurrentDocument()->Id;
  ui_test::SaveScreenshot(*main_, "e2e_2_estimate");
  // The cells show the engine's figures of the items themselves.
  for (int r = 0; r < w->RateItemModel()->rowCount(); ++r) {
    const TRateItemRow* row = w->RateItemModel()->RowOf(w->RateItemModel()->index(r, 0));
    ASSERT_NE(row->Item, nullptr);
    EXPECT_GT(row->Item->UnitCost[costrow::Direct], 0.0) << r;
    EXPECT_EQ(Cell(*w, r, kRascColDirectCosts).toStdString(),
              w->Window().RateItemCellText(*row, kRascColDirectCosts));
  }
  TypeIntoCell(*w, 1, kRascColVolume, "12,5");
  ui_test::SaveScreenshot(*main_, "e2e_3_volume_typed");
  std::vector<std::array<QString, 4>> shown;
  for (int r = 0; r < w->RateItemModel()->rowCount(); ++r)
    shown.push_back({Cell(*w, r, kRascColCode), Cell(*w, r, kRascColVolume), Cell(*w, r, kRascColUnitCost),
                     Cell(*w, r, kRascColDirectCosts)});
  EXPECT_EQ(shown[1][1], "12,5");
  const double total = w->Window().CurrentDocument()->Totals().GetTotalWithEquipment();
  const std::string storedBefore =
      Scalar(dm_->dbProjects(), "SELECT LIST FROM DOCUMENTS WHERE SVOI = '" + estimateId + "'");

  main_->SendToActiveWindow(wmSaveAll, 0, 0);
  EXPECT_FALSE(w->Window().ProjectRoot()->HasChanges());
  EXPECT_NE(Scalar(dm_->dbProjects(), "SELECT LIST FROM DOCUMENTS WHERE SVOI = '" + estimateId + "'"),
            storedBefore);
  ui_test::SaveScreenshot(*main_, "e2e_4_saved");

  QPointer<TfmProjects> gone(w);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(main_->WindowCount(), 0);

  w = OpenProject(projectId_);
  ASSERT_NE(w, nullptr);
  OpenEstimate(*w, "Загальнобуд");
  ASSERT_EQ(w->RateItemModel()->rowCount(), static_cast<int>(shown.size()));
  for (int r = 0; r < w->RateItemModel()->rowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Cell(*w, r, kRascColCode), shown[static_cast<std::size_t>(r)][0]);
    EXPECT_EQ(Cell(*w, r, kRascColVolume), shown[static_cast<std::size_t>(r)][1]);
    EXPECT_EQ(Cell(*w, r, kRascColUnitCost), shown[static_cast<std::size_t>(r)][2]);
    EXPECT_EQ(Cell(*w, r, kRascColDirectCosts), shown[static_cast<std::size_t>(r)][3]);
  }
  EXPECT_DOUBLE_EQ(w->Window().CurrentDocument()->Totals().GetTotalWithEquipment(), total);
  // Opened and left unchanged: nothing to write.
  w->OpenDocument(kViewDocumentTree);
  EXPECT_FALSE(w->Window().ProjectRoot()->HasChanges());
  ui_test::SaveScreenshot(*main_, "e2e_5_reopened");
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectWindowEndToEnd, ::testing::Values(DbMode::kEmbedded),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
