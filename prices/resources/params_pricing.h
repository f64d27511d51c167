#pragma once
// Machine pricing of a project's calculation parameters: the grade tables,
// the С226 / С227 coefficients, the pricing method and the machines'
// energy prices of the project's price set. The parameters keep no machine
// regions, rent factors or definition factors of their own yet; those stay
// at their harmless defaults (no base region, no rent parts), and the base
// look-ups are left to whoever holds the normative base.

#include "model/params/cur_param.h"
#include "prices/resources/machine_price.h"

namespace orven {

TMachinePricing MachinePricingOf(const TCurParam& params);

}  // namespace orven
