#pragma once
// The calculation of a resource's material price calculation (TCalckMaterial):
// release price, transport, procurement-storage and total with their notes,
// the explicit price and the customer part.

#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/resources/material_pricing.h"

namespace orven {

struct TMaterialCalcInput {
  double Factor = 1.0;  // price factor of the release price
  bool UseTransportModel = false;
  double NormaZagot = 0;         // percent
  double TransportPerTonne = 0;  // hryvnias per tonne
  double NormaTrans = 0;         // percent
  double ReleasePrice = 0;
  double Mass = 0;  // tonnes per unit
};

// Fills `dest` (tprAll, tprOpt, tprTara = 0, tprTr, tprZag) from the inputs
// and the calculation's own switches, and sets `customer` when the price is
// taken from active variants. An explicit price writes only tprAll, tprTr,
// tprZag and tprTara. `resource` gives the code, region, mass, cargo group
// and option bits. Never throws except std::bad_alloc.
void CalculateMaterial(TCalckMaterial& calc, bool& customer, TPriceBlock& dest, const TKvResursFull& resource,
                       const TMaterialCalcInput& input, const TMaterialPricing& pricing);

// The cargo-tariff rate per tonne of the resource's group with its packaging
// and loading parts (the own-distance bit takes the tariff's fee at LocDist).
double CargoTariffRate(const TKvResursFull& resource, const TCalckMaterial& calc, const TCargoGroup& group,
                       const TMaterialPricing& pricing, double& packagingPart, double& loadingPart);

// The customer part from the five results and the switches: each part the
// customer does not take is taken out of the customer total.
void SplitCustomerPart(TCalckMaterial& calc, bool customer, const TPriceBlock& price);

}  // namespace orven
