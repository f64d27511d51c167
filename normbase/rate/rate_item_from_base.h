#pragma once
// An estimate's rate item filled again from its rate in the normative base:
// the code, texts, kind and resources of the rate, while what the user set
// on the item's resources stays (customer supply, states, replacements,
// prices of resources priced outside the base).

#include <cstdint>
#include <functional>

namespace orven {

class TIBRascenka;
class TKvRascenka;
class TdmNDI;
class _TRegionType;

// The region record of a user catalog by its id (TPBASE); false when the
// catalog is not known.
using TUserCatalogRegion = std::function<bool(std::int32_t catalog, _TRegionType& region)>;

struct TNormRefreshOptions {
  bool rebuild = false;       // the item made again from the rate, resources and all
  bool names = false;         // without rebuild: name, unit and work content
  bool code = false;          // without rebuild: the price fields (a freight rate makes a freight line)
  bool kinds = false;         // without rebuild: norm source, kind, overhead and repair-work norms
  bool resources = false;     // without rebuild: the resources made again
  bool keepStates = false;    // resources keep their states and replacements
  bool keepUnpriced = false;  // off: resources priced outside the base keep those prices
  bool userCatalogs = false;  // off: resources priced from a user catalog keep those prices too
  int language = 0;           // 0 Russian, 1 Ukrainian
  int pricingMethod = 0;      // of the calculation parameters, for the repair-work norms
  // Resources of a user-catalog rate found in its catalog are priced from
  // that catalog; none: they take no region.
  TUserCatalogRegion userCatalogRegion = nullptr;
};

// The kind, the identity mark (the rate's book code) and the calculation
// parameters' rules (the overhead norms) follow the rate with the rebuild or
// the kinds flag. Returns the resource kinds (bit n for kind n) whose resources kept a
// state, a replacement or a price from before. The item keeps its identity,
// number, volumes and their texts, state, bookmark, corrections and
// coefficients. Never throws but allocation.
std::uint16_t RefreshFromNormBase(TKvRascenka& item, TIBRascenka& rate, const TNormRefreshOptions& options);

// The user catalogs of the user-catalog base, named after their price
// catalog (PRICECATALOG), found by their identifier. A look-up that fails
// answers false.
TUserCatalogRegion UserCatalogRegions(TdmNDI& userBase);

}  // namespace orven
