// The project's price set applied and the project stored in one transaction,
// on a real projects database (embedded engine and private server).

#include "prices/resources/project_price_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/tests/db_test_support.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/params/cur_param.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_nabor.h"
#include "model/section/collection_rasc.h"
#include "model/services/document_list_source.h"
#include "platform/fb/fb_transaction.h"
#include "prices/resources/price_set_apply.h"

namespace orven {
namespace {

using db_test::DbMode;

constexpr const char* kRoot = "B0000000-0000-0000-0000-000000000012";

std::unique_ptr<TKvDocument> Document(const std::string& id, std::uint8_t kind) {
  auto d = std::make_unique<TKvDocument>();
  d->SetId(id);
  d->Kind = kind;
  d->Name = "Документ " + id;
  d->SetOrder(1);
  d->MarkChanged(false);
  return d;
}

// An estimate with one rate item: two materials keyed for the price set.
std::unique_ptr<TKvDocument> Estimate(const std::string& id) {
  auto doc = Document(id, kDocLocalEstimate);
  doc->Collection = std::make_unique<TCollectionRasc>();
  doc->Collection->ReadWhole = true;
  auto section = std::make_unique<TCollectionRasc>();
  section->mName = "Розділ 1";
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = "Е1-1";
  item->Name = "Робота";
  item->VolumeUser = 10;
  item->BookType = 1;  // a rate item of no book is not read back
  for (const char* code : {"С111-1", "С111-2"}) {
    auto r = std::make_unique<TKvResursFull>();
    r->TipR = 1;
    r->SetCode(code);
    r->Name = std::string("Ресурс ") + code;
    r->Size = "т";
    r->Norma = 2;
    r->EntryId = id + "-" + code;
    r->SourceKind = 1;
    r->PriceR = {100, 90, 0, 6, 4};
    item->AddResource(std::move(r), false);
  }
  section->AddItem(std::move(item));
  doc->Collection->AddItem(std::move(section));
  doc->MarkListChanged();
  return doc;
}

const TKvRascenka* FirstItem(const TCollectionRasc& section) {
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) return item->get();
    if (const TKvRascenka* inner = FirstItem(*std::get<std::unique_ptr<TCollectionRasc>>(e))) return inner;
  }
  return nullptr;
}

TKvResursFull Excluding(const std::string& key, const char* code) {
  TKvResursFull e;
  e.EntryId = key;
  e.WorkFlags = pricesetflag::Exclude;
  e.TipR = 1;
  e.SetCode(code);
  e.Size = "т";
  return e;
}

class ProjectPriceSet : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    source_ = std::make_unique<TPrgDocumentListSource>(*dm_);
    sourceScope_.emplace(*source_);
    auto root = Document(kRoot, kDocProject);
    root->AddChild(Estimate("L1"));
    root->AddChild(Estimate("L2"));
    project_ = std::make_unique<TProject>(std::move(root));
    SaveWithOwnTransaction(*dm_, project_->Root());
    // What the program holds once the project is opened: the tree without
    // its collections.
    project_ = Reload();
  }
  void TearDown() override {
    project_.reset();
    sourceScope_.reset();
    source_.reset();
    ConnectedPrgTest::TearDown();
  }

  std::unique_ptr<TProject> Reload() {
    auto p = std::make_unique<TProject>();
    EXPECT_TRUE(LoadDocumentTreeFromDatabase(*dm_, p->Root(), kRoot, {}));
    return p;
  }

  // Each estimate's resource states as the database holds them.
  std::string StoredStates() {
    std::unique_ptr<TProject> p = Reload();
    std::string out;
    for (const char* id : {"L1", "L2"}) {
      TKvDocument& doc = *p->Root().FindById(id);
      EXPECT_TRUE(LoadCollection(doc, false));
      out += std::string(id) + ":";
      const TKvRascenka* item = FirstItem(*doc.Collection);
      if (item == nullptr) return out + "no item";
      for (const auto& r : item->Resources()) out += std::to_string(r->ChangeType);
      out += ";";
    }
    return out;
  }

  TProjectPriceSetRun Storing() {
    TProjectPriceSetRun run;
    run.Store = [this](TKvDocument& project) {
      ++stores_;
      SaveWithOwnTransaction(*dm_, project);
    };
    return run;
  }

  std::unique_ptr<TPrgDocumentListSource> source_;
  std::optional<TDocumentListSourceScope> sourceScope_;
  std::unique_ptr<TProject> project_;
  int stores_ = 0;
};

TEST_P(ProjectPriceSet, TheSetIsAppliedAndTheChangedEstimatesStored) {
  TCurParam params;
  // Out of entry-id order, as the merges leave a set.
  params.Prices.Resources = {Excluding("L2-С111-2", "С111-2"), Excluding("L1-С111-1", "С111-1")};
  EXPECT_TRUE(ApplyProjectPriceSet(project_->Root(), params, Storing()));
  EXPECT_EQ(stores_, 1);
  EXPECT_EQ(StoredStates(), "L1:10;L2:01;");
  // The parameters' own set keeps its order.
  EXPECT_EQ(std::string(params.Prices.Resources[0].EntryId), "L2-С111-2");

  // The next set undoes what the previous one did and it no longer names.
  TCurParam next;
  next.Prices.Resources = {Excluding("L1-С111-2", "С111-2")};
  TProjectPriceSetRun run = Storing();
  run.Previous = &params.Prices;
  project_ = Reload();
  EXPECT_TRUE(ApplyProjectPriceSet(project_->Root(), next, run));
  EXPECT_EQ(StoredStates(), "L1:01;L2:00;");
}

TEST_P(ProjectPriceSet, OnlyTheNamedEstimatesAndNothingStoredWithoutAChange) {
  TCurParam params;
  params.Prices.Resources = {Excluding("L1-С111-1", "С111-1"), Excluding("L2-С111-1", "С111-1")};
  const std::vector<std::string> named{"L2"};
  TProjectPriceSetRun run = Storing();
  run.DocumentIds = &named;
  EXPECT_TRUE(ApplyProjectPriceSet(project_->Root(), params, run));
  EXPECT_EQ(StoredStates(), "L1:00;L2:10;");

  TCurParam none;
  none.Prices.Resources = {Excluding("L9-С111-1", "С111-1")};
  project_ = Reload();
  EXPECT_FALSE(ApplyProjectPriceSet(project_->Root(), none, Storing()));
  EXPECT_EQ(stores_, 1);
}

// A store that fails half-way leaves the stored project as it was.
TEST_P(ProjectPriceSet, AFailedStoreLeavesTheDatabaseAsItWas) {
  TCurParam params;
  params.Prices.Resources = {Excluding("L1-С111-1", "С111-1"), Excluding("L2-С111-1", "С111-1")};
  TProjectPriceSetRun run;
  run.Store = [this](TKvDocument& project) {
    FbTransaction tr(dm_->dbProjects());
    std::vector<TWrittenDocument> written;
    TDocumentSaveParams params;
    params.projectId = kRoot;
    WriteDatabaseRows(*dm_, project, tr, params, written);
    ASSERT_FALSE(written.empty());
    throw EInvalid("збій");
  };
  EXPECT_THROW(ApplyProjectPriceSet(project_->Root(), params, run), EInvalid);
  EXPECT_EQ(StoredStates(), "L1:00;L2:00;");
}

INSTANTIATE_TEST_SUITE_P(Modes, ProjectPriceSet, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
