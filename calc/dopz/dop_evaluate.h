#pragma once
// The evaluation of an additional-cost item's formula into its 29 amounts:
// statements separated by ";" (assignments name=expression, comments "//",
// the sum statement СУММА(target, operand, operand, ...)), or the item's
// individual calculation, with the item's rounding, the business-trip limit,
// previous-period values and the VAT-free bases. Faults of a formula come
// back as the index of the failing statement and its message, never as an
// exception.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expr/parametr.h"
#include "model/dopz/dop_zatrat.h"

namespace orven {

inline constexpr const char* kMsgUnknownFunction = "Обращение к неизвестной функции";
inline constexpr const char* kMsgTooFewOperands =
    "Неверное обращение к функции, операндов должно быть больше одного";

// The statements of a formula text: cut at every ";", trimmed; a rest
// after the last ";" that is not blank counts too.
std::vector<std::string> SplitStatements(std::string_view text);
// The text an item evaluates: Expr below input mode 1, else ExprCalc.
const std::string& StatementSource(const TDopZatrat& item);

// The column index (0..25) of the code after the first "." of a name; -1
// without a "." or for another code.
int GetColumnIndexOfVariable(std::string_view name);
// names[0] the target, names[1..] the sources: adds the sources' 29 column
// variables and bare values to the target's.
void AddVariableColumns(const std::vector<std::string>& names, Parametr& variables);

// The index of the first faulty statement, -1 when the formula is sound
// (and at once for an item whose CheckMode is positive); the message in
// `error`.
int CheckFormula(const TDopZatrat& item, Parametr& variables, std::string& error);

struct TDopEvalOptions {
  int labourDigits = 3;
  int moneyDigits = 2;
  bool evaluatorFlag = false;  // the "^" digit offset always applies
  bool ecologicalOnly = false;
};

// Evaluates the item into its amounts and publishes its variables. -1 on
// success, else the index of the failing statement with its message in
// `error`; what was computed before it stays.
int EvaluateDopItem(TDopZatrat& item, Parametr& variables, std::string& error,
                    const TDopEvalOptions& options);

// The second routine the summary picks in one of its modes: the item's
// individual calculation (Std 1) from the parameters' stored token lists,
// nothing parsed. Every input parameter is published whatever its
// condition; an item of another kind gets its variables reset and no
// amounts. Never fails: returns -1.
int EvaluateDopItemPreparsed(TDopZatrat& item, Parametr& variables, const TDopEvalOptions& options);

}  // namespace orven
