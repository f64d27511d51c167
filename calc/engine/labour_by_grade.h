#pragma once
// Labour by wage grade: a kind-12 resource of a rate item (workers' labour
// whose code names a tariff grid and an average grade) is priced at the
// grid's hourly rate, takes the labour and wage coefficients of its grid
// from the item's coefficient set, and adds into the item's per-grid blocks
// and coefficient pairs.

#include "calc/engine/calc_params.h"

namespace orven {

class TKvRascenka;
class TKvResursFull;

// Grid kind (1..40) a tariff code kind goes to for this item.
int LabourGridKind(const TKvRascenka& item, int codeKind);

// Labour coefficient k1 and wage coefficient k2 of a grid kind for the item;
// `multiplier` is the caller's labour multiplier.
struct TGradeCoefficients {
  double Labour = 1.0;
  double Wages = 1.0;
};
TGradeCoefficients GradeCoefficients(const TKvRascenka& item, int gridKind, double multiplier);

struct TLabourBooking {
  bool accumulate = false;  // the item's UnitCostAlt takes the raw wages and labour
  bool writeBack = false;   // the resource keeps the coefficient-adjusted quantity and price
};

// Prices the labour resource and adds it into grid block and pair of its
// grid kind; the booking says what else takes it. Returns the hourly rate
// before the wage coefficient. Never throws on odd input: a rate that is
// not finite counts as 0.
double AddLabourByGrade(TKvRascenka& item, TKvResursFull& resource, const TCalcParams& params,
                        const TLabourBooking& booking, double multiplier);

// A labour line of a statement or of the resources grid: the line takes the
// coefficient-adjusted quantity and its price as AddLabourByGrade gives
// them; the item's grid blocks, pairs and raw amounts stay as they were.
// Returns the hourly rate.
double PriceLabourLine(TKvRascenka& item, TKvResursFull& line, const TCalcParams& params, double multiplier);

// The labour coefficient of the resource for display; writes the hourly
// rate into the resource's price and accumulates nothing.
double GradeLabourCoefficient(const TKvRascenka& item, TKvResursFull& resource, const TCalcParams& params,
                              double multiplier);

// Clears what a calculation of the item writes; unless `keepBase`, also the
// unit costs and the unit costs before price coefficients.
void ClearCalculatedValues(TKvRascenka& item, bool keepBase);

}  // namespace orven
