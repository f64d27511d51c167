#include "calc/dopz/item_param_eval.h"

#include "core/expr/calculator.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"

namespace orven {

TParamEvalResult EvaluateItemParam(TItemParam& param, const Parametr& variables, bool offsetAlways,
                                   std::int32_t digitOffset) {
  TParamEvalResult result;
  param.FormulaStr.clear();
  param.Value = 0;
  if (IsEmptyOrSpaces(param.Variable) || IsEmptyOrSpaces(param.Formula)) return result;
  if (!param.CalckFormula.empty()) {
    double condition = 0;
    variables.GetValue(param.CalckFormula, condition);
    if (RoundToDecimals(6, condition) != 0) {
      param.TipPrn |= TItemParam::kNotApplied;
      return result;
    }
    param.TipPrn &= static_cast<std::uint8_t>(~TItemParam::kNotApplied);
  }
  Leksema tokens;
  ParseLeksema(tokens, param.Formula, variables, result.error, false);
  if (!IsEmptyOrSpaces(result.error)) return result;
  param.Value = CalculateLeksema(tokens, variables, digitOffset, offsetAlways);
  param.FormulaStr = TrimText(LeksemaToNumberText(tokens));
  result.explanation = TrimText(LeksemaToExplanation(tokens));
  return result;
}

void EvaluateItemParamStored(TItemParam& param, const Parametr& variables, bool offsetAlways,
                             std::int32_t digitOffset) {
  param.FormulaStr.clear();
  param.Value = 0;
  if (IsEmptyOrSpaces(param.Variable) || IsEmptyOrSpaces(param.Formula)) return;
  if (!param.CalckFormula.empty()) {
    double condition = 0;
    variables.GetValue(param.CalckFormula, condition);
    if (RoundToDecimals(6, condition) != 0) return;
  }
  Leksema tokens;
  tokens.Assign(param.LEK);
  param.Value = CalculateLeksema(tokens, variables, digitOffset, offsetAlways);
  param.FormulaStr = TrimText(LeksemaToNumberText(tokens));
}

}  // namespace orven
