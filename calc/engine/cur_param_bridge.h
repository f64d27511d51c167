#pragma once
// Fills the engine's narrow calculation parameters from the calculation
// parameters of a project window.

#include "calc/engine/calc_params.h"
#include "model/params/cur_param.h"

namespace orven {

// Digits, methods and switches of `source` into `target`; the wage grade
// tables are handed in by the caller (null: tables without figures). The
// services of `target` (definition norms, price services, classifier share)
// are left as they are: their owners install them. Never throws.
void FillCalcParams(TCalcParams& target, const TCurParam& source, const TWageGrades* grades);
// A new TCalcParams filled as above.
TCalcParams MakeCalcParams(const TCurParam& source, const TWageGrades* grades);

}  // namespace orven
