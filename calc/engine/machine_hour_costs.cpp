#include "calc/engine/machine_hour_costs.h"

#include "calc/engine/calc_params.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

TServiceSlot<TMachineHourCosts>& MachineHourCostsSlot() {
  static TServiceSlot<TMachineHourCosts> slot;
  return slot;
}

namespace {

// The class bytes of machine resources (windows-1251 letters).
constexpr std::uint8_t kClassOwnPower = 198;  // "Ж"
constexpr std::uint8_t kClassAir = 200;       // "И"
constexpr std::uint8_t kClassBoth = 211;      // "У"

}  // namespace

bool MachineCountsExtraCost(bool noGroup205, const TKvResursFull& r) {
  if (!r.ParamMashStored) return false;
  if (r.Marker == kClassOwnPower) return false;
  if (r.Marker == kClassAir || r.Marker == kClassBoth) return true;
  return noGroup205 && (r.Marker == 0 || r.Marker == 32);
}

bool MachineCountsElectricity(bool noElectricity, const TKvResursFull& r) {
  if (!r.ParamMashStored) return false;
  return r.Marker == kClassOwnPower || r.Marker == kClassBoth || noElectricity;
}

double MachineEnergyCostPerHour(const TKvRascenka& item, const TKvResursFull* r, const TCalcParams& p) {
  const TMachineHourCosts& costs = MachineHourCosts();
  const TPriceBlock& price = r != nullptr ? r->PriceR : item.Price;
  if (!costs.EnergyCostPerHour) return p.PriceServices().EnergyCostPerHour(item, price);
  const bool noGroup205 = !HasMaterialsOfGroup205(item);
  const bool noList112 = !HasListedMaterial112(item);
  const bool noElectricity = !HasMaterials204(item, p);
  if (r == nullptr) {
    if (!item.MachineParams) return p.PriceServices().EnergyCostPerHour(item, price);
    return costs.EnergyCostPerHour(*item.MachineParams, {noGroup205, noList112, noElectricity});
  }
  if (!r->ParamMashStored) return p.PriceServices().EnergyCostPerHour(item, price);
  return costs.EnergyCostPerHour(*r->ParamMashStored, {MachineCountsExtraCost(noGroup205, *r), noList112,
                                                       MachineCountsElectricity(noElectricity, *r)});
}

double MachineExtraHourCost(const TKvRascenka& item, const TKvResursFull* r, const TCalcParams& p) {
  const TMachineHourCosts& costs = MachineHourCosts();
  const TPriceBlock& price = r != nullptr ? r->PriceR : item.Price;
  if (!costs.ExtraHourCost) return p.PriceServices().ExtraHourCost(item, price);
  if (r == nullptr) {
    if (!item.MachineParams) return p.PriceServices().ExtraHourCost(item, price);
    return HasMaterialsOfGroup205(item) ? 0 : costs.ExtraHourCost(*item.MachineParams);
  }
  if (!r->ParamMashStored) return p.PriceServices().ExtraHourCost(item, price);
  if (!MachineCountsExtraCost(!HasMaterialsOfGroup205(item), *r)) return 0;
  return costs.ExtraHourCost(*r->ParamMashStored);
}

}  // namespace orven
