#pragma once
// The cost of design works from the percentage tables of the three
// editions (Changes No 1,2 and No 3 of the standard, and the guideline):
// the base from the works cost (with a share of equipment) or from a
// capacity, the complexity category stepped up past its limit, the
// percentage interpolated between the table's bounds, and the stage,
// phase and cost coefficients. Given the item, its texts and step lists
// are rewritten so that the printed calculation shows how the cost was
// reached.

#include <string>

#include "model/dopz/dop_zatrat.h"
#include "model/dopz/projects_vart_param.h"

namespace orven {

struct TDesignWorkArgs {
  int TotalsChapter = 9;  // of the project's summary kind
  int Digits = 2;         // money digits
  int Language = 1;       // 0 Russian, else Ukrainian
};

// ДСТУ Б Д.1.1-7:2013 (Changes No 1,2 below variant 10, No 3 from 10);
// variants 20 and above take the explicit cost.
double CalcDesignWorkCost(TDopZatrat* item, _TProjectsVartParam* params, const TDesignWorkArgs& args);
// The guideline (variants below 10 still take Changes No 1,2), with its
// increase coefficient; writes itemPB and itempu into the parameters.
double CalcDesignWorkCostGuideline(TDopZatrat* item, _TProjectsVartParam* params,
                                   const TDesignWorkArgs& args);

// The coefficient of increase of the cost of design works of the
// parameters' increase block, rounded to 5 decimals, and its text.
struct TIncreaseCoefficient {
  double K = 1;
  std::string Text;
};
TIncreaseCoefficient CalcDesignIncreaseCoefficient(_TProjectsVartParam& block, double equipmentPart,
                                                   double worksPart);

}  // namespace orven
