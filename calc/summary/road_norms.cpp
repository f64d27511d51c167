#include "calc/summary/road_norms.h"

namespace orven {

std::vector<TRoadNormRow> RoadNormTableOf(const TAvtoDor& norms) {
  std::vector<TRoadNormRow> rows;
  rows.reserve(norms.Rows.size());
  for (const TAvtoDorRow& r : norms.Rows) rows.push_back({r.LowPr, r.NormaAdmin, r.NormaPrib});
  return rows;
}

bool LookupAvtoDorNorms(const std::vector<TRoadNormRow>& table, double labour, double directCost,
                        double& norm1, double& norm2) {
  if (table.empty()) return false;
  const double ratio = directCost == 0 ? 17.0 : labour * 1000 / directCost;
  const TRoadNormRow* row = &table.back();
  for (const TRoadNormRow& r : table)
    if (r.Bound >= ratio) {
      row = &r;
      break;
    }
  norm1 = row->Norm1;
  norm2 = row->Norm2;
  return true;
}

}  // namespace orven
