// The resource replacement list applied through a document tree: which
// documents take it and how a changed one is marked.

#include "model/document/document_replacements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/document/document_state.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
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

// A local estimate in memory with one material line of code С1.
TKvRascenka* GiveLine(TKvDocument& doc) {
  doc.Collection = std::make_unique<TCollectionRasc>();
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = "С1";
  item->TipRasc = kRascMaterial;
  TKvRascenka* p = item.get();
  doc.Collection->AddItem(std::move(item));
  return p;
}

TEST(DocumentReplacements, SkippedDocumentsKeepTheirSubtreesAsTheyWere) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  TKvDocument* taken = root.AddChild(Local("taken"));
  TKvDocument* excluded = root.AddChild(Local("excluded"));
  TKvDocument* notCalculated = root.AddChild(Local("notCalculated"));
  TKvDocument* deleted = root.AddChild(Local("deleted"));
  TKvDocument* below = excluded->AddChild(Local("below"));
  TKvRascenka* takenLine = GiveLine(*taken);
  TKvRascenka* excludedLine = GiveLine(*excluded);
  TKvRascenka* notCalculatedLine = GiveLine(*notCalculated);
  TKvRascenka* deletedLine = GiveLine(*deleted);
  TKvRascenka* belowLine = GiveLine(*below);
  SetIncludedInCalculation(*excluded, false);
  notCalculated->ChangeOptions([](TOptions& o) { o.Calculated = false; });
  deleted->SetChangeState(kDocDeleted);
  root.SetDirtyFlags(false, kAllDirtyFlags);

  _Titemzamenares r;
  r.OldCode = "С1";
  r.Operation = kZamenaDelete;
  TZamenaList list{r};
  // The root changed nothing of its own.
  EXPECT_FALSE(ApplyResourceReplacements(root, list, nullptr));
  EXPECT_TRUE(takenLine->IsDeleted());
  EXPECT_TRUE(taken->ListDirty());
  EXPECT_EQ(taken->ChangeState(), kDocChanged);
  for (TKvRascenka* kept : {excludedLine, notCalculatedLine, deletedLine, belowLine})
    EXPECT_FALSE(kept->IsDeleted());
  EXPECT_FALSE(excluded->ListDirty());
  EXPECT_FALSE(below->ListDirty());

  takenLine->SetDeleted(false);
  EXPECT_TRUE(ApplyResourceReplacements(*taken, list, nullptr));
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

TEST(DocumentReplacements, TheProjectOptionsKeepTheList) {
  TProjectOptions options;
  EXPECT_TRUE(ProjectReplacementList(options).empty());
  _Titemzamenares r;
  r.OldCode = "С1";
  r.OldName = "бетон";
  r.Operation = kZamenaReplace;
  r.NewCode = "С2";
  r.Coefficient = 2;
  SetProjectReplacementList(options, {r, _Titemzamenares()});
  const TZamenaList back = ProjectReplacementList(options);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0] == r);
  EXPECT_TRUE(back[1] == _Titemzamenares());
}

}  // namespace
}  // namespace orven
