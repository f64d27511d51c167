#pragma once
// Unit costs of a rate item: from its resources, its base amounts and the
// prices it carries, the nine unit costs (UnitCost), the unit costs before
// price coefficients (UnitCostAlt) and the labour-by-grade blocks that the
// later steps (rounding, totals, overhead, accumulation) need.
//
// Prices come as the item and its resources carry them (estimate price,
// machine wage and labour parts); recomputing them from catalogs, machine
// parameters and transport models is the price services' work, done before.

#include <string_view>

#include "calc/engine/calc_params.h"

namespace orven {

class TKvRascenka;

// Result bit: a priced resource or the item itself has a zero price while
// its quantity is not zero.
inline constexpr int kZeroPriceWarning = 2;

// The cost-kind coefficient kc of the item by its VidZatrat.
double CostKindCoefficient(const TKvRascenka& item);
// Coefficient 16, or 1.0 for the Е46/ГЕ46/КБ46 codes.
double ConstructionGroupCoefficient(const TKvRascenka& item);
bool UsesCoefficients149And150(std::string_view code);
bool UsesCoefficients151And152(std::string_view code);

// Forms the unit costs of the item by its position kind (TipRasc) and
// returns the result word. Kinds this engine does not price from carried
// prices alone (machine lines 2, 3, 5, equipment 4, freight 9) are left as
// they are and give 0. Never throws; odd amounts (NaN, zero volumes) pass
// through the arithmetic without a division.
int ComputeUnitCosts(TKvRascenka& item, const TCalcParams& params, bool returnedMaterial);

}  // namespace orven
