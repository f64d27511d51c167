#include "calc/engine/calc_params.h"

#include "calc/engine/rascenka_cost.h"

namespace orven {

const TWageGrades& TCalcParams::WageGrades() const {
  static const TNoWageGrades kNone;
  return Grades != nullptr ? *Grades : kNone;
}

const TPriceServices& TCalcParams::PriceServices() const {
  static const TPriceServices kCarried;
  return Prices != nullptr ? *Prices : kCarried;
}

}  // namespace orven
