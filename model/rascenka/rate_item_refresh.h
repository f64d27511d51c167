#pragma once
// Filling a rate item from a single resource and copying one item's
// calculation data into another. What the user set on the item stays where
// the operation says so; owned parts (resources, machine parameters,
// material calculation, corrections) are always copies, never shared with
// the source. Nothing here calculates: the amounts wait for the next
// calculation, except in CopyCalcPartsFrom, which copies them too.
//
// The resource's two notes are the item's two correction texts: Note goes
// to PopravkaOB, Note2 to the second correction text (AuxText8). A resource
// "carries its own price record" when it has no catalog price
// (NoCatalogPrice). Nothing throws but allocation.

#include <cstdint>
#include <functional>
#include <string>

#include "core/util/service_slot.h"

namespace pugi {
class xml_node;
}

namespace orven {

class TCurParam;
class TKvRascenka;
class TKvResursFull;

// Kind of norm of a freight line whose vehicle is "any" ("*").
inline constexpr int kAnyVehicleFreightDefinition = 8412;

// A correction text without its "<...>" notes (nested ones too), trimmed:
// what the user wrote, without what a base or another item added.
std::string WithoutTaggedNotes(const std::string& text);

// The item becomes a line of the resource: code, texts, prices, region,
// machine parameters and material calculation from the resource. A special
// line (kind 6) keeps its kind; made from equipment it takes the release
// price as its materials unit cost.
void AssignFromResource(TKvRascenka& item, const TKvResursFull& resource);

// The same for a line already made from a resource: the code stays, the
// texts only change when the resource has them, a material line's norm
// source is always 11, and the returnable-material text and the freight
// texts stay the item's.
void UpdateFromResource(TKvRascenka& item, const TKvResursFull& resource);

// A full copy of the source's calculation data (codes, texts, volumes,
// prices, resources, amounts, overhead row). With `keepOwnCorrections` the
// item keeps its corrections and both correction texts. The remaining
// volume becomes 0 and the technical report is cleared.
void CopyCalcPartsFrom(TKvRascenka& item, const TKvRascenka& source, bool keepOwnCorrections);

// Resources of the item that match a source resource by base code (of a
// kind in `kinds` when that is not 0: bit n for resource kind n) take the
// source's prices, keeping their own transport settings: the loading,
// container and customer-supply switches, the two formulas and the own
// distance. A resource whose material calculation does not read keeps its
// own prices. Returns how many resources took new prices.
int UpdateResourcePricesFrom(TKvRascenka& item, const TKvRascenka& source, unsigned kinds);

// Bits of a refresh's kind set besides the resource kinds 0..12.
inline constexpr unsigned kRefreshUserCatalogs = 0x2000;  // lines of user catalogs whatever their kind

// Bits of the flag word of RefreshTransportModel.
namespace transportrefresh {
inline constexpr unsigned Reload = 0x10;       // reload the vehicle's calculation or the carried price
inline constexpr unsigned KeepLoaded = 0x400;  // calculate with what the model holds, reload nothing
}  // namespace transportrefresh

// What a refresh from another item takes besides the resources.
struct TUpdateChoices {
  unsigned kinds = 0;      // bit n: resource kind n; 0: every kind
  bool transport = false;  // the item's transport model is kept and calculated again
  const TCurParam* parameters = nullptr;
};

// With `resourcesOnly` each resource of the item takes the prices of the
// source's resource of its base code (UpdateResourcePricesFrom); otherwise
// the item's resources become copies of the source's, customer-supplied
// ones keeping that mark and their own transport settings, and the item
// takes the source's code, texts, norm kind and overhead row. Then, unless
// the kind set leaves the item out, the item's own prices follow the
// source's: its material calculation keeps its own transport settings, and
// a transport model it had stays and is calculated again when asked.
void UpdateResourcesFrom(TKvRascenka& item, const TKvRascenka& source, bool resourcesOnly,
                         const TUpdateChoices& choices);

// What UpdateFromItem takes.
struct TItemUpdateChoices {
  unsigned kinds = 0;       // bit n: resource kind n; 0: every kind
  bool overhead = false;    // definition, kind of works, overhead row; norms recomputed
  bool resources = false;   // the resources rebuilt from the source's
  bool keepPrices = false;  // resources keep their own prices or take the source's
  bool texts = false;       // name, unit and work content
  int pricingMethod = 0;    // of the calculation parameters, for the repair-work norms
};
void UpdateFromItem(TKvRascenka& item, const TKvRascenka& source, const TItemUpdateChoices& choices);

// The item's transport model after its vehicle or prices changed (the
// carried vehicle's calculation or the carried resource's price reloaded
// unless transportrefresh::KeepLoaded, the model calculated). Needs the
// prices and the normative bases: the program installs it; by default the
// model stays as it is.
struct TRateItemRefreshServices {
  std::function<void(TKvRascenka& item, const TCurParam* parameters, unsigned flags, bool reload)>
      RefreshTransportModel;
  // Takes a machine's parameters out of rent mode: both rent amounts and
  // the carrier marks cleared. Default: the run stays.
  std::function<void(std::string& machineParams)> LeaveRentMode;
  // The transport model of an exchange document's line ("STOIMP") into the
  // item's material calculation, its vehicle or carried resource taken
  // from the parameters' price set. Default: no model is read.
  std::function<void(TKvRascenka& item, const pugi::xml_node& stoimp, const TCurParam* parameters)>
      ReadTransportModelXml;
};
TServiceSlot<TRateItemRefreshServices>& RateItemRefreshServicesSlot();
inline const TRateItemRefreshServices& RateItemRefreshServices() {
  return RateItemRefreshServicesSlot().Get();
}
using TRateItemRefreshServicesScope = TServiceScope<TRateItemRefreshServices, &RateItemRefreshServicesSlot>;
// The installed RefreshTransportModel, when any, for the item.
void RefreshTransportModel(TKvRascenka& item, const TCurParam* parameters, unsigned flags, bool reload);

}  // namespace orven
