#include "project/window/projects_window.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "calc/document/document_calc.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_lookups.h"
#include "db/prg_status.h"
#include "model/document/collection_store.h"
#include "model/document/document_titles.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"
#include "model/params/cur_param_prepare.h"
#include "model/profile/user_profile.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "model/services/job_context.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"
#include "prices/params/price_parts.h"

namespace orven {

namespace {

// Object kinds of the projects database's look-ups: a building, or a
// contract row (contract price and act).
constexpr int kObjectBuilding = 1;
constexpr int kObjectContract = 2;

int ObjectKindOf(const TKvDocument& root) {
  return root.Kind == kDocProject ? kObjectBuilding : kObjectContract;
}

// Line feeds and carriage returns as blanks.
std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  std::replace(out.begin(), out.end(), '\r', ' ');
  return out;
}

// The first `count` characters of a UTF-8 text (the stored forms count one
// byte per character, so a character is never cut in half).
std::string FirstChars(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == count) return std::string(text.substr(0, i));
    ++chars;
  }
  return std::string(text);
}

// The load names the rows it cannot read through its job; the window shows
// them with the failure.
class TLoadMessages : public TJobContext {
 public:
  void Message(const std::string& text) override {
    if (!texts.empty()) texts += "\n";
    texts += text;
  }
  std::string texts;
};

}  // namespace

TProjectsWindowServices WithDefaults(TProjectsWindowServices services) {
  if (!services.user) services.user = [](int) { return TProjectUser{}; };
  if (!services.object_rights) services.object_rights = [](std::string_view) { return std::string("RW"); };
  if (!services.status_colour) services.status_colour = [](int) { return std::string("255,255,255"); };
  if (!services.tab_colour) services.tab_colour = [] { return kColorBtnFace; };
  if (!services.ask_yes_no_cancel) services.ask_yes_no_cancel = [](const std::string&) { return kAnswerYes; };
  return services;
}

TProjectsWindow::TProjectsWindow(TdmPrg& prg, std::string projectId, std::string documentId,
                                 bool showDeletedDocs, TProjectsWindowServices services)
    : prg_(prg),
      services_(WithDefaults(std::move(services))),
      FProjectId(std::move(projectId)),
      FShowDeletedDocs(showDeletedDocs),
      FCurParam(std::make_unique<TCurParam>()) {
  FFocusDocumentId = documentId.empty() ? FProjectId : std::move(documentId);
}

TProjectsWindow::~TProjectsWindow() = default;

TKvDocument* TProjectsWindow::ProjectRoot() const { return FProject ? &FProject->Root() : nullptr; }

bool TProjectsWindow::Load() {
  TLoadGridParams params;
  params.reload = true;
  params.showDeleted = FShowDeletedDocs;
  return LoadGrid(params);
}

bool TProjectsWindow::LoadGrid(const TLoadGridParams& params) {
  FReadOnly = false;
  FStatusColor = 0;
  FObjectStatus = 0;
  FShowDeletedDocs = params.showDeleted;
  if (params.reload) {
    // The rows point into the tree that is about to go.
    FCurrentDocument = nullptr;
    FRateRows.clear();
    FRateFocus = {};
  }
  if (!params.filterOnly) {
    try {
      if (params.reload || !FProject) {
        auto project = std::make_unique<TProject>();
        TKvDocument& root = project->Root();
        root.Id = FProjectId;
        TLoadMessages messages;
        TTreeLoadParams load;
        load.withList = false;  // collections are fetched when an estimate opens
        load.includeDeleted = FShowDeletedDocs;
        load.job = &messages;
        const bool whole = LoadDocumentTreeFromDatabase(prg_, root, FProjectId, load);
        if (!whole) throw EInvalid(messages.texts);
        if (root.Kind < kDocProject || root.Kind > kDocAct)
          throw EInvalid(T("Проект не найден в базе данных") + ": " + FProjectId);
        root.Id = FProjectId;
        FCurrentDocument = nullptr;
        FFocused = nullptr;
        FTree.reset();
        FProject = std::move(project);
        FProject->Root().SortTree(kSortByChapterAndNumber);
      } else if (FShowDeletedDocs) {
        TTreeLoadParams load;
        load.deletedOnly = true;
        load.clearFirst = false;
        LoadDocumentTreeFromDatabase(prg_, FProject->Root(), FProjectId, load);
      } else {
        if (FCurrentDocument && FCurrentDocument->ChangeState() == kDocDeleted) FCurrentDocument = nullptr;
        FFocused = nullptr;
        FTree.reset();
        FProject->Root().PurgeDeleted();
      }
      const std::int64_t number = GetProjectNumber(prg_, FProjectId);
      FProjectNumber = number < 0 ? 0 : number;
      ReadObjectData();
      FCurParam = std::make_unique<TCurParam>();
      PrepareCurParam(*FCurParam, FProject->Root());
      MakeCaption();
    } catch (const std::exception& e) {
      FCurrentDocument = nullptr;
      FFocused = nullptr;
      FTree.reset();
      FProject.reset();
      ShowLoadFailure(e.what());
      return false;
    }
  }
  if (!FProject) return false;
  BuildShownTree();
  if (FCurrentDocument) {
    FFocused = FCurrentDocument;
    // After a reload the estimate that was open is opened again from the
    // new tree.
    if (params.reload) {
      if (FViewMode == kViewEstimate)
        RefreshCurrentDocument(false);
      else
        FCurrentDocument = nullptr;
    }
  }
  return true;
}

void TProjectsWindow::ShowLoadFailure(const std::string& why) {
  std::string text = T("Не удалось загрузить проект");
  if (!why.empty()) text += ":\n" + why;
  ShellServices().ShowMessageBox(text, ShellServices().MessageCaption(), kMbIconError);
}

void TProjectsWindow::ReadObjectData() {
  TKvDocument& root = FProject->Root();
  const int kind = ObjectKindOf(root);
  // Until the rights are decided the window stays read-only, so that a
  // failing read never leaves a project open for writing it may not be.
  FReadOnly = true;
  FObjectStatus = kLockNoRights;
  FStatusColor = kColorRed;
  try {
    const TObjectParentIds ids = GetObjectParentIds(prg_, FProjectId, kind);
    FRootBuildingId = TrimText(ids.root);
    FBuildingId = TrimText(ids.object);
    FParentContractId = TrimText(ids.parent);
    FBuildingSectionId = TrimText(ids.section);
    EvaluateAccess();
    FRootBuildingName = GetRootBuildingInfo(prg_, FProjectId, kind).name;
    NameRoot();
  } catch (const std::exception&) {
    // The object's data are optional for showing the project: what was read
    // stays, and the rights decided so far (read-only unless decided) hold.
  }
  if (FProjectName.empty()) FProjectName = root.Name;
}

void TProjectsWindow::EvaluateAccess() {
  const TKvDocument& root = FProject->Root();
  TAccessFacts facts;
  facts.DatabaseReadOnly = prg_.ReadOnlySession();
  facts.User = services_.user(root.Kind);
  if (!facts.DatabaseReadOnly && !facts.User.Administrator) {
    facts.RightsLetters = services_.object_rights(root.Kind == kDocAct ? FParentContractId : FProjectId);
    if (!facts.User.TeamRoleText.empty())
      facts.TeamRole =
          ReadTeamRole(prg_, root.Kind == kDocProject ? FRootBuildingId : FParentContractId, facts.User.Id);
  }
  const TAccessVerdict verdict = DecideAccess(facts);
  FClassifierRights = verdict.ClassifierRights;
  if (verdict.ReadOnly) {
    FReadOnly = true;
    FObjectStatus = kLockNoRights;
    FStatusColor = kColorRed;
    return;
  }
  int status = 0;
  FReadOnly = GetObjectLock(prg_, FProjectId, ObjectKindOf(root), status);
  FObjectStatus = status;
  FStatusColor =
      status == kLockDeleted
          ? kColorRed
          : ShiftStatusColour(ParseStatusColour(services_.status_colour(status)), services_.tab_colour());
}

void TProjectsWindow::NameRoot() {
  TKvDocument& root = FProject->Root();
  const std::string building = GetBuildingName(prg_, FProjectId, ObjectKindOf(root));
  if (TrimText(root.Name).empty()) {
    // The root shows the building's name without being marked changed: a
    // project only opened is not written back.
    root.Name = building;
    FDefaultedName = building;
  } else {
    FDefaultedName.clear();
  }
  FProjectName = root.Name;
}

void TProjectsWindow::RefreshProjectHeader() {
  if (!FProject) return;
  EvaluateAccess();
  TKvDocument& root = FProject->Root();
  const std::string building = GetBuildingName(prg_, FProjectId, ObjectKindOf(root));
  if (!FDefaultedName.empty() && building != FDefaultedName && root.Name == FDefaultedName) {
    root.Name = building;
    FDefaultedName = building;
    FProjectName = building;
  }
  MakeCaption();
}

void TProjectsWindow::MakeCaption() {
  const TKvDocument& root = FProject->Root();
  const std::string number = std::to_string(FProjectNumber);
  if (root.Kind == kDocProject)
    FCaption = OneLine(number + " " + FProjectName);
  else
    FCaption = OneLine(number + " " + GetTitle(root) + " " + FProjectName);
}

// ---- document tree ----------------------------------------------------------

std::vector<std::string> TProjectsWindow::FilterWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t blank = text.find(' ', start);
    const std::string word = TrimText(
        text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (!word.empty()) words.push_back(AnsiUpperCase(word));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return words;
}

bool TProjectsWindow::DocumentMatchesFilter(const TKvDocument& doc, const std::vector<std::string>& words) {
  if (words.empty()) return true;
  const std::string name = AnsiUpperCase(doc.Name);
  const std::string number = AnsiUpperCase(doc.GetNumber());
  const std::string archive = AnsiUpperCase(doc.Options().ArhivNumber);
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) {
    return name.find(w) != std::string::npos || number.find(w) != std::string::npos ||
           archive.find(w) != std::string::npos;
  });
}

bool TProjectsWindow::FillDocumentTreeNode(TDocumentTreeNode& node, const std::vector<std::string>& words) {
  const TKvDocument& doc = *node.Document;
  for (int i = 0; i < doc.Count(); ++i) {
    TKvDocument* child = doc.GetChild(i);
    const bool matches = DocumentMatchesFilter(*child, words);
    if (!matches && child->Count() == 0) continue;
    TDocumentTreeNode shown;
    shown.Document = child;
    FillDocumentTreeNode(shown, words);
    if (!matches && shown.Children.empty()) continue;
    if (child->Id == FFocusDocumentId) FFocused = child;
    if (!FCurrentDocument && child->Id == FLastDocumentId) FCurrentDocument = child;
    node.Children.push_back(std::move(shown));
  }
  node.Expanded = std::find(FExpandedNodes.begin(), FExpandedNodes.end(), doc.Id) != FExpandedNodes.end();
  return !node.Children.empty();
}

void TProjectsWindow::BuildShownTree() {
  auto tree = std::make_unique<TDocumentTreeNode>();
  tree->Document = &FProject->Root();
  TKvDocument* focused = FFocused;
  FFocused = nullptr;
  FillDocumentTreeNode(*tree, FilterWords(FTreeFilter));
  if (FExpandedNodes.empty()) tree->Expanded = true;
  if (FFocusDocumentId == FProjectId) FFocused = tree->Document;
  FTree = std::move(tree);
  // A focus the new tree still shows stays where it was.
  if (focused && FindNodeByDocumentId(focused->Id)) FFocused = focused;
  if (!FFocused) FFocused = FTree->Document;
}

const TDocumentTreeNode* TProjectsWindow::FindNodeByDocumentId(std::string_view id) const {
  if (!FTree) return nullptr;
  std::vector<const TDocumentTreeNode*> stack{FTree.get()};
  while (!stack.empty()) {
    const TDocumentTreeNode* node = stack.back();
    stack.pop_back();
    if (node->Document->Id == id) return node;
    for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) stack.push_back(&*it);
  }
  return nullptr;
}

bool TProjectsWindow::FocusDocument(std::string_view id) {
  const TDocumentTreeNode* node = FindNodeByDocumentId(id);
  if (!node) return false;
  FFocused = node->Document;
  return true;
}

void TProjectsWindow::SetTreeFilter(std::string_view text) {
  FTreeFilter = AnsiUpperCase(text);
  if (!FProject) return;
  TLoadGridParams params;
  params.reload = false;
  params.showDeleted = FShowDeletedDocs;
  params.filterOnly = true;
  LoadGrid(params);
  RefreshProjectHeader();
}

void TProjectsWindow::ToggleShowDeletedDocuments() {
  if (!FProject) return;
  CloseLocalEstimate(false);
  TLoadGridParams params;
  params.reload = false;
  params.showDeleted = !FShowDeletedDocs;
  LoadGrid(params);
}

void TProjectsWindow::ShowDeletedDocuments() {
  if (!FProject || FShowDeletedDocs) return;
  ToggleShowDeletedDocuments();
}

// ---- views and the open estimate ---------------------------------------------

bool TProjectsWindow::CanOpenEstimate(const TKvDocument* doc) {
  return doc && doc->Kind >= kDocLocalEstimate && doc->Kind <= kDocEquipmentEstimate &&
         doc->ChangeState() != kDocDeleted && doc->Options().Calculated;
}

void TProjectsWindow::OpenDocument(int view) {
  if (view == FViewMode || !FProject) return;
  switch (view) {
    case kViewDocumentTree: {
      TKvDocument* estimate = FCurrentDocument;
      const bool recalculate = estimate && estimate->HasChanges() && !UserProfile().AutoClc;
      if (recalculate) RecalculateCurrentDocument();
      FViewMode = kViewDocumentTree;
      CloseLocalEstimate(true);
      if (recalculate) {
        TDocumentCalcContext context;
        TCalcParams engine;
        FillCalcParams(engine, *FCurParam, GradesOf(*FCurParam));
        engine.Prices = PriceServicesOf(*FCurParam);
        TDocumentCalcRun run;
        run.Context = context;
        run.Engine = &engine;
        CalculateDocument(FProject->Root(), *FCurParam, run);
      }
      if (estimate && FindNodeByDocumentId(estimate->Id)) FFocused = estimate;
      return;
    }
    case kViewEstimate:
      if (!CanOpenEstimate(FFocused)) return;
      FViewMode = kViewEstimate;
      OpenLocalEstimate();
      return;
    case kViewCompareTotalsBlank:
      if (!CanOpenEstimate(FFocused)) return;
      FViewMode = view;
      return;
    default:
      // The comparison views and the road-materials pane are not built yet.
      return;
  }
}

void TProjectsWindow::OpenLocalEstimate() {
  FCurrentDocument = nullptr;
  TKvDocument* doc = FFocused;
  if (doc && doc->Kind >= kDocLocalEstimate && doc->Kind <= kDocEquipmentEstimate) {
    FCurrentDocument = doc;
    FRateFocus = {};
    ReadOpenEstimate();
  }
  if (!FCurrentDocument) FViewMode = kViewDocumentTree;
}

void TProjectsWindow::ReadOpenEstimate() {
  TKvDocument* doc = FCurrentDocument;
  try {
    LoadCollection(*doc, false);
    LoadCurrentCollection();
    RecalculateCurrentDocument();
    FillRateItemTree();
  } catch (const std::exception& e) {
    // A damaged collection names its document; the window goes on with the
    // tree and nothing is written.
    FCurrentDocument = nullptr;
    FRateRows.clear();
    FRateFocus = {};
    ShellServices().ShowMessageBox(
        T("Не удалось открыть смету") + " " + CollectionDocumentLabel(*doc) + ":\n" + e.what(),
        ShellServices().MessageCaption(), kMbIconError);
  }
}

void TProjectsWindow::RefreshCurrentDocument(bool keepCollection) {
  if (!FCurrentDocument) return;
  if (FCurrentDocument->Kind < kDocLocalEstimate || FCurrentDocument->Kind > kDocEquipmentEstimate) {
    FCurrentDocument = nullptr;
  } else if (!keepCollection) {
    ReadOpenEstimate();
  }
  if (!FCurrentDocument) FViewMode = kViewDocumentTree;
}

bool TProjectsWindow::CloseLocalEstimate(bool clear) {
  if (FCurrentDocument) {
    FLastDocumentId = FCurrentDocument->Id;
    // Written back into the blob only when its rate items changed.
    StoreCollection(*FCurrentDocument);
    if (clear) {
      FCurrentDocument = nullptr;
      FLastDocumentId = "  ";
      FRateRows.clear();
      FRateFocus = {};
    }
  } else {
    FLastDocumentId = "  ";
  }
  return true;
}

void TProjectsWindow::LoadCurrentCollection() {
  if (!FCurrentDocument) return;
  LoadCollection(*FCurrentDocument, false);
  if (FCurrentDocument->Collection)
    NumberRateItems(*FCurrentDocument->Collection, RateItemNumberingOn(*FCurrentDocument),
                    RateItemActMode(*FCurrentDocument));
}

void TProjectsWindow::RecalculateCurrentDocument() {
  if (!FCurrentDocument) return;
  if (RecalculatesWholeProject()) {
    RecalculateProject(true);
    // The project's stored results are out of date.
    if (!FReadOnly) prg_.SetListOption("ALL", FProjectId, "N", kListOptionResultsFresh);
    return;
  }
  TCalcParams engine;
  FillCalcParams(engine, *FCurParam, GradesOf(*FCurParam));
  engine.Prices = PriceServicesOf(*FCurParam);
  TDocumentCalcRun run;
  run.Engine = &engine;
  run.Context.KeepNumbering = true;
  CalculateDocument(*FCurrentDocument, *FCurParam, run);
}

void TProjectsWindow::FillRateItemTree() {
  std::int32_t refocus = 0;
  if (FRateFocus.Section) refocus = FRateFocus.Section->FUnicode;
  if (FRateFocus.Item) refocus = FRateFocus.Item->FUnicode;
  FRateRows.clear();
  FRateFocus = {};
  if (!FCurrentDocument || !FCurrentDocument->Collection) return;
  TRateItemFilter filter = RateItemContext();
  TRateItemFocus focus;
  BuildRateItemRows(*FCurrentDocument->Collection, filter, refocus, FRateRows, focus);
  FRateFocus = focus.Empty() ? FirstLeaf(FRateRows) : focus;
}

void TProjectsWindow::SetEstimateFilter(std::string_view text) {
  FEstimateFilter = AnsiUpperCase(text);
  FillRateItemTree();
}

void TProjectsWindow::SetShowDeletedItems(bool show) {
  FShowDeletedItems = show;
  FillRateItemTree();
}

void TProjectsWindow::TreeDoubleClick() {
  if (FViewMode != kViewDocumentTree || !FFocused) return;
  if (FFocused->ChangeState() == kDocDeleted || FFocused->Kind <= kDocObjectSection) return;
  OpenDocument(kViewEstimate);
}

std::string TProjectsWindow::EstimateTabCaption() const {
  if (!FCurrentDocument) return "  " + T("Локальная смета") + "  ";
  std::string text = GetTitle(*FCurrentDocument) + " " + FCurrentDocument->GetNumber();
  std::erase(text, '\n');
  std::erase(text, '\r');
  return "  " + text + "  ";
}

// ---- entry points of other windows ------------------------------------------

int TProjectsWindow::GetCurrentDocumentKind() const {
  if (FReadOnly || FViewMode != kViewEstimate || !FCurrentDocument) return 0;
  return FCurrentDocument->Kind;
}

std::string TProjectsWindow::GetCaptionText() const {
  const std::string number = std::to_string(FProjectNumber);
  if (FCurrentDocument) return number + " " + FirstChars(FCurrentDocument->Name, 48);
  std::string text;
  const TKvDocument* root = ProjectRoot();
  if (!root || root->Kind == kDocProject)
    text = number + " " + FProjectName;
  else
    text = number + " " + GetTitle(*root) + " " + FProjectName;
  return number + " " + FirstChars(OneLine(text), 64);
}

}  // namespace orven
