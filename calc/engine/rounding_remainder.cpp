#include "calc/engine/rounding_remainder.h"

#include <cmath>

namespace orven {

void DistributeRoundingRemainder(double total, double& wages, double& machines, int digits,
                                 double unitMaterials, double& materials) {
  if (digits > 12) return;
  const double d = total - wages - machines - materials;
  if (d == 0 || !std::isfinite(d)) return;
  const bool sameSign = (d < 0) == (total < 0);
  if (!sameSign) {
    if (std::abs(materials) >= 1)
      materials += d;
    else if (std::abs(machines) >= 1)
      machines += d;
    else
      wages += d;
  } else if (unitMaterials != 0) {
    materials += d;
  } else {
    machines += d;
  }
}

}  // namespace orven
