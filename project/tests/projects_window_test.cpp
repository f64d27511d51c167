#include "project/window/projects_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/clipboard/kv_clipboard.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "db/prg_document_tree.h"
#include "db/prg_new_project.h"
#include "db/prg_status.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_json.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"
#include "model/profile/user_profile.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/classifiers.h"
#include "model/services/shell_services.h"
#include "normbase/controller/db_controller.h"
#include "normbase/demo/demo_bases.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/delphi_datetime.h"
#include "platform/text/format_float.h"
#include "project/tests/support/demo_project_db.h"
#include "project/window/document_tree_cells.h"
#include "project/window/norm_base_fill.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

// The demo project of the program saved as project number 12 of a building
// "Будинок" under a root building; the estimates fetch their rate items from
// the database as the program's do.
class ProjectsWindowTest : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    listSource_.emplace(*dm_);
    listScope_.emplace(*listSource_);
    projectId_ = project_test::SaveDemoProject(*dm_);
  }
  void TearDown() override {
    listScope_.reset();
    listSource_.reset();
    bases_.reset();
    registry_.reset();
    ConnectedPrgTest::TearDown();
  }

  std::string SaveProject(const nlohmann::json& demo) { return project_test::SaveProjectJson(*dm_, demo); }

  std::unique_ptr<TProjectsWindow> Open(TProjectsWindowServices services = {}) {
    auto w = std::make_unique<TProjectsWindow>(*dm_, projectId_, "", false, std::move(services));
    EXPECT_TRUE(w->Load());
    return w;
  }

  // The id of the demo estimate whose name starts so.
  std::string EstimateId(TProjectsWindow& w, std::string_view namePrefix) {
    TKvDocument* root = w.ProjectRoot();
    for (int i = 0; i < root->Count(); ++i)
      if (root->GetChild(i)->Name.starts_with(namePrefix)) return root->GetChild(i)->Id;
    ADD_FAILURE() << "no estimate " << namePrefix;
    return {};
  }

  // The shown tree as "name(child child)".
  static std::string Shown(const TDocumentTreeNode& node) {
    std::string out = node.Document->Name;
    if (node.Children.empty()) return out;
    out += "(";
    for (std::size_t i = 0; i < node.Children.size(); ++i) out += (i ? " | " : "") + Shown(node.Children[i]);
    return out + ")";
  }

  FbDatabase& db() { return dm_->dbProjects(); }

  // The demo normative bases of a new installation in this test's folder,
  // connected through a controller as the program's session does.
  TDBcontroller& DemoBases() {
    namespace fs = std::filesystem;
    const fs::path norm(FilePath("NORM")), user(FilePath("USER"));
    fs::create_directories(norm);
    fs::create_directories(user);
    TDemoBasesParams p;
    p.source = ORVEN_DEMO_NORMS;
    p.norm_folder = norm;
    p.user_folder = user;
    p.connect = [this](const fs::path& file) {
      return Params(fs::relative(file, fs::path(FilePath("x")).parent_path()).string());
    };
    p.seed_region_base = [](FbDatabase&) {};
    registry_ = std::make_unique<TMemoryBaseRegistry>(EnsureDemoBases(p).bases);
    TNormBaseServices services;
    services.connect_settings = [this] {
      TNormConnectSettings s;
      const auto prg = Settings();
      s.user_name = prg.user_name;
      s.password = prg.password;
      s.network_mode = prg.network_mode;
      s.server_address = prg.server_address;
      s.server_name = prg.server_name;
      s.database_port = prg.database_port;
      s.default_base = "801000";
      return s;
    };
    bases_ = std::make_unique<TDBcontroller>(services, *registry_);
    bases_->OpenDatabases();
    return *bases_;
  }

  std::string projectId_;
  std::unique_ptr<TMemoryBaseRegistry> registry_;
  std::unique_ptr<TDBcontroller> bases_;
  std::optional<TPrgDocumentListSource> listSource_;
  std::optional<TDocumentListSourceScope> listScope_;
};

TEST_P(ProjectsWindowTest, LoadsTheProjectWithItsNumberAndCaption) {
  auto w = Open();
  ASSERT_NE(w->ProjectRoot(), nullptr);
  EXPECT_EQ(w->ProjectRoot()->Count(), 2);
  EXPECT_EQ(w->ProjectNumber(), 12);
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  EXPECT_FALSE(w->ReadOnly());
  EXPECT_EQ(w->Caption(), "12 Демонстраційний проект");
  // The number stands twice without an open estimate.
  EXPECT_EQ(w->GetCaptionText(), "12 12 Демонстраційний проект");
  EXPECT_EQ(w->FocusedDocument(), w->ProjectRoot());
  EXPECT_EQ(w->GetCurrentDocumentKind(), 0);
  // Only opening the project leaves nothing to write.
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
}

TEST_P(ProjectsWindowTest, AnUnnamedRootTakesTheBuildingsName) {
  {
    TProject project;
    TKvDocument& root = project.Root();
    root.Id = projectId_;
    ASSERT_TRUE(LoadDocumentTreeFromDatabase(*dm_, root, projectId_, TTreeLoadParams{}));
    root.Rename("");
    SaveWithOwnTransaction(*dm_, root);
  }
  auto w = Open();
  EXPECT_EQ(w->ProjectRoot()->Name, "Будинок");
  EXPECT_EQ(w->ProjectName(), "Будинок");
  EXPECT_EQ(w->Caption(), "12 Будинок");
  // Taking the building's name is no change of the project.
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
  // A renamed building renames a root that had no name of its own.
  Exec(db(), {"UPDATE BUILDING SET NAME = 'Школа' WHERE ID = '" + projectId_ + "'"});
  w->RefreshProjectHeader();
  EXPECT_EQ(w->ProjectRoot()->Name, "Школа");
  EXPECT_EQ(w->Caption(), "12 Школа");
}

TEST_P(ProjectsWindowTest, AProjectThatIsNotThereIsALoadFailure) {
  TProjectsWindow w(*dm_, "NO-SUCH-PROJECT", "", false);
  EXPECT_FALSE(w.Load());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].flags, kMbIconError);
  EXPECT_NE(rec.messages[0].text.find("NO-SUCH-PROJECT"), std::string::npos);
  EXPECT_EQ(w.TreeRoot(), nullptr);
  EXPECT_EQ(w.GetCurrentDocumentKind(), 0);
}

// Rights and status: what the database and the session say, and what the
// window shows.
struct AccessCase {
  const char* name;
  std::vector<std::string> sql;  // run before loading; $P is the project id
  bool readOnlySession;
  TProjectUser user;
  bool readOnly;
  int status;
  TColorRef colour;
};

TProjectUser Member(std::string id, std::string role) {
  TProjectUser u;
  u.Id = std::move(id);
  u.Administrator = false;
  u.TeamRoleText = std::move(role);
  return u;
}

std::string Replace(std::string text, const std::string& id) {
  for (std::size_t at; (at = text.find("$P")) != std::string::npos;) text.replace(at, 2, id);
  return text;
}

const AccessCase kAccessCases[] = {
    {"Writable", {}, false, TProjectUser{}, false, 0, 0xFFFFFF},
    {"ReadOnlyDatabase", {}, true, TProjectUser{}, true, 101000, kColorRed},
    {"DeletedObject",
     {"UPDATE BUILDING SET DELETED = 1 WHERE ID = '$P'"},
     false,
     TProjectUser{},
     true,
     100000,
     kColorRed},
    {"LockingStatus",
     {"UPDATE BUILDING SET ID_STATUS = 105 WHERE ID = '$P'"},
     false,
     TProjectUser{},
     true,
     105,
     0xFFFFFF},
    {"OpenStatus",
     {"UPDATE BUILDING SET ID_STATUS = 3 WHERE ID = '$P'"},
     false,
     TProjectUser{},
     false,
     3,
     0xFFFFFF},
    {"RootBuildingLocks",
     {"UPDATE BUILDING SET ID_STATUS = 302 WHERE ID = 'ROOT-BUILDING'"},
     false,
     TProjectUser{},
     true,
     302,
     0xFFFFFF},
    // A team of the root building without the user: role 0.
    {"NotInTheTeam",
     {"INSERT INTO T_TEAM_LIST (ID_BUILD, ID_USER, ID_TEAM_ROLE) VALUES ('ROOT-BUILDING', 'OTHER', 2)"},
     false,
     Member("U1", "1rd1ed"),
     true,
     101000,
     kColorRed},
    {"InTheTeam",
     {"INSERT INTO T_TEAM_LIST (ID_BUILD, ID_USER, ID_TEAM_ROLE) VALUES ('ROOT-BUILDING', 'U1', 2)"},
     false,
     Member("U1", "1rd1ed"),
     false,
     0,
     0xFFFFFF},
    // Nobody in the team: the role alone decides.
    {"NoTeam", {}, false, Member("U1", "1rd1ed"), false, 0, 0xFFFFFF},
    {"RoleWithoutEdit", {}, false, Member("U1", "1rd"), true, 101000, kColorRed},
};

TEST_P(ProjectsWindowTest, RightsAndStatus) {
  for (const AccessCase& c : kAccessCases) {
    SCOPED_TRACE(c.name);
    Exec(db(), {"UPDATE BUILDING SET DELETED = 0, ID_STATUS = 0", "DELETE FROM T_TEAM_LIST"});
    for (const std::string& sql : c.sql) Exec(db(), {Replace(sql, projectId_)});
    dm_->SetReadOnlySession(c.readOnlySession);
    TProjectsWindowServices services;
    services.user = [&c](int) { return c.user; };
    services.object_rights = [](std::string_view) { return std::string("R"); };
    auto w = Open(services);
    EXPECT_EQ(w->ReadOnly(), c.readOnly);
    EXPECT_EQ(w->ObjectStatus(), c.status);
    EXPECT_EQ(w->StatusColor(), c.colour);
  }
  dm_->SetReadOnlySession(false);
}

TEST_P(ProjectsWindowTest, StatusColourFollowsTheStatusRow) {
  Exec(db(), {"UPDATE BUILDING SET ID_STATUS = 3 WHERE ID = '" + projectId_ + "'"});
  TProjectsWindowServices services;
  services.status_colour = [](int status) {
    return status == 3 ? std::string("128,128,128") : std::string();
  };
  auto w = Open(services);
  // Grey beside the light tab: 80 darker.
  EXPECT_EQ(w->StatusColor(), 0x303030u);
}

TEST_P(ProjectsWindowTest, TreeFilter) {
  struct Case {
    const char* filter;
    const char* shown;
  };
  auto w = Open();
  for (const Case& c : {
           Case{"", "Демонстраційний проект(Загальнобудівельні роботи | Монтажні роботи та обладнання)"},
           Case{"загальнобуд", "Демонстраційний проект(Загальнобудівельні роботи)"},
           // Every word must be found in the name, the number or the archive
           // number of one document.
           Case{"02-02 монтажні", "Демонстраційний проект(Монтажні роботи та обладнання)"},
           Case{"  роботи   02-0 ",
                "Демонстраційний проект(Загальнобудівельні роботи | Монтажні роботи та обладнання)"},
           Case{"02-01 монтажні", "Демонстраційний проект"},
       }) {
    SCOPED_TRACE(c.filter);
    w->SetTreeFilter(c.filter);
    ASSERT_NE(w->TreeRoot(), nullptr);
    EXPECT_EQ(Shown(*w->TreeRoot()), c.shown);
  }
}

TEST_P(ProjectsWindowTest, DocumentNumbersSortBySegments) {
  nlohmann::json demo = {{"name", "Порядок"}, {"number", "7"}, {"estimates", nlohmann::json::array()}};
  for (const char* number : {"1-10", "1-2/a", "1-2"})
    demo["estimates"].push_back({{"number", number},
                                 {"chapter", 2},
                                 {"name", std::string("Кошторис ") + number},
                                 {"items", nlohmann::json::array()}});
  projectId_ = SaveProject(demo);
  auto w = Open();
  EXPECT_EQ(Shown(*w->TreeRoot()), "Порядок(Кошторис 1-2 | Кошторис 1-2/a | Кошторис 1-10)");
}

TEST_P(ProjectsWindowTest, OpensAndClosesAnEstimate) {
  auto w = Open();
  const std::string id = EstimateId(*w, "Загальнобуд");
  ASSERT_TRUE(w->FocusDocument(id));
  w->OpenDocument(kViewEstimate);
  ASSERT_EQ(w->ViewMode(), kViewEstimate);
  ASSERT_NE(w->CurrentDocument(), nullptr);
  EXPECT_EQ(w->CurrentDocument()->Id, id);
  EXPECT_EQ(w->GetCurrentDocumentKind(), kDocLocalEstimate);
  EXPECT_EQ(w->GetCaptionText(), "12 Загальнобудівельні роботи");
  EXPECT_NE(w->EstimateTabCaption().find("02-01"), std::string::npos);
  ASSERT_NE(w->CurrentDocument()->Collection, nullptr);
  EXPECT_GT(w->CurrentDocument()->Totals().GetTotalWithEquipment(), 0.0);
  // Its rows, the first line focused; the estimate filter narrows them.
  ASSERT_EQ(w->RateItemRows().size(), 3u);
  EXPECT_EQ(w->FocusedRateLine().Item, w->RateItemRows()[0].Item);
  w->SetEstimateFilter("кран");
  ASSERT_EQ(w->RateItemRows().size(), 1u);
  EXPECT_EQ(w->FocusedRateLine().Item, w->RateItemRows()[0].Item);
  EXPECT_EQ(w->RateItemRows()[0].Item->Obosnov, "С200-2");
  const std::string stored = Scalar(db(), "SELECT LIST FROM DOCUMENTS WHERE SVOI = '" + id + "'");

  // Closing stores the rate items into the document, not the database.
  w->OpenDocument(kViewDocumentTree);
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  EXPECT_EQ(w->CurrentDocument(), nullptr);
  EXPECT_EQ(w->FocusedDocument()->Id, id);
  EXPECT_EQ(Scalar(db(), "SELECT LIST FROM DOCUMENTS WHERE SVOI = '" + id + "'"), stored);
  EXPECT_EQ(w->GetCaptionText(), "12 12 Демонстраційний проект");
}

TEST_P(ProjectsWindowTest, OnlyEstimatesOpen) {
  auto w = Open();
  // The root is no estimate: the view stays.
  w->OpenDocument(kViewEstimate);
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  w->TreeDoubleClick();
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  // An estimate whose cost is set by hand does not open either.
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Монтажні")));
  w->FocusedDocument()->ChangeOptions([](TOptions& o) { o.Calculated = false; });
  w->TreeDoubleClick();
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  EXPECT_EQ(w->CurrentDocument(), nullptr);
}

TEST_P(ProjectsWindowTest, AReadOnlyWindowOffersNoEstimateToOthers) {
  dm_->SetReadOnlySession(true);
  auto w = Open();
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  ASSERT_NE(w->CurrentDocument(), nullptr);
  EXPECT_EQ(w->GetCurrentDocumentKind(), 0);
}

TEST_P(ProjectsWindowTest, ADamagedCollectionNamesItsEstimateAndWritesNothing) {
  auto w = Open();
  const std::string id = EstimateId(*w, "Загальнобуд");
  Exec(db(), {"UPDATE DOCUMENTS SET LIST = 'not a collection' WHERE SVOI = '" + id + "'"});
  const std::string before = db_test::DataSnapshot(db());
  ASSERT_TRUE(w->FocusDocument(id));
  w->OpenDocument(kViewEstimate);
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  EXPECT_EQ(w->CurrentDocument(), nullptr);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("Загальнобудівельні роботи"), std::string::npos);
  // The window goes on: the other estimate opens.
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Монтажні")));
  w->OpenDocument(kViewEstimate);
  EXPECT_EQ(w->ViewMode(), kViewEstimate);
  w->OpenDocument(kViewDocumentTree);
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
}

TEST_P(ProjectsWindowTest, DeletedDocumentsShownOnRequest) {
  auto w0 = Open();
  const std::string id = EstimateId(*w0, "Монтажні");
  w0.reset();
  Exec(db(), {"UPDATE DOCUMENTS SET FLOPT = " + std::to_string(kDocumentRowDeleted) + " WHERE SVOI = '" + id +
              "'"});
  auto w = Open();
  EXPECT_EQ(w->FindNodeByDocumentId(id), nullptr);
  w->ToggleShowDeletedDocuments();
  EXPECT_TRUE(w->ShowsDeletedDocuments());
  ASSERT_NE(w->FindNodeByDocumentId(id), nullptr);
  // A deleted estimate does not open.
  ASSERT_TRUE(w->FocusDocument(id));
  w->TreeDoubleClick();
  EXPECT_EQ(w->ViewMode(), kViewDocumentTree);
  w->ToggleShowDeletedDocuments();
  EXPECT_EQ(w->FindNodeByDocumentId(id), nullptr);
  EXPECT_EQ(w->ProjectRoot()->FindById(id), nullptr);
}

// An estimate only opened and closed again is not written: its counter of
// unique numbers, which the document row does not keep, is no change. (The
// demo's estimates are stored before their lines have unique numbers: the
// first opening gives them, and that is saved first.)
TEST_P(ProjectsWindowTest, AnUnchangedEstimateClosesWithoutAWrite) {
  const auto openAndClose = [this](TProjectsWindow& w) {
    for (const char* name : {"Загальнобуд", "Монтажні"}) {
      ASSERT_TRUE(w.FocusDocument(EstimateId(w, name)));
      w.OpenDocument(kViewEstimate);
      ASSERT_NE(w.CurrentDocument(), nullptr);
      w.OpenDocument(kViewDocumentTree);
    }
  };
  {
    auto first = Open();
    openAndClose(*first);
    ASSERT_TRUE(first->SaveProject(kSaveReloadFromDatabase, false));
  }
  // Reopened: only opened and closed, the estimates are no change; a save
  // may send the calculation's results (RASCHET) again, not the documents.
  auto w = Open();
  openAndClose(*w);
  std::vector<std::string> before;
  for (const char* name : {"Загальнобуд", "Монтажні"}) {
    SCOPED_TRACE(name);
    const std::string id = EstimateId(*w, name);
    EXPECT_FALSE(w->ProjectRoot()->FindById(id)->ListDirty());
    for (const char* column : {"LIST", "OPTIONS", "COMMONO"})
      before.push_back(
          Scalar(db(), std::string("SELECT ") + column + " FROM DOCUMENTS WHERE SVOI = '" + id + "'"));
  }
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
  ASSERT_TRUE(w->SaveProject(kSaveReloadFromDatabase, false));
  std::vector<std::string> after;
  for (const char* name : {"Загальнобуд", "Монтажні"}) {
    const std::string id = EstimateId(*w, name);
    for (const char* column : {"LIST", "OPTIONS", "COMMONO"})
      after.push_back(
          Scalar(db(), std::string("SELECT ") + column + " FROM DOCUMENTS WHERE SVOI = '" + id + "'"));
  }
  EXPECT_EQ(after, before);
}

// A save reloads the tree from the database: the open estimate is stored
// first and opened again from the new tree, its rows with it (they pointed
// into the freed tree before).
TEST_P(ProjectsWindowTest, ASaveReopensTheOpenEstimateFromTheNewTree) {
  auto w = Open();
  const std::string id = EstimateId(*w, "Загальнобуд");
  ASSERT_TRUE(w->FocusDocument(id));
  w->OpenDocument(kViewEstimate);
  ASSERT_FALSE(w->RateItemRows().empty());
  TKvRascenka* item = w->RateItemRows()[0].Item;
  ASSERT_TRUE(w->SetRateItemVolume(*item, "25"));
  ASSERT_TRUE(w->SaveProject(kSaveReloadFromDatabase, false));
  ASSERT_NE(w->CurrentDocument(), nullptr);
  EXPECT_EQ(w->CurrentDocument()->Id, id);
  EXPECT_EQ(w->ViewMode(), kViewEstimate);
  ASSERT_FALSE(w->RateItemRows().empty());
  const TKvRascenka* reread = w->RateItemRows()[0].Item;
  EXPECT_EQ(reread->Owner, w->CurrentDocument()->Collection.get());
  EXPECT_DOUBLE_EQ(reread->VolumeUser, StoredVolume(25, reread->Size, UserProfile().Privedenie));
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
}

// A norm handed over by a normative-base window lands after the focused
// line with a new unique id, and the estimate is recalculated; nothing
// lands outside the estimate view, in a read-only window, or for the kinds
// that are not inserted.
TEST_P(ProjectsWindowTest, NormsFromTheBaseGoAfterTheFocusedLine) {
  std::vector<std::string> filled;
  TProjectsWindowServices services;
  services.fill_norm = [&filled](const TNormToInsert& norm, const TCurParam&, int) {
    filled.push_back(norm.Code);
    auto item = std::make_unique<TKvRascenka>();
    item->Obosnov = norm.Code;
    item->Name = norm.Name;
    item->BookType = 1;
    return item;
  };
  auto w = Open(services);
  std::int32_t id = -5;
  const TNormToInsert norm{"Е1-5", "Засипка", "100 м3", 0, kInsertNorm};
  EXPECT_EQ(w->AddNormFromBase(norm, id), 0) << "the document tree is in front";
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  ASSERT_EQ(w->RateItemRows().size(), 3u);
  const std::int32_t counter = w->CurrentDocument()->Collection->FUnicode;
  w->FocusRateLine({nullptr, w->RateItemRows()[0].Item});
  rec.messages.clear();
  EXPECT_EQ(w->AddNormFromBase({"Ф1", "Фрагмент", "", 0, kInsertFragment}, id), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("Ф1"), std::string::npos);
  EXPECT_EQ(w->AddNormFromBase({"Х1", "", "", 0, kInsertNothing}, id), 0);
  EXPECT_EQ(rec.messages.size(), 1u) << "kind 12 is dropped without a word";

  ASSERT_EQ(w->AddNormFromBase(norm, id), 1);
  ASSERT_EQ(w->RateItemRows().size(), 4u);
  const TKvRascenka* line = w->RateItemRows()[1].Item;
  EXPECT_EQ(line->Obosnov, "Е1-5");
  EXPECT_EQ(line->FUnicode, id);
  EXPECT_EQ(id, counter + 1);
  EXPECT_EQ(line->NumFixed, -1);
  EXPECT_EQ(line->Num, 2) << "numbered in place";
  EXPECT_EQ(w->RateItemRows()[2].Item->Num, 3);
  EXPECT_EQ(w->FocusedRateLine().Item, line);
  EXPECT_TRUE(w->CurrentDocument()->ListDirty());
  EXPECT_EQ(filled, std::vector<std::string>{"Е1-5"});

  dm_->SetReadOnlySession(true);
  w->RefreshProjectHeader();
  EXPECT_EQ(w->AddNormFromBase(norm, id), 0);
  EXPECT_EQ(w->RateItemRows().size(), 4u);
  dm_->SetReadOnlySession(false);
}

// A norm of the demo base filled into a line: composition, unit, named
// resources, and material prices of the region the project asks for.
struct NormFillCase {
  const char* name;
  std::int32_t supplierRegion;  // of the project's parameters; 0: none
  std::int32_t normRegion;      // handed over with the norm
  double concretePrice;         // estimate price of "1-500-1"
};

TEST_P(ProjectsWindowTest, ANormFromTheBaseBringsItsCompositionAndPrices) {
  TDBcontroller& bases = DemoBases();
  const NormFillCase cases[] = {
      {"the norm's region", 0, 89900011, 2350.0},
      {"the project's supplier region wins", 89900021, 89900011, 2538.0},
      {"the region base's default region", 0, 0, 2538.0},
      {"a region the base does not have", 0, 12345678, 2538.0},
  };
  for (const NormFillCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCurParam params;
    params.SupplierRegion.FRegion = c.supplierRegion;
    TNormToInsert norm;
    norm.Code = "6-2-1";
    norm.Region = c.normRegion;
    norm.Base = "801000";
    const std::unique_ptr<TKvRascenka> item = FillRateItemFromBases(bases, norm, params, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Obosnov, "6-2-1");
    EXPECT_EQ(item->Size, "100 м3");
    EXPECT_NE(item->Name.find("ДЕМО"), std::string::npos);
    ASSERT_EQ(item->ResourceCount(), 7);
    const TKvResursFull* concrete = item->FindResourceByCode("1-500-1");
    ASSERT_NE(concrete, nullptr);
    EXPECT_EQ(concrete->Norma, 101.5);
    EXPECT_EQ(concrete->PriceR[tprAll], c.concretePrice);
    EXPECT_FALSE(std::string(concrete->Name).empty());
  }
  TNormToInsert missing;
  missing.Code = "99-9-9";
  EXPECT_EQ(FillRateItemFromBases(bases, missing, TCurParam{}, 0), nullptr)
      << "no rate: the window's bare line";
}

// Added through the window with the program's fill, the line is priced by
// the calculation from what the base gave it.
TEST_P(ProjectsWindowTest, ANormAddedWithTheBasesFillIsPricedFromItsResources) {
  TDBcontroller& bases = DemoBases();
  TProjectsWindowServices services;
  services.fill_norm = MakeNormBaseFill([&bases] { return &bases; });
  auto w = Open(services);
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  w->FocusRateLine({nullptr, w->RateItemRows()[0].Item});
  TNormToInsert norm;
  norm.Code = "6-2-1";
  norm.Name = "as the base window shows it";
  norm.Region = 89900011;
  norm.Base = "801000";
  std::int32_t id = 0;
  ASSERT_EQ(w->AddNormFromBase(norm, id), 1);
  const TKvRascenka* line = w->RateItemRows()[1].Item;
  ASSERT_EQ(line->FUnicode, id);
  EXPECT_EQ(line->ResourceCount(), 7);
  EXPECT_EQ(w->RateItemCellText(w->RateItemRows()[1], kRascColUnit), "100 м3");
  ASSERT_TRUE(w->dxTreeRascEdited(w->RateItemRows()[1], kRascColVolume, "2"));
  // Every priced line of the rate at its region's price: materials, the two
  // machines and the workers' labour; the machinists' line "3" is a summary.
  const double unit = 101.5 * 2350 + 0.9 * 8400 + 0.02 * 41200 + 14 * 1370 + 40 * 18 + 320 * 130;
  EXPECT_NEAR(line->UnitCost[costrow::Direct], unit, 0.005);
  EXPECT_GT(line->Vsego[costrow::Direct], 0);

  // Without a controller, or for a code no base holds, the bare line.
  TProjectsWindowServices none;
  none.fill_norm = MakeNormBaseFill([] { return nullptr; });
  auto bare = Open(none);
  ASSERT_TRUE(bare->FocusDocument(EstimateId(*bare, "Загальнобуд")));
  bare->OpenDocument(kViewEstimate);
  ASSERT_EQ(bare->AddNormFromBase(norm, id), 1);
  EXPECT_EQ(bare->FocusedRateLine().Item->ResourceCount(), 0);
  EXPECT_EQ(bare->FocusedRateLine().Item->Name, "as the base window shows it");
}

// "Обновить из нормативной базы" on a line the user changed: each kind
// takes back what it names and leaves the rest.
TEST_P(ProjectsWindowTest, AnUpdateFromTheBaseTakesBackWhatItsKindNames) {
  TDBcontroller& bases = DemoBases();
  TProjectsWindowServices services;
  services.fill_norm = MakeNormBaseFill([&bases] { return &bases; });
  auto w = Open(services);
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  w->FocusRateLine({nullptr, w->RateItemRows()[0].Item});
  TNormToInsert norm;
  norm.Code = "6-2-1";
  norm.Region = 89900011;
  norm.Base = "801000";
  std::int32_t id = 0;
  ASSERT_EQ(w->AddNormFromBase(norm, id), 1);
  TKvRascenka* line = w->FocusedRateLine().Item;
  const std::string name = line->Name;
  const auto spoil = [&] {
    line->Name = "моє";
    line->FindResourceByCode("1-500-1")->PriceR[tprAll] = 1;
    line->RemoveResource(line->ResourceCount() - 1, true, false);
  };
  struct Case {
    int kind;
    bool name, price, resources;  // taken back
  };
  for (const Case c :
       {Case{kUpdatePrices, false, true, false}, Case{kUpdateNames, true, false, false},
        Case{kUpdateResources, false, true, true}, Case{kUpdateWholeNorm, false, true, true}}) {
    SCOPED_TRACE(c.kind);
    spoil();
    w->CurrentDocument()->SetOwnDirtyFlags({.list = true}, false);
    w->FocusRateLine({nullptr, line});
    EXPECT_EQ(w->UpdateFromNormBase(c.kind), 1);
    line = w->FocusedRateLine().Item;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Name == name, c.name);
    EXPECT_EQ(line->FindResourceByCode("1-500-1")->PriceR[tprAll] == 2350.0, c.price);
    EXPECT_EQ(line->ResourceCount() == 7, c.resources);
    EXPECT_TRUE(w->CurrentDocument()->ListDirty());
    line->Name = name;
  }

  // Own positions and codes the bases do not hold stay as they are.
  TKvRascenka* own = w->RateItemRows()[0].Item;
  own->TipRasc = kRascSpecial;
  w->FocusRateLine({nullptr, own});
  EXPECT_EQ(w->UpdateFromNormBase(kUpdateWholeNorm), 0);
  own->TipRasc = kRascNorm;
  own->Obosnov = "99-9-9";
  const int resources = own->ResourceCount();
  EXPECT_EQ(w->UpdateFromNormBase(kUpdateWholeNorm), 0);
  EXPECT_EQ(own->ResourceCount(), resources);

  dm_->SetReadOnlySession(true);
  w->RefreshProjectHeader();
  rec.messages.clear();
  w->FocusRateLine({nullptr, line});
  EXPECT_EQ(w->UpdateFromNormBase(kUpdateWholeNorm), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Редактирование запрещено");
  dm_->SetReadOnlySession(false);
}

// The norms a base window put into the clipboard are pasted one after the
// other; a damaged slot is named and inserts nothing.
TEST_P(ProjectsWindowTest, PastedNormsFollowTheFocusedLineAndADamagedSlotInsertsNothing) {
  struct TClearClipboard {
    ~TClearClipboard() { GlobalClipboard().ClearAll(); }
  } clear;
  const auto record = [](const char* code, const char* name) {
    TNormsClipRecord r;
    r.Kind = kInsertNorm;
    r.Strings[0] = code;
    r.Strings[6] = "м3";
    r.Strings[7] = name;
    return r;
  };
  TMemoryStream list;
  WriteNormsList(list, {record("Е1-5", "Засипка"), record("Е1-6", "Ущільнення")});
  const std::string good = list.ToString();
  auto w = Open();
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  w->FocusRateLine({nullptr, w->RateItemRows()[0].Item});
  rec.messages.clear();

  // Cut short: the count says two records, the bytes hold one and a half.
  GlobalClipboard().SetSlotData(
      kClipSlotNorms,
      std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(good.substr(0, good.size() - 5))));
  EXPECT_EQ(w->PasteRateRows(), 0);
  EXPECT_EQ(w->RateItemRows().size(), 3u);
  ASSERT_EQ(rec.messages.size(), 1u);

  GlobalClipboard().SetSlotData(kClipSlotNorms,
                                std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(good)));
  EXPECT_EQ(w->PasteRateRows(), 2);
  ASSERT_EQ(w->RateItemRows().size(), 5u);
  EXPECT_EQ(w->RateItemRows()[1].Item->Obosnov, "Е1-5");
  EXPECT_EQ(w->RateItemRows()[2].Item->Obosnov, "Е1-6");
  EXPECT_EQ(w->RateItemRows()[2].Item->Name, "Ущільнення");
  EXPECT_EQ(w->RateItemRows()[2].Item->Size, "м3");
  EXPECT_EQ(GlobalClipboard().GetSlotData(kClipSlotNorms), nullptr) << "pasted entries leave the slot";
}

// Rows copied in a project window and pasted after the focused line: new
// identities, no executed volumes outside an act; rows of another project
// ask about their prices; a damaged block inserts nothing.
TEST_P(ProjectsWindowTest, CopiedRowsArePastedAsNewLines) {
  struct TClearClipboard {
    ~TClearClipboard() { GlobalClipboard().ClearAll(); }
  } clear;
  std::vector<int> answers;
  int asked = 0;
  TProjectsWindowServices services;
  services.ask_yes_no_cancel = [&](const std::string&) { return answers[static_cast<std::size_t>(asked++)]; };
  auto w = Open(services);
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  TKvRascenka* source = w->RateItemRows()[0].Item;
  source->VipUser = 4;
  w->FocusRateLine({nullptr, source});
  ASSERT_EQ(w->CopyRateRows(), 1);
  const std::string copiedBlock(GlobalClipboard().GetSlotData(kClipSlotRateItems)->Payload());
  w->FocusRateLine({nullptr, w->RateItemRows()[2].Item});
  ASSERT_EQ(w->PasteSelection(0, true), 1);
  EXPECT_EQ(asked, 0) << "rows of this project ask nothing";
  ASSERT_EQ(w->RateItemRows().size(), 4u);
  const TKvRascenka* pasted = w->RateItemRows()[3].Item;
  EXPECT_EQ(pasted->Obosnov, "Е1-1-1");
  EXPECT_NE(pasted->FUnicode, source->FUnicode);
  EXPECT_NE(pasted->FGUIDRASC, source->FGUIDRASC);
  EXPECT_EQ(pasted->NumFixed, -1);
  EXPECT_EQ(pasted->VipUser, 0);
  EXPECT_EQ(pasted->Vsego[costrow::Direct], source->Vsego[costrow::Direct]) << "calculated";
  EXPECT_EQ(w->FocusedRateLine().Item, pasted);
  EXPECT_TRUE(w->CurrentDocument()->ListDirty());

  // The same rows as another project copied them.
  TMemoryStream other;
  StrToStream(other, "ANOTHER-PROJECT");
  TMemoryStream original(copiedBlock);
  StrFromStream(original);
  other.CopyFrom(original, original.Remaining());
  const auto put = [](const std::string& bytes) {
    GlobalClipboard().SetSlotData(kClipSlotRateItems,
                                  std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(bytes)));
  };
  answers = {kAnswerCancel, kAnswerNo};
  put(other.ToString());
  EXPECT_EQ(w->PasteSelection(0, true), 0);
  EXPECT_EQ(w->RateItemRows().size(), 4u);
  EXPECT_EQ(w->PasteSelection(0, true), 1);
  EXPECT_EQ(w->RateItemRows().size(), 5u);
  EXPECT_EQ(asked, 2);

  rec.messages.clear();
  put(other.ToString().substr(0, other.ToString().size() - 7));
  EXPECT_EQ(w->PasteSelection(0, true), 0);
  EXPECT_EQ(w->RateItemRows().size(), 5u);
  EXPECT_EQ(rec.messages.size(), 1u);
}

// The paste hook: who may paste, from where; entries of kind 12 stay in the
// clipboard for the base window, the pasted ones leave it.
TEST_P(ProjectsWindowTest, ThePasteHookPastesNormsAndKeepsWhatItDidNotTake) {
  struct TClearClipboard {
    ~TClearClipboard() { GlobalClipboard().ClearAll(); }
  } clear;
  const auto record = [](std::uint8_t kind, const char* code) {
    TNormsClipRecord r;
    r.Kind = kind;
    r.Strings[0] = code;
    r.Strings[7] = code;
    return r;
  };
  const auto put = [&] {
    TMemoryStream list;
    WriteNormsList(list, {record(kInsertNothing, "Х1"), record(kInsertNorm, "Е1-5")});
    GlobalClipboard().SetSlotData(
        kClipSlotNorms, std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(list.ToString())));
  };
  const auto left = [] {
    const TGlobalMemBlock* block = GlobalClipboard().GetSlotData(kClipSlotNorms);
    if (!block) return std::vector<std::string>{};
    TMemoryStream stream(block->Payload());
    std::vector<std::string> codes;
    for (const TNormsClipRecord& r : ReadNormsList(stream)) codes.push_back(r.Strings[0]);
    return codes;
  };
  put();
  auto w = Open();
  EXPECT_EQ(w->PasteSelection(kPasteFromBaseWindow, false), 0) << "the document tree is in front";
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  EXPECT_EQ(w->PasteSelection(0, false), 0) << "the command needs the rate-item tree's focus";
  EXPECT_EQ(left().size(), 2u);
  EXPECT_EQ(w->PasteSelection(kPasteFromBaseWindow, false), 1);
  EXPECT_EQ(left(), std::vector<std::string>{"Х1"});
  put();
  EXPECT_EQ(w->PasteSelection(0, true), 1);
  EXPECT_EQ(w->RateItemRows().size(), 5u);

  put();
  dm_->SetReadOnlySession(true);
  w->RefreshProjectHeader();
  rec.messages.clear();
  EXPECT_EQ(w->PasteSelection(kPasteFromBaseWindow, true), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Редактирование запрещено");
  EXPECT_EQ(left().size(), 2u);
  dm_->SetReadOnlySession(false);
}

TEST_P(ProjectsWindowTest, AReloadReopensTheOpenEstimate) {
  auto w = Open();
  const std::string id = EstimateId(*w, "Монтажні");
  ASSERT_TRUE(w->FocusDocument(id));
  w->OpenDocument(kViewEstimate);
  ASSERT_NE(w->CurrentDocument(), nullptr);
  w->CloseLocalEstimate(false);  // as a save does before reloading
  TLoadGridParams reload;
  ASSERT_TRUE(w->LoadGrid(reload));
  EXPECT_EQ(w->ViewMode(), kViewEstimate);
  ASSERT_NE(w->CurrentDocument(), nullptr);
  EXPECT_EQ(w->CurrentDocument()->Id, id);
  EXPECT_NE(w->CurrentDocument()->Collection, nullptr);
}

TEST_P(ProjectsWindowTest, SaveWritesTheChangesAndStampsTheProject) {
  TProjectsWindowServices services;
  services.user = [](int) {
    TProjectUser u;
    u.Id = "U1";
    u.Name = "Іван";
    return u;
  };
  auto w = Open(services);
  const std::string id = EstimateId(*w, "Монтажні");
  w->ProjectRoot()->FindById(id)->Rename("Монтаж");
  ASSERT_TRUE(w->SaveProject(kSaveReloadFromDatabase, false));
  EXPECT_EQ(Scalar(db(), "SELECT TRIM(CREATE_USERNAME) FROM BUILDING WHERE ID = '" + projectId_ + "'"),
            "Іван");
  EXPECT_NE(Scalar(db(), "SELECT EDITDATE FROM PROJECTS WHERE GUID = '" + projectId_ + "'"), "<null>");
  // Reloaded from the database: the new name, nothing left to write.
  EXPECT_EQ(w->ProjectRoot()->FindById(id)->Name, "Монтаж");
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
}

TEST_P(ProjectsWindowTest, AFailingSaveWritesNothingAndKeepsTheChangeMarks) {
  // The edit date, written last, is refused: the documents written before
  // it must not stay.
  Exec(db(), {"CREATE EXCEPTION E_REFUSED 'refused'",
              "CREATE TRIGGER PROJECTS_REFUSE FOR PROJECTS ACTIVE BEFORE UPDATE POSITION 0 AS "
              "BEGIN EXCEPTION E_REFUSED; END"});
  int released = 0;
  TProjectsWindowServices services;
  services.release_save_lock = [&released](std::string_view) { ++released; };
  auto w = Open(services);
  TKvDocument* estimate = w->ProjectRoot()->FindById(EstimateId(*w, "Монтажні"));
  estimate->Rename("Монтаж");
  const std::string before = db_test::DataSnapshot(db());
  EXPECT_ANY_THROW(w->SaveProject(kSaveRebuildFromMemory, false));
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
  EXPECT_TRUE(estimate->CommonDirty());
  EXPECT_TRUE(w->ProjectRoot()->HasChanges());
  EXPECT_FALSE(w->Saving());
  EXPECT_EQ(released, 1);
  // Once the refusal is gone the same changes save.
  Exec(db(), {"DROP TRIGGER PROJECTS_REFUSE"});
  ASSERT_TRUE(w->SaveProject(kSaveRebuildFromMemory, false));
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
  EXPECT_NE(db_test::DataSnapshot(db()), before);
}

// The classifiers removed from the project lose their rows with a save
// that lands, never with one that fails.
TEST_P(ProjectsWindowTest, ClassifierRemovalsFollowALandedSaveOnly) {
  struct TCountingList : TClassifierList {
    explicit TCountingList(int& n) : applied(n) {}
    void ApplyRemovals() override { ++applied; }
    int& applied;
  };
  struct TCountingServices : TClassifierServices {
    std::unique_ptr<TClassifierList> CreateList(TKvDocument&) override {
      return std::make_unique<TCountingList>(applied);
    }
    int applied = 0;
  } services;
  TClassifierServicesScope scope(services);
  Exec(db(), {"CREATE EXCEPTION E_REFUSED 'refused'",
              "CREATE TRIGGER PROJECTS_REFUSE FOR PROJECTS ACTIVE BEFORE UPDATE POSITION 0 AS "
              "BEGIN EXCEPTION E_REFUSED; END"});
  auto w = Open();
  w->ProjectRoot()->FindById(EstimateId(*w, "Монтажні"))->Rename("Монтаж");
  EXPECT_ANY_THROW(w->SaveProject(kSaveRebuildFromMemory, false));
  EXPECT_EQ(services.applied, 0);
  Exec(db(), {"DROP TRIGGER PROJECTS_REFUSE"});
  ASSERT_TRUE(w->SaveProject(kSaveRebuildFromMemory, false));
  EXPECT_EQ(services.applied, 1);
}

// The close query: who is asked what, and what each answer leaves in the
// database and in the window.
TEST_P(ProjectsWindowTest, TheCloseQueryAsksAboutChangesAndKeepsThemUnlessSaved) {
  struct Case {
    const char* name;
    bool change;
    bool readOnly;
    int answer;
    bool lockElsewhere;  // another workstation saves, Retry is not chosen
    bool asked, closes, written;
  };
  const Case cases[] = {
      {"unchanged", false, false, kAnswerYes, false, false, true, false},
      {"Yes saves and closes", true, false, kAnswerYes, false, true, true, true},
      {"No closes without a write", true, false, kAnswerNo, false, true, true, false},
      {"Cancel keeps the window", true, false, kAnswerCancel, false, true, false, false},
      // The save that does not land keeps the window and its changes.
      {"Yes while saved elsewhere", true, false, kAnswerYes, true, true, false, false},
      {"read-only", true, true, kAnswerYes, false, false, true, false},
  };
  int typed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    TProjectsWindowServices services;
    services.ask_yes_no_cancel = [&](const std::string& text) {
      asked.push_back(text);
      return c.answer;
    };
    bool lockOn = false;
    services.ask_save_lock = [&](std::string_view) { return lockOn ? std::string("WS-2") : ""; };
    services.ask_retry = [](const std::string&) { return false; };
    auto w = Open(services);
    ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Монтажні")));
    w->OpenDocument(kViewEstimate);
    // A calculated project saved once: opening its estimates changes nothing.
    ASSERT_TRUE(w->SaveProject(kSaveReloadFromDatabase, false));
    ASSERT_FALSE(w->ProjectRoot()->HasChanges());
    lockOn = c.lockElsewhere;
    if (c.change) {
      // Each case types a volume the database does not hold yet.
      ASSERT_TRUE(w->dxTreeRascEdited(w->RateItemRows()[0], kRascColVolume, std::to_string(++typed)));
    }
    if (c.readOnly) {
      dm_->SetReadOnlySession(true);
      w->RefreshProjectHeader();
    }
    const std::string before = db_test::DataSnapshot(db());
    EXPECT_EQ(w->FormCloseQuery(), c.closes);
    dm_->SetReadOnlySession(false);
    ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(asked[0],
                "Проект (Рег. № 12)\n\"Демонстраційний проект\"\nБыл изменён. Сохранить изменения?");
    }
    EXPECT_EQ(db_test::DataSnapshot(db()) != before, c.written);
    if (!c.closes) {
      EXPECT_TRUE(w->ProjectRoot()->HasChanges());
    }
  }
}

// Only a removed classifier: the question is about the classifier.
TEST_P(ProjectsWindowTest, TheCloseQueryAsksAboutARemovedClassifierAlone) {
  struct TPendingList : TClassifierList {
    explicit TPendingList(int& n) : applied(n) {}
    bool HasPendingChanges() const override { return applied == 0; }
    void ApplyRemovals() override { ++applied; }
    int& applied;
  };
  struct TPendingServices : TClassifierServices {
    std::unique_ptr<TClassifierList> CreateList(TKvDocument&) override {
      return std::make_unique<TPendingList>(applied);
    }
    int applied = 0;
  } classifiers;
  TClassifierServicesScope scope(classifiers);
  for (const int answer : {kAnswerCancel, kAnswerNo, kAnswerYes}) {
    classifiers.applied = 0;
    std::vector<std::string> asked;
    TProjectsWindowServices services;
    services.ask_yes_no_cancel = [&](const std::string& text) {
      asked.push_back(text);
      return answer;
    };
    auto w = Open(services);
    EXPECT_EQ(w->FormCloseQuery(), answer != kAnswerCancel);
    ASSERT_EQ(asked.size(), 1u);
    // The shell's default interface language is Ukrainian.
    EXPECT_EQ(
        asked[0],
        "Проект (Рег. № 12)\n\"Демонстраційний проект\"\nБуло змінено класифікатор! Сохранить изменения?");
    EXPECT_EQ(classifiers.applied, answer == kAnswerYes ? 1 : 0);
  }
}

// The calculate command in the document tree calculates the project with
// its summary: the project's total is its estimates' totals as each is
// calculated alone when opened, and the summary's total line carries it.
TEST_P(ProjectsWindowTest, TheCalculateCommandOfTheTreeCalculatesTheProjectsSummary) {
  auto w = Open();
  double estimates = 0;
  for (const char* name : {"Загальнобуд", "Монтажні"}) {
    ASSERT_TRUE(w->FocusDocument(EstimateId(*w, name)));
    w->OpenDocument(kViewEstimate);
    estimates += w->CurrentDocument()->Totals().GetTotalWithEquipment();
    w->OpenDocument(kViewDocumentTree);
  }
  ASSERT_GT(estimates, 0);
  EXPECT_TRUE(w->SummaryLines().empty());
  w->Calculate();
  std::map<std::string, double> lines;
  for (const TSummaryLine& l : w->SummaryLines()) lines[l.Code] = l.Amount;
  EXPECT_NEAR(w->ProjectRoot()->Totals().GetTotalWithEquipment(), estimates, 0.5);
  EXPECT_NEAR(lines["ИТОГОС"], estimates, 0.5);
}

// The document tree's amounts by kind of works: construction and equipment
// apart, the total their sum; a deleted document shows none.
TEST_P(ProjectsWindowTest, TheDocumentTreeShowsTheAmountsOfEachKindOfWorks) {
  auto w = Open();
  w->Calculate();
  const std::string& money = w->MoneyFormat();
  const TKvDocument& works = *w->ProjectRoot()->FindById(EstimateId(*w, "Загальнобуд"));
  const TKvDocument& mounting = *w->ProjectRoot()->FindById(EstimateId(*w, "Монтажні"));
  const auto cell = [&](const TKvDocument& d, int column) { return DocumentTreeCellText(d, column, money); };
  EXPECT_EQ(cell(works, kPrgColConstruction), cell(works, kPrgColAll));
  EXPECT_EQ(cell(works, kPrgColEquipment), " ");
  EXPECT_EQ(cell(mounting, kPrgColEquipment), FormatFloat(money, 3000, ",", " "));
  EXPECT_EQ(cell(mounting, kPrgColWithoutEquipment),
            FormatFloat(money, mounting.Totals().GetTotalWithEquipment() - 3000, ",", " "));
  EXPECT_NE(cell(mounting, kPrgColInstallation), " ");
  for (int c = kPrgColAll; c < kPrgColCount; ++c) EXPECT_TRUE(IsDocumentTreeMoneyColumn(c));
  w->ProjectRoot()->FindById(works.Id)->SetChangeState(kDocDeleted);
  EXPECT_EQ(cell(works, kPrgColAll), "");
  EXPECT_EQ(cell(works, kPrgColConstruction), "");
}

// An edit in the estimate recalculates the estimate alone, or the whole
// project when the project's totals show under the estimate.
TEST_P(ProjectsWindowTest, AnEditRecalculatesTheEstimateOrTheProjectAsTheSettingSays) {
  struct TRestore {
    bool was = UserProfile().ShowFooterNew;
    ~TRestore() { UserProfile().ShowFooterNew = was; }
  } restore;
  for (const bool footer : {false, true}) {
    SCOPED_TRACE(footer);
    UserProfile().ShowFooterNew = footer;
    auto w = Open();
    ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
    w->OpenDocument(kViewEstimate);
    const double project = w->ProjectRoot()->Totals().GetTotalWithEquipment();
    const double estimate = w->CurrentDocument()->Totals().GetTotalWithEquipment();
    ASSERT_TRUE(w->dxTreeRascEdited(w->RateItemRows()[1], kRascColVolume, "30"));  // crushed stone 3 -> 30
    const double grown = w->CurrentDocument()->Totals().GetTotalWithEquipment() - estimate;
    EXPECT_GT(grown, 0);
    const double projectGrown = w->ProjectRoot()->Totals().GetTotalWithEquipment() - project;
    if (footer) {
      EXPECT_NEAR(projectGrown, grown, 0.5);
      EXPECT_FALSE(w->SummaryLines().empty());
      EXPECT_EQ(Scalar(db(), "SELECT TRIM(DANO) FROM LISTOPTIONS WHERE USERID = 'ALL' AND PROJID = '" +
                                 projectId_ + "' AND TIPID = 2"),
                "N");
    } else {
      EXPECT_EQ(projectGrown, 0);
      EXPECT_TRUE(w->SummaryLines().empty());
    }
  }
}

// "Обнулить стоимостные показатели": every live document's coefficient 34
// at 0, the project changed and recalculated, the open estimate still shown.
TEST_P(ProjectsWindowTest, ZeroingTheCostFiguresClearsTheDocumentsPriceCoefficient) {
  auto w = Open();
  ASSERT_TRUE(w->FocusDocument(EstimateId(*w, "Загальнобуд")));
  w->OpenDocument(kViewEstimate);
  ASSERT_TRUE(w->SaveProject(kSaveReloadFromDatabase, false));
  const std::size_t rows = w->RateItemRows().size();
  dm_->SetReadOnlySession(true);
  w->RefreshProjectHeader();
  w->ZeroCostFigures();
  EXPECT_FALSE(w->ProjectRoot()->HasChanges()) << "a read-only window changes nothing";
  dm_->SetReadOnlySession(false);
  w->RefreshProjectHeader();

  w->ZeroCostFigures();
  EXPECT_TRUE(w->ProjectRoot()->HasChanges());
  for (const TKvDocument* d :
       {w->ProjectRoot(), w->ProjectRoot()->GetChild(0), w->ProjectRoot()->GetChild(1)}) {
    EXPECT_EQ(d->Coefficients.Item(34).Value, 0.0) << d->Name;
    EXPECT_EQ(d->Coefficients.Item(34).ValueText, "0.00") << d->Name;
  }
  ASSERT_EQ(w->RateItemRows().size(), rows);
  EXPECT_EQ(w->RateItemRows()[0].Item->Obosnov, "Е1-1-1");
  EXPECT_FALSE(w->SummaryLines().empty()) << "recalculated";
  ASSERT_TRUE(w->SaveProject(kSaveReloadFromDatabase, false));
  EXPECT_EQ(w->ProjectRoot()->GetChild(1)->Coefficients.Item(34).Value, 0.0) << "stored";
}

TEST_P(ProjectsWindowTest, SaveLockHeldElsewhere) {
  std::string holder = "WS-2";
  std::vector<std::string> asked;
  bool retry = true;
  TProjectsWindowServices services;
  services.ask_save_lock = [&holder](std::string_view) { return holder; };
  services.ask_retry = [&](const std::string& text) {
    asked.push_back(text);
    if (retry) holder.clear();  // the other save ends meanwhile
    return retry;
  };
  auto w = Open(services);
  TKvDocument* estimate = w->ProjectRoot()->FindById(EstimateId(*w, "Монтажні"));
  estimate->Rename("Монтаж");
  const std::string before = db_test::DataSnapshot(db());

  // The auto-save skips without a word.
  w->AutoSave();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
  // Cancel saves nothing.
  retry = false;
  EXPECT_FALSE(w->SaveProject(kSaveRebuildFromMemory, false));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("WS-2"), std::string::npos);
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
  EXPECT_TRUE(estimate->CommonDirty());
  // Retry once the holder is done saves.
  retry = true;
  EXPECT_TRUE(w->SaveProject(kSaveRebuildFromMemory, false));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(w->ProjectRoot()->HasChanges());
}

TEST_P(ProjectsWindowTest, AReadOnlyWindowSavesNothing) {
  auto w = Open();
  w->ProjectRoot()->FindById(EstimateId(*w, "Монтажні"))->Rename("Монтаж");
  dm_->SetReadOnlySession(true);
  w->RefreshProjectHeader();
  ASSERT_TRUE(w->ReadOnly());
  const std::string before = db_test::DataSnapshot(db());
  EXPECT_TRUE(w->SaveProject(kSaveRebuildFromMemory, false));
  w->AutoSave();
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectsWindowTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
