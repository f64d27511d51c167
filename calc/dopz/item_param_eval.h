#pragma once
// The evaluation of one parameter of an additional-cost item's individual
// calculation. The caller publishes the value under the parameter's
// variable after each parameter, so later ones see it.

#include <cstdint>
#include <string>

#include "core/expr/parametr.h"
#include "model/dopz/param_list.h"

namespace orven {

struct TParamEvalResult {
  std::string error;        // the parser's message; empty when the formula was accepted
  std::string explanation;  // the evaluated formula for the explanation texts
};

// Clears FormulaStr and Value; a blank variable or formula stops there. A
// condition variable whose value (rounded to 6 decimals) is not zero marks
// the parameter as not applied and stops; otherwise the mark is cleared and
// the formula parsed (unknown names read as 0) and evaluated with the
// digit offset of the "^" operator. Never throws for a bad formula: its
// message comes back in `error`.
TParamEvalResult EvaluateItemParam(TItemParam& param, const Parametr& variables, bool offsetAlways,
                                   std::int32_t digitOffset);

// The same from the parameter's stored token list (LEK) instead of its
// formula text, for lists read with their tokens: nothing is parsed, no
// explanation is made, and the not-applied mark is left as it was. A copy
// of the tokens is evaluated, so LEK keeps its names.
void EvaluateItemParamStored(TItemParam& param, const Parametr& variables, bool offsetAlways,
                             std::int32_t digitOffset);

}  // namespace orven
