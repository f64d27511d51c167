#pragma once
// An estimate's rate item filled again from its rate in the normative base:
// the code, texts, kind and resources of the rate, while what the user set
// on the item's resources stays (customer supply, states, replacements,
// prices of resources priced outside the base).

#include <cstdint>

namespace orven {

class TIBRascenka;
class TKvRascenka;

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
};

// Returns the resource kinds (bit n for kind n) whose resources kept a
// state, a replacement or a price from before. The item keeps its identity,
// number, volumes and their texts, state, bookmark, corrections and
// coefficients. Never throws but allocation.
std::uint16_t RefreshFromNormBase(TKvRascenka& item, TIBRascenka& rate, const TNormRefreshOptions& options);

}  // namespace orven
