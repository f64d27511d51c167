#include "core/number/formula_eval.h"

#include <algorithm>

#include "core/expr/calculator.h"
#include "core/expr/leksema.h"
#include "core/expr/parametr.h"
#include "core/number/locale_state.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

bool IsBracket(const TLeksPtr& t, char c) { return t.kind == kTokenBracket && t.character == c; }

}  // namespace

std::string CleanFormulaText(std::string_view text) {
  std::string s(TrimTextView(text));
  ReplaceAll(s, " ", "");
  ReplaceAll(s, "\xC2\xA0", "");
  ReplaceAll(s, LocaleThousandSeparator(), "");
  ReplaceAll(s, ",", ".");
  ReplaceAll(s, LocaleDecimalSeparator(), ".");
  return s;
}

bool EvaluateFormulaCheck(std::string_view text, double& value, std::string& error) {
  const Parametr variables;
  Leksema tokens;
  if (!ParseLeksema(tokens, CleanFormulaText(text), variables, error, false)) return false;
  const bool constant = tokens.IsPlainNumber();
  value = CalculateLeksema(tokens, variables, 0, false);
  return constant;
}

bool EvaluateFormulaCounted(std::string_view text, double& value, int& count, std::string& error) {
  const Parametr variables;
  Leksema tokens;
  const bool ok = ParseLeksema(tokens, CleanFormulaText(text), variables, error, true);
  count = tokens.Count();
  if (count >= 3 && IsBracket(tokens.Token(0), '(') && IsBracket(tokens.Token(count - 1), ')')) count -= 2;
  if (ok) value = CalculateLeksema(tokens, variables, 0, false);
  return ok;
}

int FormulaTermCount(std::string_view text) {
  double value = 0;
  int count = 0;
  std::string error;
  EvaluateFormulaCounted(text, value, count, error);
  return count;
}

void CollectBracketFormulas(std::string_view text, std::vector<std::string>& list) {
  int depth = 0;
  std::string collected;
  auto flush = [&] {
    const std::string cleaned(TrimTextView(CleanFormulaText(collected)));
    collected.clear();
    if (cleaned.empty()) return;
    double value = 0;
    int count = 0;
    std::string error;
    if (EvaluateFormulaCounted(cleaned, value, count, error) &&
        std::find(list.begin(), list.end(), cleaned) == list.end())
      list.push_back(cleaned);
  };
  for (char c : text) {
    if (c == '[' || c == ']') {
      depth += c == '[' ? 1 : -1;
      flush();
    } else if (depth > 0) {
      collected.push_back(c);
    }
  }
}

}  // namespace orven
