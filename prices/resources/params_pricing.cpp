#include "prices/resources/params_pricing.h"

#include <algorithm>

#include "prices/params/price_parts.h"
#include "prices/resources/variant_pricing.h"
#include "prices/transport/tarif_gruza.h"

namespace orven {

TMachinePricing MachinePricingOf(const TCurParam& params) {
  TMachinePricing p;
  p.Grades = GradesOf(params);
  p.Class1Coefficient = params.DefMashinGora26;
  p.Class2Coefficient = params.DefMashinGora27;
  p.PricingMethod = params.PricingMethod;
  // The machine-hour cost of a code takes the kind-2 machines' prices.
  const auto& prices = params.Prices.EnergosM;
  std::copy_n(prices.begin(), std::min(prices.size(), p.EnergyPrices.size()), p.EnergyPrices.begin());
  return p;
}

TMaterialPricing MaterialPricingOf(const TCurParam& params) {
  TMaterialPricing p;
  p.PartDigits = params.RounderPrice;
  p.DefaultDistance = params.Dist;
  p.TransportShare = params.KMtTransport;
  p.StorageRates = {params.Zagot, params.ZagotMet};
  p.Language = params.DocumentLanguage;
  InstallVariantPricing(p);
  const TTarifGruza* tariffs = TariffsOf(params);
  if (tariffs == nullptr) return p;
  p.FindCargoGroup = [tariffs](std::int32_t number) -> std::optional<TCargoGroup> {
    const TTransGrup* g = tariffs->FindGroup(number);
    if (g == nullptr) return std::nullopt;
    return TCargoGroup{.NumGrp = g->NumGrp,
                       .Prinyato = g->Prinyato,
                       .TnKm = g->TnKm,
                       .Pogr = g->Pogr,
                       .Tara = g->Tara,
                       .Nomer = g->Nomer};
  };
  p.CarriageFee = [tariffs](const TCargoGroup& group, double km, bool withLoading, bool withPackaging) {
    const TTransGrup* g = tariffs->FindGroup(group.Nomer);
    if (g == nullptr) return 0.0;
    return CarriageFeeForDistance(*g, tariffs->Edition, km, {.Loading = withLoading, .Tare = withPackaging});
  };
  return p;
}

}  // namespace orven
