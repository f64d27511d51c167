// The document tree in memory: construction, structure, change state and
// dirty flags, kind rules, search, inheritance, ordering and totals.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/services/printed_forms.h"
#include "model/services/projects_services.h"
#include "model/services/settings_services.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

std::unique_ptr<TKvDocument> MakeDoc(std::uint8_t kind, std::string name = "", std::string number = "") {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kind;
  doc->Name = std::move(name);
  doc->Id = "ID-" + doc->Name;
  if (!number.empty()) doc->SetNumber(number);
  return doc;
}

void MarkSubtreeUnchanged(TKvDocument& doc) { doc.SetDirtyFlags(false, kAllDirtyFlags); }

std::vector<std::string> ChildNames(const TKvDocument& doc) {
  std::vector<std::string> names;
  for (int i = 0; i < doc.Count(); ++i) names.push_back(doc.GetChild(i)->Name);
  return names;
}

// ---- construction ------------------------------------------------------------------

TEST(DocumentCreate, NewNodeIsChangedInEveryRespect) {
  TKvDocument doc;
  EXPECT_EQ(doc.ChangeState(), kDocChanged);
  EXPECT_TRUE(doc.CommonDirty());
  EXPECT_TRUE(doc.OptionsDirty());
  EXPECT_TRUE(doc.ListDirty());
  EXPECT_TRUE(doc.ResultsDirty());
  EXPECT_EQ(doc.Kind, 0);
  EXPECT_EQ(doc.Order(), 1);
  EXPECT_EQ(doc.UniqueCounter, 0);
  EXPECT_TRUE(doc.Id.empty());
  EXPECT_TRUE(doc.ParentId.empty());
  EXPECT_TRUE(doc.Name.empty());
  EXPECT_TRUE(doc.GetNumber().empty());
  EXPECT_EQ(doc.RawList.Size(), 0);
  EXPECT_EQ(doc.Parent(), nullptr);
  EXPECT_EQ(doc.PendingTotals, nullptr);
  EXPECT_EQ(doc.ProjectOptions(), nullptr);
  EXPECT_EQ(doc.Options().GLAVA, 2);
  EXPECT_EQ(doc.Options().IspolCode, 1);
  EXPECT_TRUE(doc.Options().Calculated);
  EXPECT_EQ(doc.Options().CalcMethod, -1);
  for (const auto& k : doc.Options().InputK) EXPECT_EQ(k.Value, 1.0);
  EXPECT_FALSE(doc.HasClassifiers());
  EXPECT_FALSE(doc.HasPendingClassifierChanges());
}

TEST(DocumentCreate, OnlyTheRootOfAProjectReachesItsProjectOptions) {
  TProject project;
  project.Options().ProjectNumber = "P-1";
  TKvDocument& root = project.Root();
  TKvDocument* child = root.AddChild(MakeDoc(kDocLocalEstimate, "a"));
  EXPECT_EQ(root.ProjectOptions(), &project.Options());
  EXPECT_EQ(root.Project(), &project);
  EXPECT_EQ(child->ProjectOptions(), nullptr);
  EXPECT_EQ(child->Project(), &project);
  std::unique_ptr<TKvDocument> taken = root.ExtractChild(0);
  EXPECT_EQ(taken->Project(), nullptr);
}

// ---- structure ---------------------------------------------------------------------

TEST(DocumentStructure, AddAndInsertLinkParentAndParentId) {
  auto root = MakeDoc(kDocProject, "root");
  TKvDocument* a = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  TKvDocument* b = root->InsertChild(0, MakeDoc(kDocLocalEstimate, "b"));
  EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(a->Parent(), root.get());
  EXPECT_EQ(b->ParentId, "ID-root");
  EXPECT_EQ(&a->GetRoot(), root.get());
  EXPECT_EQ(root->GetChild(2), nullptr);
  EXPECT_EQ(root->GetChild(-1), nullptr);
  EXPECT_THROW(root->InsertChild(5, MakeDoc(kDocLocalEstimate)), std::out_of_range);
  root->DeleteChild(0);
  EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"a"}));
  root->DeleteChild(7);  // outside the list: nothing
  EXPECT_EQ(root->Count(), 1);
}

TEST(DocumentStructure, AttachingMarksTheWholeSubtreeAndKeepsDeletedState) {
  auto object = MakeDoc(kDocObjectEstimate, "obj");
  object->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  object->AddChild(MakeDoc(kDocLocalEstimate, "b"));
  MarkSubtreeUnchanged(*object);
  object->GetChild(1)->SetStoredState(kDocDeleted);

  auto root = MakeDoc(kDocProject, "root");
  root->AddChild(std::move(object));
  const TKvDocument& obj = *root->GetChild(0);
  EXPECT_EQ(obj.ChangeState(), kDocChanged);
  EXPECT_TRUE(obj.CommonDirty() && obj.OptionsDirty());
  EXPECT_FALSE(obj.ListDirty());
  EXPECT_EQ(obj.GetChild(0)->ChangeState(), kDocChanged);
  EXPECT_EQ(obj.GetChild(1)->ChangeState(), kDocDeleted);
}

TEST(DocumentStructure, SetIdLeavesTheChildrensStoredParentIds) {
  auto root = MakeDoc(kDocProject, "root");
  TKvDocument* child = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  root->SetId("NEW");
  EXPECT_EQ(child->ParentId, "ID-root");
  EXPECT_EQ(child->Parent(), root.get());
}

TEST(DocumentStructure, ExtractedChildHasNoParent) {
  auto root = MakeDoc(kDocProject, "root");
  root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  auto a = root->ExtractChild(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(root->ExtractChild(0), nullptr);
}

// ---- change state and dirty flags -------------------------------------------------

struct ChangeStateCase {
  const char* name;
  std::uint8_t nodeBefore;
  std::uint8_t childBefore;
  std::uint8_t newState;
  std::uint8_t nodeAfter;
  std::uint8_t childAfter;
};

class DocumentChangeState : public ::testing::TestWithParam<ChangeStateCase> {};

TEST_P(DocumentChangeState, FollowsTheStickyDeletedRule) {
  const auto& c = GetParam();
  auto node = MakeDoc(kDocObjectEstimate, "n");
  node->AddChild(MakeDoc(kDocLocalEstimate, "c"));
  node->SetStoredState(c.nodeBefore);
  node->GetChild(0)->SetStoredState(c.childBefore);
  node->SetChangeState(c.newState);
  EXPECT_EQ(node->ChangeState(), c.nodeAfter);
  EXPECT_EQ(node->GetChild(0)->ChangeState(), c.childAfter);
}

void PrintTo(const ChangeStateCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentChangeState,
    ::testing::Values(
        // A deleted node passes 0 to its children and stays deleted.
        ChangeStateCase{"DeletedToZero", kDocDeleted, kDocChanged, kDocUnchanged, kDocDeleted, kDocUnchanged},
        // Marking an unchanged node changed leaves its children alone.
        ChangeStateCase{"UnchangedToOne", kDocUnchanged, kDocUnchanged, kDocChanged, kDocChanged,
                        kDocUnchanged},
        ChangeStateCase{"DeleteGoesDown", kDocUnchanged, kDocUnchanged, kDocDeleted, kDocDeleted,
                        kDocDeleted},
        ChangeStateCase{"DeletedChildStaysDeleted", kDocChanged, kDocDeleted, kDocUnchanged, kDocUnchanged,
                        kDocDeleted},
        ChangeStateCase{"DeletedToOne", kDocDeleted, kDocUnchanged, kDocChanged, kDocDeleted, kDocChanged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentChangeStateRoot, ChangesMarkTheProjectOptionsModified) {
  TProject project(MakeDoc(kDocProject, "root"));
  TProjectOptions& po = project.Options();
  TKvDocument* root = &project.Root();
  TKvDocument* child = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  child->SetChangeState(kDocUnchanged);
  EXPECT_FALSE(po.Modified);
  child->SetChangeState(kDocDeleted);
  EXPECT_TRUE(po.Modified);
}

TEST(DocumentChangeStateRoot, MarkChangedRevivesADeletedNode) {
  auto node = MakeDoc(kDocObjectEstimate, "n");
  node->AddChild(MakeDoc(kDocLocalEstimate, "c"));
  node->SetChangeState(kDocDeleted);
  node->MarkChanged(false);
  EXPECT_EQ(node->ChangeState(), kDocChanged);
  EXPECT_EQ(node->GetChild(0)->ChangeState(), kDocDeleted);
  node->MarkChanged(true);
  EXPECT_EQ(node->GetChild(0)->ChangeState(), kDocChanged);
}

TEST(DocumentChangeStateRoot, SetDirtyFlagsSetsOnlyTheChosenFlagsAndSparesDeleted) {
  auto node = MakeDoc(kDocObjectEstimate, "n");
  node->AddChild(MakeDoc(kDocLocalEstimate, "c"));
  node->AddChild(MakeDoc(kDocLocalEstimate, "d"));
  node->GetChild(1)->SetStoredState(kDocDeleted);
  node->SetDirtyFlags(false, {.common = true, .list = true});
  const TKvDocument& c = *node->GetChild(0);
  EXPECT_FALSE(c.CommonDirty());
  EXPECT_TRUE(c.OptionsDirty());
  EXPECT_FALSE(c.ListDirty());
  EXPECT_TRUE(c.ResultsDirty());
  EXPECT_EQ(c.ChangeState(), kDocUnchanged);
  EXPECT_EQ(node->GetChild(1)->ChangeState(), kDocDeleted);
  EXPECT_FALSE(node->HasChanges());
  node->GetChild(0)->SetNumber("5");
  EXPECT_TRUE(node->HasChanges());
}

TEST(DocumentChangeStateRoot, DeletedNodesDoNotCountAsChanges) {
  auto node = MakeDoc(kDocObjectEstimate, "n");
  node->AddChild(MakeDoc(kDocLocalEstimate, "c"));
  MarkSubtreeUnchanged(*node);
  node->GetChild(0)->SetStoredState(kDocDeleted);
  EXPECT_FALSE(node->HasChanges());
}

TEST(DocumentChangeStateRoot, SettersMarkTheirBlockButNeverUndelete) {
  auto node = MakeDoc(kDocLocalEstimate, "n");
  MarkSubtreeUnchanged(*node);
  node->SetStatusBit1(true);
  EXPECT_TRUE(node->IsStatusBit1Set());
  EXPECT_EQ(node->ChangeState(), kDocChanged);
  EXPECT_TRUE(node->OptionsDirty());
  EXPECT_FALSE(node->CommonDirty());

  node->SetStoredState(kDocDeleted);
  node->SetNumber("  7-1 ");
  EXPECT_EQ(node->GetNumber(), "7-1");
  EXPECT_EQ(node->ChangeState(), kDocDeleted);
  node->SetStatusBit1(false);
  EXPECT_FALSE(node->IsStatusBit1Set());
  EXPECT_EQ(node->ChangeState(), kDocDeleted);
}

// ---- kind rules ----------------------------------------------------------------------

struct HoldCase {
  std::uint8_t parentKind;
  std::vector<int> accepted;  // kinds 1..14 accepted under it
};

class DocumentKindRules : public ::testing::TestWithParam<HoldCase> {};

TEST_P(DocumentKindRules, AcceptsExactlyTheTableKinds) {
  const auto& c = GetParam();
  auto node = MakeDoc(c.parentKind);
  std::vector<int> accepted;
  for (int kind = 1; kind <= 14; ++kind) {
    if (node->CanHoldKind(kind)) accepted.push_back(kind);
  }
  EXPECT_EQ(accepted, c.accepted) << "parent kind " << int(c.parentKind);
}

void PrintTo(const HoldCase& c, std::ostream* os) { *os << "parent kind " << int(c.parentKind); }

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentKindRules,
    ::testing::Values(HoldCase{1, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}},
                      HoldCase{2, {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}}, HoldCase{3, {}},
                      HoldCase{4, {5, 6, 7, 8, 10, 11, 12, 13, 14}}, HoldCase{5, {}},
                      HoldCase{6, {7, 8, 10, 11, 12, 13, 14}}, HoldCase{7, {8, 10, 11, 12, 13, 14}},
                      HoldCase{8, {9, 10, 11, 12, 13, 14}}, HoldCase{9, {9, 10, 11, 12, 13, 14}},
                      HoldCase{10, {}}, HoldCase{11, {}}, HoldCase{12, {}}, HoldCase{0, {}}),
    [](const auto& info) { return "ParentKind" + std::to_string(info.param.parentKind); });

TEST(DocumentKindRulesState, RefusesEverythingWhenNotCalculatedExcludedOrDeleted) {
  auto node = MakeDoc(kDocProject);
  SetUpOptions(*node, [&](TOptions& o) { o.Calculated = false; });
  EXPECT_FALSE(node->CanHoldKind(kDocLocalEstimate));
  SetUpOptions(*node, [&](TOptions& o) { o.Calculated = true; });
  SetUpOptions(*node, [&](TOptions& o) { o.FCalculateDoc = 1; });
  EXPECT_FALSE(node->CanHoldKind(kDocLocalEstimate));
  SetUpOptions(*node, [&](TOptions& o) { o.FCalculateDoc = 0; });
  node->SetStoredState(kDocDeleted);
  EXPECT_FALSE(node->CanHoldKind(kDocLocalEstimate));
  node->SetStoredState(kDocChanged);
  EXPECT_TRUE(node->CanHoldKind(kDocLocalEstimate));
}

// ---- search --------------------------------------------------------------------------

class DocumentSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeDoc(kDocProject, "root");
    TKvDocument* obj = root->AddChild(MakeDoc(kDocObjectEstimate, "obj", "2-1"));
    obj->AddChild(MakeDoc(kDocLocalEstimate, "a", "2-1-1"));
    obj->AddChild(MakeDoc(kDocLocalEstimate, "b", "2-1-2"));
    root->AddChild(MakeDoc(kDocLocalEstimate, "c", "2-1-2"));
    SetUpOptions(*obj->GetChild(1), [&](TOptions& o) { o.UIDSRC = "SRC"; });
    SetUpOptions(*root->GetChild(1), [&](TOptions& o) { o.UIDSRC = "SRC"; });
  }
  std::unique_ptr<TKvDocument> root;
};

TEST_F(DocumentSearch, FindsDepthFirstFirstHit) {
  EXPECT_EQ(root->FindById("ID-root"), root.get());
  EXPECT_EQ(root->FindById("ID-b")->Name, "b");
  EXPECT_EQ(root->FindById("id-b"), nullptr);  // case-sensitive
  EXPECT_EQ(root->FindBySourceId("SRC")->Name, "b");
  EXPECT_EQ(root->FindChildByNumber("2-1-2", kDocLocalEstimate)->Name, "b");
  EXPECT_EQ(root->FindChildByNumber("2-1-2", kDocObjectEstimate), nullptr);
  int count = 0;
  root->CountNodes(count);
  EXPECT_EQ(count, 5);
}

TEST_F(DocumentSearch, SourceIdSearchSkipsTheNodeItself) {
  SetUpOptions(*root, [&](TOptions& o) { o.UIDSRC = "ROOTSRC"; });
  EXPECT_EQ(root->FindBySourceId("ROOTSRC"), nullptr);
}

TEST_F(DocumentSearch, ExcludedAncestorIsSeenFromBelowOnly) {
  TKvDocument* obj = root->GetChild(0);
  SetUpOptions(*obj, [&](TOptions& o) { o.FCalculateDoc = 1; });
  EXPECT_FALSE(obj->HasExcludedAncestor());
  EXPECT_TRUE(obj->GetChild(0)->HasExcludedAncestor());
  EXPECT_FALSE(root->GetChild(1)->HasExcludedAncestor());
}

// ---- numbers and texts ------------------------------------------------------------

TEST(DocumentNumber, ProjectOptionsGiveTheNumberOfRootsOfKindsOneToThree) {
  TProject project;
  TProjectOptions& po = project.Options();
  po.ProjectNumber = "PRJ";
  po.ContractNumber = "DC-5";
  TKvDocument& doc = project.Root();
  doc.SetNumber("own");
  const std::map<int, std::string> expected = {{1, "PRJ"}, {2, "DC-5"}, {3, "DC-5"}, {4, "own"}, {10, "own"}};
  for (const auto& [kind, number] : expected) {
    doc.Kind = static_cast<std::uint8_t>(kind);
    EXPECT_EQ(doc.GetNumber(), number) << kind;
  }
  TKvDocument bare;
  bare.SetNumber("own");
  bare.Kind = 1;
  EXPECT_EQ(bare.GetNumber(), "own");
}

TEST(DocumentNumber, ListEstimateTitlesSkipsEmptyDeletedAndExcluded) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  for (const char* n : {"1", "2", "3", "4"})
    root->AddChild(MakeDoc(kDocLocalEstimate, n, std::string("N") + n));
  root->GetChild(0)->ChangeTotals([](TZatratNakop& t) { t.Totals[nakop::ALLP] = 10; });
  root->GetChild(1)->ChangeTotals(
      [](TZatratNakop& t) { t.Totals[nakop::ALLP] = 0.00005; });  // not above 0.0001
  root->GetChild(2)->ChangeTotals([](TZatratNakop& t) { t.Totals[nakop::OPRA] = -5; });
  root->GetChild(2)->SetStoredState(kDocDeleted);
  root->GetChild(3)->ChangeTotals([](TZatratNakop& t) { t.Totals[nakop::OPRA] = -5; });
  EXPECT_EQ(root->ListEstimateTitles(), "N1; N4");
  SetUpOptions(*root->GetChild(3), [&](TOptions& o) { o.FCalculateDoc = 1; });
  EXPECT_EQ(root->ListEstimateTitles(), "N1");
}

struct FormatCase {
  std::uint8_t resourceKind;
  const char* expected;
};

class DocumentQuantityFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DocumentQuantityFormat, DigitsFollowTheResourceKind) {
  TProject project(MakeDoc(kDocProject));
  TProjectOptions& po = project.Options();
  po.RoundVolMt = 3;
  po.RoundVolMash = 2;
  po.RoundVolOb = 0;
  po.RounderTrudVsegoR = 4;
  TKvDocument* root = &project.Root();
  TKvDocument* leaf = root->AddChild(MakeDoc(kDocLocalEstimate));
  EXPECT_EQ(leaf->GetQuantityFormat(GetParam().resourceKind), GetParam().expected);
}

void PrintTo(const FormatCase& c, std::ostream* os) { *os << "resource kind " << int(c.resourceKind); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, DocumentQuantityFormat,
    ::testing::Values(FormatCase{1, "#,##0.###;-#,##0.###; - "}, FormatCase{2, "#,##0.##;-#,##0.##; - "},
                      FormatCase{3, "#,##0.##;-#,##0.##; - "}, FormatCase{5, "#,##0.##;-#,##0.##; - "},
                      FormatCase{9, "#,##0.##;-#,##0.##; - "}, FormatCase{11, "#,##0.##;-#,##0.##; - "},
                      FormatCase{4, "#,##0;-#,##0; - "}, FormatCase{12, "#,##0.####;-#,##0.####; - "},
                      FormatCase{6, "#,##0.#####;-#,##0.#####; - "},
                      FormatCase{0, "#,##0.#####;-#,##0.#####; - "}),
    [](const auto& info) { return "ResourceKind" + std::to_string(info.param.resourceKind); });

// ---- formula variables -----------------------------------------------------------

TEST(DocumentVariables, ListsAndRegistersNamesUpToTheChapter) {
  auto root = MakeDoc(kDocProject, "Проект");
  SetUpOptions(*root, [&](TOptions& o) { o.VarName = "P"; });
  SetUpOptions(*root, [&](TOptions& o) { o.GLAVA = 1; });
  TKvDocument* a = root->AddChild(MakeDoc(kDocLocalEstimate, "Смета А"));
  SetUpOptions(*a, [&](TOptions& o) { o.VarName = "A"; });
  SetUpOptions(*a, [&](TOptions& o) { o.GLAVA = 2; });
  TKvDocument* b = root->AddChild(MakeDoc(kDocLocalEstimate, "Смета Б"));
  SetUpOptions(*b, [&](TOptions& o) { o.VarName = "B"; });
  SetUpOptions(*b, [&](TOptions& o) { o.GLAVA = 9; });
  TKvDocument* gone = root->AddChild(MakeDoc(kDocLocalEstimate, "удалена"));
  SetUpOptions(*gone, [&](TOptions& o) { o.VarName = "G"; });
  SetUpOptions(*gone, [&](TOptions& o) { o.GLAVA = 1; });
  gone->SetStoredState(kDocDeleted);
  SetUpOptions(*root->AddChild(MakeDoc(kDocLocalEstimate, "без имени")),
               [&](TOptions& o) { o.VarName = "  "; });

  TStringList list;
  root->ListVariableNames(list, 2);
  EXPECT_EQ(list, (TStringList{"P = Проект", "A = Смета А"}));
  EXPECT_TRUE(root->HasVariableName("B"));
  EXPECT_FALSE(root->HasVariableName("G"));
  EXPECT_FALSE(root->HasVariableName("b"));

  Parametr evaluator;
  root->RegisterVariables(evaluator, 2);
  EXPECT_EQ(evaluator.Count(), 2 * 28);
  double v = -1;
  for (const char* name : {"A", "A.СР", "A.ПРБ", "A.ТРУД", "A.ТРУДМАШ", "P.ГОР"}) {
    EXPECT_TRUE(evaluator.GetValue(name, v)) << name;
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_FALSE(evaluator.GetValue("B", v));
}

TEST(DocumentVariables, SummaryColumnsAreTheTwentySixInOrder) {
  const auto& names = SummaryColumnNames();
  ASSERT_EQ(names.size(), 26u);
  EXPECT_EQ(names.front(), "СР");
  EXPECT_EQ(names[8], "ТРУДС");
  EXPECT_EQ(names[19], "ТРУДМАШ");
  EXPECT_EQ(names.back(), "ПРБ");
}

// ---- identity of copies ---------------------------------------------------------

TEST(DocumentIdentity, ReidentifyGivesNewIdsAndReportsEveryPair) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  TKvDocument* a = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  a->AddChild(MakeDoc(kDocLocalCalculation, "a1"));
  root->ChangeTotals([&](TZatratNakop& t) { t.Totals[nakop::ALLP] = 5; });
  MarkSubtreeUnchanged(*root);

  std::map<std::string, std::string> pairs;
  root->Reidentify(
      kDocObjectSection, false, [&](const std::string& o, const std::string& n) { pairs[o] = n; }, "PARENT");
  EXPECT_EQ(root->Kind, kDocObjectSection);
  EXPECT_EQ(root->ParentId, "PARENT");
  EXPECT_EQ(root->Totals().GetCostWithOverhead(), 0.0);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs["ID-obj"], root->Id);
  EXPECT_EQ(pairs["ID-a"], a->Id);
  EXPECT_EQ(a->ParentId, root->Id);
  EXPECT_EQ(a->GetChild(0)->ParentId, a->Id);
  EXPECT_EQ(a->GetChild(0)->Kind, kDocLocalCalculation);
  EXPECT_EQ(root->Id.size(), 36u);
  for (const TKvDocument* d : {root.get(), a, a->GetChild(0)}) {
    EXPECT_EQ(d->ChangeState(), kDocChanged);
    EXPECT_TRUE(d->CommonDirty() && d->OptionsDirty() && d->ListDirty() && d->ResultsDirty());
  }
}

TEST(DocumentIdentity, ReidentifyWithDropContentFreesChildrenAndName) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  root->Reidentify(kDocObjectEstimate, true, nullptr, "");
  EXPECT_EQ(root->Count(), 0);
  EXPECT_TRUE(root->Name.empty());
}

TEST(DocumentIdentity, SourceIds) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  SetUpOptions(*root->AddChild(MakeDoc(kDocLocalEstimate, "a")), [&](TOptions& o) { o.UIDSRC = "KEEP"; });
  root->FillMissingSourceIds();
  EXPECT_EQ(root->Options().UIDSRC, "ID-obj");
  EXPECT_EQ(root->GetChild(0)->Options().UIDSRC, "KEEP");
  root->ResetSourceIds(true);
  EXPECT_EQ(root->Options().UIDSRC.size(), 36u);
  EXPECT_NE(root->Options().UIDSRC, root->GetChild(0)->Options().UIDSRC);
  root->ResetSourceIds(false);
  EXPECT_TRUE(root->GetChild(0)->Options().UIDSRC.empty());
}

// ---- inheritance -----------------------------------------------------------------

TEST(DocumentInheritance, ComplexFollowsTheParentUnlessOwn) {
  auto parent = MakeDoc(kDocObjectEstimate, "p");
  SetUpOptions(*parent, [&](TOptions& o) { o.Complecs = 4; });
  auto child = MakeDoc(kDocLocalEstimate, "c");
  SetUpOptions(*child, [&](TOptions& o) { o.Complecs = 9; });
  child->InheritParentOptions(parent.get(), {.skipIndividualTables = true});
  EXPECT_EQ(child->Options().Complecs, 4);
  EXPECT_FALSE(child->Options().OwnComplecs);

  SetUpOptions(*child, [&](TOptions& o) { o.Complecs = 9; });
  SetUpOptions(*child, [&](TOptions& o) { o.OwnComplecs = true; });
  child->InheritParentOptions(parent.get(), {.skipIndividualTables = true});
  EXPECT_EQ(child->Options().Complecs, 9);
  EXPECT_TRUE(child->Options().OwnComplecs);

  // An own number equal to the parent's is no longer own.
  SetUpOptions(*child, [&](TOptions& o) { o.Complecs = 4; });
  child->InheritParentOptions(parent.get(), {.skipIndividualTables = true});
  EXPECT_FALSE(child->Options().OwnComplecs);
}

struct ObjectNameCase {
  std::uint8_t sourceKind;
  std::uint8_t nodeKind;
  const char* own;
  const char* expected;
};

class DocumentInheritObjectName : public ::testing::TestWithParam<ObjectNameCase> {};

TEST_P(DocumentInheritObjectName, FollowsTheKindRules) {
  const auto& c = GetParam();
  auto source = MakeDoc(c.sourceKind, "s");
  SetUpOptions(*source, [&](TOptions& o) { o.ObjectName = "Объект"; });
  auto node = MakeDoc(c.nodeKind, "n");
  SetUpOptions(*node, [&](TOptions& o) { o.ObjectName = c.own; });
  node->InheritParentOptions(source.get(), {.skipIndividualTables = true});
  EXPECT_EQ(node->Options().ObjectName, c.expected);
}

void PrintTo(const ObjectNameCase& c, std::ostream* os) {
  *os << "source kind " << int(c.sourceKind) << ", node kind " << int(c.nodeKind) << ", own name \"" << c.own
      << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentInheritObjectName,
    ::testing::Values(ObjectNameCase{1, 8, "", "Объект"}, ObjectNameCase{1, 8, "свой", "свой"},
                      ObjectNameCase{8, 10, "свой", "Объект"}, ObjectNameCase{9, 12, "свой", "Объект"},
                      ObjectNameCase{1, 10, "свой", "свой"}, ObjectNameCase{1, 10, " ", "Объект"},
                      ObjectNameCase{3, 10, "", ""}, ObjectNameCase{8, 5, "", ""}));

TEST(DocumentInheritance, ChapterStageKindOfWorksAndMethod) {
  auto source = MakeDoc(kDocObjectEstimate, "s");
  SetUpOptions(*source, [&](TOptions& o) { o.GLAVA = 7; });
  SetUpOptions(*source, [&](TOptions& o) { o.Step = 0; });
  SetUpOptions(*source, [&](TOptions& o) { o.Priznak = 0; });
  SetUpOptions(*source, [&](TOptions& o) { o.CalcMethod = 1; });
  auto node = MakeDoc(kDocLocalEstimate, "n");
  SetUpOptions(*node, [&](TOptions& o) { o.Step = 3; });
  SetUpOptions(*node, [&](TOptions& o) { o.Priznak = 2; });
  MarkSubtreeUnchanged(*node);
  node->InheritParentOptions(source.get(), {.skipIndividualTables = true, .noMarkWithoutSource = true});
  EXPECT_EQ(node->Options().GLAVA, 7);
  EXPECT_EQ(node->Options().Step, 3);     // a source stage of 0 is not taken
  EXPECT_EQ(node->Options().Priznak, 2);  // nor a kind of works of 0
  EXPECT_EQ(node->Options().CalcMethod, 1);
  EXPECT_EQ(node->ChangeState(), kDocChanged);
  EXPECT_TRUE(node->OptionsDirty());

  // A project does not hand down its chapter; nothing changed, nothing marked.
  auto project = MakeDoc(kDocProject, "p");
  SetUpOptions(*project, [&](TOptions& o) { o.GLAVA = 1; });
  SetUpOptions(*project, [&](TOptions& o) { o.CalcMethod = 1; });
  SetUpOptions(*project, [&](TOptions& o) { o.Step = 3; });
  SetUpOptions(*project, [&](TOptions& o) { o.Priznak = 2; });
  MarkSubtreeUnchanged(*node);
  node->InheritParentOptions(project.get(), {.skipIndividualTables = true, .noMarkWithoutSource = true});
  EXPECT_EQ(node->Options().GLAVA, 7);
  EXPECT_EQ(node->ChangeState(), kDocUnchanged);
  EXPECT_FALSE(node->OptionsDirty());

  node->InheritParentOptions(nullptr, {.skipIndividualTables = true, .noMarkWithoutSource = true});
  EXPECT_EQ(node->ChangeState(), kDocUnchanged);
  node->InheritParentOptions(nullptr, {.skipIndividualTables = true});
  EXPECT_EQ(node->ChangeState(), kDocChanged);
}

TEST(DocumentInheritance, IndividualTablesFollowTheParentUnlessOwn) {
  auto parent = MakeDoc(kDocObjectEstimate, "p");
  SetUpOptions(*parent, [&](TOptions& o) { o.WinterTable.Pokazatel = 2.5; });
  SetUpOptions(*parent, [&](TOptions& o) { o.RiskTable.Pokazatel = 1.0; });
  auto node = MakeDoc(kDocLocalEstimate, "n");
  SetUpOptions(*node, [&](TOptions& o) { o.RiskTable.Pokazatel = 3.0; });
  SetUpOptions(*node, [&](TOptions& o) { o.RiskTable.FChekIndividual = true; });

  node->InheritParentOptions(parent.get(), {.skipIndividualTables = true, .noMarkWithoutSource = true});
  EXPECT_EQ(node->Options().WinterTable.Pokazatel, 0.0);  // skipped

  node->InheritParentOptions(parent.get(), {.noMarkWithoutSource = true});
  EXPECT_EQ(node->Options().WinterTable.Pokazatel, 2.5);
  EXPECT_FALSE(node->Options().WinterTable.FChekIndividual);
  EXPECT_EQ(node->Options().RiskTable.Pokazatel, 3.0);
  EXPECT_TRUE(node->Options().RiskTable.FChekIndividual);
}

TEST(DocumentInheritance, AttachingInheritsCoefficientsDownTheSubtree) {
  auto root = MakeDoc(kDocProject, "root");
  root->Coefficients.SetCoefficient(15, "", {.changed = true}, 1.25);
  auto obj = MakeDoc(kDocObjectEstimate, "obj");
  obj->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  root->AddChild(std::move(obj));
  const TKvDocument& leaf = *root->GetChild(0)->GetChild(0);
  EXPECT_DOUBLE_EQ(leaf.Coefficients.Koef(15), 1.25);

  root->Coefficients.SetCoefficient(15, "", {.changed = true}, 1.5);
  root->InheritCoefficients(nullptr, false);
  EXPECT_DOUBLE_EQ(leaf.Coefficients.Koef(15), 1.5);
}

TEST(DocumentInheritance, PropagateNamesFromObjectEstimates) {
  auto root = MakeDoc(kDocProject, "root");
  TKvDocument* obj = root->AddChild(MakeDoc(kDocObjectEstimate, "Корпус 1"));
  TKvDocument* sec = obj->AddChild(MakeDoc(kDocObjectSection, "Раздел"));
  TKvDocument* deep = sec->AddChild(MakeDoc(kDocLocalEstimate, "ЛС 1"));
  TKvDocument* direct = root->AddChild(MakeDoc(kDocLocalEstimate, "ЛС 2"));
  SetUpOptions(*direct, [&](TOptions& o) { o.ObjectName = "старое"; });
  root->PropagateNames();
  EXPECT_EQ(obj->Options().ObjectName, "Корпус 1");
  EXPECT_EQ(sec->Options().ObjectName, "Корпус 1");
  EXPECT_EQ(deep->Options().ObjectName, "Корпус 1");
  EXPECT_TRUE(direct->Options().ObjectName.empty());
}

// ---- pruning and order -------------------------------------------------------------

TEST(DocumentPrune, PurgesDeletedAndExcluded) {
  auto root = MakeDoc(kDocProject, "root");
  TKvDocument* obj = root->AddChild(MakeDoc(kDocObjectEstimate, "obj"));
  obj->AddChild(MakeDoc(kDocLocalEstimate, "keep"));
  obj->AddChild(MakeDoc(kDocLocalEstimate, "del"))->SetStoredState(kDocDeleted);
  SetUpOptions(*obj->AddChild(MakeDoc(kDocLocalEstimate, "excl")), [&](TOptions& o) { o.FCalculateDoc = 1; });
  root->AddChild(MakeDoc(kDocLocalEstimate, "del2"))->SetStoredState(kDocDeleted);
  root->PurgeDeleted();
  EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"obj"}));
  EXPECT_EQ(ChildNames(*obj), (std::vector<std::string>{"keep", "excl"}));
  root->PurgeDeletedAndExcluded();
  EXPECT_EQ(ChildNames(*obj), (std::vector<std::string>{"keep"}));
}

struct SortCase {
  const char* name;
  int mode;
  // name, number, chapter of each child in list order
  std::vector<std::tuple<std::string, std::string, int>> children;
  std::vector<std::string> expectedOrder;
};

class DocumentSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(DocumentSort, OrdersChildren) {
  const auto& c = GetParam();
  auto root = MakeDoc(kDocObjectEstimate, "root");
  for (const auto& [name, number, chapter] : c.children) {
    SetUpOptions(*root->AddChild(MakeDoc(kDocLocalEstimate, name, number)),
                 [&](TOptions& o) { o.GLAVA = chapter; });
  }
  root->SortTree(c.mode);
  EXPECT_EQ(ChildNames(*root), c.expectedOrder);
}

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Modes, DocumentSort,
    ::testing::Values(
        SortCase{
            "NumbersPartByPart", 1, {{"x", "1-10", 2}, {"y", "1-2", 2}, {"z", "1-9", 2}}, {"y", "z", "x"}},
        SortCase{"TwoNineBeforeTwoTen", 1, {{"a", "2-10", 2}, {"b", "2-9", 2}}, {"b", "a"}},
        SortCase{"SlashTails", 1, {{"b", "3/b", 2}, {"a", "3/a", 2}}, {"a", "b"}},
        SortCase{"ChapterFirst", 1, {{"a", "1", 3}, {"b", "9", 1}}, {"b", "a"}},
        SortCase{"EqualNumbersByName", 1, {{"Б", "1-1", 2}, {"А", "1-1", 2}}, {"А", "Б"}},
        SortCase{"NumberCaseInsensitive", 1, {{"a", "A-2", 2}, {"b", "a-1", 2}}, {"b", "a"}},
        SortCase{"ByNameThenNumber", 0, {{"b", "1", 2}, {"a", "2", 2}, {"a", "1", 2}}, {"a", "a", "b"}},
        SortCase{"NameIsCaseSensitive", 2, {{"b", "", 2}, {"B", "", 2}, {"a", "", 2}}, {"B", "a", "b"}},
        SortCase{"OtherModeLeavesOrder", 5, {{"b", "2", 2}, {"a", "1", 2}}, {"b", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentSortDeep, SortsEveryLevel) {
  auto root = MakeDoc(kDocProject, "root");
  TKvDocument* obj = root->AddChild(MakeDoc(kDocObjectEstimate, "b"));
  obj->AddChild(MakeDoc(kDocLocalEstimate, "z"));
  obj->AddChild(MakeDoc(kDocLocalEstimate, "y"));
  root->AddChild(MakeDoc(kDocObjectEstimate, "a"));
  root->SortTree(0);
  EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ChildNames(*root->GetChild(1)), (std::vector<std::string>{"y", "z"}));
}

// ---- totals ------------------------------------------------------------------------

TEST(DocumentTotals, SeasonTotalsAreMadeOnlyByAWrite) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  EXPECT_EQ(root->WinterTotals().GetCostWithOverhead(), 0.0);
  EXPECT_EQ(root->SummerTotals().GetCostWithOverhead(), 0.0);
  root->ClearTotals();
  EXPECT_FALSE(root->IsWinterTotalsMade());
  EXPECT_FALSE(root->IsSummerTotalsMade());
  root->EditWinterTotals().Totals[nakop::ALLP] = 2;
  EXPECT_TRUE(root->IsWinterTotalsMade());
  EXPECT_FALSE(root->IsSummerTotalsMade());
  EXPECT_EQ(root->WinterTotals().Totals[nakop::ALLP], 2);
}

TEST(DocumentTotals, ClearTotalsEmptiesAccumulatorsAndOptionValues) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  TKvDocument* a = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  for (TKvDocument* d : {root.get(), a}) {
    d->ChangeTotals([&](TZatratNakop& t) { t.Totals[nakop::ALLP] = 1; });
    d->EditWinterTotals().Totals[nakop::ALLP] = 2;
    d->EditSummerTotals().Totals[nakop::ALLP] = 3;
    SetUpOptions(*d, [&](TOptions& o) { o.ColumnTotals[5] = 4; });
    SetUpOptions(*d, [&](TOptions& o) { o.InputP[10][12] = 5; });
    SetUpOptions(*d, [&](TOptions& o) { o.VolumeShares[3][0] = 6; });
    SetUpOptions(*d, [&](TOptions& o) { o.InputK[2] = {2.0, "2"}; });
    SetUpOptions(*d, [&](TOptions& o) { o.KindValues[9][11] = 7; });
  }
  SetUpOptions(*a, [&](TOptions& o) { o.Calculated = false; });
  root->ClearTotals();
  for (TKvDocument* d : {root.get(), a}) {
    EXPECT_EQ(d->Totals().GetCostWithOverhead(), 0.0);
    EXPECT_EQ(d->WinterTotals().GetCostWithOverhead(), 0.0);
    EXPECT_EQ(d->SummerTotals().GetCostWithOverhead(), 0.0);
    EXPECT_EQ(d->Options().ColumnTotals[5], 0.0);
    EXPECT_EQ(d->Options().KindValues[9][11], 0.0);
  }
  EXPECT_EQ(root->Options().InputP[10][12], 0.0);
  EXPECT_EQ(root->Options().VolumeShares[3][0], 0.0);
  EXPECT_EQ(root->Options().InputK[2].Value, 1.0);
  EXPECT_TRUE(root->Options().InputK[2].Text.empty());
  // Explicit costs stay on a document that is not marked calculated.
  EXPECT_EQ(a->Options().InputP[10][12], 5.0);
  EXPECT_EQ(a->Options().InputK[2].Value, 2.0);
}

TEST(DocumentTotals, TotalsAreMadeOnlyByAWriteAndStoreAlikeUnmade) {
  auto unmade = MakeDoc(kDocLocalEstimate, "a");
  auto made = MakeDoc(kDocLocalEstimate, "a");
  made->ChangeTotals([](TZatratNakop& t) { t.Clear(); });
  ASSERT_TRUE(made->IsTotalsMade());
  unmade->ClearTotals();
  EXPECT_EQ(unmade->Totals().GetCostWithOverhead(), 0.0);
  TMemoryStream a, b;
  unmade->SaveNodeToStream(a);
  made->SaveNodeToStream(b);
  EXPECT_FALSE(unmade->IsTotalsMade());  // reading, clearing and storing made nothing
  EXPECT_EQ(a.ToString(), b.ToString());
}

TEST(DocumentTotals, FixedTotalsProtectTheWholeSubtree) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  SetUpOptions(*root, [&](TOptions& o) { o.FStatus = 1; });
  TKvDocument* a = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  a->ChangeTotals([&](TZatratNakop& t) { t.Totals[nakop::ALLP] = 9; });
  root->ChangeTotals([&](TZatratNakop& t) { t.Totals[nakop::ALLP] = 9; });
  root->ClearTotals();
  EXPECT_EQ(root->Totals().GetCostWithOverhead(), 9.0);
  EXPECT_EQ(a->Totals().GetCostWithOverhead(), 9.0);
  EXPECT_TRUE(root->IsStatusBit0Set());
}

// The shell's progress window with a main window, counted: clearing reports
// to the caller's job only.
class TWindowedShell : public TShellServices {
 public:
  bool HasMainWindow() const override { return true; }
  void AdvanceProgress() override { ++calls; }
  void SetProgress(int) override { ++calls; }
  int calls = 0;
};

class TStepJob : public TJobContext {
 public:
  void Advance() override { ++steps; }
  int steps = 0;
};

TEST(DocumentTotals, ClearTotalsAdvancesItsJobOncePerNode) {
  auto root = MakeDoc(kDocObjectEstimate, "obj");
  TKvDocument* a = root->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  a->AddChild(MakeDoc(kDocLocalEstimate, "b"));
  TWindowedShell shell;
  TShellServicesScope installed(shell);
  TStepJob job;
  root->ClearTotals(&job);
  EXPECT_EQ(job.steps, 3);
  root->ClearTotals();
  EXPECT_EQ(job.steps, 3);
  EXPECT_EQ(shell.calls, 0);
}

TEST(DocumentTotals, ClearTotalsClearsOnlyTheComputedPreviousPeriodValues) {
  TKvDocument doc;
  SetUpOptions(doc, [&](TOptions& o) { o.PreviousPeriod.Entered[0][0] = 10; });
  SetUpOptions(doc, [&](TOptions& o) { o.PreviousPeriod.Results[0][0] = 12; });
  doc.ClearTotals();
  EXPECT_EQ(doc.Options().PreviousPeriod.Entered[0][0], 10.0);
  EXPECT_EQ(doc.Options().PreviousPeriod.Results[0][0], 0.0);
}

TEST(DocumentTotals, ClearPreviousPeriodInputTurnsCheckPredOffAndClearsTheSubtree) {
  TProject project;
  TProjectOptions& po = project.Options();
  po.checkPred = true;
  TKvDocument& root = project.Root();
  root.Kind = kDocProject;
  TKvDocument* leaf = root.AddChild(MakeDoc(kDocLocalEstimate, "a"));
  SetUpOptions(*leaf, [&](TOptions& o) { o.PreviousPeriod.Entered[3][1] = 5; });
  SetUpOptions(*leaf, [&](TOptions& o) { o.PreviousPeriod.Coefficients[3] = {1.5, "1,5"}; });
  EXPECT_TRUE(root.IsProjectWithCheckPred());
  root.ClearPreviousPeriodInput();
  EXPECT_FALSE(root.IsProjectWithCheckPred());
  EXPECT_EQ(leaf->Options().PreviousPeriod.Entered[3][1], 0.0);
  EXPECT_EQ(leaf->Options().PreviousPeriod.Coefficients[3].Value, 1.0);
}

TEST(DocumentTotals, NewMethodOption) {
  TKvDocument bare;
  EXPECT_FALSE(bare.UsesNewMethodOption());
  TProject project;
  TProjectOptions& po = project.Options();
  TKvDocument& root = project.Root();
  EXPECT_FALSE(root.UsesNewMethodOption());
  po.PricingMethod = 2;
  EXPECT_TRUE(root.UsesNewMethodOption());
  po.PricingMethod = 1;
  po.UsesGuidelineOption = true;
  EXPECT_TRUE(root.UsesNewMethodOption());
}

TEST(DocumentDisplay, ExpandLevelReachesTheSubtree) {
  auto root = MakeDoc(kDocProject, "root");
  root->AddChild(MakeDoc(kDocObjectEstimate, "o"))->AddChild(MakeDoc(kDocLocalEstimate, "a"));
  root->SetExpandLevel(3);
  EXPECT_EQ(root->GetChild(0)->GetChild(0)->Options().ExpandLevel, 3);
}

// ---- printed forms of a project -------------------------------------------------

class FakeProjects : public TProjectsDataServices {
 public:
  std::string GetListOption(std::string_view user, std::string_view projectId, std::string_view defaultText,
                            std::int32_t kind) override {
    asked = std::string(user) + "|" + std::string(projectId) + "|" + std::to_string(kind);
    return stored.empty() ? std::string(defaultText) : stored;
  }
  void SetListOption(std::string_view user, std::string_view projectId, std::int32_t kind,
                     std::string_view text) override {
    written = std::string(user) + "|" + std::string(projectId) + "|" + std::to_string(kind) + "|" +
              std::string(text);
  }
  std::string stored;
  std::string asked;
  std::string written;
};

class FakeSettings : public TSettingsServices {
 public:
  std::string ReadUserProfileText(std::string_view user) override {
    askedUser = std::string(user);
    return "profile";
  }
  std::string askedUser;
};

// Reads its switches from the letters C (blank contract), A (blank act) and
// F (print flag) of its text.
class FakeForms : public TPrintedForms {
 public:
  void ReadFromText(std::string_view text) override {
    TPrintedForms::ReadFromText(text);
    BlankContract = text.find('C') != std::string_view::npos;
    BlankAct = text.find('A') != std::string_view::npos;
    PrintFlag = text.find('F') != std::string_view::npos;
  }
  std::string WriteToText() const override {
    return std::string(BlankContract ? "C" : "") + (BlankAct ? "A" : "") + (PrintFlag ? "F" : "");
  }
};

class DocumentPrintedForms : public ::testing::Test {
 protected:
  void SetUp() override {
    po = &project.Options();
    root.Id = "PRJ-ID";
    root.Kind = kDocProject;
  }
  struct FakeFormsServices : TPrintedFormsServices {
    std::unique_ptr<TPrintedForms> Create() override { return std::make_unique<FakeForms>(); }
  };
  FakeProjects projects;
  FakeSettings settings;
  FakeFormsServices forms;
  TProjectsDataServicesScope projectsScope{projects};
  TSettingsServicesScope settingsScope{settings};
  TPrintedFormsServicesScope formsScope{forms};
  // Made after the fake services are in place, so its options carry the
  // fake printed forms.
  TProject project;
  TKvDocument& root = project.Root();
  TProjectOptions* po = nullptr;
};

TEST_F(DocumentPrintedForms, StoredListOptionSetsTheSwitchesAndPrintMode) {
  struct Case {
    const char* stored;
    std::int32_t modeBefore;
    std::int32_t modeAfter;
    bool openData;
    bool openAct;
  };
  for (const Case& c :
       {Case{"CF", 0, 1, true, false}, Case{"AF", 100, 101, false, true}, Case{"A", 1, 0, false, true},
        Case{"-", 101, 100, false, false}, Case{"F", 5, 5, false, false}}) {
    projects.stored = c.stored;
    po->PrintMode = c.modeBefore;
    root.LoadSigners();
    EXPECT_EQ(projects.asked, "ALL|PRJ-ID|9");
    EXPECT_EQ(po->PrintMode, c.modeAfter) << c.stored;
    EXPECT_EQ(po->OpenData, c.openData) << c.stored;
    EXPECT_EQ(po->OpenDataActDog, c.openAct) << c.stored;
  }
  EXPECT_TRUE(settings.askedUser.empty());
}

TEST_F(DocumentPrintedForms, WithoutAStoredOptionTheInforepProfileIsRead) {
  root.LoadSigners();
  EXPECT_EQ(settings.askedUser, "INFOREP");
}

TEST_F(DocumentPrintedForms, SaveStoresTheSwitchesAsListOptionNine) {
  po->OpenData = true;
  po->PrintMode = 101;
  po->OpenDataActDog = false;
  root.SavePrintedFormsOptions();
  EXPECT_EQ(projects.written, "ALL|PRJ-ID|9|CF");
}

TEST_F(DocumentPrintedForms, NodesWithoutProjectOptionsDoNothing) {
  TKvDocument plain;
  plain.LoadSigners();
  plain.SavePrintedFormsOptions();
  EXPECT_TRUE(projects.asked.empty());
  EXPECT_TRUE(projects.written.empty());
}

}  // namespace
}  // namespace orven
