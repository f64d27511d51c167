#pragma once
// Pricing over the price variants of a resource: the averaged price the
// material pricing takes when the variants are in force, and the tests the
// prices window asks of them.

#include <optional>
#include <string>

#include "model/records/kv_resurs_full.h"
#include "prices/resources/material_pricing.h"

namespace orven {

// The averaged price and its customer part kept in the variants' stored form
// (tprAll, tprOpt, tprTr, tprZag); none when the variants are not in force.
// Throws EReadError when the stored form is damaged.
std::optional<TAveragedVariantPrice> AverageStoredVariants(const std::string& stored);

// With variants in force: the variants that are not excluded, each volume
// times its factor, do not add up to Norma (to 3 decimals).
bool VariantVolumeMismatch(const TKvResursFull& resource);
// With variants in force: a variant books a stock line.
bool HasStockData(const TKvResursFull& resource);

// With variants in force the resource takes their averaged price
// (TakeAveragedPrice) and true is returned; otherwise nothing changes. Asks
// the variants themselves, not the installed material services. Throws
// EReadError when the stored calculation or variants are damaged, the
// resource then unchanged.
bool PriceByVariants(TKvResursFull& resource);

// Hands the variants to the material pricing.
void InstallVariantPricing(TMaterialPricing& pricing);

}  // namespace orven
