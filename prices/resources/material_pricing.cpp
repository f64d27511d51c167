#include "prices/resources/material_pricing.h"

#include <string>

#include "core/expr/evaluate_formula.h"
#include "core/expr/parametr.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// Every variable of the formula language, so that one not bound counts 0
// instead of failing the formula.
constexpr std::string_view kFormulaVariables[] = {"ОТП",   "ТРАНС", "ЗАГОТ",    "СМТМ", "ССМ",
                                                  "МАССА", "ТНКМ",  "ПОГРУЗКА", "ТАРА", "РАССТ"};

bool TooLong(std::string_view text) { return Cp1251Length(text) > kMaxFormulaLength; }

}  // namespace

double EvaluatePriceText(std::string_view text) {
  if (TooLong(text)) return 0;
  double value = 0;
  std::string error;
  if (!EvaluateFormula(text, value, error)) return 0;
  return value;
}

double EvaluatePriceFormula(std::string_view formula, std::initializer_list<TFormulaVariable> variables) {
  if (TooLong(formula)) return 0;
  Parametr params;
  for (std::string_view name : kFormulaVariables) params.SetValue(name, 0);
  for (const auto& v : variables) params.SetValue(v.Name, v.Value);
  double value = 0;
  std::string error;
  bool plain = false;
  if (!EvaluateFormula(AnsiUpperCase(formula), params, value, error, plain)) return 0;
  return value;
}

}  // namespace orven
