#include "prices/price_services.h"

#include <cstring>

#include "core/stream/tagged.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "prices/resources/variant_pricing.h"
#include "prices/transport/stoim_perevoz.h"
#include "prices/transport/tarif_gruza.h"

namespace orven {

double TProjectPriceServices::CarriageFeeForDistance(int cargoGroup, double distance) const {
  return tariffs_ ? tariffs_->CarriageFee(cargoGroup, distance) : 0;
}

bool TProjectPriceServices::FreightModel(TKvRascenka& item, double volume, TFreightModelResult& out) const {
  if (!item.MaterialCalc || item.MaterialCalc->empty()) return false;
  TCalckMaterial calc;
  TMemoryView calcBytes(item.MaterialCalc->data(), item.MaterialCalc->size());
  if (!calc.LoadFromStream(calcBytes) || !calc.TransportStored || calc.TransportStored->empty()) return false;
  TStoimPerevoz cost;
  TMemoryView costBytes(calc.TransportStored->data(), calc.TransportStored->size());
  cost.LoadFromStream(costBytes);
  // Only a machine resource carried with the cost can price the line here;
  // a lorry's record comes with the vehicle catalog.
  std::int32_t kind = 0;
  if (cost.ResourceStored.size() >= 4) std::memcpy(&kind, cost.ResourceStored.data(), 4);
  if (kind != 1) return false;
  TKvResursFull machine;
  TMemoryView machineBytes(cost.ResourceStored.data() + 4, cost.ResourceStored.size() - 4);
  machine.LoadFromStream(machineBytes);
  cost.KolGruza = volume;
  cost.CalculateFor(nullptr, &machine);
  out.UnitCost = cost.AllE;
  out.UnitDriversWages = cost.ZpE;
  out.UnitDriversLabour = cost.TrudE;
  out.TotalCost = cost.All;
  out.TotalDriversWages = cost.AllZp;
  out.TotalDriversLabour = cost.AllTrud;
  out.HasVehicleOrCargo = true;
  return true;
}

void TProjectPriceServices::PriceMaterialResource(const TKvRascenka& /*item*/,
                                                  TKvResursFull& resource) const {
  PriceByVariants(resource);
}

}  // namespace orven
