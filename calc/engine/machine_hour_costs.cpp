#include "calc/engine/machine_hour_costs.h"

#include <optional>
#include <string_view>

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

bool TGroup205Answer::Has(const TKvRascenka& item) {
  if (!has_) has_ = HasMaterialsOfGroup205(item);
  return *has_;
}

namespace {

bool Group205(const TKvRascenka& item, TGroup205Answer* answer) {
  return answer != nullptr ? answer->Has(item) : HasMaterialsOfGroup205(item);
}

// MachineCountsExtraCost and MachineCountsElectricity with the item's
// materials looked through only when the class byte leaves the answer to
// them.
bool CountsExtraCost(const TKvRascenka& item, const TKvResursFull& r, TGroup205Answer* group205) {
  const bool blank = r.Marker == 0 || r.Marker == 32;
  return MachineCountsExtraCost(blank && !Group205(item, group205), r);
}
bool CountsElectricity(const TKvRascenka& item, const TKvResursFull& r, const TCalcParams& p) {
  const bool byClass = r.Marker == kClassOwnPower || r.Marker == kClassBoth;
  return MachineCountsElectricity(byClass || !HasMaterials204(item, p), r);
}

}  // namespace

double MachineEnergyCostPerHour(const TKvRascenka& item, const TKvResursFull* r, const TCalcParams& p,
                                TGroup205Answer* group205) {
  const TMachineHourCosts& costs = MachineHourCosts();
  const TPriceBlock& price = r != nullptr ? r->PriceR : item.Price;
  const std::optional<std::string_view> stored =
      r != nullptr
          ? (r->ParamMashStored ? std::optional<std::string_view>(*r->ParamMashStored) : std::nullopt)
          : (item.MachineParams ? std::optional<std::string_view>(*item.MachineParams) : std::nullopt);
  if (!costs.Figures || !stored) return p.PriceServices().EnergyCostPerHour(item, price);
  const TMachineHourFigures f = costs.Figures(*stored);
  // The materials are looked through (once per pass when the caller shares `group205`) only for
  // the carriers this record's figure depends on; the others take any value.
  TMachineCarrierSwitches counted;
  if ((f.Depends & 1u) != 0)
    counted.Air = r != nullptr ? CountsExtraCost(item, *r, group205) : !Group205(item, group205);
  if ((f.Depends & 2u) != 0) counted.Slot9 = !HasListedMaterial112(item);
  if ((f.Depends & 4u) != 0)
    counted.Electricity = r != nullptr ? CountsElectricity(item, *r, p) : !HasMaterials204(item, p);
  return f.EnergyFor(counted);
}

double MachineExtraHourCost(const TKvRascenka& item, const TKvResursFull* r, const TCalcParams& p,
                            TGroup205Answer* group205) {
  const TMachineHourCosts& costs = MachineHourCosts();
  const TPriceBlock& price = r != nullptr ? r->PriceR : item.Price;
  if (!costs.Figures) return p.PriceServices().ExtraHourCost(item, price);
  if (r == nullptr) {
    if (!item.MachineParams) return p.PriceServices().ExtraHourCost(item, price);
    return Group205(item, group205) ? 0 : costs.Figures(*item.MachineParams).Extra;
  }
  if (!r->ParamMashStored) return p.PriceServices().ExtraHourCost(item, price);
  if (!CountsExtraCost(item, *r, group205)) return 0;
  return costs.Figures(*r->ParamMashStored).Extra;
}

}  // namespace orven
