// The per-collection steps of the bulk changes.

#include "model/section/section_bulk.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <variant>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/norm_code_series.h"
#include "model/rascenka/rascenka_reset.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/section/collection_rasc.h"
#include "model/section/resource_replacements.h"
#include "model/section/section_services.h"

namespace orven {

namespace {

template <typename OnItem, typename OnSection>
bool Walk(TCollectionRasc& section, const OnItem& onItem, const OnSection& onSection, int depth = 0) {
  // Readers never nest deeper; a tree built deeper in memory is left alone
  // below the limit rather than overrun the stack.
  if (depth > kMaxSectionDepth) return false;
  bool changed = onSection(section);
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      changed = onItem(**item) || changed;
    } else {
      changed = Walk(*std::get<std::unique_ptr<TCollectionRasc>>(e), onItem, onSection, depth + 1) || changed;
    }
  }
  return changed;
}

template <typename OnItem>
bool WalkItems(TCollectionRasc& section, const OnItem& onItem) {
  return Walk(section, onItem, [](TCollectionRasc&) { return false; });
}

bool IsNormItem(const TKvRascenka& item) {
  return item.TipRasc == kRascNorm && !item.HasDemolitionCorrection();
}

constexpr double kMoved = 1e-8;

}  // namespace

bool ClearNotes(TCollectionRasc& section, const TPositionKinds& kinds) {
  return WalkItems(section, [&](TKvRascenka& item) {
    if (item.TipRasc >= kinds.size() || !kinds.test(item.TipRasc) || item.Primechanie.empty()) return false;
    item.Primechanie.clear();
    return true;
  });
}

bool SetPerformedVolumes(TCollectionRasc& section, const TPerformedShare& how, Parametr* globals) {
  const auto performed = [&](double whole, double done) {
    if (how.fromRemainder && done == 0) return whole;
    return LimitRemainder(how.fromRemainder, whole, done, how.share);
  };
  return Walk(
      section,
      [&](TKvRascenka& item) {
        EvaluateVolumeFormulas(item, kBothVolumeFormulas, globals);
        item.VipT.clear();
        const double before = item.VipUser;
        item.VipUser = performed(item.VolumeUser, item.Ostatok);
        return std::fabs(item.VipUser - before) > kMoved;
      },
      [&](TCollectionRasc& s) {
        const double before = s.VipUser;
        s.VipUser = performed(s.VolumeUser, s.Ostatok);
        return std::fabs(s.VipUser - before) > kMoved;
      });
}

bool ReloadNorms(TCollectionRasc& section, const std::vector<TRegionEntry>& regions,
                 const TCurParam* parameters) {
  const TResourceReplacementServices& s = ResourceReplacementServices();
  if (!s.FreshItem) return false;
  return WalkItems(section, [&](TKvRascenka& item) {
    if (!IsNormItem(item)) return false;
    bool reloaded = false;
    for (const TRegionEntry& entry : regions) {
      if (entry.kind != 0) continue;
      _TRegionType region = entry.region;
      // A user catalog is asked for by its catalog alone.
      if (region.IsUserCatalog()) region.FRegion = region.FRegion / 100000 * 100000;
      if (s.PrepareRegion) s.PrepareRegion(region, item.Obosnov, parameters);
      const std::unique_ptr<TKvRascenka> fresh = s.FreshItem(item.Obosnov, region, parameters);
      if (!fresh) continue;
      std::string volumeT = item.VolumeT;
      std::string vipT = item.VipT;
      const double volumeUser = item.VolumeUser;
      CopyCalcPartsFrom(item, *fresh, true);
      item.VolumeT = std::move(volumeT);
      item.VipT = std::move(vipT);
      item.VolumeUser = volumeUser;
      item.Obosnov = fresh->Obosnov;
      item.DisplayCode = RascenkaServices().DisplayCode(item);
      reloaded = true;
    }
    return reloaded;
  });
}

TServiceSlot<TCatalogLookupServices>& CatalogLookupServicesSlot() {
  static TServiceSlot<TCatalogLookupServices> slot;
  return slot;
}

namespace {

const TCatalogTarget* TargetOfKind(const TCatalogTargets& t, int kind) {
  switch (kind) {
    case 1:
      return &t.materials;
    case 4:
      return &t.equipment;
    case 2:
      return &t.machines;
    default:
      return nullptr;
  }
}

// The region moves to the target's catalog when the target is on and its
// rate table holds the code.
bool Repoint(_TRegionType& region, std::string_view code, const TCatalogTarget* target) {
  if (target == nullptr || !target->apply || !region.IsUserCatalog()) return false;
  const auto& inCatalog = CatalogLookupServices().CodeInCatalog;
  if (!inCatalog || !inCatalog(target->region, code)) return false;
  const _TRegionType before = region;
  region.AssignCatalogKeepingLocalPart(target->region);
  return !region.IsEqual(before);
}

}  // namespace

bool RepointCatalogs(TCollectionRasc& section, const TCatalogTargets& targets) {
  if (!CatalogLookupServices().CodeInCatalog) return false;
  return WalkItems(section, [&](TKvRascenka& item) {
    if (!IsNormItem(item)) return Repoint(item.Region, item.Obosnov, TargetOfKind(targets, item.TipRasc));
    bool moved = false;
    for (const auto& r : item.Resources())
      moved = Repoint(r->Region, std::string(r->Obosnov), TargetOfKind(targets, r->TipR)) || moved;
    return moved;
  });
}

void ResetRateItems(TCollectionRasc& section) {
  WalkItems(section, [](TKvRascenka& item) {
    ResetForRecalculation(item);
    return false;
  });
}

bool ClearItemCoefficientMarks(TCollectionRasc& section) {
  return WalkItems(section, [](TKvRascenka& item) {
    const THProperties& set = item.Coefficients;
    bool any = false;
    for (int n = 0; n < kKoeffCount && !any; ++n)
      for (bool m : set.Item(n).Marks) any = any || m;
    // Reading a set never makes its own items; clearing does, so only a
    // set with a mark is cleared.
    if (any) item.Coefficients.ClearMarks();
    return any;
  });
}

namespace {

constexpr int kRemainingDigits = 7;

// "(F)^n" becomes "(F - done)^n", anything else "F - done" (blanks removed).
std::string LessDone(const std::string& formula, double done) {
  const std::string f = RemoveBlanks(formula);
  const std::string d = FormatFloatPoint("#0.0####", done);
  const std::size_t n = f.size();
  if (n >= 4 && f.front() == '(' && f[n - 3] == ')' && f[n - 2] == '^' &&
      std::isdigit(static_cast<unsigned char>(f[n - 1])) != 0)
    return "(" + f.substr(1, n - 4) + " - " + d + ")^" + f.substr(n - 1);
  return f + " - " + d;
}

double WithoutSignChange(double volume, double done) {
  const double r = volume - done;
  return RoundToDecimals(kRemainingDigits, volume >= 0 ? std::max(r, 0.0) : std::min(r, 0.0));
}

bool IsZeroVolume(double v) { return RoundToDecimals(kRemainingDigits, v) == 0; }

bool KeptAsIs(const TKvRascenka& item) {
  return item.TipRasc == kRascSpecial || item.TipRasc == kRascNoCost || item.TipRasc == kRascRemovedOutright;
}

bool ConvertSection(TCollectionRasc& section, bool fromPerformed, int depth) {
  if (depth > kMaxSectionDepth) return false;
  bool changed = false;
  if (section.VolumeUser != 0) {
    const double before = section.VolumeUser;
    if (fromPerformed) {
      section.VolumeUser = section.VipUser;
    } else {
      section.Ostatok += section.VipUser;
      section.VolumeUser = WithoutSignChange(section.VolumeUser, section.Ostatok);
    }
    changed = section.VolumeUser != before;
  }
  std::vector<const void*> gone;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* p = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      TKvRascenka& item = **p;
      if (!fromPerformed && KeptAsIs(item)) continue;
      const double before = item.VolumeUser;
      if (fromPerformed) {
        item.VolumeUser = item.VipUser;
      } else {
        item.Ostatok += item.VipUser;
        item.VolumeUser = WithoutSignChange(item.VolumeUser, item.Ostatok);
        if (item.VolumeUser != 0 && !IsEmptyOrSpaces(item.VolumeT))
          item.VolumeT = LessDone(item.VolumeT, item.Ostatok);
      }
      changed = changed || item.VolumeUser != before;
      if (IsZeroVolume(item.VolumeUser)) gone.push_back(&item);
    } else {
      TCollectionRasc& nested = *std::get<std::unique_ptr<TCollectionRasc>>(e);
      changed = ConvertSection(nested, fromPerformed, depth + 1) || changed;
      if (nested.Count() == 0) gone.push_back(&nested);
    }
  }
  for (const void* entry : gone) section.DetachEntry(entry);
  return changed || !gone.empty();
}

}  // namespace

bool ConvertToRemainingVolumes(TCollectionRasc& section, bool fromPerformed) {
  return ConvertSection(section, fromPerformed, 0);
}

TServiceSlot<TSeriesServices>& SeriesServicesSlot() {
  static TServiceSlot<TSeriesServices> slot;
  return slot;
}

bool ConvertToNewSeries(TCollectionRasc& section, const TCurParam* parameters) {
  return WalkItems(section, [&](TKvRascenka& item) {
    if (IsSpecialPosition(item)) return false;
    const std::string newCode = MapRateCodeToNewSeries(item.Obosnov);
    if (newCode == item.Obosnov) return false;
    if (const auto& withBase = SeriesServices().ConvertWithBase)
      withBase(item, item.Obosnov, newCode, parameters);
    item.Obosnov = newCode;
    item.DisplayCode = newCode;
    return true;
  });
}

}  // namespace orven
