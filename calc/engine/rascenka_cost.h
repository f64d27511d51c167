#pragma once
// Unit costs of a rate item: from its resources, its base amounts and the
// prices it carries, the nine unit costs (UnitCost), the unit costs before
// price coefficients (UnitCostAlt) and the labour-by-grade blocks that the
// later steps (rounding, totals, overhead, accumulation) need.
//
// Prices come as the item and its resources carry them (estimate price,
// machine wage and labour parts); what only the machine parameters, the
// material calculations and the freight tariffs know comes through
// TPriceServices (TCalcParams::Prices), whose defaults keep the carried
// prices.

#include <string>
#include <string_view>

#include "calc/engine/calc_params.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

class TCollectionRasc;
class TKvRascenka;

// Result bit: a priced resource or the item itself has a zero price while
// its quantity is not zero.
inline constexpr int kZeroPriceWarning = 2;

// What a freight line's transport model gives for a volume.
struct TFreightModelResult {
  double UnitCost = 0;
  double UnitDriversWages = 0;
  double UnitDriversLabour = 0;
  double TotalCost = 0;
  double TotalDriversWages = 0;
  double TotalDriversLabour = 0;
  // The model names a vehicle or a carried resource (its totals stand);
  // otherwise the totals are the unit values times the volume.
  bool HasVehicleOrCargo = false;
};

// The price services the unit costs ask; every default keeps what the item
// carries. Members are called once per machine, energy, equipment or freight
// line (not per labour or material resource).
class TPriceServices {
 public:
  virtual ~TPriceServices() = default;
  // Energy cost of one machine-hour of a machine (resource or line), priced
  // by the machine parameters. Default: the carried estimate price.
  virtual double EnergyCostPerHour(const TKvRascenka& /*item*/, const TPriceBlock& price) const {
    return price[tprAll];
  }
  // The extra hour cost of a machine when the machine counts one (by its
  // class and the item's resource tests). Default: 0, none counted.
  virtual double ExtraHourCost(const TKvRascenka& /*item*/, const TPriceBlock& /*price*/) const { return 0; }
  // The equipment line's material calculation with the price index and
  // coefficients: fills the release, transport and procurement prices and
  // the all-in price of `price`; true when the result is supplied by the
  // customer. Default: the carried prices, not customer-supplied.
  virtual bool CalculateEquipment(TKvRascenka& /*item*/, TPriceBlock& /*price*/) const { return false; }
  // Carriage fee for a distance by the cargo group of the freight tariffs;
  // 0 when the group is missing. Default: 0.
  virtual double CarriageFeeForDistance(int /*cargoGroup*/, double /*distance*/) const { return 0; }
  // Recalculates a freight line's transport model for the volume; false
  // when the line carries none. Default: none.
  virtual bool FreightModel(TKvRascenka& /*item*/, double /*volume*/, TFreightModelResult& /*out*/) const {
    return false;
  }
  // Prices a material resource of a rate where only the pricing area knows
  // how: with its price variants in force it takes their averaged price.
  // Called once per material resource before its price is read. Default:
  // the resource keeps the price it carries.
  virtual void PriceMaterialResource(const TKvRascenka& /*item*/, TKvResursFull& /*resource*/) const {}
  // The name of a cargo group of the freight tariffs ("П34.1"); empty when
  // the group is missing. Default: none found.
  virtual std::string CargoGroupName(int /*cargoGroup*/) const { return {}; }
  // The drivers of the vehicle model that carries a material (the item's own
  // material line, or `resource` of the item when given): labour and wages
  // per unit of the material, and the drivers' grade (0 without vehicle);
  // false when the material carries no vehicle model. Default: none.
  virtual bool MaterialTransportDrivers(const TKvRascenka& /*item*/, const TKvResursFull* /*resource*/,
                                        double& /*labour*/, double& /*wages*/, double& /*grade*/) const {
    return false;
  }
};

// What every cost, statement and rise line of the item is multiplied by:
// its cost-kind coefficient and the labour and machine factors of the codes
// that take coefficients 149 to 152. The code tests are the rate item's own
// (model/rascenka/rascenka_state.h), so the model's panels and the engine
// never disagree on which coefficients apply.
struct TCostMultipliers {
  double kc = 1.0;
  double wl = 1.0;
  double wm = 1.0;
};
TCostMultipliers CostMultipliers(const TKvRascenka& item);

// The machine-hour price with the price coefficients: the machinists'
// wages (tprTara) take coef 10 and coef 4 (`wageFactor`, `labourFactor`),
// their labour (tprTr) coef 4, the rest of the price coef 108
// (`machineFactor`). Returns the new price block.
TPriceBlock RecalcMachinistWages(const TPriceBlock& price, double machineFactor, double wageFactor,
                                 double labourFactor);

// Forms the unit costs of the item by its position kind (TipRasc) and
// returns the result word. `section` and `perSectionVolume` serve freight
// lines (kind 9), whose volume follows the section's proportional rule.
// Never throws; odd amounts (NaN, zero volumes) pass through the arithmetic
// without a division.
int ComputeUnitCosts(TKvRascenka& item, const TCalcParams& params, bool returnedMaterial);
int ComputeUnitCosts(TKvRascenka& item, const TCalcParams& params, bool returnedMaterial,
                     TCollectionRasc* section, bool perSectionVolume);

}  // namespace orven
