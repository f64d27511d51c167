#pragma once
// Overhead (general production costs) of a rate item from the norms of its
// overhead definition, written into the item's overhead row of 27 amounts;
// and the commissioning-in-mines variant of an item, which chooses the
// overhead definition and the overhead workers' grid and grade.

#include <array>
#include <string_view>

#include "calc/engine/calc_params.h"

namespace orven {

class TKvRascenka;
class THProperties;

inline constexpr int kOverheadRowSize = 27;
using TOverheadRow = std::array<double, kOverheadRowSize>;

struct TOverheadInput {
  double UnitDirectCost = 0;
  double TotalDirectCost = 0;
  bool PerVolume = false;  // the totals path instead of the unit path
  bool UseExplicitNorms = false;
  double ExplicitNorm1 = 0;
  double ExplicitNorm2 = 0;
  double Volume = 0;
  double TotalWages = 0;
  double TotalLabour = 0;
  double UnitWages = 0;
  double UnitLabour = 0;
  int Definition = 0;
};

struct TOverheadResult {
  double AmountPerManHour = 0;  // total labour · coef 63
  double Norm1 = 0;             // labour norm used
  double Norm2 = 0;             // other-cost norm used
};

// Fills `row` by the overhead method of the parameters. `returnedMaterial`
// gives the zero row of a returned-material line. A method outside 0..3,
// 100..103 and 200..299 leaves the row as it is. Never throws.
TOverheadResult CalcOverhead(TOverheadRow& row, const TOverheadInput& in, bool returnedMaterial,
                             const TCalcParams& params, const THProperties& coefficients);

// The item's own call: its totals and unit amounts, its definition, its
// coefficient set; keeps the norms in K1Nk and K2Nk. `unitDirectCost` and
// `totalDirectCost` are the item's direct costs.
TOverheadResult CalcItemOverhead(TKvRascenka& item, const TCalcParams& params, double volume);

// The item's overhead input: its direct costs, wages and labour (totals and
// per unit) and its definition. `unitLabour` is the unit labour sum the
// caller took (rounded or not).
TOverheadInput ItemOverheadInput(const TKvRascenka& item, double volume, double unitLabour);

// Fills the item's overhead row from `in` and keeps the amount per man-hour
// and the norms used (PensionLevy, K1Nk, K2Nk).
void SetItemOverhead(TKvRascenka& item, const TOverheadInput& in, const TCalcParams& params);

// Material and equipment lines (kinds 1 and 4) with bit 0 of
// FVozvratMateriala.
bool IsReturnedMaterial(const TKvRascenka& item);
void SetReturnedMaterial(TKvRascenka& item, bool on);

// Replaces the prefix before the first "-" of every labour resource (kind
// 12) of the item; codes without "-" stay.
void SetLabourTariffPrefix(TKvRascenka& item, std::string_view prefix);

// Sets FTipGronayaPNR to `variant` (0..3) with the overhead definition and
// coefficients 35, 65 and 68 of the variant. A variant outside 0..3 changes
// nothing: the labour grids know only these four.
void SetMiningCommissioningType(TKvRascenka& item, bool miningSwitch, int variant);

}  // namespace orven
