// Parses and evaluates arbitrary text as a formula, through every entry of
// the evaluator: a syntax error is a message, an evaluation a number; neither
// may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/expr/calculator.h"
#include "core/expr/evaluate_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  // The first byte picks the options, the rest is the formula text.
  if (size == 0) return 0;
  const std::uint8_t options = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Parametr vars;
  vars.SetValue("A", 1.5);
  vars.SetValue("ИТОГ1_8.МТ", -2.25);
  vars.SetValue("X", 1e300);
  vars.SetValue("Z", 0);

  Leksema tokens;
  std::string error;
  if (ParseLeksema(tokens, text, vars, error, (options & 1) != 0)) {
    if (!error.empty()) __builtin_trap();
    Leksema copy;
    copy.Assign(tokens);
    (void)LeksemaToText(tokens);
    (void)LeksemaToValuesText(tokens, vars);
    const double v =
        CalculateLeksema(tokens, vars, static_cast<std::int32_t>(options >> 1) - 64, (options & 2) != 0);
    if (v != v) __builtin_trap();  // never NaN
    (void)LeksemaToExplanation(tokens);
    (void)LeksemaToValueText(tokens);
    (void)LeksemaToNumberText(copy);
  } else if (error.empty() || tokens.Count() != 0) {
    __builtin_trap();
  }
  (void)CheckFormulaSyntax(text, vars, error);
  (void)RemoveFormulaRoundings(text);
  double value = 0;
  int count = 0;
  (void)EvaluateFormulaWithParams(text, value, count, error);
  return 0;
}
