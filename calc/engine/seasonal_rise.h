#pragma once
// Winter and summer rises of a rate item: the additional costs of works
// done in winter, and of works done in summer in the open air. The season
// passes of a section (calc/section) call CalcWinterRise or CalcSummerRise
// for every item and sum the items as the main pass does; the rise is
// written into the item's ordinary calculated fields (unit costs, totals,
// grid blocks, overhead row), so that accumulators read it as a cost.
//
// Winter shares come from the item's coefficient set: q = R(6, coef 76 - 1)
// of workers' wages and labour, p = R(6, coef 77 - 1) of machines, drivers,
// energy and freight; materials take the percent of their winter type
// (coef 78, 79, 80). Summer: s = coef 53 - 1 of the costs, L = 1 + coef 54 /
// 100 on wages.
//
// What only machine parameters, vehicle models and freight tariffs know
// comes through the parameters' TPriceServices, as for the main pass. Crew
// sums of a machine are read from its price block (tprTr labour, tprTara
// wages, tprZag grade): the second and third crews of machine parameters
// count as none until those parameters are read here.
//
// Nothing throws: odd amounts pass through the arithmetic, a zero volume
// factor counts as 1.0 where it divides.

#include <string_view>

#include "calc/engine/calc_params.h"

namespace orven {

class Parametr;
class TCollectionRasc;
class THProperties;
class TKvRascenka;

// What the section pass hands the driver.
struct TRiseArgs {
  // The section of the grouped calculation (with RelativeVolume), or none.
  TCollectionRasc* Section = nullptr;
  bool RelativeVolume = false;
  // Keep the unit amounts the item holds (freight lines are priced anyway).
  bool KeepAmounts = false;
  int VolumeMode = 0;  // 2 remaining work, 3 work done and before, other: planned
  Parametr* Variables = nullptr;
  // The section does not take seasonal rises: the item is cleared.
  bool Skip = false;
};

struct TWinterShares {
  double Labour = 0;    // q
  double Machines = 0;  // p
};
TWinterShares WinterShares(const THProperties& coefficients);

// 22, 23 or 24 for the cargo groups whose materials take a winter rise of
// coef 78, 79 or 80; 25 (no rise) for any other name.
int WinterTypeOfCargoGroup(std::string_view groupName);
// The winter percent (as a fraction) of a winter type: types 1 and 22 take
// coef 78, 2 and 23 coef 79, 3 and 24 coef 80; others 0.
double WinterPercentOfType(const THProperties& coefficients, int winterType);

// The drivers: volume, classifier share, season coefficient, pricing,
// rounding, totals and overhead row. Always return 0.
int CalcWinterRise(TKvRascenka& item, const TCalcParams& params, const TRiseArgs& args);
int CalcSummerRise(TKvRascenka& item, const TCalcParams& params, const TRiseArgs& args);

// The unit costs of the rise by position kind; kZeroPriceWarning when a
// machine with a quantity has no price.
int PriceWinterRise(TKvRascenka& item, const TCalcParams& params);
int PriceSummerRise(TKvRascenka& item, const TCalcParams& params);

}  // namespace orven
