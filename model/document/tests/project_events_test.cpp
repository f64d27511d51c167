// A project owns its tree and tells its listeners of every change: each
// mutation path raises exactly one event, naming the document it touched,
// and the nodes' kept indexes follow every change of a list.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stream/stream.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_json.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

std::unique_ptr<TKvDocument> MakeDoc(std::uint8_t kind, const std::string& name) {
  auto doc = std::make_unique<TKvDocument>();
  doc->Kind = kind;
  doc->Name = name;
  doc->Id = "ID-" + name;
  doc->SetNumber(name);
  return doc;
}

// Project > O1 (L1, L2), O2 (L3); everything saved.
std::unique_ptr<TProject> SampleProject() {
  auto project = std::make_unique<TProject>(MakeDoc(kDocProject, "P"));
  TKvDocument& root = project->Root();
  TKvDocument* o1 = root.AddChild(MakeDoc(kDocObjectEstimate, "O1"));
  o1->AddChild(MakeDoc(kDocLocalEstimate, "L1"));
  o1->AddChild(MakeDoc(kDocLocalEstimate, "L2"));
  root.AddChild(MakeDoc(kDocObjectEstimate, "O2"))->AddChild(MakeDoc(kDocLocalEstimate, "L3"));
  root.SetDirtyFlags(false, kAllDirtyFlags);
  return project;
}

TKvDocument& Doc(TProject& p, const std::string& name) {
  TKvDocument* doc = p.Root().FindById("ID-" + name);
  if (doc == nullptr) throw std::runtime_error("no document " + name);
  return *doc;
}

std::string TreeBytes(TKvDocument& doc) {
  TMemoryStream s;
  doc.SaveToStream(s);
  return s.ToString();
}

// Every child's kept index is its place in the list.
void ExpectIndexesKept(const TKvDocument& doc) {
  for (int i = 0; i < doc.Count(); ++i) {
    const TKvDocument* child = doc.GetChild(i);
    EXPECT_EQ(child->Index(), i) << child->Name;
    EXPECT_EQ(doc.IndexOf(child), i) << child->Name;
    EXPECT_EQ(child->Parent(), &doc) << child->Name;
    ExpectIndexesKept(*child);
  }
}

struct TEventCase {
  const char* name;
  // Run before the listener is attached.
  std::function<void(TProject&)> prepare;
  std::function<void(TProject&)> change;
  TDocumentEventKind kind;
  const char* document;  // name of the document the event carries
  bool wholeSubtree;
  const char* oldParent = nullptr;  // Removed and Moved
  int oldIndex = -1;
};

void Nothing(TProject&) {}

const std::vector<TEventCase>& EventCases() {
  using K = TDocumentEventKind;
  static const std::vector<TEventCase> cases = {
      {"AddChild", Nothing, [](TProject& p) { Doc(p, "O1").AddChild(MakeDoc(kDocLocalEstimate, "L4")); },
       K::Added, "L4", false},
      {"InsertChild", Nothing,
       [](TProject& p) { Doc(p, "O1").InsertChild(0, MakeDoc(kDocLocalEstimate, "L4")); }, K::Added, "L4",
       false},
      {"AddEstimateFromJson", Nothing,
       [](TProject& p) {
         const auto json = nlohmann::json::parse(R"({"id": "ID-L4", "name": "L4", "number": "4", "chapter": 2,
                                                    "items": []})");
         AddEstimateFromJson(p.Root(), json, true);
       },
       K::Added, "L4", false},
      {"DeleteChild", Nothing, [](TProject& p) { Doc(p, "O1").DeleteChild(0); }, K::Removed, "L1", false,
       "O1", 0},
      {"ExtractChild", Nothing, [](TProject& p) { Doc(p, "O1").ExtractChild(1); }, K::Removed, "L2", false,
       "O1", 1},
      {"MoveChild", Nothing, [](TProject& p) { Doc(p, "O1").MoveChild(0, 1); }, K::Moved, "L1", false, "O1",
       0},
      {"MoveToAnotherParent", Nothing, [](TProject& p) { Doc(p, "L1").MoveTo(Doc(p, "O2"), 1); }, K::Moved,
       "L1", false, "O1", 0},
      {"Delete", Nothing, [](TProject& p) { Doc(p, "O1").SetChangeState(kDocDeleted); }, K::Changed, "O1",
       true},
      {"Restore", [](TProject& p) { Doc(p, "O1").SetChangeState(kDocDeleted); },
       [](TProject& p) { Doc(p, "O1").Restore(); }, K::Changed, "O1", true},
      {"Rename", Nothing, [](TProject& p) { Doc(p, "L2").Rename("Фундаменти"); }, K::Changed, "L2", false},
      {"SetNumber", Nothing, [](TProject& p) { Doc(p, "L2").SetNumber("2-1"); }, K::Changed, "L2", false},
      {"SetStatusBit1", Nothing, [](TProject& p) { Doc(p, "L2").SetStatusBit1(true); }, K::Changed, "L2",
       false},
      {"ChangeOptions", Nothing,
       [](TProject& p) {
         Doc(p, "L2").ChangeOptions([](TOptions& o) {
           o.VarName = "Л2";
           o.FCalculateDoc = 1;
         });
       },
       K::Changed, "L2", false},
      {"OptionsInTheCallersScope", Nothing,
       [](TProject& p) {
         // A reader's one scope over the subtree; what it writes raises
         // nothing more.
         TDocumentChangeScope scope(Doc(p, "O1"), TDocumentEventKind::Changed, true);
         Doc(p, "L1").OptionsIn(scope).GLAVA = 5;
         Doc(p, "L2").OptionsIn(scope).ColumnTotals[0] = 10;
       },
       K::Changed, "O1", true},
      {"ChangeTotals", Nothing,
       [](TProject& p) { Doc(p, "L2").ChangeTotals([](TZatratNakop& t) { t.DocAmount = 12.5; }); },
       K::Changed, "L2", false},
      {"SetOrder", Nothing, [](TProject& p) { Doc(p, "L2").SetOrder(7); }, K::Changed, "L2", false},
      {"SetStoredState", Nothing, [](TProject& p) { Doc(p, "L2").SetStoredState(kDocDeleted); }, K::Changed,
       "L2", false},
      {"SetOwnDirtyFlags", Nothing,
       [](TProject& p) { Doc(p, "L2").SetOwnDirtyFlags({.results = true}, true); }, K::Changed, "L2", false},
      {"MarkListChanged", Nothing, [](TProject& p) { Doc(p, "L2").MarkListChanged(); }, K::Changed, "L2",
       false},
      {"SetDirtyFlags", Nothing, [](TProject& p) { p.Root().SetDirtyFlags(true, kAllDirtyFlags); },
       K::Changed, "P", true},
      {"MarkChanged", Nothing, [](TProject& p) { Doc(p, "O1").MarkChanged(true); }, K::Changed, "O1", true},
      {"ClearTotals", Nothing, [](TProject& p) { p.Root().ClearTotals(); }, K::Changed, "P", true},
      {"SortTree", Nothing, [](TProject& p) { p.Root().SortTree(kSortByName); }, K::Changed, "P", true},
      {"PurgeDeleted", [](TProject& p) { Doc(p, "L1").SetChangeState(kDocDeleted); },
       [](TProject& p) { p.Root().PurgeDeleted(); }, K::Changed, "P", true},
      {"ClearChildren", Nothing, [](TProject& p) { Doc(p, "O1").ClearChildren(); }, K::Changed, "O1", true},
      {"SetParent", Nothing, [](TProject& p) { Doc(p, "L1").SetParent(&Doc(p, "O1")); }, K::Changed, "L1",
       true},
      {"InheritCoefficients", Nothing, [](TProject& p) { p.Root().InheritCoefficients(nullptr, false); },
       K::Changed, "P", true},
      {"InheritParentOptions", Nothing,
       [](TProject& p) { Doc(p, "O1").InheritParentOptions(&p.Root(), {.recursive = true}); }, K::Changed,
       "O1", true},
      {"ResetSourceIds", Nothing, [](TProject& p) { p.Root().ResetSourceIds(true); }, K::Changed, "P", true},
      {"FillMissingSourceIds", Nothing, [](TProject& p) { p.Root().FillMissingSourceIds(); }, K::Changed, "P",
       true},
      {"PropagateNames", Nothing, [](TProject& p) { p.Root().PropagateNames(); }, K::Changed, "P", true},
      {"SetExpandLevel", Nothing, [](TProject& p) { p.Root().SetExpandLevel(2); }, K::Changed, "P", true},
      {"ClearPreviousPeriodInput", Nothing, [](TProject& p) { p.Root().ClearPreviousPeriodInput(); },
       K::Changed, "P", true},
      {"Reidentify", Nothing,
       [](TProject& p) { Doc(p, "O1").Reidentify(kDocObjectEstimate, false, {}, p.Root().Id); }, K::Changed,
       "O1", true},
      {"LoadFromStream", Nothing,
       [](TProject& p) {
         auto other = SampleProject();
         Doc(*other, "O1").AddChild(MakeDoc(kDocLocalEstimate, "L9"));
         TMemoryStream bytes(TreeBytes(other->Root()));
         p.Root().LoadFromStream(bytes);
       },
       K::Changed, "P", true},
      {"LoadNodeFromStream", Nothing,
       [](TProject& p) {
         TMemoryStream bytes;
         Doc(p, "L3").SaveNodeToStream(bytes);
         bytes.SetPosition(0);
         Doc(p, "L1").LoadNodeFromStream(bytes);
       },
       K::Changed, "L1", true},
      {"CopyNodeFrom", Nothing, [](TProject& p) { Doc(p, "L1").CopyNodeFrom(Doc(p, "L2")); }, K::Changed,
       "L1", true},
      {"Assign", Nothing, [](TProject& p) { Doc(p, "O2").Assign(Doc(p, "O1")); }, K::Changed, "O2", true},
  };
  return cases;
}

class ProjectEvents : public ::testing::TestWithParam<TEventCase> {};

TEST_P(ProjectEvents, OneEventPerChange) {
  const TEventCase& c = GetParam();
  auto project = SampleProject();
  c.prepare(*project);
  // Documents are named by their ids as they stand before the change; one
  // added is looked up after it.
  const auto find = [&](const char* name) { return project->Root().FindById(std::string("ID-") + name); };
  TKvDocument* expected = find(c.document);
  TKvDocument* expectedOldParent = c.oldParent != nullptr ? find(c.oldParent) : nullptr;
  std::vector<TDocumentEvent> seen;
  project->AddListener([&](const TDocumentEvent& e) { seen.push_back(e); });
  c.change(*project);
  if (expected == nullptr) expected = find(c.document);
  ASSERT_NE(expected, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, c.kind);
  EXPECT_EQ(seen[0].document, expected);
  EXPECT_EQ(seen[0].wholeSubtree, c.wholeSubtree);
  EXPECT_EQ(seen[0].oldParent, expectedOldParent);
  EXPECT_EQ(seen[0].oldIndex, c.oldIndex);
  ExpectIndexesKept(project->Root());
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectEvents, ::testing::ValuesIn(EventCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectEventsOutsideAProject, ABareTreeAndATakenSubtreeRaiseNothing) {
  auto project = SampleProject();
  int events = 0;
  project->AddListener([&](const TDocumentEvent&) { ++events; });
  std::unique_ptr<TKvDocument> taken = Doc(*project, "O1").ExtractChild(0);
  EXPECT_EQ(events, 1);
  taken->Rename("elsewhere");
  taken->AddChild(MakeDoc(kDocLocalEstimate, "L7"));
  taken->SetChangeState(kDocDeleted);
  EXPECT_EQ(events, 1);
}

TEST(ProjectEventsListeners, RemovedListenersHearNothingAndTheEventShowsTheTreeAfterTheChange) {
  auto project = SampleProject();
  int first = 0;
  int second = 0;
  const int token = project->AddListener([&](const TDocumentEvent&) { ++first; });
  project->AddListener([&](const TDocumentEvent& e) {
    ++second;
    // An item model asks for the new row at once.
    ASSERT_EQ(e.kind, TDocumentEventKind::Added);
    EXPECT_EQ(e.document->Parent(), &Doc(*project, "O2"));
    EXPECT_EQ(e.document->Parent()->IndexOf(e.document), 0);
  });
  project->RemoveListener(token);
  Doc(*project, "O2").InsertChild(0, MakeDoc(kDocLocalEstimate, "L5"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(ProjectEventsFailure, AChangeThatFailsPartWayStillRaisesItsOneEvent) {
  auto project = SampleProject();
  int events = 0;
  project->AddListener([&](const TDocumentEvent&) { ++events; });
  TMemoryStream damaged(std::string("\x01\x00\x10\x00\x00\x00\x0a", 7));
  EXPECT_ANY_THROW(Doc(*project, "O1").LoadFromStream(damaged));
  EXPECT_EQ(events, 1);
}

TEST(ProjectDocumentOptions, AChangeMarksThemForWritingAndAForeignScopeIsRefused) {
  auto project = SampleProject();
  TKvDocument& l2 = Doc(*project, "L2");
  ASSERT_FALSE(l2.OptionsDirty());
  l2.ChangeOptions([](TOptions& o) { o.Number = "2-7"; });
  EXPECT_EQ(l2.Options().Number, "2-7");
  EXPECT_TRUE(l2.OptionsDirty());
  EXPECT_EQ(l2.ChangeState(), kDocChanged);
  EXPECT_FALSE(l2.CommonDirty());
  // A deleted document stays deleted.
  l2.SetChangeState(kDocDeleted);
  l2.ChangeOptions([](TOptions& o) { o.Number = "2-8"; });
  EXPECT_EQ(l2.ChangeState(), kDocDeleted);
  // A scope on another project would let the change pass unheard.
  auto other = SampleProject();
  TDocumentChangeScope foreign(other->Root());
  EXPECT_THROW(l2.OptionsIn(foreign), std::logic_error);
  // A document no project holds yet (a reader's new node) takes any scope.
  TKvDocument loose;
  loose.OptionsIn(foreign).GLAVA = 4;
  EXPECT_EQ(loose.Options().GLAVA, 4);
}

TEST(ProjectOwnership, OnlyTheRootReachesTheProjectOptions) {
  auto project = SampleProject();
  EXPECT_EQ(project->Id(), "ID-P");
  EXPECT_EQ(project->Root().ProjectOptions(), &project->Options());
  EXPECT_EQ(Doc(*project, "O1").ProjectOptions(), nullptr);
  EXPECT_EQ(Doc(*project, "L1").Project(), project.get());
  EXPECT_THROW(TProject{nullptr}, std::invalid_argument);
}

TEST(ProjectIndexes, MovesKeepEveryIndexAndRefuseImpossiblePlaces) {
  auto project = SampleProject();
  TKvDocument& o1 = Doc(*project, "O1");
  o1.AddChild(MakeDoc(kDocLocalEstimate, "L4"));
  o1.MoveChild(2, 0);
  EXPECT_EQ(o1.GetChild(0)->Name, "L4");
  o1.MoveChild(0, 2);
  EXPECT_EQ(o1.GetChild(2)->Name, "L4");
  Doc(*project, "L2").MoveTo(o1, 0);
  EXPECT_EQ(o1.GetChild(0)->Name, "L2");
  EXPECT_THROW(o1.MoveTo(Doc(*project, "L1"), 0), std::invalid_argument);
  EXPECT_THROW(project->Root().MoveTo(o1, 0), std::invalid_argument);
  EXPECT_THROW(Doc(*project, "L3").MoveTo(o1, 5), std::out_of_range);
  TKvDocument stranger;
  EXPECT_THROW(Doc(*project, "L3").MoveTo(stranger, 0), std::invalid_argument);
  ExpectIndexesKept(project->Root());
  EXPECT_EQ(project->Root().IndexOf(&Doc(*project, "L3")), -1);
}

}  // namespace
}  // namespace orven
