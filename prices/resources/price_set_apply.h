#pragma once
// The project's price set applied to the rate items of its local estimates,
// and undone. An entry of the set says, for a resource or a whole rate item
// (found by its line key, document, position and code), what to do: take
// the entry's prices, exclude the resource or delete the item, or replace
// it (in place or by a new resource). Replaced or excluded equipment keeps
// its place and is carried by extra rate items put right after its own:
// one taking its cost away, one adding the entry's.
//
// Applying a set first undoes the previous one on every item it no longer
// names. Undoing gives the items back as they were before: excluded and
// replaced resources in force again (a replacement's new resource goes),
// a deleted item undeleted, the extra items of a set taken out. Prices taken
// over from an entry stay: they are the project's prices from then on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/records/kv_resurs_full.h"

namespace orven {

class TCollectionRasc;
class TKvDocument;
class TKvRascenka;
class TPriceNabor;

// Resource states (ChangeType) a price set gives.
namespace setstate {
inline constexpr std::uint8_t InForce = 0;
inline constexpr std::uint8_t Excluded = 1;
inline constexpr std::uint8_t Replaced = 2;
inline constexpr std::uint8_t ReplacedOtherWay = 3;
// Equipment whose cost an extra item takes away (5), or takes away and
// adds the entry's (6): still in force for the item itself.
inline constexpr std::uint8_t EquipmentExcluded = 5;
inline constexpr std::uint8_t EquipmentReplaced = 6;
}  // namespace setstate

// AuxFlag1 of the extra items a set makes.
inline constexpr std::uint8_t kExcludedCostItem = 5;
inline constexpr std::uint8_t kAddedCostItem = 6;

// Where applying looks and what it may make.
struct TPriceSetApplication {
  const TPriceNabor* NewSet = nullptr;    // sorted (TPriceNabor::Sort, SortAliases)
  const TPriceNabor* Fallback = nullptr;  // looked into for resources the new set lacks
  const TPriceNabor* Previous = nullptr;  // undone where the new set does not name an item
  const TPriceNabor* SecondPrevious = nullptr;
  std::string DocumentId;
  bool ByAliases = false;  // entries found by the aliases of the poured resources
  bool ActMode = false;    // the performed volumes are converted and given formulas too
  int Language = 0;        // of the extra items' notes: 0 Russian, 1 Ukrainian
};

// The entry of the set for the item's resource at `index` (the item itself
// with index -1); null when the set has none.
const TKvResursFull* FindEntryFor(const TPriceNabor& set, const TPriceSetApplication& a,
                                  const TKvRascenka& item, int index);

// The price ratio of an entry: the value ÷ the entry's base value, rounded
// to 9 decimals; 1 when the entry has none.
double EntryPriceRatio(double value, const TKvResursFull& entry);

// The set on the item's resources. Extra items for equipment are appended
// to `made` (none without it). True when something changed.
bool ApplyPriceSetToResources(TKvRascenka& item, const TPriceSetApplication& a,
                              std::vector<std::unique_ptr<TKvRascenka>>* made);

// Undoes sets A and then B (either may be null) on the item's resources.
bool UndoPriceSetOnResources(TKvRascenka& item, const TPriceNabor* a, const TPriceNabor* b,
                             const TPriceSetApplication& where);

// The set on a section and everything in it; true when something changed.
bool ApplyPriceSetToSection(TCollectionRasc& section, const TPriceSetApplication& a);

struct TDocumentSelection {
  // Only these local estimates (all when none or empty).
  const std::vector<std::string>* DocumentIds = nullptr;
  bool ReleaseCollections = false;  // a collection loaded here is freed afterwards
};
// The set on the local estimates of a document's subtree that take part in
// calculation: each collection loaded, the set applied with the estimate's
// id, and the collection stored back when it changed. Database and reading
// failures propagate; estimates done before then keep their change.
bool ApplyPriceSetToDocument(TKvDocument& doc, const TPriceSetApplication& a,
                             const TDocumentSelection& selection);

}  // namespace orven
