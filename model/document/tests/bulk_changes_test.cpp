// Bulk changes over a document subtree: the walk's skips, one step that
// fails whole, and undo.

#include "model/document/bulk_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "model/document/document_state.h"
#include "model/document/project.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

std::unique_ptr<TKvDocument> Local(const std::string& name) {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kDocLocalEstimate;
  doc->Name = name;
  doc->Id = "ID-" + name;
  return doc;
}

TKvRascenka* GiveItem(TKvDocument& doc, const std::string& code) {
  doc.Collection = std::make_unique<TCollectionRasc>();
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = code;
  item->BookType = 1;  // a line without a norm source is not stored
  item->VolumeUser = 4;
  item->VipUser = 1;
  item->VolumeT = "2*2";
  item->Primechanie = "note";
  TKvRascenka* p = item.get();
  doc.Collection->AddItem(std::move(item));
  doc.Collection->InheritCoefficients(&doc);
  return p;
}

std::string CollectionBytes(const TKvDocument& doc) {
  TMemoryStream m;
  doc.Collection->SaveToStream(m, false);
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

// Where two states first differ, so that a failure prints a place, not the
// bytes.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "same";
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "differ at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
         std::to_string(b.size());
}

struct TTree {
  TProject project;
  TKvDocument* a;
  TKvDocument* b;
  TTree() {
    TKvDocument& root = project.Root();
    root.Kind = kDocProject;
    a = root.AddChild(Local("a"));
    b = a->AddChild(Local("b"));
    GiveItem(*a, "Е1-1-1");
    GiveItem(*b, "Е2-2-2");
    root.SetDirtyFlags(false, kAllDirtyFlags);
  }
  std::string State() const {
    std::string s;
    for (const TKvDocument* d : {a, b})
      s += CollectionBytes(*d) + "|" + std::to_string(d->ChangeState()) + std::to_string(d->ListDirty()) +
           std::to_string(d->OptionsDirty()) + "|";
    return s;
  }
};

// The second document's norm cannot be read: the first one, already
// reloaded, goes back with it.
TEST(BulkChanges, AFailedStepLeavesEveryDocumentAsItWas) {
  TTree t;
  TResourceReplacementServices base;
  base.FreshItem = [](std::string_view code, const _TRegionType&, const TCurParam*) {
    if (code == "Е2-2-2") throw EInvalid("база недоступна");
    auto item = std::make_unique<TKvRascenka>();
    item->Obosnov = std::string(code);
    item->Name = "з бази";
    return item;
  };
  TResourceReplacementServicesScope scope(base);
  const std::string before = t.State();
  const std::vector<TRegionEntry> regions(1);
  EXPECT_THROW(ReloadNorms(t.project.Root(), regions, nullptr), EInvalid);
  EXPECT_EQ(FirstDifference(t.State(), before), "same");
}

TEST(BulkChanges, UndoGivesTheItemsBackExactly) {
  TTree t;
  const std::string before = t.State();
  TBulkUndo undo;
  ConvertToRemainingVolumes(t.project.Root(), false, &undo);
  EXPECT_NE(FirstDifference(t.State(), before), "same");
  EXPECT_TRUE(t.a->ListDirty());
  ASSERT_FALSE(undo.Empty());
  undo.Undo();
  EXPECT_EQ(FirstDifference(t.State(), before), "same");
  EXPECT_TRUE(undo.Empty());
}

TEST(BulkChanges, ClearNotesSkipsOnlyDeletedDocuments) {
  TTree t;
  SetIncludedInCalculation(*t.a, false);
  ClearNotes(t.project.Root(), TPositionKinds().set(kRascNorm));
  EXPECT_EQ(std::get<std::unique_ptr<TKvRascenka>>(t.b->Collection->Entries()[0])->Primechanie, "");
  EXPECT_TRUE(t.a->ListDirty());

  TTree d;
  d.a->SetChangeState(kDocDeleted);
  ClearNotes(d.project.Root(), TPositionKinds().set(kRascNorm));
  EXPECT_EQ(std::get<std::unique_ptr<TKvRascenka>>(d.b->Collection->Entries()[0])->Primechanie, "note");
}

TEST(BulkChanges, PerformedVolumesOfADocumentNotCalculatedGoToItsShares) {
  TTree t;
  t.a->ChangeOptions([](TOptions& o) { o.Calculated = false; });
  t.project.Root().SetDirtyFlags(false, kAllDirtyFlags);
  EXPECT_FALSE(SetPerformedVolumes(t.project.Root(), {.fromRemainder = false, .share = 0.25}));
  EXPECT_DOUBLE_EQ(t.a->Options().VolumeShares[7][0], 25);
  EXPECT_DOUBLE_EQ(t.a->Options().VolumeShares[8][0], 0);
  EXPECT_TRUE(t.a->OptionsDirty());
  EXPECT_TRUE(t.a->ListDirty());
  // Its children are not visited.
  EXPECT_DOUBLE_EQ(std::get<std::unique_ptr<TKvRascenka>>(t.b->Collection->Entries()[0])->VipUser, 1);
  EXPECT_TRUE(SetPerformedVolumes(*t.b, {.fromRemainder = true}));
  EXPECT_DOUBLE_EQ(std::get<std::unique_ptr<TKvRascenka>>(t.b->Collection->Entries()[0])->VipUser, 4);
}

TEST(BulkChanges, NewSeriesOnlyInCalculatedEstimates) {
  TTree t;
  t.b->ChangeOptions([](TOptions& o) { o.Calculated = false; });
  t.project.Root().SetDirtyFlags(false, kAllDirtyFlags);
  ConvertToNewSeries(t.project.Root(), nullptr);
  EXPECT_EQ(std::get<std::unique_ptr<TKvRascenka>>(t.a->Collection->Entries()[0])->Obosnov, "КБ1-1-1");
  EXPECT_TRUE(t.a->ListDirty());
  EXPECT_EQ(std::get<std::unique_ptr<TKvRascenka>>(t.b->Collection->Entries()[0])->Obosnov, "Е2-2-2");
  EXPECT_FALSE(t.b->ListDirty());
}

TEST(BulkChanges, ComplexesInOrderOnce) {
  TProject project;
  TKvDocument& root = project.Root();
  for (std::int32_t n : {3, 1, 3, 0})
    root.AddChild(Local("c" + std::to_string(n)))->ChangeOptions([n](TOptions& o) { o.Complecs = n; });
  TKvDocument* excluded = root.AddChild(Local("x"));
  excluded->ChangeOptions([](TOptions& o) { o.Complecs = 7; });
  SetIncludedInCalculation(*excluded, false);
  EXPECT_EQ(CollectComplexes(root), (std::vector<std::string>{"1-й ", "3-й "}));
  EXPECT_TRUE(BelongsToComplex(root, 0));
  EXPECT_TRUE(BelongsToComplex(root, 3));
  EXPECT_FALSE(BelongsToComplex(root, 7));
  EXPECT_FALSE(BelongsToComplex(*excluded, 0));
}

}  // namespace
}  // namespace orven
