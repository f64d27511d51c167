#include "model/section/collection_rasc.h"

#include <algorithm>

#include "core/ids/new_id.h"
#include "core/number/rounding.h"
#include "model/rascenka/rascenka_services.h"
#include "model/section/section_owner.h"
#include "model/section/user_list.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

// The stored run of an empty comment list: block 1 with the count 0.
const std::string& EmptyCommentsRun() {
  static const std::string run("\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 12);
  return run;
}

TKvRascenka* AsItem(const TSectionEntry& e) {
  const auto* p = std::get_if<std::unique_ptr<TKvRascenka>>(&e);
  return p != nullptr ? p->get() : nullptr;
}

TCollectionRasc* AsSection(const TSectionEntry& e) {
  const auto* p = std::get_if<std::unique_ptr<TCollectionRasc>>(&e);
  return p != nullptr ? p->get() : nullptr;
}

}  // namespace

const void* EntryAddress(const TSectionEntry& entry) {
  if (TKvRascenka* item = AsItem(entry)) return item;
  return AsSection(entry);
}

TCollectionRasc::TCollectionRasc() : FGUIDCOLLECT(GetNewId()), CommentsStored(EmptyCommentsRun()) {}

TCollectionRasc::~TCollectionRasc() = default;

TKvRascenka* TCollectionRasc::ItemAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return AsItem(entries_[static_cast<std::size_t>(index)]);
}

TCollectionRasc* TCollectionRasc::SectionAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return AsSection(entries_[static_cast<std::size_t>(index)]);
}

// ---- list and inheritance ------------------------------------------------------

namespace {
void Adopt(TCollectionRasc& section, const TSectionEntry& entry) {
  if (TCollectionRasc* s = AsSection(entry)) {
    s->InheritCoefficients(&section);
  } else if (TKvRascenka* item = AsItem(entry)) {
    item->SetOwner(&section, &section.Coefficients);
  }
}
}  // namespace

int TCollectionRasc::AddItem(TSectionEntry entry) {
  entries_.push_back(std::move(entry));
  Adopt(*this, entries_.back());
  return Count() - 1;
}

int TCollectionRasc::InsertItem(TSectionEntry entry, const void* after) {
  std::size_t at = 0;
  if (after != nullptr) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (EntryAddress(entries_[i]) == after) {
        at = i + 1;
        break;
      }
    }
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  Adopt(*this, entries_[at]);
  return static_cast<int>(at);
}

void TCollectionRasc::PassDown() {
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      s->InheritCoefficients(this);
    } else if (TKvRascenka* item = AsItem(e)) {
      item->SetOwner(this, &Coefficients);
    }
  }
}

void TCollectionRasc::InheritCoefficients(TSectionOwner* owner) {
  ownerDocument_ = owner;
  if (owner != nullptr) {
    Coefficients.AssignFrom(owner->OwnerCoefficients(), false);
    Coefficients.AssignNormsFrom(owner->OwnerCoefficients(), false);
    PassDown();
    if (TKvDocument* doc = owner->OwnerDocument()) {
      Owner = doc;
    } else {
      Owner = std::monostate{};
    }
  } else {
    Owner = std::monostate{};
  }
}

void TCollectionRasc::InheritCoefficients(TCollectionRasc* owner) {
  ownerDocument_ = nullptr;
  if (owner != nullptr) {
    Coefficients.AssignFrom(owner->Coefficients, false);
    PassDown();
    Owner = owner;
  } else {
    Owner = std::monostate{};
  }
}

template <typename Fn>
void TCollectionRasc::ForEachItem(Fn&& fn) {
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      s->ForEachItem(fn);
    } else if (TKvRascenka* item = AsItem(e)) {
      fn(*item);
    }
  }
}

void TCollectionRasc::SetCoefficientFlag1Tree(bool on) {
  Coefficients.SetFirstKindOn(on);
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->SetCoefficientFlag1Tree(on);
    else if (TKvRascenka* item = AsItem(e))
      item->SetCoefficientFlag1(on);
  }
}

void TCollectionRasc::SetCoefficientFlag2Tree(bool on) {
  Coefficients.SetSecondKindOn(on);
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->SetCoefficientFlag2Tree(on);
    else if (TKvRascenka* item = AsItem(e))
      item->SetCoefficientFlag2(on);
  }
}

// ---- state -----------------------------------------------------------------------

void TCollectionRasc::SetDeleted(bool on) {
  if (on) {
    State |= kSectionDeleted;
    ShowAttrib.DateOfDeleted = Now();
  } else {
    State &= ~kSectionDeleted;
    ShowAttrib.DateOfDeleted = 0;
  }
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->SetDeleted(on);
    else if (TKvRascenka* item = AsItem(e))
      item->SetDeleted(on);
  }
}

void TCollectionRasc::ClearDeleted() {
  State &= ~kSectionDeleted;
  ShowAttrib.DateOfDeleted = 0;
}

void TCollectionRasc::SetIncluded(bool on) {
  State = on ? (State & ~kSectionExcluded) : (State | kSectionExcluded);
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->SetIncluded(on);
    else if (TKvRascenka* item = AsItem(e))
      item->SetIncluded(on);
  }
}

// ---- numbering -------------------------------------------------------------------

void TCollectionRasc::AssignNumbers(std::int32_t& counter, const std::function<void(TEntryRef)>& onNumbered) {
  if (FUnicode == 0) {
    FUnicode = ++counter;
    if (onNumbered) onNumbered(TEntryRef(this));
  }
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      // The nested section numbers itself first thing.
      s->AssignNumbers(counter, onNumbered);
    } else if (TKvRascenka* item = AsItem(e)) {
      if (item->FUnicode == 0) {
        item->FUnicode = ++counter;
        if (onNumbered) onNumbered(TEntryRef(item));
      }
    }
  }
}

void TCollectionRasc::NumberItems(const std::string& parentNumber, std::int32_t& sectionCounter,
                                  const TNumberingRules& rules, std::int32_t& itemCounter) {
  const bool fixNumbers = rules.fixNumbers;
  std::int32_t local = 1;
  if (!IsActive()) {
    PrintNum.clear();
    if (!IsIncluded()) SetIncluded(false);
    for (auto& e : entries_) {
      if (TCollectionRasc* s = AsSection(e)) {
        s->NumberItems(PrintNum, local, {.fixNumbers = fixNumbers}, itemCounter);
      } else if (TKvRascenka* item = AsItem(e)) {
        item->Num = 0;
      }
    }
    return;
  }
  if (!rules.numberThis) return;
  if (StdFragment && (FNadzem & kSectionNumberedAsPosition) != 0) {
    PrintNum = std::to_string(itemCounter);
    ++itemCounter;
  } else if (StdFragment || Commissioning || rules.skipThis) {
    PrintNum.clear();
  } else {
    Num = sectionCounter++;
    PrintNum = parentNumber.empty() ? std::to_string(Num) : parentNumber + "." + std::to_string(Num);
  }
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      s->NumberItems(PrintNum, local, {.fixNumbers = fixNumbers}, itemCounter);
      if (fixNumbers && s->NumFixedMark == "*") s->NumFixedMark = s->PrintNum;
    } else if (TKvRascenka* item = AsItem(e)) {
      if (item->IsActive() && item->TipRasc != kRascNoCost && item->TipRasc != kRascRemovedOutright) {
        item->Num = itemCounter++;
        if (fixNumbers && item->NumFixed < 0) item->NumFixed = item->Num;
      } else {
        item->Num = 0;
      }
    }
  }
}

int TCollectionRasc::CountNodes() const {
  int n = 1;
  for (const auto& e : entries_) {
    if (const TCollectionRasc* s = AsSection(e))
      n += s->CountNodes();
    else
      n += 1;
  }
  return n;
}

namespace {
bool ItemCounts(const TKvRascenka& r, bool byPerformed) {
  const std::uint8_t kind = r.TipRasc;
  if (r.Obosnov.find_first_not_of(" \t") == std::string::npos && kind != kRascSpecial && kind != kRascNoCost)
    return false;
  const double volume = byPerformed ? r.VolumePerformed : r.Volume;
  if (volume == 0 && kind != kRascNoCost && kind != kRascNoCost2) return false;
  if (!r.IsActive()) return false;
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 9:
      return true;
    case kRascSpecial:
      return r.FDefinition != 40 && r.FDefinition != 45 && r.VidZatrat != 4 && r.VidZatrat != 7 &&
             r.VidZatrat != 8;
    default:
      return false;
  }
}
}  // namespace

bool TCollectionRasc::HasCostItems(bool byPerformed) const {
  if (Grouping) return false;
  for (const auto& e : entries_) {
    if (const TCollectionRasc* s = AsSection(e)) {
      if (s->HasCostItems(byPerformed)) return true;
    } else if (const TKvRascenka* item = AsItem(e)) {
      if (ItemCounts(*item, byPerformed)) return true;
    }
  }
  return false;
}

// ---- searches ----------------------------------------------------------------------

namespace {
template <typename Pred>
TKvRascenka* FindItem(const std::vector<TSectionEntry>& entries, bool activeOnly, Pred&& pred) {
  for (const auto& e : entries) {
    if (const TCollectionRasc* s = AsSection(e)) {
      if (activeOnly && !s->IsActive()) continue;
      if (TKvRascenka* hit = FindItem(s->Entries(), activeOnly, pred)) return hit;
    } else if (TKvRascenka* item = AsItem(e)) {
      if (pred(*item)) return item;
    }
  }
  return nullptr;
}

template <typename Pred>
TCollectionRasc* FindSection(TCollectionRasc& start, bool withSelf, Pred&& pred) {
  if (withSelf && pred(start)) return &start;
  for (const auto& e : start.Entries()) {
    if (TCollectionRasc* s = AsSection(e)) {
      if (TCollectionRasc* hit = FindSection(*s, true, pred)) return hit;
    }
  }
  return nullptr;
}
}  // namespace

TKvRascenka* TCollectionRasc::FindItemById(std::string_view id) const {
  return FindItem(entries_, false, [id](const TKvRascenka& r) { return r.FGUIDRASC == id; });
}

TKvRascenka* TCollectionRasc::FindActiveItemById(std::string_view id) const {
  if (!IsActive()) return nullptr;
  return FindItem(entries_, true, [id](const TKvRascenka& r) { return r.FGUIDRASC == id; });
}

TKvRascenka* TCollectionRasc::FindItemByNumber(std::int32_t n) const {
  return FindItem(entries_, false, [n](const TKvRascenka& r) { return r.Num == n; });
}

TKvRascenka* TCollectionRasc::FindItemByFixedNumber(std::int32_t n) const {
  return FindItem(entries_, false, [n](const TKvRascenka& r) { return r.NumFixed == n; });
}

TCollectionRasc* TCollectionRasc::FindSectionById(std::string_view id) {
  return FindSection(*this, true, [id](const TCollectionRasc& s) { return s.FGUIDCOLLECT == id; });
}

TCollectionRasc* TCollectionRasc::FindSectionByPrintNum(std::string_view text) {
  return FindSection(*this, true, [text](const TCollectionRasc& s) { return s.PrintNum == text; });
}

TCollectionRasc* TCollectionRasc::FindSectionByUnique(std::int32_t n, bool skipSelf) {
  return FindSection(*this, !skipSelf, [n](const TCollectionRasc& s) { return s.FUnicode == n; });
}

std::optional<TEntryRef> TCollectionRasc::FindByUnique(std::int32_t n, bool skipSelf) {
  if (!skipSelf && FUnicode == n) return TEntryRef(this);
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      if (auto hit = s->FindByUnique(n, false)) return hit;
    } else if (TKvRascenka* item = AsItem(e)) {
      if (item->FUnicode == n) return TEntryRef(item);
    }
  }
  return std::nullopt;
}

TCollectionRasc* TCollectionRasc::FindParentOf(const void* entry, int* index) {
  if (entry == nullptr) return nullptr;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (EntryAddress(entries_[i]) == entry) {
      if (index != nullptr) *index = static_cast<int>(i);
      return this;
    }
  }
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      if (TCollectionRasc* hit = s->FindParentOf(entry, index)) return hit;
    }
  }
  return nullptr;
}

// ---- removal and deletion ----------------------------------------------------------

int TCollectionRasc::DeleteEntry(const void* entry, bool force) {
  int index = -1;
  TCollectionRasc* parent = FindParentOf(entry, &index);
  if (parent == nullptr) return 0;
  auto& slot = parent->entries_[static_cast<std::size_t>(index)];
  bool remove = force;
  if (TCollectionRasc* s = AsSection(slot)) {
    remove = remove || s->IsDeleted();
    if (!remove) s->SetDeleted(true);
  } else if (TKvRascenka* item = AsItem(slot)) {
    remove = remove || item->IsDeleted() || item->TipRasc == kRascRemovedOutright;
    if (!remove) item->SetDeleted(true);
  }
  if (!remove) return 2;
  parent->entries_.erase(parent->entries_.begin() + index);
  return 1;
}

bool TCollectionRasc::ReplaceEntry(const void* entry, TSectionEntry newEntry) {
  TCollectionRasc* parent = FindParentOf(entry);
  if (parent == nullptr) return false;
  parent->InsertItem(std::move(newEntry), entry);
  parent->DeleteEntry(entry, false);
  return true;
}

bool TCollectionRasc::UndeleteEntry(const void* entry) {
  int index = -1;
  TCollectionRasc* parent = FindParentOf(entry, &index);
  if (parent == nullptr) return false;
  auto& slot = parent->entries_[static_cast<std::size_t>(index)];
  if (TCollectionRasc* s = AsSection(slot))
    s->ClearDeleted();
  else if (TKvRascenka* item = AsItem(slot))
    item->SetDeleted(false);
  return true;
}

std::optional<TSectionEntry> TCollectionRasc::DetachEntry(const void* entry) {
  int index = -1;
  TCollectionRasc* parent = FindParentOf(entry, &index);
  if (parent == nullptr) return std::nullopt;
  TSectionEntry taken = std::move(parent->entries_[static_cast<std::size_t>(index)]);
  parent->entries_.erase(parent->entries_.begin() + index);
  return taken;
}

void TCollectionRasc::PurgeDeleted() {
  std::erase_if(entries_, [](TSectionEntry& e) {
    if (TCollectionRasc* s = AsSection(e)) {
      s->PurgeDeleted();
      return !s->HasEntries();
    }
    const TKvRascenka* item = AsItem(e);
    return item != nullptr && item->IsDeleted();
  });
}

bool TCollectionRasc::PurgeExpiredDeleted() { return PurgeExpiredDeleted(DeletedKeepingDays(), Now()); }

bool TCollectionRasc::PurgeExpiredDeleted(int days, double now) {
  if (days < 0) return false;
  bool removed = false;
  std::erase_if(entries_, [&](TSectionEntry& e) {
    if (TCollectionRasc* s = AsSection(e)) {
      if (!s->IsDeleted()) {
        removed = s->PurgeExpiredDeleted(days, now) || removed;
        return false;
      }
      const bool expired = s->ShowAttrib.DateOfDeleted + days <= now;
      removed = removed || expired;
      return expired;
    }
    const TKvRascenka* item = AsItem(e);
    const bool expired = item != nullptr && item->IsDeleted() && item->ShowAttrib.DateOfDeleted + days <= now;
    removed = removed || expired;
    return expired;
  });
  return removed;
}

// ---- walks -------------------------------------------------------------------------

bool TCollectionRasc::ClearActualByKeyTree(std::string_view key) {
  bool changed = false;
  ForEachItem([&](TKvRascenka& r) { changed = r.ClearActualByKey(key) || changed; });
  return changed;
}

void TCollectionRasc::CarryPerformedIntoVolumeTree(Parametr* actVariables) {
  VolumeUser = Ostatok + VipUser;
  VipUser = 0;
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->CarryPerformedIntoVolumeTree(actVariables);
    else if (TKvRascenka* item = AsItem(e))
      item->CarryPerformedIntoVolume(actVariables);
  }
}

void TCollectionRasc::AddPerformedToRemainingTree(bool fill, Parametr* actVariables) {
  Ostatok += VipUser;
  if (!fill) {
    VipUser = 0;
  } else if (Ostatok == 0) {
    VipUser = VolumeUser;
  } else {
    VipUser = LimitRemainder(false, VolumeUser, Ostatok, 1.0);
  }
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->AddPerformedToRemainingTree(fill, actVariables);
    else if (TKvRascenka* item = AsItem(e))
      item->AddPerformedToRemaining(fill, actVariables);
  }
}

void TCollectionRasc::ResetActVolumesTree(const TActVolumeReset& reset) {
  if (reset.numberMode == 1)
    NumFixedMark = "*";
  else if (reset.numberMode == 2)
    NumFixedMark.clear();
  if (reset.clearPerformed) VipUser = 0;
  if (reset.clearRemaining) Ostatok = 0;
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->ResetActVolumesTree(reset);
    else if (TKvRascenka* item = AsItem(e))
      item->ResetActVolumes(reset);
  }
}

void TCollectionRasc::ResetOverheadNormsTree(int overheadMethod, int pricingMethod) {
  ForEachItem([&](TKvRascenka& r) { r.ResetOverheadNorms(overheadMethod, pricingMethod); });
}

void TCollectionRasc::SetFixedNumberMark(const std::string& mark) {
  NumFixedMark = mark;
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->SetFixedNumberMark(mark);
    else if (TKvRascenka* item = AsItem(e))
      item->NumFixed = mark == "*" ? -1 : 0;
  }
}

void TCollectionRasc::InheritCoefficientsTree(const THProperties* source, bool withNorms, int rebuild) {
  if (source != nullptr) {
    Coefficients.AssignFrom(*source, false);
    if (withNorms) Coefficients.AssignNormsFrom(*source, false);
  }
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e)) {
      s->InheritCoefficientsTree(&Coefficients, withNorms, rebuild);
    } else if (TKvRascenka* item = AsItem(e)) {
      item->Coefficients.AssignFrom(Coefficients, false);
      item->Coefficients.AssignNormsFrom(Coefficients, false);
      if (item->Corrections) RascenkaServices().BuildResources(*item, rebuild);
    }
  }
}

void TCollectionRasc::NewIdentityTree() {
  FUnicode = 0;
  FGUIDCOLLECT = GetNewId();
  for (auto& e : entries_) {
    if (TCollectionRasc* s = AsSection(e))
      s->NewIdentityTree();
    else if (TKvRascenka* item = AsItem(e))
      item->NewIdentity();
  }
}

}  // namespace orven
