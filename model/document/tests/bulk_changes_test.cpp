// Bulk changes over a document subtree: the walk's skips, one step that
// fails whole, and undo.

#include "model/document/bulk_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "model/document/document_row_store.h"
#include "model/document/document_state.h"
#include "model/document/project.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "model/services/job_context.h"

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

TKvRascenka& FirstItem(const TKvDocument& doc) {
  return *std::get<std::unique_ptr<TKvRascenka>>(doc.Collection->Entries()[0]);
}

TEST(BulkChanges, CoefficientRecordsReachOnlyCalculatedDocuments) {
  TTree t;
  TKvDocument* c = t.project.Root().AddChild(Local("c"));
  GiveItem(*c, "Е3-3-3");
  c->ChangeOptions([](TOptions& o) { o.Calculated = false; });
  t.project.Root().SetDirtyFlags(false, kAllDirtyFlags);
  EXPECT_TRUE(ApplyCoefficientRecords(*t.a, {{.Number = 5, .NewValue = 1.25, .Text = ""}}));
  EXPECT_DOUBLE_EQ(t.a->Coefficients.Koef(5), 1.25);
  EXPECT_TRUE(t.a->OptionsDirty());
  EXPECT_TRUE(t.a->ListDirty());
  EXPECT_DOUBLE_EQ(FirstItem(*t.a).Coefficients.Koef(5), 1.25);
  EXPECT_DOUBLE_EQ(FirstItem(*t.b).Coefficients.Koef(5), 1.25);

  // A document whose costs are set by hand is skipped with its items; its
  // own set only inherits what the root hands down.
  EXPECT_TRUE(ApplyCoefficientRecords(t.project.Root(), {{.Number = 7, .NewValue = 2, .Text = ""}}));
  EXPECT_DOUBLE_EQ(FirstItem(*c).Coefficients.Koef(7), 1.0);
  EXPECT_FALSE(c->ListDirty());
  EXPECT_DOUBLE_EQ(FirstItem(*t.b).Coefficients.Koef(7), 2);
}

TEST(BulkChanges, CoefficientRecordsOfAnotherOldValueChangeNothing) {
  TTree t;
  t.project.Root().SetDirtyFlags(false, kAllDirtyFlags);
  EXPECT_FALSE(ApplyCoefficientRecords(*t.a, {{.Number = 5, .OldValue = 3, .NewValue = 1.25, .Text = ""}}));
  EXPECT_FALSE(t.a->OptionsDirty());
  EXPECT_FALSE(t.a->ListDirty());
}

// The amounts of one hand-set row after an act that did `share` percent.
struct RemainingRowCase {
  const char* name;
  double share;
  const char* factorText;
  double amount0, amount2, amount7;  // expected
  double factor;
  double total;
};
void PrintTo(const RemainingRowCase& c, std::ostream* os) { *os << c.name; }

class RemainingInputRows : public ::testing::TestWithParam<RemainingRowCase> {};

TEST_P(RemainingInputRows, KeepWhatTheActLeft) {
  const RemainingRowCase& c = GetParam();
  TTree t;
  t.a->ChangeOptions([&](TOptions& o) {
    o.Calculated = false;
    o.VolumeShares[1][0] = c.share;
    o.InputP[1][0] = 1000.55;
    o.InputP[1][2] = 10.126;  // labour
    o.InputP[1][7] = 200;
    o.InputK[1].Text = c.factorText;
  });
  ConvertToRemainingVolumes(*t.a, TRemainingVolumes{.moneyDigits = 2, .labourDigits = 3});
  const TOptions& o = t.a->Options();
  EXPECT_DOUBLE_EQ(o.VolumeShares[1][0], 0);
  EXPECT_DOUBLE_EQ(o.InputP[1][0], c.amount0);
  EXPECT_DOUBLE_EQ(o.InputP[1][2], c.amount2);
  EXPECT_DOUBLE_EQ(o.InputP[1][7], c.amount7);
  EXPECT_DOUBLE_EQ(o.InputK[1].Value, c.factor);
  EXPECT_DOUBLE_EQ(o.VolumeShares[1][2], c.total);
  EXPECT_TRUE(t.a->OptionsDirty());
}

INSTANTIATE_TEST_SUITE_P(Shares, RemainingInputRows,
                         ::testing::Values(RemainingRowCase{"nothing_done", 0, "", 1000.55, 10.126, 200, 1.0,
                                                            1200.55},
                                           RemainingRowCase{"a_quarter_done", 25, "", 1000.55 - 250.14,
                                                            10.126 - 2.532, 150, 1.0, 750.41 + 150},
                                           RemainingRowCase{"all_done", 100, "", 0, 0, 0, 1.0, 0},
                                           RemainingRowCase{"more_than_all", 120.5, "", 0, 0, 0, 1.0, 0},
                                           RemainingRowCase{"factor_from_its_text", 0, "1.5*1.1", 1000.55,
                                                            10.126, 200, 1.65, 1650.91 + 330},
                                           RemainingRowCase{"factor_text_that_does_not_evaluate", 0, "1.5*",
                                                            1000.55, 10.126, 200, 1.0, 1200.55}),
                         [](const auto& info) { return std::string(info.param.name); });

class RecordingRows : public TDocumentRowStore {
 public:
  std::vector<std::vector<std::string>> calls;
  bool fail = false;
  void MarkRowsDeleted(const std::vector<std::string>& ids, bool deleted) override {
    if (fail) throw EInvalid("база недоступна");
    EXPECT_TRUE(deleted);
    calls.push_back(ids);
  }
  bool SaveOptions(std::string_view, std::string_view) override { return false; }
  void StoreChapters(std::string_view, const std::vector<TDocumentChapter>&) override {}
};

// A tree: root - a (items a1 volume 4 and, in a section, a2 volume 10) - b
// (one item, volume 4), and an object estimate o without children.
struct TSplitTree : TTree {
  TKvDocument* o;
  TCollectionRasc* section;
  TSplitTree() {
    auto nested = std::make_unique<TCollectionRasc>();
    auto item = std::make_unique<TKvRascenka>();
    item->Obosnov = "Е9-9-9";
    item->BookType = 1;
    item->VolumeUser = 10;
    item->VipUser = 2;
    nested->AddItem(std::move(item));
    section = nested.get();
    a->Collection->AddItem(std::move(nested));
    a->Collection->InheritCoefficients(a);
    o = project.Root().AddChild(Local("o"));
    o->Kind = kDocObjectEstimate;
    project.Root().SetDirtyFlags(false, kAllDirtyFlags);
  }
};

TEST(SplitByClassifierShare, ItemsKeepTheirShareAndEmptiedDocumentsGoToTheBinAtOnce) {
  TSplitTree t;
  RecordingRows rows;
  TClassifierSplit how;
  how.rows = &rows;
  // The item "Е9-9-9" and everything of b lie outside the selection.
  how.share = [](const TKvRascenka& item, bool) { return item.Obosnov == "Е1-1-1" ? 0.25 : 0.0; };
  EXPECT_FALSE(SplitByClassifierShare(t.project.Root(), how));
  TKvRascenka& kept = FirstItem(*t.a);
  EXPECT_DOUBLE_EQ(kept.VolumeUser, 1);  // 2*2 evaluated, then a quarter
  EXPECT_DOUBLE_EQ(kept.VipUser, 0.25);
  EXPECT_EQ(kept.VolumeT, "");
  EXPECT_EQ(kept.Ostatok, 0);
  // The section lost its only item and went with it.
  EXPECT_EQ(t.a->Collection->Count(), 1);
  EXPECT_TRUE(t.a->ListDirty());
  EXPECT_EQ(t.b->ChangeState(), kDocDeleted);
  EXPECT_EQ(t.o->ChangeState(), kDocDeleted);
  EXPECT_NE(t.a->ChangeState(), kDocDeleted);
  EXPECT_EQ(rows.calls, (std::vector<std::vector<std::string>>{{"ID-b", "ID-o"}}));
}

TEST(SplitByClassifierShare, WithoutASelectionEveryItemStaysWhole) {
  TSplitTree t;
  EXPECT_FALSE(SplitByClassifierShare(t.project.Root(), {}));
  EXPECT_DOUBLE_EQ(FirstItem(*t.a).VolumeUser, 4);
  EXPECT_EQ(t.a->Collection->Count(), 2);
  EXPECT_NE(t.b->ChangeState(), kDocDeleted);
  // Only the object estimate without children is left empty.
  EXPECT_EQ(t.o->ChangeState(), kDocDeleted);
}

TEST(SplitByClassifierShare, ABinThatFailsLeavesEveryDocumentAsItWas) {
  TSplitTree t;
  const std::string before = t.State();
  RecordingRows rows;
  rows.fail = true;
  TClassifierSplit how{.share = [](const TKvRascenka&, bool) { return 0.0; }, .rows = &rows};
  EXPECT_THROW(SplitByClassifierShare(t.project.Root(), how), EInvalid);
  EXPECT_EQ(FirstDifference(t.State(), before), "same");
  EXPECT_NE(t.o->ChangeState(), kDocDeleted);
}

class TextsJob : public TJobContext {
 public:
  std::vector<std::string> texts;
  int steps = 0;
  void ShowText(const std::string& text) override { texts.push_back(text); }
  void Advance() override { ++steps; }
};

TEST(BulkChanges, RemainingVolumesTellTheJobEachDocument) {
  TTree t;
  TextsJob job;
  ConvertToRemainingVolumes(t.project.Root(), TRemainingVolumes{.job = &job});
  ASSERT_EQ(job.texts.size(), 3u);
  EXPECT_EQ(job.steps, 3);
  for (const std::string& text : job.texts) EXPECT_EQ(text.rfind("Документ  ", 0), 0u) << text;
}

}  // namespace
}  // namespace orven
