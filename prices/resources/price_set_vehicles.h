#pragma once
// The automatically priced vehicles of a price set (its "AvtoA" list) as
// records, and the transport pass over a filled set: every material priced
// by a vehicle transport model is carried again by its vehicle, and each
// vehicle used stands once in the set's lists with the figures of all the
// transport work it does for the set.
//
// The set itself (model/records/price_nabor.h) carries these vehicles as
// their XML elements; FromSet and ToSet convert.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/price_nabor.h"
#include "prices/resources/kv_resurs_full_auto.h"

namespace orven {

class TRazriad;
class TStoimPerevoz;
struct TMachinePricing;

struct TPriceSetVehicles {
  // In TKvResursFullAuto::Compare order, one per distinct vehicle.
  std::vector<TKvResursFullAuto> AvtoA;

  // Binary search by TKvResursFullAuto::Compare: the index when found, else
  // -(insertion point) - 1.
  std::int32_t IndexOfAuto(const TKvResursFullAuto& vehicle) const;

  // The set's vehicles read from the elements it carries; elements that are
  // not "PricesAuto" are skipped. Throws what the record's reader throws.
  static TPriceSetVehicles FromSet(const TPriceNabor& set);
  // The set carries these vehicles' elements instead of its own.
  void ToSet(TPriceNabor& set) const;
};

// The vehicle's entry of `vehicles` (the same by Compare), made from a copy
// with cleared figures and a new id when missing (the set's AddedCount
// grows); the model's figures are added into it. Returns the entry's id.
std::string MergeAuto(TPriceNabor& set, TPriceSetVehicles& vehicles, const TKvResursFullAuto& vehicle,
                      const TStoimPerevoz& model);

// The figures of one transport calculation as the lorry list takes them.
TTransportWork TransportWorkOf(const TStoimPerevoz& model);

// The price set's hook for the settled figures of an entry's vehicle model
// (TCalckMaterialServices::SettleTransportModel): an empty `settled` is
// started from the entry's model (work time, cost, labour and wages rounded
// to `digits`) with the resource's carrier figures, factor and further
// costs; otherwise the resource's model is added into it. Nothing when
// either calculation holds no model. Throws EReadError when a stored
// calculation or model is damaged.
void SettleTransportModel(std::any& settled, const TKvResursFull& entry, const TKvResursFull& resource,
                          int digits);
// The settled model of an entry of the set; null when it has none.
const TStoimPerevoz* SettledTransportOf(const TPriceNabor& set, std::string_view entryId);

struct TTransportRecalc {
  // The drivers' wage grades of the calculation parameters (a vehicle's
  // driver takes the rate of its grade); none: the rate as stored.
  const TRazriad* DriverGrades = nullptr;
  // The project's machine pricing: a machine that carries takes its price
  // with every coefficient 1. None: the price it carries.
  const TMachinePricing* Machines = nullptr;
  // The calculation parameters' switch of exact transport figures.
  bool Exact = false;
};

// Empties both vehicle lists; then every entry of kind 1, 4 or 9 whose
// transport comes from a vehicle model has that model calculated again for
// its quantity (1 when it rounds to 0) and mass (1 for a freight line) with
// its vehicle, the vehicle merged into AvtoA or the set's AvtoG, and the
// vehicle's id written into the entry's TransportText (every other entry's
// TransportText is cleared). The set then carries the vehicles of AvtoA.
// Throws EReadError when a stored calculation, model or vehicle is damaged;
// the set may then be half recalculated, and is refilled by its owner.
void RecalcTransportCosts(TPriceNabor& set, TPriceSetVehicles& vehicles, const TTransportRecalc& args);

}  // namespace orven
