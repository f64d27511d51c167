#include "core/expr/evaluate_formula.h"

#include "core/expr/calculator.h"
#include "core/expr/formula_text.h"
#include "core/number/locale_state.h"
#include "core/text/text_util.h"

namespace orven {

namespace {

std::string TypedToFormula(std::string_view text) {
  std::string s(TrimTextView(text));
  ReplaceAll(s, " ", "");
  ReplaceAll(s, "\xC2\xA0", "");  // the non-breaking blank in UTF-8
  ReplaceAll(s, LocaleThousandSeparator(), "");
  ReplaceAll(s, ",", ".");
  ReplaceAll(s, LocaleDecimalSeparator(), ".");
  return s;
}

// True when the first token opens a round bracket whose match is the last.
bool WhollyBracketed(const Leksema& tokens) {
  const int n = tokens.Count();
  if (n < 2) return false;
  const TLeksPtr& first = tokens.Token(0);
  const TLeksPtr& last = tokens.Token(n - 1);
  if (first.kind != kTokenBracket || first.character != '(' || last.kind != kTokenBracket ||
      last.character != ')')
    return false;
  int depth = 0;
  for (int i = 0; i < n; ++i) {
    const TLeksPtr& t = tokens.Token(i);
    if (t.kind != kTokenBracket) continue;
    depth += (t.character == '(' || t.character == '[') ? 1 : -1;
    if (depth == 0) return i == n - 1;
  }
  return false;
}

// Parses and evaluates; `plain` and `count` describe the list as parsed,
// before the evaluation turns its names into numbers.
bool Evaluate(std::string_view text, const Parametr& variables, double& value, std::string& error,
              bool& plain, int& count) {
  Leksema tokens;
  const bool ok = ParseLeksema(tokens, TypedToFormula(text), variables, error, true);
  plain = ok && tokens.IsPlainNumber();
  count = tokens.Count() - (WhollyBracketed(tokens) ? 2 : 0);
  if (ok) value = CalculateLeksema(tokens, variables, 0, false);
  return ok;
}

}  // namespace

bool EvaluateFormula(std::string_view text, double& value, std::string& error) {
  bool plain = false;
  return EvaluateFormula(text, Parametr(), value, error, plain);
}

bool EvaluateFormula(std::string_view text, double& value, std::string& error, bool& isPlainNumber) {
  return EvaluateFormula(text, Parametr(), value, error, isPlainNumber);
}

bool EvaluateFormula(std::string_view text, const Parametr& variables, double& value, std::string& error,
                     bool& isPlainNumber) {
  int count = 0;
  return Evaluate(text, variables, value, error, isPlainNumber, count);
}

bool EvaluateFormulaWithParams(std::string_view text, double& value, int& tokenCount, std::string& error) {
  bool plain = false;
  return Evaluate(text, Parametr(), value, error, plain, tokenCount);
}

}  // namespace orven
