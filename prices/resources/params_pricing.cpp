#include "prices/resources/params_pricing.h"

#include <algorithm>

#include "prices/params/price_parts.h"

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

}  // namespace orven
