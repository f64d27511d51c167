// What a document tree hands its row store: which rows go into the bin or
// come back and in what order, the OPTIONS blob of one document with the
// marks it clears, the chapters; and the display level reaching the loaded
// collections.

#include "model/document/document_row_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_expand.h"

namespace orven {
namespace {

class TRecordingStore : public TDocumentRowStore {
 public:
  void MarkRowsDeleted(const std::vector<std::string>& ids, bool deleted) override {
    calls.push_back(std::string(deleted ? "delete" : "restore") + ":" + Join(ids));
  }
  bool SaveOptions(std::string_view id, std::string_view blob) override {
    if (fail) throw EInvalid("Сбой");
    calls.push_back("options:" + std::string(id));
    blobs.emplace_back(blob);
    return rowExists;
  }
  void StoreChapters(std::string_view projectId, const std::vector<TDocumentChapter>& chapters) override {
    std::vector<std::string> parts;
    for (const auto& c : chapters) parts.push_back(c.id + "=" + std::to_string(c.chapter));
    calls.push_back("chapters:" + std::string(projectId) + ":" + Join(parts));
  }
  static std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
  }
  std::vector<std::string> calls;
  std::vector<std::string> blobs;
  bool rowExists = true;
  bool fail = false;
};

class TStepJob : public TJobContext {
 public:
  void ShowText(const std::string& text) override { steps.push_back("text:" + text); }
  void SetParts(int parts) override { steps.push_back("parts:" + std::to_string(parts)); }
  void Advance() override { steps.push_back("advance"); }
  std::vector<std::string> steps;
};

std::unique_ptr<TKvDocument> Doc(const std::string& id, std::uint8_t kind, std::int32_t chapter = 2) {
  auto d = std::make_unique<TKvDocument>();
  d->SetId(id);
  d->Kind = kind;
  SetUpOptions(*d, [&](TOptions& o) { o.GLAVA = chapter; });
  return d;
}

// Project P > summary S (kind 5) > chapter C (kind 6, chapter 3) > object
// estimate O (kind 8, chapter 3) > local estimates L1, L2.
struct Tree {
  Tree() {
    project.Root().SetId("P");
    project.Root().Kind = kDocProject;
    TKvDocument* s = project.Root().AddChild(Doc("S", kDocSummaryEstimate, 0));
    TKvDocument* c = s->AddChild(Doc("C", kDocSummaryChapter, 3));
    o = c->AddChild(Doc("O", kDocObjectEstimate, 3));
    // A child takes its parent's chapter when it is attached.
    SetUpOptions(*o->AddChild(Doc("L1", kDocLocalEstimate)), [](TOptions& opt) { opt.GLAVA = 4; });
    SetUpOptions(*o->AddChild(Doc("L2", kDocLocalEstimate)), [](TOptions& opt) { opt.GLAVA = 5; });
    project.Root().SetDirtyFlags(false, kAllDirtyFlags);
  }
  TProject project;
  TKvDocument* o = nullptr;
};

TEST(DocumentRowStore, RowsOfASubtreeGoChildrenFirstInOneCall) {
  Tree t;
  TRecordingStore store;
  MarkRowsDeleted(*t.o, {.deleted = true, .wholeSubtree = true}, store);
  MarkRowsDeleted(*t.o, {.deleted = false}, store);
  MarkRowsDeleted(t.project.Root(), {.deleted = false, .wholeSubtree = true}, store);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"delete:L1,L2,O", "restore:O", "restore:L1,L2,O,C,S,P"}));
  EXPECT_EQ(t.o->ChangeState(), kDocUnchanged);
}

TEST(DocumentRowStore, ChaptersOfSummaryChaptersAndBelow) {
  Tree t;
  TRecordingStore store;
  StoreChapters(t.project.Root(), "P", store);
  StoreChapters(*t.project.Root().GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0), "P", store);
  TKvDocument lone;
  lone.Kind = kDocSummaryEstimate;
  StoreChapters(lone, "P", store);  // nothing to write: no call at all
  EXPECT_EQ(store.calls, (std::vector<std::string>{"chapters:P:C=3,O=3,L1=4,L2=5", "chapters:P:L1=4"}));
}

// The options' blob goes only for a marked document; the state follows the
// other marks; a missing row or a failed write keeps the mark for the tree
// save.
TEST(DocumentRowStore, OptionsWrittenOnlyWhenMarked) {
  struct TCase {
    const char* name;
    TDirtyFlagSet marks;
    std::uint8_t state;
    bool rowExists;
    bool fail;
    bool written;
    bool optionsMarkAfter;
    std::uint8_t stateAfter;
  };
  const TCase cases[] = {
      {"NotMarked", {}, kDocChanged, true, false, false, false, kDocChanged},
      {"OnlyOptions", {.options = true}, kDocChanged, true, false, true, false, kDocUnchanged},
      {"ListToo", {.options = true, .list = true}, kDocChanged, true, false, true, false, kDocChanged},
      {"Deleted", {.options = true}, kDocDeleted, true, false, true, false, kDocDeleted},
      {"NoRow", {.options = true}, kDocChanged, false, false, false, true, kDocChanged},
      {"StoreFails", {.options = true}, kDocChanged, true, true, false, true, kDocChanged},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    TKvDocument& doc = *t.o;
    doc.SetOwnDirtyFlags(c.marks, true);
    doc.SetStoredState(c.state);
    TRecordingStore store;
    store.rowExists = c.rowExists;
    store.fail = c.fail;
    TStepJob job;
    if (c.fail) {
      EXPECT_THROW(SaveOptionsWithProgress(doc, store, &job), EInvalid);
    } else {
      EXPECT_EQ(SaveOptionsWithProgress(doc, store, &job), c.written);
    }
    EXPECT_EQ(job.steps, (std::vector<std::string>{"text:Сохранение", "parts:1", "advance"}));
    EXPECT_EQ(doc.OptionsDirty(), c.optionsMarkAfter);
    EXPECT_EQ(doc.ChangeState(), c.stateAfter);
    EXPECT_EQ(doc.ListDirty(), c.marks.list);
    if (c.marks.options && !c.fail) {
      ASSERT_EQ(store.blobs.size(), 1u);
      EXPECT_EQ(store.blobs[0], DocumentOptionsBlob(doc));
    } else {
      EXPECT_TRUE(store.blobs.empty());
    }
  }
}

// The blob is the options run, the coefficient run and, on a root, the
// project options, as the tree save writes it.
TEST(DocumentRowStore, OptionsBlobCarriesTheProjectOptionsOfARoot) {
  Tree t;
  TMemoryStream expected;
  t.o->Options().SaveToStream(expected);
  t.o->Coefficients.SaveToStream(expected);
  EXPECT_EQ(DocumentOptionsBlob(*t.o), expected.ToString());
  TKvDocument& root = t.project.Root();
  TMemoryStream rootExpected;
  root.Options().SaveToStream(rootExpected);
  root.Coefficients.SaveToStream(rootExpected);
  t.project.Options().SaveToStream(rootExpected);
  EXPECT_EQ(DocumentOptionsBlob(root), rootExpected.ToString());
}

TEST(DocumentExpandLevel, ReachesTheLoadedCollections) {
  Tree t;
  TKvDocument& local = *t.o->GetChild(0);
  local.Collection = std::make_unique<TCollectionRasc>();
  auto item = std::make_unique<TKvRascenka>();
  item->VolumePerformed = 1;
  TKvRascenka& worked = *item;
  local.Collection->AddItem(std::move(item));
  t.project.Root().SetExpandLevel(3);
  EXPECT_EQ(t.o->Options().ExpandLevel, 3);
  EXPECT_EQ(local.Options().ExpandLevel, 3);
  EXPECT_EQ(DisplayLevel(local.Collection->ShowAttrib), 3);
  EXPECT_EQ(DisplayLevel(worked.ShowAttrib), 3);
}

}  // namespace
}  // namespace orven
