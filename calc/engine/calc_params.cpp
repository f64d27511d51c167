#include "calc/engine/calc_params.h"

namespace orven {

const TWageGrades& TCalcParams::WageGrades() const {
  static const TNoWageGrades kNone;
  return Grades != nullptr ? *Grades : kNone;
}

}  // namespace orven
