#pragma once
// Formula wrappers for typed texts: a quantity, a price or a coefficient that
// the user may write as a number or as a formula ("12,5*[1.2]").

#include <string>
#include <string_view>

#include "core/expr/parametr.h"

namespace orven {

// Trims the text, removes blanks, non-breaking blanks and the regional
// thousands separator, turns commas and the regional decimal separator into
// points, parses it (an undefined name is an error) and, when it parses,
// evaluates it into `value`. On a syntax error `value` keeps what it held and
// `error` holds the message; otherwise `error` is emptied. Returns
// error.empty(). `isPlainNumber` tells whether the text held only a number
// (no name, no operator). Never throws except std::bad_alloc.
bool EvaluateFormula(std::string_view text, double& value, std::string& error);
bool EvaluateFormula(std::string_view text, double& value, std::string& error, bool& isPlainNumber);
// The same over the caller's variables.
bool EvaluateFormula(std::string_view text, const Parametr& variables, double& value, std::string& error,
                     bool& isPlainNumber);

// As EvaluateFormula, and gives the number of tokens, two less when the
// whole formula is enclosed in one pair of round brackets.
bool EvaluateFormulaWithParams(std::string_view text, double& value, int& tokenCount, std::string& error);

}  // namespace orven
