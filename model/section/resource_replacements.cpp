// Resource replacement records, their forms and their application.

#include "model/section/resource_replacements.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <variant>

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/rascenka/rented_machine_line.h"
#include "model/section/collection_rasc.h"
#include "platform/text/cp1251.h"

namespace orven {

std::string ZamenaOperationName(int operation, bool ukrainian) {
  switch (operation) {
    case kZamenaDelete:
      return ukrainian ? "видалення" : "удаление";
    case kZamenaReplace:
      return ukrainian ? "заміна" : "замена";
    default:
      return ukrainian ? "не визначена" : "не определена";
  }
}

void _Titemzamenares::Assign(const _Titemzamenares& other) {
  OldCode = other.OldCode;
  OldUnit = other.OldUnit;
  OldName = other.OldName;
  Operation = other.Operation;
  NewCode = other.NewCode;
  Region = other.Region;
  Coefficient = other.Coefficient;
}

namespace {

std::string Upper1251(std::string_view utf8) { return Cp1251Upper(Utf8ToCp1251(utf8)); }

}  // namespace

bool _Titemzamenares::Matches(std::string_view code, std::string_view unit, std::string_view name) const {
  if (KeepCodeChars(OldCode) != code) return false;
  if (!OldUnit.empty() && Upper1251(OldUnit) != Upper1251(unit)) return false;
  const std::string words = Upper1251(OldName);
  const std::string upperName = Upper1251(name);
  std::size_t at = 0;
  while (at < words.size()) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    if (end > at && upperName.find(std::string_view(words).substr(at, end - at)) == std::string::npos)
      return false;
    at = end + 1;
  }
  return true;
}

void _Titemzamenares::SaveToStream(TStream& dest) const {
  TTaggedRunWriter w(dest);
  StrToStream(w, OldCode);
  StrToStream(w, OldUnit);
  StrToStream(w, OldName);
  StrToStream(w, NewCode);
  Region.SaveToStream(w);
  w.WriteValue<double>(Coefficient);
  w.WriteValue<std::uint8_t>(Operation);
  w.Flush(1);
  WriteTaggedEndMark(dest);
}

void _Titemzamenares::LoadFromStream(TStream& source) {
  Clear();
  TMemoryStream block;
  for (std::int16_t tag = ReadTaggedBlock(source, block); tag != kTaggedEndMark;
       tag = ReadTaggedBlock(source, block)) {
    if (tag != 1) continue;
    OldCode = StrFromStream(block);
    OldUnit = StrFromStream(block);
    OldName = StrFromStream(block);
    NewCode = StrFromStream(block);
    Region.LoadFromStream(block);
    Coefficient = block.ReadValue<double>();
    Operation = block.ReadValue<std::uint8_t>();
  }
}

void CopyReplacementList(TZamenaList& target, const TZamenaList& source) {
  if (&target == &source) return;
  target.clear();
  for (const _Titemzamenares& r : source) target.emplace_back().Assign(r);
}

void SaveReplacementListFile(const TZamenaList& list, TStream& dest) {
  dest.WriteValue<std::int32_t>(static_cast<std::int32_t>(list.size()));
  for (const _Titemzamenares& r : list) r.SaveToStream(dest);
}

void LoadReplacementListFile(TZamenaList& list, TStream& source) {
  const std::int32_t n = source.ReadValue<std::int32_t>();
  // Each record is at least its end mark.
  if (n < 0 || n > source.Remaining() / 2) throw EReadError();
  TZamenaList read(static_cast<std::size_t>(n));
  for (_Titemzamenares& r : read) r.LoadFromStream(source);
  list = std::move(read);
}

TServiceSlot<TResourceReplacementServices>& ResourceReplacementServicesSlot() {
  static TServiceSlot<TResourceReplacementServices> slot;
  return slot;
}

namespace {

constexpr int kVolumeDigits = 9;

std::unique_ptr<TKvRascenka> FreshItemFor(const _Titemzamenares& record, const TCurParam* parameters) {
  const TResourceReplacementServices& s = ResourceReplacementServices();
  _TRegionType region = record.Region;
  const std::string code = KeepCodeChars(record.NewCode);
  if (s.PrepareRegion) s.PrepareRegion(region, code, parameters);
  if (!s.FreshItem) return nullptr;
  return s.FreshItem(code, region, parameters);
}

// A formula scaled by the coefficient, or the value when the formula is blank.
void ScaleVolume(std::string& formula, double& value, double coefficient) {
  if (IsEmptyOrSpaces(formula)) {
    value = RoundToDecimals(kVolumeDigits, value * coefficient);
  } else {
    formula = "(" + formula + ") * " + FormatFloatPoint("#0.0####", coefficient);
  }
}

// A resource line (or a line with a demolition correction) as a whole.
bool ApplyToLine(TKvRascenka& item, TZamenaList& list, const TCurParam* parameters) {
  for (_Titemzamenares& record : list) {
    if (!record.Matches(item.Obosnov, item.Size, item.Name)) continue;
    if (record.Operation == kZamenaDelete) {
      item.SetDeleted(true);
      return true;
    }
    if (record.Operation != kZamenaReplace) continue;
    if (item.IsMachineKind() && (item.Options & rascopt::RentedMachine) != 0) {
      // Not replaced, but priced again: a changed line must reach the
      // document's change mark, or a held-compressed collection drops it.
      if (const auto& reprice = ResourceReplacementServices().RepriceRentedLine)
        return reprice(item, parameters);
      return RepriceRentedMachineLine(item, parameters);
    }
    const std::unique_ptr<TKvRascenka> fresh = FreshItemFor(record, parameters);
    if (!fresh) return false;
    std::string volumeT = item.VolumeT;
    std::string vipT = item.VipT;
    const double volumeUser = item.VolumeUser;
    const double vipUser = item.VipUser;
    CopyCalcPartsFrom(item, *fresh, false);
    item.VolumeT = std::move(volumeT);
    item.VipT = std::move(vipT);
    item.VolumeUser = volumeUser;
    item.VipUser = vipUser;
    if (record.Coefficient != 1.0) {
      ScaleVolume(item.VolumeT, item.VolumeUser, record.Coefficient);
      ScaleVolume(item.VipT, item.VipUser, record.Coefficient);
    }
    item.Obosnov = fresh->Obosnov;
    item.DisplayCode = RascenkaServices().DisplayCode(item);
    return true;
  }
  return false;
}

bool InForce(const TKvResursFull& r) {
  return r.ChangeType == 0 || r.ChangeType == 5 || r.ChangeType == 6 || r.ChangeType == 7;
}

// The replacing resource made from a fresh single-resource item.
std::unique_ptr<TKvResursFull> ResourceFromItem(const TKvRascenka& fresh) {
  if (fresh.ResourceCount() > 0) {
    TMemoryStream m;
    fresh.GetResource(0)->SaveToStream(m);
    m.SetPosition(0);
    auto r = std::make_unique<TKvResursFull>(kForReading);
    r->LoadFromStream(m);
    return r;
  }
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(fresh.Obosnov);
  r->Name = fresh.Name;
  r->Size = fresh.Size;
  r->TipR = fresh.TipRasc;
  r->Region = fresh.Region;
  r->PriceR = fresh.Price;
  r->Massa = fresh.Massa;
  return r;
}

// One pass over a norm's resources; true when it changed one (the scan then
// starts again from the first resource).
bool ApplyOnce(TKvRascenka& item, TZamenaList& list, const TCurParam* parameters,
               std::unordered_set<const TKvResursFull*>& added, bool& changed) {
  for (int i = 0; i < item.ResourceCount(); ++i) {
    TKvResursFull& r = *item.GetResource(i);
    if (!InForce(r) || added.contains(&r)) continue;
    for (_Titemzamenares& record : list) {
      if (!record.Matches(std::string(r.Obosnov), std::string(r.Size), std::string(r.Name))) continue;
      if (record.Operation == kZamenaDelete) {
        r.ChangeType = 1;
        changed = true;
        return true;
      }
      if (record.Operation != kZamenaReplace) continue;
      const std::unique_ptr<TKvRascenka> fresh = FreshItemFor(record, parameters);
      if (!fresh) {
        record.Operation = kZamenaUndefined;
        continue;
      }
      std::unique_ptr<TKvResursFull> replacing = ResourceFromItem(*fresh);
      replacing->ChangedCode = std::string(r.Obosnov);
      replacing->Norma =
          record.Coefficient != 1.0 ? RoundToDecimals(kVolumeDigits, r.Norma * record.Coefficient) : r.Norma;
      replacing->SetCode(fresh->Obosnov);
      if (r.IsRentedMachine()) {
        if (const auto& rent = ResourceReplacementServices().RentReplacingMachine)
          rent(*replacing, r, parameters);
        else
          RentReplacingMachine(*replacing, r, parameters);
      }
      r.ChangeType = 2;
      added.insert(replacing.get());
      item.AddResource(std::move(replacing), true);
      changed = true;
      return true;
    }
  }
  return false;
}

bool ApplyToItem(TKvRascenka& item, TZamenaList& list, const TCurParam* parameters) {
  if (item.TipRasc != kRascNorm || item.HasDemolitionCorrection()) return ApplyToLine(item, list, parameters);
  std::unordered_set<const TKvResursFull*> added;
  bool changed = false;
  // Each pass takes one resource out of force or leaves the scan, and added
  // resources are never examined, so the passes end.
  while (ApplyOnce(item, list, parameters, added, changed)) {
  }
  return changed;
}

bool ApplyToSection(TCollectionRasc& section, TZamenaList& list, const TCurParam* parameters) {
  bool changed = false;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      changed = ApplyToItem(**item, list, parameters) || changed;
    } else {
      changed = ApplyToSection(*std::get<std::unique_ptr<TCollectionRasc>>(e), list, parameters) || changed;
    }
  }
  return changed;
}

}  // namespace

bool ApplyResourceReplacements(TCollectionRasc& section, TZamenaList& replacements,
                               const TCurParam* parameters) {
  return ApplyToSection(section, replacements, parameters);
}

}  // namespace orven
