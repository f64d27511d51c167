// A project's documents as DOCUMENTS rows: saving a tree (one transaction,
// only flagged blobs, deleted and new documents, totals only), reading it
// back (whole project, one document with its descendants, deleted only),
// linking of orphan and self-parent rows, the root's project options rule,
// damaged blobs and a save that fails half-way.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_documents.h"
#include "db/tests/db_test_support.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/rascenka/tests/test_records.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/document_list_source.h"
#include "model/services/job_context.h"
#include "model/services/shell_services.h"
#include "model/services/testing/counting_shell.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kRoot = "A0000000-0000-0000-0000-000000000001";

using test::Res;

std::unique_ptr<TCollectionRasc> RateItems(int count) {
  auto top = std::make_unique<TCollectionRasc>();
  auto section = std::make_unique<TCollectionRasc>();
  section->mName = "Земляні роботи";
  for (int i = 1; i <= count; ++i) {
    auto r = std::make_unique<TKvRascenka>();
    r->Obosnov = "Е1-" + std::to_string(i);
    r->Name = "Розробка ґрунту " + std::to_string(i);
    r->BookType = 1;
    r->VolumeT = std::to_string(i * 2);
    r->Volume = i * 2;
    r->AddResource(Res("С1", 0.5), false);
    r->AddResource(Res("С2", 2), false);
    section->AddItem(std::move(r));
  }
  top->AddItem(std::move(section));
  return top;
}

// A project read back; reads as its root.
// A job's own progress, recorded: "text:<text>", "parts:<n>", "advance".
class TRecordingJob : public TJobContext {
 public:
  void ShowText(const std::string& text) override { steps.push_back("text:" + text); }
  void SetParts(int parts) override { steps.push_back("parts:" + std::to_string(parts)); }
  void Advance() override { steps.push_back("advance"); }
  void Message(const std::string& text) override { messages.push_back(text); }
  long Advances() const { return std::count(steps.begin(), steps.end(), "advance"); }
  std::vector<std::string> steps;
  std::vector<std::string> messages;
};

struct TLoadedProject {
  std::unique_ptr<TProject> project;
  TKvDocument* operator->() const { return &project->Root(); }
  TKvDocument* get() const { return &project->Root(); }
  TKvDocument& operator*() const { return project->Root(); }
};

std::unique_ptr<TKvDocument> Doc(const std::string& id, std::uint8_t kind, const std::string& name,
                                 int order) {
  auto d = std::make_unique<TKvDocument>();
  d->SetId(id);
  d->Kind = kind;
  d->Name = name;
  d->SetOrder(order);
  SetUpOptions(*d, [&](TOptions& o) { o.Number = "№ " + std::to_string(order); });
  SetUpOptions(*d, [&](TOptions& o) { o.ArhivNumber = "АРХ-" + id.substr(0, 3); });
  SetUpOptions(*d, [&](TOptions& o) { o.Obosnov = "Креслення, лист " + std::to_string(order); });
  SetUpOptions(*d, [&](TOptions& o) { o.GLAVA = 2; });
  d->ChangeTotals([&](TZatratNakop& t) { t.DocAmount = 100.0 * order + kind; });
  if (kind >= kDocLocalEstimate) d->Collection = RateItems(order + 1);
  return d;
}

// Every field a save and a load carry, the four blobs as bytes, for the
// whole subtree in list order.
std::string Dump(const TKvDocument& d, bool withList, int depth = 0) {
  TMemoryStream options, coefficients, totals;
  d.Options().SaveToStream(options);
  d.Coefficients.SaveToStream(coefficients);
  d.Totals().SaveToStream(totals);
  std::string out =
      std::string(static_cast<std::size_t>(depth) * 2, ' ') + d.Id + " parent=" + d.ParentId +
      " kind=" + std::to_string(d.Kind) + " name=" + d.Name + " order=" + std::to_string(d.Order()) +
      " state=" + std::to_string(d.ChangeState()) + " flags=" + std::to_string(d.CommonDirty()) +
      std::to_string(d.OptionsDirty()) + std::to_string(d.ListDirty()) + std::to_string(d.ResultsDirty()) +
      " opt=" + options.ToString() + " k=" + coefficients.ToString() + " t=" + totals.ToString();
  if (withList) out += " list=" + d.RawList.ToString();
  out += "\n";
  for (int i = 0; i < d.Count(); ++i) out += Dump(*d.GetChild(i), withList, depth + 1);
  return out;
}

bool AllClean(const TKvDocument& d) {
  if ((d.ChangeState() != kDocUnchanged && d.ChangeState() != kDocDeleted) || d.CommonDirty() ||
      d.OptionsDirty() || d.ListDirty() || d.ResultsDirty()) {
    return false;
  }
  for (int i = 0; i < d.Count(); ++i) {
    if (!AllClean(*d.GetChild(i))) return false;
  }
  return true;
}

bool AllDirty(const TKvDocument& d) {
  if (d.ChangeState() != kDocChanged || !d.CommonDirty() || !d.OptionsDirty() || !d.ListDirty() ||
      !d.ResultsDirty()) {
    return false;
  }
  for (int i = 0; i < d.Count(); ++i) {
    if (!AllDirty(*d.GetChild(i))) return false;
  }
  return true;
}

class DocumentTreeRows : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    source_ = std::make_unique<TPrgDocumentListSource>(*dm_);
    sourceScope_.emplace(*source_);
    // What the connect showed; the documents' reads and writes show nothing
    // in the shell's window.
    rec.progress.clear();
  }
  void TearDown() override {
    sourceScope_.reset();
    source_.reset();
    ConnectedPrgTest::TearDown();
  }

  FbDatabase& db() { return dm_->dbProjects(); }

  // Project (kind 1) > object estimates O1 (local estimates L11, L12, L13)
  // and O2 (L21); every local estimate with a collection of rate items.
  void Build() {
    NewProject(Doc(kRoot, kDocProject, "Житловий будинок", 1));
    po().PricingMethod = 2;
    auto o1 = Doc("O1", kDocObjectEstimate, "Об'єктний кошторис 1", 1);
    o1->AddChild(Doc("L11", kDocLocalEstimate, "Земляні роботи", 1));
    o1->AddChild(Doc("L12", kDocLocalEstimate, "Фундаменти", 2));
    o1->AddChild(Doc("L13", kDocLocalEstimate, "Стіни", 3));
    auto o2 = Doc("O2", kDocObjectEstimate, "Об'єктний кошторис 2", 2);
    o2->AddChild(Doc("L21", kDocLocalEstimate, "Покрівля", 1));
    root_->AddChild(std::move(o1));
    root_->AddChild(std::move(o2));
  }

  void SaveAll() { SaveWithOwnTransaction(*dm_, *root_, "Кошторисник", &saving_); }

  // The project under test, its root and its project options.
  void NewProject(std::unique_ptr<TKvDocument> root) {
    project_ = std::make_unique<TProject>(std::move(root));
    root_ = &project_->Root();
  }
  TProjectOptions& po() { return project_->Options(); }

  // A fresh project read from the database; its project options start as
  // loaded_po_ and go back there after the read.
  TLoadedProject Load(TTreeLoadParams params = {}) {
    TLoadedProject loaded{std::make_unique<TProject>()};
    loaded.project->Options() = loaded_po_;
    EXPECT_TRUE(LoadDocumentTreeFromDatabase(*dm_, *loaded, kRoot, params));
    loaded_po_ = loaded.project->Options();
    return loaded;
  }

  std::string Column(const std::string& id, const char* column) {
    return Scalar(db(), std::string("SELECT ") + column + " FROM DOCUMENTS WHERE SVOI = '" + id + "'");
  }
  void SetBlob(const std::string& id, const char* column, const std::string& bytes) {
    FbTransaction tr(db());
    FbStatement st(tr, std::string("UPDATE DOCUMENTS SET ") + column + " = :B WHERE SVOI = :ID");
    st.Param("B").SetBytes(bytes);
    st.Param("ID").SetString(id);
    st.Execute();
    tr.Commit();
  }
  std::string Blob(const std::string& id, const char* column) {
    FbTransaction tr(db());
    FbStatement st(tr, std::string("SELECT ") + column + " FROM DOCUMENTS WHERE SVOI = :ID");
    st.Param("ID").SetString(id);
    st.Execute();
    std::string bytes = st.Fetch() ? st.Column(0).AsBytes() : std::string();
    st.Close();
    tr.Commit();
    return bytes;
  }
  void Row(const std::string& id, const std::string& parent, std::uint8_t kind, int order, int flopt = 1,
           const std::string& project = kRoot) {
    TKvDocument d;
    d.SetId(id);
    d.Kind = kind;
    d.Name = "Рядок " + id;
    TMemoryStream common, options, totals;
    d.Totals().SaveToStream(totals);
    common.WriteValue<std::uint8_t>(kind);
    StrToStream(common, d.Name);
    StrToStream(common, id);
    d.Options().SaveToStream(options);
    d.Coefficients.SaveToStream(options);
    FbTransaction tr(db());
    FbStatement st(
        tr,
        "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, COMMONO, OPTIONS, "
        "RASCHET) VALUES (:SVOI, :PARENT, :P, :ORD, 2, :FLOPT, :C, :O, :R)");
    st.Param("SVOI").SetString(id);
    st.Param("PARENT").SetString(parent);
    st.Param("P").SetString(project);
    st.Param("ORD").SetInt32(order);
    st.Param("FLOPT").SetInt32(flopt);
    st.Param("C").SetBytes(common.ToString());
    st.Param("O").SetBytes(options.ToString());
    st.Param("R").SetBytes(totals.ToString());
    st.Execute();
    tr.Commit();
  }

  TProjectOptions loaded_po_;
  TRecordingJob saving_;  // the job of SaveAll
  std::unique_ptr<TProject> project_;
  TKvDocument* root_ = nullptr;
  std::unique_ptr<TPrgDocumentListSource> source_;
  std::optional<TDocumentListSourceScope> sourceScope_;
};

TEST_P(DocumentTreeRows, ProjectSavedAndReadBackEqual) {
  Build();
  ASSERT_TRUE(AllDirty(*root_));
  SaveAll();
  EXPECT_TRUE(AllClean(*root_));
  EXPECT_EQ(Scalar(db(), std::string("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = '") + kRoot + "'"),
            "7");
  EXPECT_EQ(Column("L12", "PARENT"), "O1");
  EXPECT_EQ(Column("L12", "PORIADOK"), "2");
  EXPECT_EQ(Column("L12", "CHAPTER"), "2");
  EXPECT_EQ(Column("L12", "FLOPT"), "1");
  // The collection went compressed into LIST, as StoreCollection made it.
  const std::string list = Blob("L12", "LIST");
  EXPECT_GT(list.size(), 10u);
  EXPECT_EQ(list, root_->FindById("L12")->RawList.ToString());
  EXPECT_TRUE(Blob("O1", "LIST").empty());

  TTreeLoadParams params;
  params.withList = true;
  TLoadedProject loaded = Load(params);
  // The reader re-bases the root's set on the defaults.
  THProperties defaults;
  defaults.CopyCheckedFlags(root_->Coefficients);
  root_->Coefficients.AssignFrom(defaults, false);
  EXPECT_EQ(Dump(*loaded, true), Dump(*root_, true));
  EXPECT_EQ(loaded_po_.StoredBytes(), po().StoredBytes());
  EXPECT_EQ(loaded_po_.PricingMethod, 2);
  EXPECT_DOUBLE_EQ(loaded->FindById("L21")->Totals().DocAmount, 110.0);

  // Without LIST the collections stay in the database until asked for.
  TLoadedProject lazy = Load();
  TKvDocument& l13 = *lazy->FindById("L13");
  EXPECT_EQ(l13.RawList.Size(), 0);
  EXPECT_TRUE(LoadCollection(l13, false));
  EXPECT_EQ(l13.RawList.ToString(), Blob("L13", "LIST"));

  // Search rows of the documents of kind 4 and above.
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM SEARCH_BLD"), "6");
  EXPECT_EQ(Scalar(db(), "SELECT NUMBER FROM SEARCH_BLD WHERE ID_DOC = 'L12'"), "№ 2");
  EXPECT_EQ(Scalar(db(), "SELECT SHIFR FROM SEARCH_BLD WHERE ID_DOC = 'L12'"), "АРХ-L12");
  EXPECT_EQ(Scalar(db(), "SELECT ID_BLD FROM SEARCH_BLD WHERE ID_DOC = 'L12'"), kRoot);
  EXPECT_EQ(Scalar(db(), "SELECT BODY FROM SEARCH_BLD WHERE ID_DOC = 'L12'"),
            "ФУНДАМЕНТИ\n№ 2\nАРХ-L12\nКРЕСЛЕННЯ ЛИСТ 2");
  EXPECT_EQ(Scalar(db(), "SELECT DELETED FROM SEARCH_BLD WHERE ID_DOC = 'L12'"), "0");

  // The save reports to its job; the shell's window shows nothing.
  ASSERT_GE(saving_.steps.size(), 2u);
  EXPECT_EQ(saving_.steps[0], "text:Сохранение");
  EXPECT_EQ(saving_.steps[1], "parts:7");
  EXPECT_EQ(saving_.Advances(), 7);
  EXPECT_TRUE(rec.progress.empty());
}

// The views of a project hear of a save or a read once, not once per row.
TEST_P(DocumentTreeRows, SavesAndReadsRaiseOneEventEach) {
  Build();
  std::vector<TDocumentEvent> saved;
  const int token = project_->AddListener([&](const TDocumentEvent& e) { saved.push_back(e); });
  const auto expectOneForTheRoot = [&] {
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].document, root_);
    EXPECT_TRUE(saved[0].wholeSubtree);
    saved.clear();
  };
  SaveAll();
  expectOneForTheRoot();
  project_->RemoveListener(token);
  root_->FindById("L12")->SetOwnDirtyFlags({.results = true}, true);
  root_->FindById("L21")->SetOwnDirtyFlags({.results = true}, true);
  project_->AddListener([&](const TDocumentEvent& e) { saved.push_back(e); });
  {
    FbTransaction tr(db());
    SaveCalculationResults(*dm_, *root_, tr);
  }
  expectOneForTheRoot();

  struct Case {
    const char* name;
    std::function<void(TProject&)> read;
    std::size_t events;
  };
  const Case cases[] = {
      {"project", [&](TProject& p) { LoadDocumentTreeFromDatabase(*dm_, p.Root(), kRoot, {}); }, 1},
      {"project twice, the second over the tree read",
       [&](TProject& p) {
         LoadDocumentTreeFromDatabase(*dm_, p.Root(), kRoot, {});
         LoadDocumentTreeFromDatabase(*dm_, p.Root(), kRoot, {});
       },
       2},
      {"deleted rows only",
       [&](TProject& p) { LoadDocumentTreeFromDatabase(*dm_, p.Root(), kRoot, {.deletedOnly = true}); }, 1},
      {"document with descendants",
       [&](TProject& p) { LoadFromDatabase(*dm_, p.Root(), "O1", {.withDescendants = true}); }, 1},
      {"one document", [&](TProject& p) { LoadFromDatabase(*dm_, p.Root(), "L11", {}); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProject read;
    std::vector<TDocumentEvent> seen;
    read.AddListener([&](const TDocumentEvent& e) { seen.push_back(e); });
    c.read(read);
    ASSERT_EQ(seen.size(), c.events);
    EXPECT_EQ(seen.back().document, &read.Root());
    EXPECT_EQ(seen.back().kind, TDocumentEventKind::Changed);
    EXPECT_TRUE(seen.back().wholeSubtree);
  }
}

TEST_P(DocumentTreeRows, OnlyFlaggedBlobsAreSent) {
  Build();
  SaveAll();
  for (const char* id : {"L11", "L12", "L13"}) {
    for (const char* column : {"COMMONO", "OPTIONS", "LIST", "RASCHET"}) SetBlob(id, column, "mark");
  }
  TKvDocument& l11 = *root_->FindById("L11");
  TKvDocument& l12 = *root_->FindById("L12");
  TKvDocument& l13 = *root_->FindById("L13");
  // Changed name only.
  l11.Name = "Земляні роботи, змінено";
  l11.SetStoredState(kDocChanged);
  l11.SetOwnDirtyFlags({.common = true}, true);
  // Unchanged with new totals.
  l12.ChangeTotals([&](TZatratNakop& t) { t.DocAmount = 999; });
  l12.SetOwnDirtyFlags({.results = true}, true);

  TDocumentSaveParams params;
  params.projectId = kRoot;
  params.writeResults = false;
  {
    FbTransaction tr(db());
    SaveToDatabase(*dm_, *root_, tr, params);
  }
  TMemoryStream common;
  common.WriteValue<std::uint8_t>(kDocLocalEstimate);
  StrToStream(common, l11.Name);
  StrToStream(common, "L11");
  EXPECT_EQ(Blob("L11", "COMMONO"), common.ToString());
  for (const char* column : {"OPTIONS", "LIST", "RASCHET"}) EXPECT_EQ(Blob("L11", column), "mark") << column;
  EXPECT_FALSE(l11.CommonDirty());
  EXPECT_EQ(l11.ChangeState(), kDocUnchanged);
  // Results not to be written: RASCHET and the flag stay.
  EXPECT_EQ(Blob("L12", "RASCHET"), "mark");
  EXPECT_TRUE(l12.ResultsDirty());

  params.writeResults = true;
  {
    FbTransaction tr(db());
    SaveToDatabase(*dm_, *root_, tr, params);
  }
  TMemoryStream totals;
  l12.Totals().SaveToStream(totals);
  EXPECT_EQ(Blob("L12", "RASCHET"), totals.ToString());
  for (const char* column : {"COMMONO", "OPTIONS", "LIST"}) EXPECT_EQ(Blob("L12", column), "mark") << column;
  EXPECT_FALSE(l12.ResultsDirty());
  EXPECT_EQ(Blob("L11", "OPTIONS"), "mark");

  // SaveCalculationResults sends RASCHET alone.
  l13.ChangeTotals([&](TZatratNakop& t) { t.DocAmount = 777; });
  l13.SetOwnDirtyFlags({.results = true}, true);
  {
    FbTransaction tr(db());
    SaveCalculationResults(*dm_, *root_, tr);
  }
  totals.Clear();
  l13.Totals().SaveToStream(totals);
  EXPECT_EQ(Blob("L13", "RASCHET"), totals.ToString());
  for (const char* column : {"COMMONO", "OPTIONS", "LIST"}) EXPECT_EQ(Blob("L13", column), "mark") << column;
  EXPECT_FALSE(l13.ResultsDirty());
  EXPECT_EQ(l13.ChangeState(), kDocUnchanged);
}

TEST_P(DocumentTreeRows, NewAndDeletedDocuments) {
  Build();
  SaveAll();
  TKvDocument& o1 = *root_->FindById("O1");
  // L12 deleted: its row goes to the bin and L13 closes the gap.
  o1.GetChild(1)->SetChangeState(kDocDeleted);
  // A new estimate under O2.
  TKvDocument& o2 = *root_->FindById("O2");
  o2.AddChild(Doc("L22", kDocLocalEstimate, "Оздоблення", 2));
  SaveAll();

  EXPECT_EQ(Column("L12", "FLOPT"), "100");
  EXPECT_EQ(Column("L12", "USERNAME"), "Кошторисник");
  EXPECT_EQ(Column("L13", "PORIADOK"), "2");
  EXPECT_EQ(Column("L11", "PORIADOK"), "1");
  EXPECT_EQ(Scalar(db(), "SELECT DELETED FROM SEARCH_BLD WHERE ID_DOC = 'L12'"), "1");
  EXPECT_EQ(o1.GetChild(1)->ChangeState(), kDocDeleted);
  EXPECT_TRUE(AllClean(*root_));
  EXPECT_EQ(Column("L22", "PARENT"), "O2");
  EXPECT_EQ(Column("L22", "PROJECTID"), kRoot);
  EXPECT_GT(Blob("L22", "LIST").size(), 10u);
  EXPECT_FALSE(Blob("L22", "RASCHET").empty());

  // Read without the bin, with it, and the bin added afterwards.
  TLoadedProject present = Load();
  EXPECT_EQ(present->FindById("L12"), nullptr);
  EXPECT_NE(present->FindById("L22"), nullptr);
  TTreeLoadParams all;
  all.includeDeleted = true;
  TLoadedProject everything = Load(all);
  ASSERT_NE(everything->FindById("L12"), nullptr);
  EXPECT_EQ(everything->FindById("L12")->ChangeState(), kDocDeleted);
  EXPECT_TRUE(AllClean(*everything));

  TTreeLoadParams bin;
  bin.deletedOnly = true;
  ASSERT_TRUE(LoadDocumentTreeFromDatabase(*dm_, *present, kRoot, bin));
  TKvDocument* back = present->FindById("L12");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Parent(), present->FindById("O1"));
  EXPECT_EQ(back->ChangeState(), kDocDeleted);
  EXPECT_TRUE(back->CommonDirty());
  EXPECT_EQ(present->FindById("O1")->Count(), 3);
  // Asked again, nothing is added twice.
  ASSERT_TRUE(LoadDocumentTreeFromDatabase(*dm_, *present, kRoot, bin));
  EXPECT_EQ(present->FindById("O1")->Count(), 3);
}

TEST_P(DocumentTreeRows, OrphanAndSelfParentRowsAndIdCase) {
  Build();
  SaveAll();
  Row("LOST", "NOWHERE", kDocLocalEstimate, 1);
  Row("LOSTCHILD", "LOST", kDocLocalEstimate, 1);
  Row("SELF", "SELF", kDocObjectEstimate, 3);
  Row("LOWER", "o2", kDocLocalEstimate, 5);
  Row("CYCLE1", "CYCLE2", kDocLocalEstimate, 1);
  Row("CYCLE2", "CYCLE1", kDocLocalEstimate, 1);
  TLoadedProject loaded = Load();
  EXPECT_EQ(loaded->FindById("LOST"), nullptr);
  EXPECT_EQ(loaded->FindById("LOSTCHILD"), nullptr);
  EXPECT_EQ(loaded->FindById("CYCLE1"), nullptr);
  EXPECT_EQ(loaded->FindById("CYCLE2"), nullptr);
  ASSERT_NE(loaded->FindById("SELF"), nullptr);
  EXPECT_EQ(loaded->FindById("SELF")->Parent(), loaded.get());
  EXPECT_EQ(loaded->FindById("SELF")->ParentId, kRoot);
  ASSERT_NE(loaded->FindById("LOWER"), nullptr);
  EXPECT_EQ(loaded->FindById("LOWER")->Parent(), loaded->FindById("O2"));
  int n = 0;
  loaded->CountNodes(n);
  EXPECT_EQ(n, 9);
  EXPECT_TRUE(AllClean(*loaded));

  // The single-document reader with descendants stops at a row that is its
  // own parent and takes SVOI, not the id inside COMMONO, as the id.
  TMemoryStream common;
  common.WriteValue<std::uint8_t>(kDocObjectEstimate);
  StrToStream(common, "Копія");
  StrToStream(common, "SOMEWHERE-ELSE");
  SetBlob("SELF", "COMMONO", common.ToString());
  Row("UNDERSELF", "SELF", kDocLocalEstimate, 1);
  TKvDocument self;
  ASSERT_TRUE(LoadFromDatabase(*dm_, self, "SELF", {.withDescendants = true}));
  EXPECT_EQ(self.Id, "SELF");
  EXPECT_EQ(self.Name, "Копія");
  ASSERT_EQ(self.Count(), 1);
  EXPECT_EQ(self.GetChild(0)->Id, "UNDERSELF");
  EXPECT_TRUE(AllClean(self));
  TKvDocument missing;
  missing.Name = "kept";
  EXPECT_FALSE(LoadFromDatabase(*dm_, missing, "NONE", {.withDescendants = true}));
  EXPECT_EQ(missing.Name, "kept");
}

// Rows of the project that find no place in the tree are named, each with
// its reason, so that a caller never takes a project short of a document for
// the whole one; rows under a document in the bin are in the bin with it.
TEST_P(DocumentTreeRows, RowsWithoutAPlaceAreReported) {
  Build();
  SaveAll();
  Row("LOST", "NOWHERE", kDocLocalEstimate, 1);
  Row("LOSTCHILD", "LOST", kDocLocalEstimate, 1);
  Row("CYCLE1", "CYCLE2", kDocLocalEstimate, 2);
  Row("CYCLE2", "CYCLE1", kDocLocalEstimate, 3);
  // A damaged project id: the project's query does not find the row at all.
  Row("FOREIGN", "O1", kDocLocalEstimate, 4, 1, "A0000000-0000-0000-0000-00000000000X");
  Row("BINNED", "O2", kDocLocalEstimate, 5, 100);
  Row("UNDERBIN", "BINNED", kDocLocalEstimate, 1);
  Row("FOREIGNBIN", "BINNED", kDocLocalEstimate, 2, 1, "A0000000-0000-0000-0000-00000000000X");

  auto text = [](const std::vector<TUnplacedRow>& rows) {
    std::vector<std::string> out;
    for (const TUnplacedRow& r : rows)
      out.push_back(r.id + "<" + r.parent + ":" + std::to_string(static_cast<int>(r.reason)));
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto reason = [](TUnplacedReason r) { return std::to_string(static_cast<int>(r)); };
  const std::vector<std::string> expected = {
      "CYCLE1<CYCLE2:" + reason(TUnplacedReason::UnderUnplaced),
      "CYCLE2<CYCLE1:" + reason(TUnplacedReason::Cycle),
      "FOREIGN<O1:" + reason(TUnplacedReason::OtherProjectId),
      "LOST<NOWHERE:" + reason(TUnplacedReason::ParentMissing),
      "LOSTCHILD<LOST:" + reason(TUnplacedReason::UnderUnplaced),
  };
  std::vector<TUnplacedRow> unplaced = {{"stale", "", TUnplacedReason::Cycle}};
  TTreeLoadParams params;
  params.unplaced = &unplaced;
  TLoadedProject loaded = Load(params);
  EXPECT_EQ(text(unplaced), expected);
  EXPECT_EQ(loaded->FindById("UNDERBIN"), nullptr);
  EXPECT_TRUE(rec.messages.empty());

  // With the bin read too, its rows find their places; the foreign one
  // under it is reported.
  params.includeDeleted = true;
  loaded = Load(params);
  ASSERT_NE(loaded->FindById("UNDERBIN"), nullptr);
  std::vector<std::string> withBin = expected;
  withBin.push_back("FOREIGNBIN<BINNED:" + reason(TUnplacedReason::OtherProjectId));
  std::sort(withBin.begin(), withBin.end());
  EXPECT_EQ(text(unplaced), withBin);

  // Without a list the rows left out are named in one message of the job;
  // the shell's windows show nothing.
  TRecordingJob job;
  loaded = Load({.job = &job});
  EXPECT_TRUE(rec.messages.empty());
  ASSERT_EQ(job.messages.size(), 1u);
  const std::string& message = job.messages[0];
  for (const char* id : {"LOST", "LOSTCHILD", "CYCLE1", "CYCLE2"})
    EXPECT_NE(message.find(std::string("\n") + id + ": "), std::string::npos) << id << " in " << message;
  EXPECT_NE(message.find(UnplacedReasonText(*dm_, TUnplacedReason::Cycle)), std::string::npos);

  // A whole project loads without a word.
  Exec(db(), {"DELETE FROM DOCUMENTS WHERE SVOI IN ('LOST', 'LOSTCHILD', 'CYCLE1', 'CYCLE2', 'FOREIGN', "
              "'FOREIGNBIN')"});
  loaded = Load(params);
  EXPECT_TRUE(unplaced.empty());
  params.includeDeleted = false;
  loaded = Load(params);
  EXPECT_TRUE(unplaced.empty());
  loaded = Load({.job = &job});
  EXPECT_EQ(job.messages.size(), 1u);
  EXPECT_TRUE(rec.messages.empty());
}

// Siblings of one parent and chapter never share a place: a new document
// whose order a sibling holds goes after the last; documents of another
// chapter, and distinct orders, keep theirs. The order reaches the
// document only with the commit.
TEST_P(DocumentTreeRows, NewSiblingsGetDistinctOrders) {
  NewProject(Doc(kRoot, kDocProject, "Проект", 1));
  root_->AddChild(Doc("E1", kDocLocalEstimate, "Перший", 1));
  root_->AddChild(Doc("E2", kDocLocalEstimate, "Другий", 1));
  SetUpOptions(*root_->AddChild(Doc("E3", kDocLocalEstimate, "Третій", 1)),
               [&](TOptions& o) { o.GLAVA = 3; });
  root_->AddChild(Doc("E4", kDocLocalEstimate, "Четвертий", 1));
  SaveAll();
  EXPECT_EQ(Column("E1", "PORIADOK"), "1");
  EXPECT_EQ(Column("E2", "PORIADOK"), "2");
  EXPECT_EQ(Column("E3", "PORIADOK"), "1");
  EXPECT_EQ(Column("E4", "PORIADOK"), "3");
  EXPECT_EQ(root_->FindById("E2")->Order(), 2);
  EXPECT_EQ(root_->FindById("E4")->Order(), 3);
  TLoadedProject loaded = Load();
  ASSERT_EQ(loaded->Count(), 4);
  EXPECT_EQ(loaded->GetChild(0)->Id, "E1");
  EXPECT_EQ(loaded->GetChild(1)->Id, "E2");
  EXPECT_EQ(loaded->GetChild(2)->Id, "E4");
  EXPECT_EQ(loaded->GetChild(3)->Id, "E3");

  // A document added later, saved with the tree or on its own, goes last.
  root_->AddChild(Doc("E5", kDocLocalEstimate, "П'ятий", 1));
  SaveAll();
  EXPECT_EQ(Column("E5", "PORIADOK"), "4");
  TKvDocument* e6 = root_->AddChild(Doc("E6", kDocLocalEstimate, "Шостий", 2));
  SaveWithOwnTransaction(*dm_, *e6);
  EXPECT_EQ(Column("E6", "PORIADOK"), "5");

  // A save that fails leaves the orders in memory as they were.
  root_->AddChild(Doc("E7", kDocLocalEstimate, "Сьомий", 1));
  root_->AddChild(Doc(std::string(37, 'X'), kDocLocalEstimate, "Задовгий", 1));
  EXPECT_THROW(SaveAll(), EInvalid);
  EXPECT_EQ(root_->FindById("E7")->Order(), 1);
}

TEST_P(DocumentTreeRows, OrderOfSiblingsFollowsPoriadok) {
  Build();
  // Stored order differs from the list order in memory.
  TKvDocument& o1 = *root_->FindById("O1");
  o1.GetChild(0)->SetOrder(3);
  o1.GetChild(2)->SetOrder(1);
  SaveAll();
  TLoadedProject loaded = Load();
  TKvDocument& lo1 = *loaded->FindById("O1");
  ASSERT_EQ(lo1.Count(), 3);
  EXPECT_EQ(lo1.GetChild(0)->Id, "L13");
  EXPECT_EQ(lo1.GetChild(1)->Id, "L12");
  EXPECT_EQ(lo1.GetChild(2)->Id, "L11");
  EXPECT_EQ(lo1.GetChild(2)->Order(), 3);

  // Without order for the others, PORIADOK of the rows below stays.
  o1.GetChild(0)->SetOrder(7);
  o1.GetChild(0)->MarkChanged(false);
  TDocumentSaveParams params;
  params.projectId = kRoot;
  params.orderForOthers = false;
  FbTransaction tr(db());
  SaveToDatabase(*dm_, *root_, tr, params);
  EXPECT_EQ(Column("L11", "PORIADOK"), "3");
}

TEST_P(DocumentTreeRows, RootProjectOptionsNeedMoreThan32Bytes) {
  Build();
  SaveAll();
  TMemoryStream head;
  root_->Options().SaveToStream(head);
  root_->Coefficients.SaveToStream(head);
  struct Case {
    std::size_t extra;
    bool read;
  };
  for (const Case& c : {Case{0, false}, Case{32, false}}) {
    SetBlob(kRoot, "OPTIONS", head.ToString() + std::string(c.extra, '\x07'));
    loaded_po_.PricingMethod = 1;
    Load();
    EXPECT_EQ(loaded_po_.PricingMethod, 1) << c.extra;
  }
  TMemoryStream full = TMemoryStream(head.View());
  full.SetPosition(full.Size());
  po().SaveToStream(full);
  ASSERT_GT(full.Size() - head.Size(), kProjectOptionsMinBytes);
  SetBlob(kRoot, "OPTIONS", full.ToString());
  loaded_po_.PricingMethod = 1;
  Load();
  EXPECT_EQ(loaded_po_.PricingMethod, 2);
}

class FailingSave : public DocumentTreeRows {
 protected:
  // Saved once, then every document changed in memory.
  void Prepare() {
    Build();
    SaveAll();
    std::function<void(TKvDocument&)> touch = [&](TKvDocument& d) {
      d.Name += " (2)";
      d.ChangeTotals([&](TZatratNakop& t) { t.DocAmount += 1; });
      d.SetDirtyFlags(true, kAllDirtyFlags);
    };
    touch(*root_);
    before_ = DataSnapshot(db());
  }
  void ExpectNothingChanged() {
    EXPECT_EQ(DataSnapshot(db()), before_);
    EXPECT_TRUE(AllDirty(*root_));
  }
  std::string before_;
};

TEST_P(FailingSave, IdTooLongInTheMiddle) {
  Prepare();
  // Written after L11 and L12, before L13 and the rest.
  TKvDocument& o1 = *root_->FindById("O1");
  o1.InsertChild(2, Doc(std::string(37, 'X'), kDocLocalEstimate, "Задовгий", 9));
  EXPECT_THROW(SaveWithOwnTransaction(*dm_, *root_), EInvalid);
  ExpectNothingChanged();
  EXPECT_TRUE(rec.progress.empty());
}

TEST_P(FailingSave, TriggerRefusesARow) {
  Exec(db(), {"CREATE EXCEPTION E_REFUSED 'refused'",
              "CREATE TRIGGER DOCS_REFUSE FOR DOCUMENTS ACTIVE BEFORE UPDATE POSITION 0 AS "
              "BEGIN IF (NEW.SVOI = 'L21' AND NEW.PROJECTID = 'FAIL') THEN EXCEPTION E_REFUSED; END"});
  Prepare();
  TDocumentSaveParams params;
  params.projectId = "FAIL";
  // In the caller's open transaction: it is taken back to where the save began.
  FbTransaction& tr = dm_->IBTransaction1();
  EXPECT_THROW(SaveToDatabase(*dm_, *root_, tr, params), EFbError);
  EXPECT_TRUE(tr.IsActive());
  tr.Commit();
  ExpectNothingChanged();
}

TEST_P(FailingSave, ReadOnlySessionWritesNothing) {
  Prepare();
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(SaveWithOwnTransaction(*dm_, *root_), EInvalid);
  FbTransaction tr(db());
  EXPECT_THROW(SaveCalculationResults(*dm_, *root_, tr), EInvalid);
  EXPECT_THROW(UpdateSearchIndexEntry(*dm_, tr, {.objectId = kRoot, .documentId = "O1"}), EInvalid);
  tr.Commit();
  ExpectNothingChanged();
}

TEST_P(DocumentTreeRows, DamagedBlobNamesTheDocument) {
  Build();
  SaveAll();
  const std::string good = Blob("L12", "OPTIONS");
  struct Case {
    const char* column;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"COMMONO", std::string("\x0a\xff\x7f", 3)},  // name longer than the blob
      {"COMMONO", std::string("\x0a", 1)},          // cut after the kind
      {"COMMONO", std::string("\x0a\x01\x00"
                              "A\xff\x00",
                              6)},                              // stored id longer than the blob
      {"OPTIONS", std::string("\x01\x00\xff\xff\xff\x7f", 6)},  // block longer than the blob
      {"OPTIONS", good.substr(0, good.size() / 2)},
      {"RASCHET", std::string("\x01\x00\xff\xff\xff\x7f\x00\x00", 8)},
  };
  for (const Case& c : cases) {
    const std::string saved = Blob("L12", c.column);
    SetBlob("L12", c.column, c.bytes);
    const std::string before = DataSnapshot(db());
    TKvDocument one;
    try {
      LoadFromDatabase(*dm_, one, "L12", {});
      ADD_FAILURE() << c.column << " read without error";
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find("L12"), std::string::npos) << e.what();
    }
    // The project reader names the row to its job, never in the shell's
    // windows, and keeps the rows read before it.
    TCountingShell shell;
    TRecordingJob job;
    TLoadedProject root{std::make_unique<TProject>()};
    {
      const TShellServicesScope scope(shell);
      EXPECT_FALSE(LoadDocumentTreeFromDatabase(*dm_, *root, kRoot, {.job = &job}));
    }
    EXPECT_EQ(shell.calls.load(), 0) << c.column;
    ASSERT_EQ(job.messages.size(), 1u) << c.column;
    EXPECT_NE(job.messages[0].find("L12"), std::string::npos);
    EXPECT_EQ(root->FindById("L12"), nullptr);
    EXPECT_NE(root->FindById("L11"), nullptr);  // order 1, read before
    EXPECT_EQ(DataSnapshot(db()), before);
    SetBlob("L12", c.column, saved);
  }
}

TEST_P(DocumentTreeRows, TimingLogAndProgress) {
  Build();
  SaveAll();
  TStringList log;
  TRecordingJob reading;
  TTreeLoadParams params;
  params.timingLog = &log;
  params.job = &reading;
  Load(params);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().rfind("  SQL prepare  ", 0), 0u);
  EXPECT_EQ(log.back().rfind("  Tree in mem   ", 0), 0u);
  EXPECT_EQ(log[log.size() - 2].rfind("  All 7 documents    ", 0), 0u);
  // "nn:ss:zzz"
  const std::string& last = log.back();
  ASSERT_GE(last.size(), 9u);
  EXPECT_EQ(last[last.size() - 4], ':');
  EXPECT_EQ(last[last.size() - 7], ':');
  // The rows and two, one step per row; nothing in the shell's window.
  ASSERT_GE(reading.steps.size(), 2u);
  EXPECT_EQ(reading.steps[0], "text:Чтение из базы данных");
  EXPECT_EQ(reading.steps[1], "parts:9");
  EXPECT_EQ(reading.Advances(), 7);
  EXPECT_TRUE(rec.progress.empty());
}

TEST_P(DocumentTreeRows, TwoLoadsOnTwoThreadsReportToTheirOwnJobs) {
  Build();
  SaveAll();
  constexpr const char* kOther = "B0000000-0000-0000-0000-000000000002";
  NewProject(Doc(kOther, kDocProject, "Склад", 1));
  root_->AddChild(Doc("B1", kDocObjectEstimate, "Об'єктний кошторис", 1));
  SaveAll();

  TShellServices* before = &ShellServices();
  TCountingShell shell;
  TRecordingJob jobA, jobB;
  TProject a, b;
  a.Root().SetId(kRoot);
  b.Root().SetId(kOther);
  {
    TShellServicesScope scope(shell);
    bool readA = false, readB = false;
    std::thread ta([&] { readA = LoadDocumentTreeFromDatabase(*dm_, a.Root(), kRoot, {.job = &jobA}); });
    std::thread tb([&] { readB = LoadDocumentTreeFromDatabase(*dm_, b.Root(), kOther, {.job = &jobB}); });
    ta.join();
    tb.join();
    EXPECT_TRUE(readA);
    EXPECT_TRUE(readB);
  }
  EXPECT_EQ(&ShellServices(), before);
  EXPECT_EQ(shell.calls.load(), 0);
  // Each job sees its own project's rows, seven and two, with two parts
  // more than rows.
  EXPECT_EQ(jobA.steps,
            (std::vector<std::string>{"text:Чтение из базы данных", "parts:9", "advance", "advance",
                                      "advance", "advance", "advance", "advance", "advance"}));
  EXPECT_EQ(jobB.steps,
            (std::vector<std::string>{"text:Чтение из базы данных", "parts:4", "advance", "advance"}));
  EXPECT_EQ(a.Root().Count(), 2);
  EXPECT_EQ(b.Root().Count(), 1);
}

TEST_P(DocumentTreeRows, CommentsOfTheDocumentsAreRead) {
  Build();
  SaveAll();
  Exec(db(),
       {"INSERT INTO COMMENTUSR (IDPROJECT, IDDOCUMENT, IDUSER, IDCOMMENT, NAMEUS, DATAUS, CATEGORYCOMMENT, "
        "IDPOSITION, IDGPOSITION) VALUES ('" +
            std::string(kRoot) + "', 'L12', 'Іван', 'C1', 'Перевірити обсяги', '2024-03-01', 0, -1, '*')",
        "INSERT INTO COMMENTUSR (IDPROJECT, IDDOCUMENT, IDUSER, IDCOMMENT, NAMEUS, DATAUS, CATEGORYCOMMENT, "
        "IDPOSITION, IDGPOSITION) VALUES ('OTHER', 'L12', 'Петро', 'C2', 'Друга', '2024-03-02', 0, 5, 'K')"});
  TLoadedProject loaded = Load();
  const UTListOfComments& comments = loaded->FindById("L12")->Options().Comments;
  ASSERT_EQ(comments.Count(), 2);
  EXPECT_EQ(loaded->FindById("L11")->Options().Comments.Count(), 0);
  TKvDocument one;
  ASSERT_TRUE(LoadFromDatabase(*dm_, one, "L12", {}));
  ASSERT_EQ(one.Options().Comments.Count(), 2);
  EXPECT_EQ(one.Options().Comments.Items[0].NameUs == "Перевірити обсяги" ||
                one.Options().Comments.Items[1].NameUs == "Перевірити обсяги",
            true);
}

// The statements of loads and saves are prepared once per connection: a
// second round of the same work prepares none and reads the same tree.
TEST_P(DocumentTreeRows, RepeatedLoadsAndSavesPrepareNoStatementAgain) {
  Build();
  SaveAll();
  Exec(db(), {"INSERT INTO COMMENTUSR (IDPROJECT, IDDOCUMENT, IDUSER, IDCOMMENT, NAMEUS, DATAUS, "
              "CATEGORYCOMMENT, IDPOSITION, IDGPOSITION) VALUES ('" +
              std::string(kRoot) + "', 'L13', 'Іван', 'C1', 'Уточнити', '2024-03-01', 0, -1, '*')"});
  const std::string stored = Blob("L21", "LIST");
  std::string first;
  std::uint64_t prepared = 0;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) prepared = db().PreparedStatements();
    root_->FindById("L11")->ChangeOptions([&](TOptions& o) { o.Number = "№ 7"; });
    SaveAll();
    TLoadedProject loaded = Load({.withList = true});
    EXPECT_EQ(loaded->FindById("L13")->Options().Comments.Count(), 1) << round;
    EXPECT_EQ(loaded->FindById("L12")->Options().Comments.Count(), 0) << round;
    TKvDocument one;
    ASSERT_TRUE(LoadFromDatabase(*dm_, one, "O1", {.withDescendants = true}));
    TMemoryStream list;
    ASSERT_TRUE(DocumentListSource().FetchDocumentList("L21", list));
    EXPECT_EQ(list.ToString(), stored);
    const std::string dump = Dump(*loaded, true) + Dump(one, false);
    if (round == 0) {
      first = dump;
    } else {
      EXPECT_EQ(dump, first);
    }
  }
  EXPECT_EQ(db().PreparedStatements(), prepared);
}

TEST_P(DocumentTreeRows, FetchDocumentListReadsTheBlob) {
  Build();
  SaveAll();
  TMemoryStream into;
  into.WriteValue<std::int32_t>(5);
  EXPECT_TRUE(DocumentListSource().FetchDocumentList("L21", into));
  EXPECT_EQ(into.ToString(), Blob("L21", "LIST"));
  EXPECT_EQ(into.Position(), 0);
  EXPECT_FALSE(DocumentListSource().FetchDocumentList("NONE", into));
  EXPECT_EQ(into.Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DocumentTreeRows, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, FailingSave, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
