#pragma once
// The formula evaluator: parsing a formula text into tokens, evaluating a
// token list against a variable table, and the text renderings of a list.
//
// A formula is a sequence of operands (numbers and variable names) and
// two-operand operators: + - (priority 1), * / (2) and the rounding operators
// # $ & @ ^ | (3), each plus 10 for every enclosing pair of brackets. Round
// and square brackets are interchangeable. There are no functions, no
// comparisons and no exponent notation.
//
// The usual order: fill a Parametr, ParseLeksema, and when the error text is
// empty, CalculateLeksema. Nothing here throws except std::bad_alloc: a
// syntax error comes back as a message text, a failed evaluation as 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/expr/leksema.h"
#include "core/expr/parametr.h"

namespace orven {

// Fills `tokens` from the UTF-8 text. On success `error` is emptied and true
// returned; on failure `error` holds the message and `tokens` is empty. With
// `undefinedIsError` a name that `variables` does not hold is an error;
// otherwise it becomes a variable token that evaluates to 0. An empty or
// blank text parses to an empty list without an error. A formula must end
// with an operand (or a closing bracket after one), so every operator of an
// accepted list has both operands.
bool ParseLeksema(Leksema& tokens, std::string_view text, const Parametr& variables, std::string& error,
                  bool undefinedIsError);

// The checks of ParseLeksema without building tokens, on a typed formula
// (regional separators allowed); a name the table does not hold is always an
// error. Returns true and empties `error` when the formula is accepted.
bool CheckFormulaSyntax(std::string_view text, const Parametr& variables, std::string& error);

// Evaluates the list. First every variable token takes its value from the
// table (negated for a name written with a unary minus, 0 when missing) and
// becomes a number token: the list stays changed, so a caller that evaluates
// one parsed list several times copies it first (Leksema::Assign).
// `digitOffset` and `offsetAlways` affect only the operator "^": its digit
// count N becomes N + digitOffset when N is 0 or `offsetAlways` is set.
// A division by zero, a result that is not a finite number, or a list that
// does not alternate operands and operators makes the result 0; an empty
// list gives 0.
double CalculateLeksema(Leksema& tokens, const Parametr& variables, std::int32_t digitOffset = 0,
                        bool offsetAlways = false);

// Text renderings; every token's part is preceded by one blank (callers
// trim). Numbers use the locale separators (core/number/locale_state.h).
// Numbers as read, names (with "-" for a negative sign), operators and
// brackets; an empty part still adds its blank.
std::string LeksemaToText(const Leksema& tokens);
// Numbers and names by their values ("#,##0.#######"; a negative name
// "-" and "#,##0.0######").
std::string LeksemaToValueText(const Leksema& tokens);
// Numbers "#,##0.0######", names as written.
std::string LeksemaToNumberText(const Leksema& tokens);
// Numbers "#,##0.0######", names by their values in the table (0 when
// missing), "-" in front for a negative sign.
std::string LeksemaToValuesText(const Leksema& tokens, const Parametr& variables);
// An evaluated list for the explanation of a calculation, terms that are 0
// left out ("#,##0.0###").
std::string LeksemaToExplanation(const Leksema& tokens);

// The formula without its "^" roundings: every "^", its digit count, and the
// round brackets of the group it rounds are removed. The result is upper
// case with one blank between tokens; a text that does not parse gives an
// empty text.
std::string RemoveFormulaRoundings(std::string_view text);

// Messages of the parser (before translation).
inline constexpr const char* kMsgUndefinedIdentifier = "Неопределенный идентификатор :";
inline constexpr const char* kMsgMissingOperator = "Невозможно рассчитать выражение! Пропущен знак операции.";
inline constexpr const char* kMsgMissingOperand = "Невозможно рассчитать выражение! Пропущен операнд.";
inline constexpr const char* kMsgUndefinedCharacter = "Неопределенный символ :";
inline constexpr const char* kMsgMissingClosingBracket =
    "Невозможно рассчитать выражение! Пропущен символ \" ) \"";
inline constexpr const char* kMsgMissingOpeningBracket =
    "Невозможно рассчитать выражение! Пропущен символ \" ( \"";

}  // namespace orven
