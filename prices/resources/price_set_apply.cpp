#include "prices/resources/price_set_apply.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/number/rounding.h"
#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/document/collection_store.h"
#include "model/document/document_state.h"
#include "model/document/global_variables.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_state.h"
#include "model/rascenka/rate_code_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"
#include "model/section/collection_rasc.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::uint8_t kEquipmentResource = 4;

// The coefficients an extra item takes over from the item it follows.
constexpr std::initializer_list<std::pair<int, int>> kExtraItemCoefficients = {
    {4, 5}, {10, 10}, {15, 27}, {53, 54}, {76, 82}};

std::string Number(double v) { return FormatFloat("0.0#####", v); }

bool Has(const TKvResursFull& entry, std::int32_t flag) { return (entry.WorkFlags & flag) != 0; }

bool InVariantMode(const TKvResursFull& entry) {
  return entry.HasMaterial && MaterialOf(entry).HasPriceVariants();
}

const TKvResursFull* FindForResource(const TPriceSetApplication& a, const TKvRascenka& item, int index) {
  const TKvResursFull* e = a.NewSet ? FindEntryFor(*a.NewSet, a, item, index) : nullptr;
  if (!e && a.Fallback) e = FindEntryFor(*a.Fallback, a, item, index);
  return e;
}

struct TExtraItemText {
  const char* Note[2];
};
constexpr TExtraItemText kExcludedNote{
    {" (исключается стоимость ресурса)", " (виключається вартість ресурсу)"}};
constexpr TExtraItemText kAddedNote{{" (добавляется стоимость ресурса)", " (додається вартість ресурсу)"}};

std::unique_ptr<TKvRascenka> ExtraItem(const TKvRascenka& owner, const TKvResursFull& from,
                                       const TExtraItemText& text, std::uint8_t mark,
                                       const TPriceSetApplication& a) {
  auto item = std::make_unique<TKvRascenka>();
  AssignFromResource(*item, from);
  for (const auto& [first, last] : kExtraItemCoefficients) {
    for (int n = first; n <= last; ++n) {
      const TParamKoefItem& source = owner.Coefficients.Item(n);
      TParamKoefItem& target = item->Coefficients.Item(n);
      target.Changed = source.Changed;
      target.Value = source.Value;
      target.InheritedValue = source.InheritedValue;
      target.ValueText = source.ValueText;
    }
  }
  item->FDefinition = owner.FDefinition;
  item->VidZatrat = owner.VidZatrat;
  item->Primechanie = text.Note[a.Language == 1 ? 1 : 0];
  item->AuxFlag1 = mark;
  return item;
}

std::string FactorPart(const std::string& factorText) { return factorText.empty() ? "" : " * " + factorText; }

// The item that takes the resource's cost away.
std::unique_ptr<TKvRascenka> ExcludedCostItem(const TKvRascenka& owner, const TKvResursFull& resource,
                                              const TPriceSetApplication& a) {
  auto item = ExtraItem(owner, resource, kExcludedNote, kExcludedCostItem, a);
  const std::string k = FactorPart(GetResourceKindFactorText(owner, resource.TipR));
  const std::string n = Number(resource.Norma);
  item->VolumeT = "-1.0*(" + Number(owner.VolumeUser) + " * " + n + k + ")";
  item->VipT = a.ActMode ? "-1.0*(" + Number(owner.VipUser) + " * " + n + k + ")" : std::string();
  return item;
}

// The item that adds the entry's cost in the resource's place.
std::unique_ptr<TKvRascenka> AddedCostItem(const TKvRascenka& owner, const TKvResursFull& resource,
                                           const TKvResursFull& entry, const TPriceSetApplication& a) {
  auto item = ExtraItem(owner, entry, kAddedNote, kAddedCostItem, a);
  const std::string k = FactorPart(GetResourceKindFactorText(owner, entry.TipR));
  const std::string f = entry.WorkFactor == 1.0 ? "" : " * " + Number(entry.WorkFactor);
  const std::string n = Number(resource.Norma);
  item->VolumeT = Number(owner.VolumeUser) + " * " + n + f + k;
  item->VipT = a.ActMode ? Number(owner.VipUser) + " * " + n + f + k : std::string();
  return item;
}

void MarkSourceKind(TKvResursFull& r, std::string_view code) {
  if (!IsStandardResourceCode(code)) r.SourceKind = 1;
}

struct TResourceChange {
  bool any = false;
  bool own = false;  // the resource's own data: the item is to be recalculated
};

void Exclude(TKvRascenka& item, TKvResursFull& x, bool equipment, const TPriceSetApplication& a,
             std::vector<std::unique_ptr<TKvRascenka>>* made, TResourceChange& change) {
  change.any = true;
  if (equipment) {
    if (x.SourceKind != 2) made->push_back(ExcludedCostItem(item, x, a));
    x.ChangeType = setstate::EquipmentExcluded;
    return;
  }
  x.ChangeType = setstate::Excluded;
  change.own = true;
}

void Replace(TKvRascenka& item, int index, const TKvResursFull& entry, bool equipment,
             const TPriceSetApplication& a, std::vector<std::unique_ptr<TKvRascenka>>* made,
             TResourceChange& change) {
  TKvResursFull& x = *item.GetResource(index);
  if (Has(entry, pricesetflag::InPlace)) {
    const double norma = x.Norma;
    x.AssignPrices(entry, {.keepChange = true, .withBuildUp = true});
    x.Norma = norma;
    x.StateFlags = static_cast<std::uint16_t>(x.StateFlags & ~1u);
    x.CustomerVolume = 0;
    x.EntryId.clear();
    change.any = change.own = true;
    return;
  }
  if (equipment) {
    if (x.SourceKind != 2) made->push_back(ExcludedCostItem(item, x, a));
    x.ChangeType = setstate::EquipmentReplaced;
    made->push_back(AddedCostItem(item, x, entry, a));
    change.any = true;
    return;
  }
  if (InVariantMode(entry)) return;
  double factor = entry.WorkFactor;
  if (Has(entry, pricesetflag::ByPriceRatio)) factor *= EntryPriceRatio(x.WorkValue, entry);
  auto fresh = std::make_unique<TKvResursFull>();
  fresh->AssignPrices(entry, {.keepChange = true, .withBuildUp = true});
  fresh->Norma = RoundToDecimals(9, x.Norma * factor);
  fresh->StateFlags = static_cast<std::uint16_t>(fresh->StateFlags & ~1u);
  fresh->CustomerVolume = 0;
  fresh->EntryId.clear();
  MarkSourceKind(*fresh, x.Obosnov);
  fresh->ChangedCode = x.Obosnov;
  x.ChangeType = setstate::Replaced;
  item.AddResource(std::move(fresh), true);
  change.any = change.own = true;
}

void TakePrices(TKvRascenka& item, TKvResursFull& x, const TKvResursFull& entry, TResourceChange& change) {
  if (InVariantMode(entry)) return;
  double norma = x.Norma;
  double actual = x.CustomerVolume;
  if (Has(entry, pricesetflag::ByPriceRatio)) {
    const double ratio = EntryPriceRatio(x.WorkValue, entry);
    norma = RoundToDecimals(9, norma * ratio);
    actual = RoundToDecimals(9, actual * ratio);
  }
  const bool labour = x.Obosnov == "1";
  const std::uint16_t flags = x.StateFlags;
  x.AssignPrices(entry, {.keepChange = true, .withBuildUp = true});
  x.Norma = norma;
  x.CustomerVolume = actual;
  x.StateFlags = flags;
  if (labour) {
    if (TKvResursFull* grade = item.FindResourceByCode("1.2")) grade->Norma = entry.WorkValue;
  }
  MarkSourceKind(x, x.Obosnov);
  change.any = change.own = true;
}

bool Eligible(const TKvRascenka& item) {
  return item.IsActive() && item.FDefinition != kDefinitionNoReplacement && item.ResourceCount() > 0;
}

// Undoes one set; counts the equipment given back, whose extra items go.
bool UndoOne(TKvRascenka& item, const TPriceNabor& set, const TPriceSetApplication& where, int& equipment) {
  bool changed = false;
  for (int i = 0; i < item.ResourceCount(); ++i) {
    TKvResursFull& r = *item.GetResource(i);
    const bool excluded = r.ChangeType == setstate::Excluded;
    const bool carried =
        r.ChangeType == setstate::EquipmentExcluded || r.ChangeType == setstate::EquipmentReplaced;
    if (!excluded && !carried) continue;
    const TKvResursFull* e = FindEntryFor(set, where, item, i);
    if (!e) continue;
    if (excluded ? Has(*e, pricesetflag::Exclude)
                 : Has(*e, pricesetflag::Exclude) || Has(*e, pricesetflag::Replace)) {
      r.ChangeType = setstate::InForce;
      if (carried) ++equipment;
      changed = true;
    }
  }
  for (int i = 0; i < item.ResourceCount();) {
    const TKvResursFull* r = item.GetResource(i);
    if (r->ChangeType == setstate::Replaced || r->ChangeType == setstate::ReplacedOtherWay) {
      const TKvResursFull* e = FindEntryFor(set, where, item, i);
      if (e && (Has(*e, pricesetflag::Exclude) || Has(*e, pricesetflag::Replace)) &&
          item.UndoReplacement(r)) {
        changed = true;
        i = 0;  // the list changed: from the first again
        continue;
      }
    }
    ++i;
  }
  return changed;
}

bool UndoWithEquipment(TKvRascenka& item, const TPriceNabor* a, const TPriceNabor* b,
                       const TPriceSetApplication& where, int& equipment) {
  if (!Eligible(item) || !a || a->Resources.empty()) return false;
  bool changed = UndoOne(item, *a, where, equipment);
  if (b && !b->Resources.empty()) changed = UndoOne(item, *b, where, equipment) || changed;
  item.UpdateResourceMark();
  return changed;
}

void ConvertVolumes(TKvRascenka& item, const TKvResursFull& entry, const TPriceSetApplication& a) {
  if (!Has(entry, pricesetflag::ByPriceRatio)) return;
  const double ratio = EntryPriceRatio(item.Price[tprAll], entry);
  if (a.ActMode) {
    item.VipT.clear();
    item.VipUser *= ratio;
  }
  item.VolumeT.clear();
  item.VolumeUser *= ratio;
}

void ScaleVolume(std::string& text, double& value, double factor) {
  if (IsEmptyOrSpaces(text))
    value = RoundToDecimals(9, value * factor);
  else
    text = "(" + text + ") * " + FormatFloat("#0.0####", factor);
}

// The equipment's charges: the transport percent (24), the transport cost
// per tonne (25) and the procurement-storage percent (27) of its material
// calculation, each set only when it differs.
void EquipmentStep(TKvRascenka& item) {
  if (!item.MaterialCalc || item.TipRasc != kRascEquipment) return;
  TKvResursFull carrier(kForReading);
  carrier.MaterialStored = *item.MaterialCalc;
  const TCalckMaterial calc = MaterialOf(carrier);
  item.VidZatrat = calc.NonMounted ? 8 : 4;
  for (const auto& [n, value] : {std::pair{24, calc.NormaTransOb}, std::pair{25, calc.TransportPerTonne},
                                 std::pair{27, calc.NormaZagotOb}}) {
    const TParamKoefItem& now = std::as_const(item.Coefficients).Item(n);
    if (now.Value == value) continue;
    // The text is read back as a formula: no thousands separator in it.
    item.Coefficients.SetCoefficient(n, FormatFloat("#,##0.0######", value, ".", ""),
                                     {.hidden = now.Hidden, .changed = true}, value);
  }
}

// The item's own entry; true when it changed.
bool ApplyItemEntry(TKvRascenka& item, const TKvResursFull& entry, const TPriceSetApplication& a) {
  if (Has(entry, pricesetflag::Exclude)) {
    item.SetDeleted(true);
    return true;
  }
  if (Has(entry, pricesetflag::Replace)) {
    ConvertVolumes(item, entry, a);
    AssignFromResource(item, entry);
    if (entry.WorkFactor != 1.0) {
      ScaleVolume(item.VolumeT, item.VolumeUser, entry.WorkFactor);
      ScaleVolume(item.VipT, item.VipUser, entry.WorkFactor);
    }
    item.Obosnov = entry.Obosnov;
    EquipmentStep(item);
    return true;
  }
  if (Has(entry, pricesetflag::TakePrices)) {
    ConvertVolumes(item, entry, a);
    AssignFromResource(item, entry);
    EquipmentStep(item);
    return true;
  }
  return false;
}

// The estimate's global formula variables gathered from its collection
// into its options, so that the volume formulas an applied set carries
// over read the volumes as they stand; the options are marked for writing
// only when the variables changed.
void GatherGlobalVariables(TKvDocument& doc) {
  TGlobalVarCollect now;
  now.Collect(*doc.Collection);
  TGlobalVarCollect stored;
  LoadGlobalVariables(doc.Options(), stored);
  TMemoryStream a, b;
  now.SaveToStream(a);
  stored.SaveToStream(b);
  if (a.ToString() == b.ToString()) return;
  doc.ChangeOptions([&now](TOptions& options) { StoreGlobalVariables(options, now); });
}

// The extra items a set put right after the item go with the set.
void RemoveExtraItemsAfter(TCollectionRasc& section, int index) {
  while (TKvRascenka* next = section.ItemAt(index + 1)) {
    if (next->AuxFlag1 != kExcludedCostItem && next->AuxFlag1 != kAddedCostItem) break;
    section.DetachEntry(next);
  }
}

}  // namespace

const TKvResursFull* FindEntryFor(const TPriceNabor& set, const TPriceSetApplication& a,
                                  const TKvRascenka& item, int index) {
  const std::string number = std::to_string(item.Num);
  if (index < 0) return set.FindResource(item.LineKey, a.DocumentId, a.ByAliases, 0, item.Obosnov, number);
  const TKvResursFull* r = item.GetResource(index);
  if (!r) return nullptr;
  return set.FindResource(r->EntryId, a.DocumentId, a.ByAliases, index, r->Obosnov, number);
}

double EntryPriceRatio(double value, const TKvResursFull& entry) { return SafeRatio(value, entry.WorkValue); }

bool ApplyPriceSetToResources(TKvRascenka& item, const TPriceSetApplication& a,
                              std::vector<std::unique_ptr<TKvRascenka>>* made) {
  if (!Eligible(item)) return false;
  TResourceChange change;
  for (int i = 0; i < item.ResourceCount(); ++i) {
    const TKvResursFull* entry = FindForResource(a, item, i);
    if (!entry) continue;
    TKvResursFull& x = *item.GetResource(i);
    const bool equipment = x.TipR == kEquipmentResource && made != nullptr && x.SourceKind != 0;
    if (Has(*entry, pricesetflag::Exclude))
      Exclude(item, x, equipment, a, made, change);
    else if (Has(*entry, pricesetflag::Replace))
      Replace(item, i, *entry, equipment, a, made, change);
    else if (Has(*entry, pricesetflag::TakePrices))
      TakePrices(item, x, *entry, change);
  }
  if (change.own) item.SetIndividualNorm(true);
  item.UpdateResourceMark();
  return change.any;
}

bool UndoPriceSetOnResources(TKvRascenka& item, const TPriceNabor* a, const TPriceNabor* b,
                             const TPriceSetApplication& where) {
  int equipment = 0;
  return UndoWithEquipment(item, a, b, where, equipment);
}

bool ApplyPriceSetToSection(TCollectionRasc& section, const TPriceSetApplication& a) {
  if (!section.IsActive()) return false;
  bool changed = false;
  for (int i = 0; i < section.Count(); ++i) {
    if (TCollectionRasc* nested = section.SectionAt(i)) {
      changed = ApplyPriceSetToSection(*nested, a) || changed;
      continue;
    }
    TKvRascenka* item = section.ItemAt(i);
    if (!item) continue;
    if (a.Previous) {
      if (const TKvResursFull* before = FindEntryFor(*a.Previous, a, *item, -1)) {
        if (Has(*before, pricesetflag::Exclude)) {
          item->SetDeleted(false);
          changed = true;
        }
      } else {
        int equipment = 0;
        if (UndoWithEquipment(*item, a.Previous, a.SecondPrevious, a, equipment)) changed = true;
        if (equipment > 0) RemoveExtraItemsAfter(section, i);
      }
    }
    const TKvResursFull* entry = a.NewSet ? FindEntryFor(*a.NewSet, a, *item, -1) : nullptr;
    if (entry) {
      changed = ApplyItemEntry(*item, *entry, a) || changed;
      continue;
    }
    std::vector<std::unique_ptr<TKvRascenka>> made;
    if (!ApplyPriceSetToResources(*item, a, &made)) continue;
    changed = true;
    const void* after = item;
    for (auto& extra : made) {
      const void* placed = extra.get();
      section.InsertItem(std::move(extra), after);
      after = placed;
    }
    i += static_cast<int>(made.size());
  }
  return changed;
}

bool ApplyPriceSetToDocument(TKvDocument& doc, const TPriceSetApplication& a,
                             const TDocumentSelection& selection) {
  if (!IsIncludedInCalculation(doc)) return false;
  bool changed = false;
  const auto* ids = selection.DocumentIds;
  const bool named = !ids || ids->empty() || std::find(ids->begin(), ids->end(), doc.Id) != ids->end();
  if (doc.Kind >= 10 && named) {
    const bool wasLoaded = doc.Collection != nullptr;
    LoadCollection(doc, false);
    if (doc.Collection) {
      GatherGlobalVariables(doc);
      TPriceSetApplication own = a;
      own.DocumentId = doc.Id;
      if (ApplyPriceSetToSection(*doc.Collection, own)) {
        StoreCollection(doc, {.force = true});
        changed = true;
      }
      if (selection.ReleaseCollections && !wasLoaded) doc.Collection.reset();
    }
  }
  for (int i = 0; i < doc.Count(); ++i)
    changed = ApplyPriceSetToDocument(*doc.GetChild(i), a, selection) || changed;
  return changed;
}

}  // namespace orven
