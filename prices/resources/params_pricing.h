#pragma once
// Material and machine pricing of a project's calculation parameters.
//
// Materials: the default distance, the two procurement-storage rates, the
// transport share of a massless material, the price digits and the text
// language, the cargo groups and carriage fees of the parameters' freight
// tariffs and the averaging of price variants. Vehicle models are not
// calculated here: their hooks stay empty for the caller to fill.
//
// Machines: the grade tables, the С226 / С227 coefficients, the pricing method and the machines'
// energy prices of the project's price set. The parameters keep no machine
// regions, rent factors or definition factors of their own yet; those stay
// at their harmless defaults (no base region, no rent parts), and the base
// look-ups are left to whoever holds the normative base.

#include "model/params/cur_param.h"
#include "prices/resources/machine_price.h"
#include "prices/resources/material_pricing.h"

namespace orven {

TMachinePricing MachinePricingOf(const TCurParam& params);
// The hooks refer to the parameters' tariffs: `params` must outlive the
// pricing.
TMaterialPricing MaterialPricingOf(const TCurParam& params);

}  // namespace orven
