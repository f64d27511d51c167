#include "model/document/kv_document.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/expr/parametr.h"
#include "core/ids/new_id.h"
#include "core/text/text_util.h"
#include "model/document/project_options.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_expand.h"
#include "model/services/classifiers.h"
#include "model/services/projects_services.h"
#include "model/services/settings_services.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

bool KindIn(std::uint8_t kind, int low, int high) { return kind >= low && kind <= high; }

// The coefficient set takes the source's values, except those set on the
// node itself (all of them when forced), and the four individual norms
// likewise.
void InheritSet(THProperties& set, const THProperties& source, bool force) { set.AssignFrom(source, force); }

// The sort key of a document number: "2-10/a" becomes "-       2-      10/a",
// so that numbers compare part by part as right-aligned fields.
std::string NumberSortKey(std::string_view number) {
  const auto slash = number.find('/');
  const std::string head = TrimText(slash == std::string_view::npos ? number : number.substr(0, slash));
  std::string key;
  std::size_t start = 0;
  for (;;) {
    const auto dash = head.find('-', start);
    const std::string_view part =
        std::string_view(head).substr(start, dash == std::string::npos ? std::string::npos : dash - start);
    key += '-';
    key += PadLeftSpaces(part, 8);
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  if (slash != std::string_view::npos) {
    key += '/';
    key += number.substr(slash + 1);
  }
  return key;
}

template <typename Visit>
void WalkSkippingDeleted(const TKvDocument& doc, const Visit& visit) {
  if (doc.ChangeState() == kDocDeleted) return;
  visit(doc);
  for (int i = 0; i < doc.Count(); ++i) WalkSkippingDeleted(*doc.GetChild(i), visit);
}

bool HasFormulaVariable(const TKvDocument& doc, std::int32_t chapter) {
  return !IsEmptyOrControl(doc.Options().VarName) && doc.Options().GLAVA <= chapter;
}

}  // namespace

const std::vector<std::string>& SummaryColumnNames() {
  static const std::vector<std::string> names = {
      "СР",    "МР",      "ОБ",  "ПР",    "ГОР",   "ПНР",     "ПИР",   "ЗПС",     "ТРУДС",
      "ЗПМ",   "ТРУДМ",   "ЗПГ", "ТРУДГ", "ЗППНР", "ТРУДПНР", "ЗППИР", "ТРУДПИР", "МАШ",
      "ЗПМАШ", "ТРУДМАШ", "МТ",  "МТВ",   "НР",    "ТРУДНР",  "ЗПНР",  "ПРБ"};
  return names;
}

// ---- construction -------------------------------------------------------------

TKvDocument::TKvDocument() {
  SetNumber("");
  classifiers_ = ClassifierServices().CreateList(*this);
  classifierSet_ = ClassifierServices().CreateSet(*this, nullptr);
  classifierSetEdit_ = ClassifierServices().CreateSet(*this, classifierSet_.get());
  // A new node is changed in every respect until saved or loaded.
  changeState_ = kDocChanged;
  commonDirty_ = optionsDirty_ = listDirty_ = resultsDirty_ = true;
}

TKvDocument::~TKvDocument() = default;

// ---- structure ------------------------------------------------------------------

TKvDocument* TKvDocument::GetChild(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

int TKvDocument::IndexOf(const TKvDocument* child) const {
  return child != nullptr && child->parent_ == this ? child->index_ : -1;
}

TProjectOptions* TKvDocument::ProjectOptions() const {
  return project_ != nullptr ? &project_->Options() : nullptr;
}

TProject* TKvDocument::Project() const { return GetRoot().project_; }

TOptions& TKvDocument::OptionsIn(TDocumentChangeScope& scope) {
  // A scope on another tree would let this change pass unheard.
  const TProject* mine = Project();
  if (mine != nullptr && mine != scope.Project())
    throw std::logic_error("TKvDocument::OptionsIn: the scope is not on this document's project");
  return options_;
}

void TKvDocument::RenumberFrom(std::size_t first) {
  for (std::size_t i = first; i < children_.size(); ++i) children_[i]->index_ = static_cast<int>(i);
}

TKvDocument* TKvDocument::AddChild(std::unique_ptr<TKvDocument> child) {
  return InsertChild(Count(), std::move(child));
}

TKvDocument* TKvDocument::InsertChild(int index, std::unique_ptr<TKvDocument> child) {
  if (index < 0 || index > Count())
    throw std::out_of_range("TKvDocument::InsertChild: index outside the list");
  TKvDocument* raw = child.get();
  TDocumentChangeScope scope(*this, TDocumentEventKind::Added);
  scope.Event().document = raw;
  raw->Attach(this);
  children_.insert(children_.begin() + index, std::move(child));
  RenumberFrom(static_cast<std::size_t>(index));
  return raw;
}

void TKvDocument::DeleteChild(int index) {
  // Freed after the event, which still shows the child.
  std::unique_ptr<TKvDocument> gone = ExtractChild(index);
}

std::unique_ptr<TKvDocument> TKvDocument::ExtractChild(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  TDocumentChangeScope scope(*this, TDocumentEventKind::Removed);
  auto child = std::move(children_[static_cast<std::size_t>(index)]);
  children_.erase(children_.begin() + index);
  RenumberFrom(static_cast<std::size_t>(index));
  child->parent_ = nullptr;
  child->index_ = -1;
  scope.Event().document = child.get();
  scope.Event().oldParent = this;
  scope.Event().oldIndex = index;
  return child;
}

void TKvDocument::ClearChildren() {
  WithChange([&] { children_.clear(); }, true);
}

void TKvDocument::MoveChild(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
  TDocumentChangeScope scope(*this, TDocumentEventKind::Moved);
  const auto first = children_.begin();
  if (from < to) {
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else {
    std::rotate(first + to, first + from, first + from + 1);
  }
  RenumberFrom(static_cast<std::size_t>(std::min(from, to)));
  scope.Event().document = children_[static_cast<std::size_t>(to)].get();
  scope.Event().oldParent = this;
  scope.Event().oldIndex = from;
}

void TKvDocument::MoveTo(TKvDocument& parent, int index) {
  if (parent_ == nullptr) throw std::invalid_argument("TKvDocument::MoveTo: a root has no place to leave");
  if (&parent.GetRoot() != &GetRoot())
    throw std::invalid_argument("TKvDocument::MoveTo: the parent is in another tree");
  for (const TKvDocument* p = &parent; p != nullptr; p = p->parent_) {
    if (p == this) throw std::invalid_argument("TKvDocument::MoveTo: the parent is inside the moved subtree");
  }
  TKvDocument* oldParent = parent_;
  const int oldIndex = index_;
  const bool sameList = oldParent == &parent;
  if (index < 0 || index > parent.Count() - (sameList ? 1 : 0))
    throw std::out_of_range("TKvDocument::MoveTo: index outside the list");
  TDocumentChangeScope scope(GetRoot(), TDocumentEventKind::Moved);
  std::unique_ptr<TKvDocument> self = std::move(oldParent->children_[static_cast<std::size_t>(oldIndex)]);
  oldParent->children_.erase(oldParent->children_.begin() + oldIndex);
  oldParent->RenumberFrom(static_cast<std::size_t>(oldIndex));
  Attach(&parent);
  parent.children_.insert(parent.children_.begin() + index, std::move(self));
  parent.RenumberFrom(static_cast<std::size_t>(index));
  scope.Event().document = this;
  scope.Event().oldParent = oldParent;
  scope.Event().oldIndex = oldIndex;
}

void TKvDocument::SetParent(TKvDocument* parent) {
  WithChange([&] { Attach(parent); }, true);
}

void TKvDocument::Attach(TKvDocument* parent) {
  parent_ = parent;
  if (parent != nullptr) {
    ParentId = parent->Id;
    InheritSet(Coefficients, parent->Coefficients, false);
    InheritParentOptions(parent);
  }
  for (auto& child : children_) child->Attach(this);
  if (changeState_ != kDocDeleted) changeState_ = kDocChanged;
  commonDirty_ = true;
  optionsDirty_ = true;
}

TKvDocument& TKvDocument::GetRoot() {
  TKvDocument* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return *node;
}

const TKvDocument& TKvDocument::GetRoot() const {
  const TKvDocument* node = this;
  while (node->parent_ != nullptr) node = node->parent_;
  return *node;
}

// ---- search ------------------------------------------------------------------------

TKvDocument* TKvDocument::FindById(std::string_view id) {
  if (Id == id) return this;
  for (auto& child : children_) {
    if (TKvDocument* hit = child->FindById(id)) return hit;
  }
  return nullptr;
}

TKvDocument* TKvDocument::FindBySourceId(std::string_view id) {
  for (auto& child : children_) {
    if (child->options_.UIDSRC == id) return child.get();
    if (TKvDocument* hit = child->FindBySourceId(id)) return hit;
  }
  return nullptr;
}

TKvDocument* TKvDocument::FindChildByNumber(std::string_view number, std::uint8_t kind) {
  for (auto& child : children_) {
    if (child->Kind == kind && child->GetNumber() == number) return child.get();
    if (TKvDocument* hit = child->FindChildByNumber(number, kind)) return hit;
  }
  return nullptr;
}

bool TKvDocument::HasVariableName(std::string_view name) const {
  bool found = false;
  WalkSkippingDeleted(*this, [&](const TKvDocument& doc) {
    if (doc.options_.VarName == name) found = true;
  });
  return found;
}

void TKvDocument::CountNodes(int& counter) const {
  ++counter;
  for (const auto& child : children_) child->CountNodes(counter);
}

bool TKvDocument::HasChanges() const {
  if (changeState_ == kDocChanged) return true;
  return std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c->HasChanges(); });
}

bool TKvDocument::HasExcludedAncestor() const {
  for (const TKvDocument* p = parent_; p != nullptr; p = p->parent_) {
    if (p->options_.IsExcludedFromCalculation()) return true;
  }
  return false;
}

bool TKvDocument::HasClassifiers() const { return GetRoot().Classifiers().Mode() > 0; }

bool TKvDocument::HasPendingClassifierChanges() const { return GetRoot().Classifiers().HasPendingChanges(); }

bool TKvDocument::UsesNewMethodOption() const {
  const TProjectOptions* po = ProjectOptions();
  if (po == nullptr) return false;
  return po->PricingMethod == 2 || po->UsesGuidelineOption;
}

bool TKvDocument::IsProjectWithCheckPred() const {
  const TProjectOptions* po = ProjectOptions();
  return Kind == kDocProject && po != nullptr && po->checkPred;
}

void TKvDocument::SetStatusBit1(bool on) {
  WithChange([&] {
    if (on) {
      options_.FStatus |= 2;
    } else {
      options_.FStatus &= ~std::int32_t{2};
    }
    MarkOptionsChanged();
  });
}

// ---- number and texts --------------------------------------------------------

std::string TKvDocument::GetNumber() const {
  if (const TProjectOptions* po = ProjectOptions()) {
    if (Kind == kDocProject) return po->ProjectNumber;
    if (Kind == kDocContractPrice || Kind == kDocAct) return po->ContractNumber;
  }
  return options_.Number;
}

void TKvDocument::SetNumber(std::string_view text) {
  WithChange([&] {
    options_.Number = TrimText(text);
    // Renumbering must not bring a deleted document back.
    MarkOptionsChanged();
  });
}

std::string TKvDocument::ListEstimateTitles() const {
  if (changeState_ == kDocDeleted || options_.IsExcludedFromCalculation()) return {};
  if (Kind < kDocLocalEstimate) {
    std::string out;
    for (const auto& child : children_) {
      const std::string text = child->ListEstimateTitles();
      if (text.empty()) continue;
      if (!out.empty()) out += "; ";
      out += text;
    }
    return out;
  }
  // The title of a local estimate is its number.
  if (std::fabs(Totals().GetCostWithOverhead()) > 0.0001) return GetNumber();
  return {};
}

std::string TKvDocument::GetQuantityFormat(std::uint8_t resourceKind) const {
  const TProjectOptions* po = GetRoot().ProjectOptions();
  int digits = 5;
  switch (resourceKind) {
    case 1:
      digits = po != nullptr ? po->RoundVolMt : TProjectOptions::kDefaultRoundVol;
      break;
    case 2:
    case 3:
    case 5:
    case 9:
    case 11:
      digits = po != nullptr ? po->RoundVolMash : TProjectOptions::kDefaultRoundVol;
      break;
    case 4:
      digits = po != nullptr ? po->RoundVolOb : TProjectOptions::kDefaultRoundVol;
      break;
    case 12:
      digits = po != nullptr ? po->RounderTrudVsegoR : TProjectOptions::kDefaultRounderTrud;
      break;
    default:
      break;
  }
  // A damaged setting never makes a runaway format.
  digits = std::clamp(digits, 0, 20);
  std::string format = "#,##0";
  if (digits > 0) format += "." + std::string(static_cast<std::size_t>(digits), '#');
  return format + ";-" + format + "; - ";
}

// ---- formula variables ------------------------------------------------------

void TKvDocument::ListVariableNames(TStringList& list, std::int32_t chapter) const {
  WalkSkippingDeleted(*this, [&](const TKvDocument& doc) {
    if (HasFormulaVariable(doc, chapter)) list.push_back(doc.options_.VarName + " = " + doc.Name);
  });
}

void TKvDocument::RegisterVariables(Parametr& evaluator, std::int32_t chapter) const {
  WalkSkippingDeleted(*this, [&](const TKvDocument& doc) {
    if (!HasFormulaVariable(doc, chapter)) return;
    const std::string& var = doc.options_.VarName;
    for (const std::string& column : SummaryColumnNames()) evaluator.SetValue(var + "." + column, 0);
    evaluator.SetValue(var, 0);
    evaluator.SetValue(var + ".ТРУД", 0);
  });
}

// ---- identity of copies ---------------------------------------------------------

void TKvDocument::Reidentify(std::uint8_t kind, bool dropContent, const TIdPairSink& idMap,
                             const std::string& parentId) {
  WithChange(
      [&] {
        if (dropContent) {
          ClearChildren();
          Name.clear();
        }
        ClearTotals();
        Kind = kind;
        const std::string oldId = Id;
        Id = GetNewId();
        if (idMap) idMap(oldId, Id);
        ParentId = parentId;
        if (changeState_ != kDocDeleted) changeState_ = kDocChanged;
        commonDirty_ = optionsDirty_ = listDirty_ = resultsDirty_ = true;
        for (auto& child : children_) child->Reidentify(child->Kind, false, idMap, Id);
      },
      true);
}

void TKvDocument::ResetSourceIds(bool fresh) {
  WithChange(
      [&] {
        options_.UIDSRC = fresh ? GetNewId() : std::string();
        MarkOptionsChanged();
        for (auto& child : children_) child->ResetSourceIds(fresh);
      },
      true);
}

void TKvDocument::FillMissingSourceIds() {
  WithChange(
      [&] {
        if (IsEmptyOrControl(options_.UIDSRC)) {
          options_.UIDSRC = Id;
          MarkOptionsChanged();
        }
        for (auto& child : children_) child->FillMissingSourceIds();
      },
      true);
}

// ---- change state and dirty flags -------------------------------------------

void TKvDocument::MarkOptionsChanged() {
  if (changeState_ != kDocDeleted) changeState_ = kDocChanged;
  optionsDirty_ = true;
}

void TKvDocument::SetChangeState(std::uint8_t state) {
  WithChange(
      [&] {
        if (state == kDocChanged || state == kDocDeleted) {
          if (TProjectOptions* po = GetRoot().ProjectOptions()) po->SetModified();
        }
        if (changeState_ == kDocDeleted || state == kDocDeleted) {
          for (auto& child : children_) child->SetChangeState(state);
        }
        if (changeState_ != kDocDeleted) changeState_ = state;
      },
      true);
}

void TKvDocument::MarkChanged(bool recursive) {
  WithChange(
      [&] {
        changeState_ = kDocChanged;
        if (recursive) {
          for (auto& child : children_) child->MarkChanged(true);
        }
      },
      recursive);
}

void TKvDocument::SetDirtyFlags(bool value, TDirtyFlagSet which) {
  WithChange(
      [&] {
        if (which.common) commonDirty_ = value;
        if (which.options) optionsDirty_ = value;
        if (which.list) listDirty_ = value;
        if (which.results) resultsDirty_ = value;
        if (changeState_ != kDocDeleted) changeState_ = value ? kDocChanged : kDocUnchanged;
        for (auto& child : children_) child->SetDirtyFlags(value, which);
      },
      true);
}

void TKvDocument::Rename(std::string name) {
  WithChange([&] {
    Name = std::move(name);
    commonDirty_ = true;
    if (changeState_ != kDocDeleted) changeState_ = kDocChanged;
  });
}

void TKvDocument::SetOwnDirtyFlags(TDirtyFlagSet which, bool value) {
  WithChange([&] {
    if (which.common) commonDirty_ = value;
    if (which.options) optionsDirty_ = value;
    if (which.list) listDirty_ = value;
    if (which.results) resultsDirty_ = value;
  });
}

void TKvDocument::MarkListChanged() {
  WithChange([&] {
    listDirty_ = true;
    if (changeState_ != kDocDeleted) changeState_ = kDocChanged;
  });
}

void TKvDocument::Restore() {
  WithChange(
      [&] {
        if (changeState_ != kDocDeleted) return;
        if (TProjectOptions* po = GetRoot().ProjectOptions()) po->SetModified();
        const auto bringBack = [](TKvDocument& doc, const auto& self) -> void {
          if (doc.changeState_ == kDocDeleted) {
            doc.changeState_ = kDocChanged;
            doc.commonDirty_ = true;
          }
          for (auto& child : doc.children_) self(*child, self);
        };
        bringBack(*this, bringBack);
      },
      true);
}

// ---- inheritance ------------------------------------------------------------------

void TKvDocument::InheritCoefficients(const THProperties* source, bool force) {
  WithChange(
      [&] {
        if (source != nullptr) {
          InheritSet(Coefficients, *source, force);
          MarkOptionsChanged();
        }
        for (auto& child : children_) child->InheritCoefficients(&Coefficients, force);
      },
      true);
}

void TKvDocument::InheritParentOptions(const TKvDocument* source, const TInheritOptionsParams& params) {
  WithChange(
      [&] {
        if (source != nullptr) {
          TOptions& own = options_;
          const TOptions& from = source->options_;
          bool changed = false;
          const auto take = [&changed](auto& field, const auto& value) {
            if (field != value) {
              field = value;
              changed = true;
            }
          };

          if (!own.OwnComplecs) take(own.Complecs, from.Complecs);
          take(own.OwnComplecs, own.Complecs != from.Complecs);
          take(own.CalcMethod, from.CalcMethod);
          if (from.Step > 0) take(own.Step, from.Step);
          if (source->Kind != kDocAct && !IsEmptyOrControl(from.ObjectName)) {
            if (KindIn(Kind, 6, 8)) {
              if (IsEmptyOrControl(own.ObjectName)) take(own.ObjectName, from.ObjectName);
            } else if (KindIn(Kind, 9, 12)) {
              if (KindIn(source->Kind, 6, 9) || IsEmptyOrControl(own.ObjectName))
                take(own.ObjectName, from.ObjectName);
            }
          }
          if (KindIn(source->Kind, 6, 9)) take(own.GLAVA, from.GLAVA);
          if (from.Priznak != 0) take(own.Priznak, from.Priznak);
          if (!params.skipIndividualTables && own.SyncIndividualTables(from)) changed = true;
          if (changed) MarkOptionsChanged();
        } else if (!params.noMarkWithoutSource) {
          MarkOptionsChanged();
        }
        if (params.recursive) {
          for (auto& child : children_) child->InheritParentOptions(this, params);
        }
      },
      true);
}

void TKvDocument::PropagateNames() {
  WithChange(
      [&] {
        if (Kind < kDocObjectEstimate) {
          for (auto& child : children_) child->PropagateNames();
        } else if (Kind == kDocObjectEstimate || Kind == kDocObjectSection) {
          if (Kind == kDocObjectEstimate) options_.ObjectName = Name;
          for (auto& child : children_) {
            child->options_.ObjectName = options_.ObjectName;
            child->PropagateNames();
          }
        } else if (KindIn(Kind, kDocLocalEstimate, kDocEquipmentEstimate)) {
          if (parent_ != nullptr && parent_->Kind < kDocObjectEstimate) options_.ObjectName.clear();
        }
      },
      true);
}

// ---- pruning and order ---------------------------------------------------------

void TKvDocument::PurgeDeleted() {
  WithChange(
      [&] {
        std::erase_if(children_, [](const auto& c) { return c->changeState_ == kDocDeleted; });
        RenumberFrom(0);
        for (auto& child : children_) child->PurgeDeleted();
      },
      true);
}

void TKvDocument::PurgeDeletedAndExcluded() {
  WithChange(
      [&] {
        std::erase_if(children_, [](const auto& c) {
          return c->changeState_ == kDocDeleted || c->options_.IsExcludedFromCalculation();
        });
        RenumberFrom(0);
        for (auto& child : children_) child->PurgeDeletedAndExcluded();
      },
      true);
}

void TKvDocument::SortTree(int mode) {
  WithChange(
      [&] {
        if (mode != kSortByName && mode != kSortByChapterAndNumber && mode != kSortByName2) return;
        for (auto& child : children_) child->SortTree(mode);
        if (mode == kSortByChapterAndNumber) {
          struct Keyed {
            std::string numberKey;
            std::unique_ptr<TKvDocument> doc;
          };
          std::vector<Keyed> keyed;
          keyed.reserve(children_.size());
          for (auto& child : children_)
            keyed.push_back({NumberSortKey(child->GetNumber()), std::move(child)});
          std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            if (a.doc->options_.GLAVA != b.doc->options_.GLAVA)
              return a.doc->options_.GLAVA < b.doc->options_.GLAVA;
            if (int c = CompareTextCp1251(a.numberKey, b.numberKey); c != 0) return c < 0;
            if (int c = CompareCp1251(a.doc->Name, b.doc->Name); c != 0) return c < 0;
            return CompareCp1251(a.doc->Id, b.doc->Id) < 0;
          });
          for (std::size_t i = 0; i < keyed.size(); ++i) children_[i] = std::move(keyed[i].doc);
        } else {
          std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
            if (int c = CompareCp1251(a->Name, b->Name); c != 0) return c < 0;
            return CompareTextCp1251(a->GetNumber(), b->GetNumber()) < 0;
          });
        }
        RenumberFrom(0);
      },
      true);
}

// ---- totals -------------------------------------------------------------------------

void TKvDocument::ClearTotals(TJobContext* job) {
  WithChange(
      [&] {
        if (IsStatusBit0Set()) return;
        totals_.Clear();
        winterTotals_.Clear();
        summerTotals_.Clear();
        options_.PreviousPeriod.ClearResults();
        options_.ColumnTotals.fill(0);
        if (options_.Calculated) {
          for (auto& row : options_.InputP) row.fill(0);
          for (auto& row : options_.VolumeShares) row.fill(0);
          for (auto& k : options_.InputK) k = _RecordKUserInput2{};
        }
        for (auto& row : options_.KindValues) row.fill(0);
        for (auto& child : children_) child->ClearTotals(job);
        if (job != nullptr) job->Advance();
      },
      true);
}

void TKvDocument::ClearPreviousPeriodInput() {
  WithChange(
      [&] {
        if (TProjectOptions* po = ProjectOptions()) po->checkPred = false;
        options_.PreviousPeriod.Clear();
        for (auto& child : children_) child->ClearPreviousPeriodInput();
      },
      true);
}

bool TKvDocument::CanHoldKind(int kind) const {
  if (options_.IsExcludedFromCalculation() || changeState_ == kDocDeleted || !options_.Calculated)
    return false;
  switch (Kind) {
    case kDocProject:
    case kDocContractPrice:
    case kDocCostSummary:
    case kDocSummaryChapter:
    case kDocSummarySection:
      return kind > Kind && kind != kDocObjectSection;
    case kDocObjectEstimate:
    case kDocObjectSection:
      return kind >= kDocObjectSection;
    default:
      return false;
  }
}

void TKvDocument::SetExpandLevel(std::int32_t level) {
  WithChange(
      [&] {
        options_.ExpandLevel = level;
        if (Collection) orven::SetExpandLevel(*Collection, level);
        for (auto& child : children_) child->SetExpandLevel(level);
      },
      true);
}

// ---- printed forms of a project --------------------------------------------------

void TKvDocument::LoadSigners() {
  if (ProjectOptions() == nullptr) return;
  TProjectOptions& po = *ProjectOptions();
  if (!po.PrintedForms) po.PrintedForms = CreatePrintedForms();
  TPrintedForms& forms = *po.PrintedForms;
  forms.FillFromDefaultCatalog(po.PricingMethod);
  const std::string stored = ProjectsDataServices().GetListOption("ALL", Id, "*", kListOptionPrintedForms);
  if (stored != "*") {
    forms.ReadFromText(stored);
    po.OpenData = forms.BlankContract;
    if (forms.PrintFlag) {
      if (po.PrintMode == 0) po.PrintMode = 1;
      if (po.PrintMode == 100) po.PrintMode = 101;
    } else {
      if (po.PrintMode == 1) po.PrintMode = 0;
      if (po.PrintMode == 101) po.PrintMode = 100;
    }
    po.OpenDataActDog = forms.BlankAct;
  } else {
    const std::string profile = SettingsServices().ReadUserProfileText("INFOREP");
    if (!profile.empty()) forms.ReadFromText(profile);
  }
}

void TKvDocument::SavePrintedFormsOptions() {
  if (ProjectOptions() == nullptr) return;
  TProjectOptions& po = *ProjectOptions();
  if (!po.PrintedForms) po.PrintedForms = CreatePrintedForms();
  TPrintedForms& forms = *po.PrintedForms;
  forms.BlankContract = po.OpenData;
  forms.PrintFlag = po.PrintMode == 1 || po.PrintMode == 101;
  forms.BlankAct = po.OpenDataActDog;
  ProjectsDataServices().SetListOption("ALL", Id, kListOptionPrintedForms, forms.WriteToText());
}

}  // namespace orven
