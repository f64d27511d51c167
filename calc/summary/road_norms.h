#pragma once
// The road-works norm table: rows of a bound of labour per 1000 of direct
// costs with the administrative and profit norms. The document calculation
// and the summary look their norms up here.

#include <vector>

#include "model/dopz/avto_dor.h"

namespace orven {

// One row of a road-works norm table: the bound of labour × 1000 / direct
// costs and the two norms (administrative costs, profit).
struct TRoadNormRow {
  double Bound = 0;
  double Norm1 = 0;
  double Norm2 = 0;
};
// The ratio labour × 1000 / direct costs (17 for zero direct costs) looked
// up: the first row whose bound is not below it, the last when it is above
// every bound. False for an empty table (the norms are left as they are).
// The rows of the project's road-construction norms (LowPr, NormaAdmin,
// NormaPrib).
std::vector<TRoadNormRow> RoadNormTableOf(const TAvtoDor& norms);

bool LookupAvtoDorNorms(const std::vector<TRoadNormRow>& table, double labour, double directCost,
                        double& norm1, double& norm2);

}  // namespace orven
