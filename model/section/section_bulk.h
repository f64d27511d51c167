#pragma once
// The per-collection steps of the bulk changes over a document subtree
// (model/document/bulk_changes.h runs them through the documents): notes
// cleared, performed volumes set as a share, norms read again for another
// region, resources and resource lines re-pointed to other price catalogs,
// coefficient marks cleared, and the collection turned into the volumes
// that remain after an act. Each returns true when it changed something.

#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/util/service_slot.h"
#include "model/records/region_type.h"

namespace orven {

class Parametr;
class TCollectionRasc;
class TCurParam;
class TKvRascenka;
class TSectionOwner;

// Position kinds 0..15.
using TPositionKinds = std::bitset<16>;

// Empties the note (Primechanie) of every rate item whose position kind is
// in the set.
bool ClearNotes(TCollectionRasc& section, const TPositionKinds& kinds);

struct TPerformedShare {
  bool fromRemainder = false;  // an item with nothing done takes its whole volume
  double share = 1.0;          // otherwise the act's share of the whole volume
};
// Every rate item's formulas evaluated first with the document's global
// variables (the performed-volume formula then cleared); its performed
// volume becomes LimitRemainder of its volume, done amount and the share
// (the whole volume with fromRemainder and nothing done); sections alike
// with their own volume, done and performed amounts. True when a performed
// volume moved by more than 1e-8.
bool SetPerformedVolumes(TCollectionRasc& section, const TPerformedShare& how, Parametr* globals);

// A price region entry of the group recalculation; only kind 0 is used to
// read norms again.
struct TRegionEntry {
  int kind = 0;
  _TRegionType region;
};
// Every rate item by a norm (kind 0, no demolition correction) read again
// for its code from the base of each kind-0 entry in turn (the replacement
// services' PrepareRegion and FreshItem, model/section/resource_replacements.h);
// when found its volumes and formulas stay, its corrections stay, and the
// rest of its normative content is the fresh item's.
bool ReloadNorms(TCollectionRasc& section, const std::vector<TRegionEntry>& regions,
                 const TCurParam* parameters);

// A target catalog of the re-pointing, with its switch.
struct TCatalogTarget {
  bool apply = false;
  _TRegionType region;
};
struct TCatalogTargets {
  TCatalogTarget materials;  // position or resource kind 1
  TCatalogTarget equipment;  // kind 4
  TCatalogTarget machines;   // kind 2
};
// What the re-pointing asks of the normative-base area: whether the code is
// in the rate table of the target's catalog. The table is named from the
// catalog number alone (checked to be a catalog number), never from text.
// Default: no user-catalog base, so nothing is re-pointed.
struct TCatalogLookupServices {
  std::function<bool(const _TRegionType& target, std::string_view code)> CodeInCatalog{};
};
TServiceSlot<TCatalogLookupServices>& CatalogLookupServicesSlot();
inline const TCatalogLookupServices& CatalogLookupServices() { return CatalogLookupServicesSlot().Get(); }
using TCatalogLookupServicesScope = TServiceScope<TCatalogLookupServices, &CatalogLookupServicesSlot>;

// Resource lines and resources priced from a user catalog move to the
// target catalog of their kind when its switch is on and the target's rate
// table holds their code; each keeps its own region and zone part.
bool RepointCatalogs(TCollectionRasc& section, const TCatalogTargets& targets);

// Every rate item of the section and of its nested sections reset for a
// new calculation (ResetForRecalculation, model/rascenka/rascenka_reset.h).
void ResetRateItems(TCollectionRasc& section);

// The four application marks of every coefficient of every rate item's set
// cleared (the sections' own sets are left alone).
bool ClearItemCoefficientMarks(TCollectionRasc& section);

// The volumes that remain after an act: with fromPerformed the volume
// becomes the performed volume; otherwise (items of position kinds 6, 7 and
// 13 left alone) done += performed and the volume becomes volume - done,
// never changing its sign, rounded to 7 decimals, its formula rewritten
// ("(F)^n" as "(F - done)^n", else "F - done"). Items and sections whose
// volume becomes 0 are removed, and sections left empty. True when
// anything changed.
bool ConvertToRemainingVolumes(TCollectionRasc& section, bool fromPerformed);

// What the series conversion asks of the normative-base area for an item
// whose code changes: its region, name, unit and (for a norm whose
// resources are the old norm's own) resources from the new norm, and its
// corrections read again under their new codes. Default: nothing (no base
// open), so only the codes change.
struct TSeriesServices {
  std::function<void(TKvRascenka& item, std::string_view oldCode, std::string_view newCode,
                     const TCurParam* parameters)>
      ConvertWithBase{};
};
TServiceSlot<TSeriesServices>& SeriesServicesSlot();
inline const TSeriesServices& SeriesServices() { return SeriesServicesSlot().Get(); }
using TSeriesServicesScope = TServiceScope<TSeriesServices, &SeriesServicesSlot>;

// Every rate item that is no special position and whose code maps to
// another in the current series (model/rascenka/norm_code_series.h) takes
// the new code as its code and displayed code, after the base's part.
// True when an item changed.
bool ConvertToNewSeries(TCollectionRasc& section, const TCurParam* parameters);

}  // namespace orven
