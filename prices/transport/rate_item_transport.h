#pragma once
// The transport model of a material line after the user changed its vehicle
// or the prices: the carried vehicle's calculation reloaded from the
// transport regions, or the carried resource's price reloaded, then the
// model calculated again. Leaving a machine line's rent mode.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/rascenka/rate_item_refresh.h"

namespace orven {

class TCurParam;
class TKvRascenka;
class TKvResursFull;
class TRazriad;

// What a refresh takes from the calculation parameters and the bases.
struct TTransportRefresh {
  std::int32_t FirstRegion = 0;  // the vehicle's calculation is looked up here first
  std::int32_t SecondRegion = 0;
  std::array<double, 8> EnergyPrices{};
  const TRazriad* DriverGrades = nullptr;  // none keeps the vehicle's driver rate
  int TransportMode = -1;                  // of the model's calculation; -1 keeps the model's
  bool Exact = false;
  // A vehicle's calculation run by region and key; false when none is kept.
  std::function<bool(std::int32_t region, std::string_view code, std::string& run)> LoadVehicleCalc;
  // The carried resource's price from the base (kept when none is found).
  std::function<void(TKvResursFull&)> ReloadPrice;
  // The carried resource prepared by the parameters and its machine price
  // computed.
  std::function<void(TKvResursFull&)> PrepareAndPrice;
};

// Only for a line with a transport model (option and model present) that
// carries a vehicle or a resource, when `flags` asks for a refresh
// (transportrefresh::Reload or KeepLoaded). KeepLoaded calculates with what
// the model holds; `reload` takes only the vehicle's balance value and wage
// tariff from the reloaded calculation. True when the model was calculated
// and stored back. A model or calculation that does not read leaves the
// item as it was (EReadError is not passed on).
bool RefreshTransportModel(TKvRascenka& item, const TTransportRefresh& how, unsigned flags, bool reload);

// The refresh the calculation parameters give: the supplier's region
// first, then the second region; the price set's energy prices; the
// builders' grid for the drivers. The base look-ups stay empty: the
// vehicle keeps its calculation and the carried resource its price until
// the program hands them in.
TTransportRefresh TransportRefreshOf(const TCurParam& params);
// An exchange document's transport model ("STOIMP") into the item's
// material calculation (made when missing): its vehicle, by key, from the
// parameters' price set (a priced vehicle, else an automatically priced
// one), else a resource of the set of that key as the carried resource,
// codes without their variant suffix. The item's model option is set.
// Throws EReadError when the item's stored calculation is damaged.
void ReadRateItemTransportModelXml(TKvRascenka& item, const pugi::xml_node& stoimp, const TCurParam* params);
// What the program installs for the rate items: RefreshTransportModel with
// TransportRefreshOf of the parameters given (none: nothing is done), and
// LeaveRentMode and ReadRateItemTransportModelXml.
TRateItemRefreshServices RateItemRefreshServicesOfPrices();

// A machine's parameters out of rent mode: the rent switch and payment
// cleared, the carrier marks too. A run that does not read stays.
void LeaveRentMode(std::string& machineParams);

}  // namespace orven
