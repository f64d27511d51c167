#include "prices/machines/machine_pricing.h"

#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "prices/machines/param_mash.h"
#include "prices/wages/tariff_grids.h"

namespace orven {

bool ReadMachineRecord(const TKvResursFull& r, TParamMash& record) {
  if (!r.ParamMashStored) return false;
  TMemoryView stored(r.ParamMashStored->data(), r.ParamMashStored->size());
  record.LoadFromStream(stored);
  return true;
}

bool PriceMachineFromRecord(TKvResursFull& r, const _uTCollectionRaz& grades) {
  if (r.IsExplicitPrice()) return false;
  TParamMash record;
  if (!ReadMachineRecord(r, record)) return false;
  const THourCosts c = record.GetHourCosts(false, 1, &grades);
  r.PriceR[tprAll] = c.Cost;
  r.PriceR[tprTara] = c.Wages;
  r.PriceR[tprTr] = c.Labour;
  r.PriceR[tprZag] = c.Grade;
  // The stored record keeps its inputs; the figures just computed are the
  // resource's price, so the record is written back with them.
  TMemoryStream out;
  record.SaveToStream(out);
  r.ParamMashStored = out.ToString();
  return true;
}

namespace {

TParamMash ReadRecord(std::string_view stored) {
  TParamMash record;
  TMemoryView view(stored.data(), stored.size());
  record.LoadFromStream(view);
  return record;
}

}  // namespace

TMachineHourCosts MachineHourCostsFromRecords() {
  TMachineHourCosts costs;
  costs.EnergyCostPerHour = [](std::string_view stored, const TMachineCarrierSwitches& counted) {
    return ReadRecord(stored).EnergyCostPerHour(
        {.Air = counted.Air, .Slot9 = counted.Slot9, .Electricity = counted.Electricity}, 1);
  };
  costs.ExtraHourCost = [](std::string_view stored) { return ReadRecord(stored).AirCostForHours(1); };
  return costs;
}

}  // namespace orven
