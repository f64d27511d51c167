#pragma once
// The material and equipment price of a resource (kinds 1 and 4): the
// estimate price built from release price, freight by cargo tariff, formula
// or vehicle model, procurement and storage, the explanatory texts of the
// prices window and the VAT and customer-supply splits of printed forms.
// Each operation works on the resource and the material calculation it
// carries (model/records/calck_material.h); a damaged stored calculation
// raises EReadError and leaves the resource as it was.

#include <string>

#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/resources/material_pricing.h"

namespace orven {

// The special code whose price is its release price alone.
inline constexpr std::string_view kReleaseOnlyCode = "000С1999";
// The customer's stock catalogs: no procurement-storage on their prices.
inline constexpr std::string_view kCustomerStockMaterialsGuid = "8558AEF3-16B2-4AAA-8C07-19DC52025E5B";
inline constexpr std::string_view kCustomerStockEquipmentGuid = "B4972DBE-0D75-4B43-B533-15C16771DA16";
// GetTransportDistance's marker for a price given by formula or explicitly.
inline constexpr double kDistanceByFormula = -100;

struct TMaterialPriceArgs {
  bool RecalculateModel = false;
  double Factor = 1.0;
  bool ForceModel = false;  // recalculate a model the user fixed, too
};

// Fills PriceR, PriceC and the customer part of a material or equipment.
void CalcMaterialPrice(TKvResursFull& resource, const TMaterialPricing& pricing,
                       const TMaterialPriceArgs& args);

// The averaged price of the variants in force as the resource's price
// (both blocks), their customer part as the calculation's customer block and
// switches; the calculation is stored back into the resource.
void TakeAveragedPrice(TKvResursFull& resource, TCalckMaterial& calc, const TAveragedVariantPrice& averaged);

// The transport distance in km shown for the resource; kDistanceByFormula
// when the price is explicit or the transport a formula.
double GetTransportDistance(const TKvResursFull& resource, const TMaterialPricing& pricing);
// How the transport cost was obtained, in the pricing's language.
std::string GetTransportExplanation(const TKvResursFull& resource, const TMaterialPricing& pricing,
                                    bool showFormula);
// "(" release text ")+" transport "+" procurement, or the price note.
std::string GetPriceExpression(const TKvResursFull& resource);
// "Цена = " / "Ціна = " and the build-up text; empty when there is none.
std::string GetPriceFormulaText(const TKvResursFull& resource, int language);
// The same after a line break, or empty.
std::string GetPriceFormulaLine(const TKvResursFull& resource, int language);
// The price of a line with a price formula; 0 without one or when the
// formula does not parse.
double EvalPriceFormula(const TKvResursFull& resource);

// The transport cost for a given release price, and the procurement-storage
// rate as a fraction (for averaging).
double CalcTransportForPrice(const TKvResursFull& resource, const TMaterialPricing& pricing,
                             double releasePrice);
double GetStorageRate(const TKvResursFull& resource, const TMaterialPricing& pricing);

// VAT and customer splits, each five amounts in the tprAll ... tprZag order.
TPriceBlock GetVatFreeAmounts(const TKvResursFull& resource);
TPriceBlock GetCustomerVatFreeAmounts(const TKvResursFull& resource);
TPriceBlock GetReducedVatAmounts(const TKvResursFull& resource);
TPriceBlock GetCustomerReducedVatAmounts(const TKvResursFull& resource);
TPriceBlock GetCustomerPriceComponents(const TKvResursFull& resource);
// What remains with the contractor.
TPriceBlock GetCustomerSuppliedAmounts(const TKvResursFull& resource, const TMaterialPricing& pricing);

}  // namespace orven
