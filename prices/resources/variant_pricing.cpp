#include "prices/resources/variant_pricing.h"

#include "core/number/rounding.h"
#include "core/stream/stream.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "prices/resources/resource_material_price.h"

namespace orven {

namespace {

// The variants of a resource when they are in force.
std::optional<TVariantOfResurses> ActiveVariants(const TKvResursFull& r) {
  if (!r.HasMaterial) return std::nullopt;
  const TCalckMaterial calc = MaterialOf(r);
  if (!calc.VariantsStored) return std::nullopt;
  TVariantOfResurses v = VariantsOf(calc);
  if (!v.IsActive()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<TAveragedVariantPrice> AverageStoredVariants(const std::string& stored) {
  TMemoryStream s(stored);
  TVariantOfResurses v;
  v.LoadFromStream(s);
  if (!v.IsActive()) return std::nullopt;
  const TLocalPrice& p = v.Price;
  TAveragedVariantPrice out;
  out.Local = {p.All, p.Opt, 0, p.Trans, p.Zagot};
  out.Customer = {p.AllC, p.OptC, 0, p.TransC, p.ZagotC};
  return out;
}

bool VariantVolumeMismatch(const TKvResursFull& r) {
  const auto v = ActiveVariants(r);
  if (!v) return false;
  double sum = 0;
  for (const auto& item : v->Items)
    if (item->FTip <= 0) sum += item->Volume * item->KVol;
  return RoundToDecimals(3, sum - r.Norma) != 0;
}

bool HasStockData(const TKvResursFull& r) {
  const auto v = ActiveVariants(r);
  if (!v) return false;
  for (const auto& item : v->Items)
    if (!item->StockData.GetKey().empty()) return true;
  return false;
}

bool PriceByVariants(TKvResursFull& r) {
  // Most resources carry a cleared calculation: nothing to parse.
  if (!r.HasMaterial || r.MaterialStored.empty()) return false;
  TCalckMaterial calc = MaterialOf(r);
  if (!calc.VariantsStored) return false;
  const auto averaged = AverageStoredVariants(*calc.VariantsStored);
  if (!averaged) return false;
  TakeAveragedPrice(r, calc, *averaged);
  return true;
}

void InstallVariantPricing(TMaterialPricing& pricing) { pricing.AverageVariants = AverageStoredVariants; }

}  // namespace orven
