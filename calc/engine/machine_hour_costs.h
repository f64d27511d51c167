#pragma once
// What a machine's stored operating-cost record says about one machine-hour:
// its energy cost over the carriers that count and its extra (compressed
// air) cost. The record's arithmetic belongs to the prices area, which
// installs it at start-up through TMachineHourCostsScope; without it the
// engine keeps the prices the items carry (TPriceServices).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

class TKvRascenka;
class TKvResursFull;
struct TCalcParams;

// Which carriers of a record count: slot 4 (compressed air), slot 9 and
// slot 3 (electricity).
struct TMachineCarrierSwitches {
  bool Air = false;
  bool Slot9 = false;
  bool Electricity = false;
};

// What one stored record gives a machine-hour.
struct TMachineHourFigures {
  // Energy cost under each set of counted carriers, by CarrierSetIndex.
  std::array<double, 8> Energy{};
  // The compressed-air cost.
  double Extra = 0;
  // The carriers (bits as in CarrierSetIndex) whose switch changes the
  // energy figure: the engine looks through an item's materials only for
  // those.
  unsigned Depends = 0;

  static int CarrierSetIndex(const TMachineCarrierSwitches& c) {
    return static_cast<int>(c.Air) | static_cast<int>(c.Slot9) << 1 | static_cast<int>(c.Electricity) << 2;
  }
  double EnergyFor(const TMachineCarrierSwitches& c) const {
    return Energy[static_cast<std::size_t>(CarrierSetIndex(c))];
  }
};

struct TMachineHourCosts {
  // The figures of one stored record (a tagged-block run). Empty: not
  // installed. May throw EReadError on a damaged record.
  std::function<TMachineHourFigures(std::string_view stored)> Figures;
};
TServiceSlot<TMachineHourCosts>& MachineHourCostsSlot();
inline const TMachineHourCosts& MachineHourCosts() { return MachineHourCostsSlot().Get(); }
using TMachineHourCostsScope = TServiceScope<TMachineHourCosts, &MachineHourCostsSlot>;

// A machine resource counts an extra hour cost when it has a record and its
// class byte is 200 or 211, or is blank (0 or 32) while the item has no
// group-205 material; never class 198.
bool MachineCountsExtraCost(bool noGroup205, const TKvResursFull& resource);
// Whether electricity (slot 3) enters a resource's energy cost: class 198
// and 211 always, otherwise when the item has no listed electricity.
bool MachineCountsElectricity(bool noElectricity, const TKvResursFull& resource);

// The item's group-205 answer (HasMaterialsOfGroup205), asked at most once:
// one pass over an item's resources holds one, so its machine lines share
// the look through the materials. Only for as long as the item's resources
// keep their codes, norms and change kinds.
class TGroup205Answer {
 public:
  bool Has(const TKvRascenka& item);

 private:
  std::optional<bool> has_;
};

// The energy cost of one machine-hour of a machine resource of the item
// (`resource`), or of the item's own machine line (null): from the record
// when it has one and the record's arithmetic is installed, else the
// price services' (the carried price by default). `group205` shares the
// item's group-205 answer across the lines of a pass (none: asked here).
double MachineEnergyCostPerHour(const TKvRascenka& item, const TKvResursFull* resource, const TCalcParams& p,
                                TGroup205Answer* group205 = nullptr);
// The extra cost of one machine-hour, likewise (0 by default).
double MachineExtraHourCost(const TKvRascenka& item, const TKvResursFull* resource, const TCalcParams& p,
                            TGroup205Answer* group205 = nullptr);

}  // namespace orven
