// Inclusion, coefficients through a document tree, general contractor's
// supply, applicable coefficients of documents, information records and
// the tree services that number documents and hand settings down.

#include "model/document/document_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/document/document_info.h"
#include "model/document/document_tree_services.h"
#include "model/document/project_options.h"
#include "model/document/user_comments.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

std::unique_ptr<TKvDocument> MakeDoc(std::uint8_t kind, const std::string& name, std::int32_t chapter = 2) {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kind;
  doc->Name = name;
  doc->Id = "ID-" + name;
  SetUpOptions(*doc, [&](TOptions& o) { o.GLAVA = chapter; });
  return doc;
}

// A local estimate whose collection is in memory, read whole, with one item.
TKvRascenka* GiveCollection(TKvDocument& doc) {
  doc.Collection = std::make_unique<TCollectionRasc>();
  auto item = std::make_unique<TKvRascenka>();
  TKvRascenka* p = item.get();
  doc.Collection->AddItem(std::move(item));
  return p;
}

void Saved(TKvDocument& doc) { doc.SetDirtyFlags(false, kAllDirtyFlags); }

// ---- inclusion and coefficients ------------------------------------------------

TEST(DocumentState, InclusionWithAndWithoutMark) {
  TProject project;
  TKvDocument& doc = project.Root();
  Saved(doc);
  SetIncludedInCalculation(doc, false);
  EXPECT_FALSE(IsIncludedInCalculation(doc));
  EXPECT_FALSE(doc.OptionsDirty());
  EXPECT_EQ(doc.ChangeState(), kDocUnchanged);
  SetIncludedAndMark(doc, true);
  EXPECT_TRUE(IsIncludedInCalculation(doc));
  EXPECT_TRUE(doc.OptionsDirty());
  EXPECT_EQ(doc.ChangeState(), kDocChanged);
}

TEST(DocumentState, CoefficientThroughTheTreeSkipsExcludedDocuments) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  TKvDocument* local = root.AddChild(MakeDoc(kDocLocalEstimate, "local"));
  TKvDocument* excluded = root.AddChild(MakeDoc(kDocLocalEstimate, "excluded"));
  SetIncludedInCalculation(*excluded, false);
  TKvRascenka* item = GiveCollection(*local);
  TKvRascenka* untouched = GiveCollection(*excluded);
  untouched->Coefficients.Item(7).Changed = true;
  item->Coefficients.Item(7).Changed = true;
  Saved(root);

  EXPECT_FALSE(SetCoefficientInTree(root, {.number = 7, .valueText = "1.2", .inForce = true, .value = 1.2}));
  EXPECT_TRUE(root.Coefficients.Item(7).Changed);
  EXPECT_FALSE(local->Coefficients.Item(7).Changed);
  EXPECT_DOUBLE_EQ(local->Coefficients.Item(7).InheritedValue, 1.2);
  EXPECT_FALSE(item->Coefficients.Item(7).Changed);
  EXPECT_TRUE(local->ListDirty());
  EXPECT_TRUE(root.OptionsDirty());
  EXPECT_TRUE(untouched->Coefficients.Item(7).Changed);
  EXPECT_FALSE(excluded->OptionsDirty());
  // The first document's own collection decides the answer.
  item->Coefficients.Item(7).Changed = true;
  EXPECT_TRUE(SetCoefficientInTree(*local, {.number = 7, .inForce = false, .value = 1.0}));
}

TEST(DocumentState, GeneralContractorSupplyOfTheTree) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* local = root.AddChild(MakeDoc(kDocLocalEstimate, "local"));
  TKvRascenka* item = GiveCollection(*local);
  EXPECT_FALSE(HasGeneralContractorSupply(root));
  item->SetGeneralContractorSupply(true);
  EXPECT_TRUE(HasGeneralContractorSupply(root));
  SetIncludedInCalculation(*local, false);
  EXPECT_FALSE(HasGeneralContractorSupply(root));
}

TEST(DocumentApplicableCoefficients, KindsRegimeAndProjectMode) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* section = root.AddChild(MakeDoc(kDocObjectSection, "s"));
  TKvDocument* local = root.AddChild(MakeDoc(kDocLocalEstimate, "l"));
  EXPECT_TRUE(GetApplicableCoefficients(*section, {}).test(114));
  EXPECT_FALSE(GetApplicableCoefficients(*local, {}).test(114));
  const TKoeffSet160 regime3 = GetApplicableCoefficients(*local, {.regime = 3});
  for (int n : {7, 31, 33, 34, 35, 63, 64, 65, 68, 72, 91, 92})
    EXPECT_FALSE(regime3.test(static_cast<std::size_t>(n))) << n;
  EXPECT_TRUE(GetApplicableCoefficients(*local, {.regime = 0}).test(32));
  EXPECT_FALSE(GetApplicableCoefficients(*local, {.regime = 0, .dropX = true}).test(32));

  local->Kind = 13;
  EXPECT_EQ(GetApplicableCoefficients(*local, {.regime = 3}), koeffsets::G());
  local->Kind = 14;
  EXPECT_TRUE(GetApplicableCoefficients(*local, {.regime = 3}).none());

  struct Case {
    int method;
    bool keepsM;
    bool has153;
  };
  local->Kind = kDocLocalEstimate;
  for (const Case& c : std::vector<Case>{{250, false, true}, {120, false, false}, {90, true, false}}) {
    project.Options().OverheadMethod = c.method;
    const TKoeffSet160 set = GetApplicableCoefficients(*local, {.regime = 0});
    EXPECT_EQ(set.test(7), c.keepsM) << c.method;
    EXPECT_EQ(set.test(153), c.has153) << c.method;
    TCollectionRasc collection;
    collection.InheritCoefficients(local);
    EXPECT_EQ(GetApplicableCoefficientsInProject(collection, {}).test(153), c.has153) << c.method;
  }
}

// ---- information record ----------------------------------------------------------

void FillTotals(TKvDocument& doc, double allp, double opra, double equipment) {
  doc.ChangeTotals([&](TZatratNakop& a) {
    a.Blocks[0][nakop::ALLP] = allp;
    a.Blocks[0][nakop::OPRA] = opra;
    a.Blocks[3][nakop::ALLP] = 10;
    a.Totals[nakop::ALLP] = allp + 10;
    a.Totals[nakop::OPRA] = opra;
    a.EquipmentTotal[nakop::ALLOBV] = equipment;
  });
}

TEST(DocumentInfo, FillWithAndWithoutEquipment) {
  TProject project;
  TKvDocument& root = project.Root();
  FillTotals(root, 100, 20, 50);
  SetUpOptions(root, [](TOptions& o) {
    o.InputP[3][2] = 7;
    o.InputK[3] = {2.5, "2.5"};
  });
  TDocumentInfoMap infos;
  FillDocumentInfo(root, {.withOverhead = true}, infos);
  const TDocumentInfo& info = infos.at(root.Id);
  EXPECT_DOUBLE_EQ(info.W[0], 120);
  EXPECT_DOUBLE_EQ(info.Equipment, 0);
  EXPECT_DOUBLE_EQ(info.Total, 130);
  EXPECT_DOUBLE_EQ(info.DirectCosts, 110);
  EXPECT_DOUBLE_EQ(info.UserAmounts[3][2], 7);
  EXPECT_EQ(info.UserFactors[3].Text, "2.5");
  EXPECT_TRUE(HasDesignWorks(info));
  const TDocumentInfo plain = MakeDocumentInfo(root, {.withEquipment = true});
  EXPECT_DOUBLE_EQ(plain.W[0], 100);
  EXPECT_DOUBLE_EQ(plain.Total, 160);
}

TEST(DocumentInfo, DeductionsOnceAndBackExactly) {
  TDocumentInfo info;
  info.Total = 100.1;
  info.WorksWithoutMaterials = 40.3;
  info.Materials = 30.7;
  info.Equipment = 20.9;
  info.WorksDeduction = 1.1;
  info.MaterialsDeduction = 2.2;
  info.EquipmentDeduction = 3.3;
  const TDocumentInfo before = info;
  info.ExcludeDeductions();
  info.ExcludeDeductions();
  EXPECT_DOUBLE_EQ(info.Total, 100.1 - 6.6);
  EXPECT_DOUBLE_EQ(info.Equipment, 20.9 - 3.3);
  info.RestoreDeductions();
  info.RestoreDeductions();
  EXPECT_DOUBLE_EQ(info.Total, before.Total);
  EXPECT_DOUBLE_EQ(info.Materials, before.Materials);
  EXPECT_FALSE(info.DeductionsApplied);
  TDocumentInfo copy;
  copy.Assign(&info);
  EXPECT_DOUBLE_EQ(copy.EquipmentDeduction, 3.3);
  copy.Assign(nullptr);
  EXPECT_DOUBLE_EQ(copy.WorksDeduction, 1.1);
}

TEST(DocumentInfo, LargestTotalsSkipExcludedAndKind11) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* a = root.AddChild(MakeDoc(kDocLocalEstimate, "a"));
  TKvDocument* b = root.AddChild(MakeDoc(kDocLocalEstimate, "b"));
  TKvDocument* calc = root.AddChild(MakeDoc(kDocLocalCalculation, "calc"));
  TKvDocument* under = calc->AddChild(MakeDoc(kDocLocalEstimate, "under"));
  FillTotals(*a, 100, 0, 0);
  FillTotals(*b, 90, 0, 0);
  FillTotals(*calc, 1000, 0, 0);
  FillTotals(*under, 95, 0, 0);
  SetIncludedInCalculation(*a, false);
  SetIncludedInCalculation(*b, false);
  TLargestTotals found;
  FindLargestTotal(root, found);
  EXPECT_EQ(found.LocalName.find("calc"), std::string::npos);
  EXPECT_NE(found.LocalName.find("under"), std::string::npos) << found.LocalName;
  SetIncludedInCalculation(*calc, false);
  TLargestTotals none;
  FindLargestTotal(root, none);
  EXPECT_EQ(none.LocalName, "");
  EXPECT_EQ(none.EquipmentName, "");
}

// ---- tree services -------------------------------------------------------------------

TEST(DocumentTreeServices, OrderNumbersRestartPerChapterUnderAProject) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  TKvDocument* a = root.AddChild(MakeDoc(kDocObjectEstimate, "a", 2));
  TKvDocument* b = root.AddChild(MakeDoc(kDocObjectEstimate, "b", 3));
  TKvDocument* c = root.AddChild(MakeDoc(kDocObjectEstimate, "c", 2));
  TKvDocument* far = root.AddChild(MakeDoc(kDocObjectEstimate, "far", 30));
  far->SetOrder(77);
  TKvDocument* a1 = a->AddChild(MakeDoc(kDocLocalEstimate, "a1"));
  TKvDocument* a2 = a->AddChild(MakeDoc(kDocLocalEstimate, "a2"));
  std::int32_t counter = 0;
  AssignOrderNumbers(root, counter);
  EXPECT_EQ(a->Order(), 1);
  EXPECT_EQ(c->Order(), 2);
  EXPECT_EQ(b->Order(), 1);
  EXPECT_EQ(far->Order(), 77);
  EXPECT_EQ(a1->Order(), 1);
  EXPECT_EQ(a2->Order(), 2);
}

TEST(DocumentTreeServices, ChapterNumbersOfTheExamples) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Kind = kDocSummaryEstimate;
  TKvDocument* object = root.AddChild(MakeDoc(kDocObjectEstimate, "object", 2));
  TKvDocument* local = object->AddChild(MakeDoc(kDocLocalEstimate, "local"));
  TKvDocument* section = object->AddChild(MakeDoc(kDocObjectSection, "section"));
  TKvDocument* inner = section->AddChild(MakeDoc(kDocLocalEstimate, "inner"));
  TKvDocument* special = root.AddChild(MakeDoc(kDocSummaryChapter, "special", 9));
  TKvDocument* higher = root.AddChild(MakeDoc(kDocSummaryChapter, "higher", 11));
  object->SetOrder(1);
  local->SetOrder(3);
  section->SetOrder(1);
  inner->SetOrder(3);
  Saved(root);
  BuildChapterNumbers(root, {.specialChapter = 9, .pricingMethod = 0, .parentKind = root.Kind});
  EXPECT_EQ(object->Options().Number, "02-001");
  EXPECT_EQ(local->Options().Number, "02-001-003");
  EXPECT_EQ(section->Options().Number, "02-001-001");
  EXPECT_EQ(inner->Options().Number, "02-001-001-0003");
  EXPECT_EQ(special->Options().Number, "ДП");
  EXPECT_EQ(higher->Options().Number, "10");
  EXPECT_FALSE(local->OptionsDirty());
  BuildChapterNumbers(root, {.specialChapter = 9, .pricingMethod = 2, .parentKind = root.Kind});
  EXPECT_EQ(inner->Options().Number, "02-01-01-03");
}

TEST(DocumentTreeServices, PriceLevelMarksOnlyTheChanged) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* same = root.AddChild(MakeDoc(kDocObjectEstimate, "same"));
  TKvDocument* other = root.AddChild(MakeDoc(kDocObjectEstimate, "other"));
  SetUpOptions(root, [](TOptions& o) { o.PriceLevel = 1; });
  SetUpOptions(*same, [](TOptions& o) { o.PriceLevel = 1; });
  Saved(root);
  InheritPriceLevel(root);
  EXPECT_FALSE(same->OptionsDirty());
  EXPECT_TRUE(other->OptionsDirty());
  EXPECT_EQ(other->Options().PriceLevel, 1);
  EXPECT_FALSE(root.OptionsDirty());
}

TEST(DocumentTreeServices, SelectedCoefficientsSkipExcludedSubtree) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* local = root.AddChild(MakeDoc(kDocLocalEstimate, "local"));
  TKvDocument* excluded = root.AddChild(MakeDoc(kDocObjectEstimate, "excluded"));
  TKvDocument* below = excluded->AddChild(MakeDoc(kDocLocalEstimate, "below"));
  SetIncludedInCalculation(*excluded, false);
  TKvRascenka* item = GiveCollection(*local);
  root.Coefficients.Item(12).Value = 1.7;
  item->Coefficients.Item(12).Changed = true;
  Saved(root);
  InheritSelectedCoefficients(root, koeffsets::Numbers({12}));
  EXPECT_DOUBLE_EQ(local->Coefficients.Koef(12), 1.7);
  EXPECT_DOUBLE_EQ(item->Coefficients.Koef(12), 1.7);
  EXPECT_FALSE(item->Coefficients.Item(12).Changed);
  EXPECT_TRUE(local->ListDirty());
  EXPECT_TRUE(root.OptionsDirty());
  EXPECT_NE(below->Coefficients.Koef(12), 1.7);
  EXPECT_NE(excluded->Coefficients.Koef(12), 1.7);
  EXPECT_FALSE(below->OptionsDirty());
  EXPECT_FALSE(excluded->OptionsDirty());
}

TEST(DocumentTreeServices, ResetUserInputsKeepsTheLastThree) {
  TProject project;
  TKvDocument& doc = project.Root();
  SetUpOptions(doc, [](TOptions& o) {
    for (std::size_t i = 0; i < kCostLineCount; ++i) {
      o.InputP[i].fill(5);
      o.InputK[i] = {3, "3"};
      o.VolumeShares[i].fill(4);
    }
  });
  ResetUserInputs(doc);
  for (std::size_t i = 0; i < kCostLineCount; ++i) {
    const bool reset = i < 8;
    EXPECT_EQ(doc.Options().InputP[i][12], reset ? 0 : 5) << i;
    EXPECT_EQ(doc.Options().InputK[i].Value, reset ? 1.0 : 3.0) << i;
    EXPECT_EQ(doc.Options().InputK[i].Text, reset ? "" : "3") << i;
    EXPECT_EQ(doc.Options().VolumeShares[i][5], reset ? 0 : 4) << i;
  }
  EXPECT_TRUE(doc.OptionsDirty());
}

TEST(DocumentTreeServices, AutomaticNumberingKeepsTheManualNumber) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* doc = root.AddChild(MakeDoc(kDocLocalEstimate, "l"));
  doc->SetNumber("7-А");
  SwitchAutomaticNumbering(root, true);
  EXPECT_EQ(doc->Options().SavedNumber, "7-А");
  doc->SetNumber("02-001-001");
  Saved(root);
  SwitchAutomaticNumbering(root, false);
  EXPECT_EQ(doc->Options().Number, "7-А");
  EXPECT_TRUE(doc->OptionsDirty());
}

TEST(DocumentTreeServices, InclusionAndParentIdsHandedDown) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* a = root.AddChild(MakeDoc(kDocObjectEstimate, "a"));
  TKvDocument* b = a->AddChild(MakeDoc(kDocLocalEstimate, "b"));
  SetIncludedInCalculation(root, false);
  b->ParentId = "stale";
  Saved(root);
  PropagateInclusion(root);
  EXPECT_FALSE(IsIncludedInCalculation(*a));
  EXPECT_FALSE(IsIncludedInCalculation(*b));
  EXPECT_TRUE(b->OptionsDirty());
  SetChildrenParentId(root);
  EXPECT_EQ(b->ParentId, a->Id);
  SetOptionsChangedTree(root, false);
  EXPECT_FALSE(b->OptionsDirty());
  EXPECT_EQ(b->ChangeState(), kDocUnchanged);
}

class RecordingStore : public TCommentStore {
 public:
  std::vector<std::string> written;
  std::vector<UTItemOfComments> SelectComments(std::string_view, std::optional<std::int32_t>) override {
    return {};
  }
  void ReplaceComments(std::string_view, std::string_view documentId, std::optional<std::int32_t>,
                       const std::vector<UTItemOfComments>&) override {
    written.emplace_back(documentId);
  }
};

class CountingJob : public TJobContext {
 public:
  int parts = 0;
  int advanced = 0;
  void SetParts(int n) override { parts = n; }
  void Advance() override { ++advanced; }
};

TEST(DocumentTreeServices, CommentsSavedChildrenFirstOneStepEach) {
  TProject project;
  TKvDocument& root = project.Root();
  root.Id = "ID-root";
  TKvDocument* a = root.AddChild(MakeDoc(kDocObjectEstimate, "a"));
  a->AddChild(MakeDoc(kDocLocalEstimate, "b"));
  RecordingStore store;
  CountingJob job;
  SaveCommentsWithProgress(root, "P", store, &job);
  EXPECT_EQ(store.written, (std::vector<std::string>{"ID-b", "ID-a", "ID-root"}));
  EXPECT_EQ(job.parts, 3);
  EXPECT_EQ(job.advanced, 3);
}

TEST(DocumentTreeServices, RemapChaptersMarksChangedOnly) {
  TProject project;
  TKvDocument& root = project.Root();
  TKvDocument* two = root.AddChild(MakeDoc(kDocObjectEstimate, "two", 2));
  TKvDocument* five = root.AddChild(MakeDoc(kDocObjectEstimate, "five", 5));
  Saved(root);
  RemapChapters(root, 1, 2, [](int, int, std::int32_t chapter) { return chapter == 5 ? 6 : chapter; });
  EXPECT_EQ(five->Options().GLAVA, 6);
  EXPECT_TRUE(five->OptionsDirty());
  EXPECT_FALSE(two->OptionsDirty());
}

}  // namespace
}  // namespace orven
