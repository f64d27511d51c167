#pragma once
// Typed formulas seen from the number routines: checking a formula that may
// hold names, counting its terms, and collecting the formulas written in
// square brackets inside a text. The plain evaluation lives with the
// evaluator (core/expr/evaluate_formula.h).

#include <string>
#include <string_view>
#include <vector>

namespace orven {

// The typed text made ready for the parser: trimmed, blanks, non-breaking
// blanks and the locale's thousands separator removed, ',' and the locale's
// decimal separator turned into '.'.
std::string CleanFormulaText(std::string_view text);

// Parses the cleaned text with unknown names allowed (they count 0) and
// evaluates it. `error` receives the parser's message (empty when none);
// `value` is written only without an error. Returns true when the formula
// holds no name and no operator, false for any other or on an error.
// Never throws except std::bad_alloc.
bool EvaluateFormulaCheck(std::string_view text, double& value, std::string& error);

// Parses the cleaned text (an unknown name is an error) and evaluates it.
// `count` receives the number of tokens, two less when there are at least
// three and the first is "(" and the last ")" (0 after an error); `value` is
// written only without an error. Returns error.empty().
bool EvaluateFormulaCounted(std::string_view text, double& value, int& count, std::string& error);

// The token count of EvaluateFormulaCounted.
int FormulaTermCount(std::string_view text);

// Adds to `list` each distinct text found between square brackets (cleaned
// and trimmed) that evaluates without error; nested brackets split the text.
void CollectBracketFormulas(std::string_view text, std::vector<std::string>& list);

}  // namespace orven
