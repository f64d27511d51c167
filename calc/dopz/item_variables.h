#pragma once
// An additional-cost item's amounts as variables of the formula evaluator
// (its code, code.column for the 29 columns, code.ПРЕДПЕР... for the eight
// previous-period values), their reset, the column-wise sum of several
// items' variables, and small list queries.

#include <string>
#include <vector>

#include "core/expr/parametr.h"
#include "model/dopz/dop_zatrat.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

// The item's amounts and previous-period results to 0; with a table and a
// code that is not blank, every variable of the item's set to 0.
void ResetItemVariables(TDopZatrat& item, Parametr* variables);

// codes[0] is the target, codes[1..] the items summed. Sets target.column
// (26 and 3 further columns), the bare target and the eight previous-period
// variables; with an owner, the column sums become its amounts. With
// `sumPrevious` the previous-period variables are sums too (and the owner's
// previous-period values); without it they are the owner's own values, so
// an owner must be given.
void SumItemVariables(const std::vector<std::string>& codes, Parametr& variables, TDopZatrat* owner,
                      bool sumPrevious);

// Flag bit 2: VAT-free items, 1 ecological items, 4 items of local
// estimates, 8 every item.
bool AppliesTo(const TDopZatrat& item, int flags);
bool HasEnabledOfKind(const DopZatratList& list, int kind, int flags);
int CountEnabled(const DopZatratList& list);
// A switched-on item whose formula reads the temporary-buildings table.
bool HasTemporaryBuildingsTable(const DopZatratList& list);

// The previous-period results of an item from its entered values: each
// row's coefficient text evaluated (to 4 decimals; a text that does not
// parse gives 1.0), labour columns rounded, money columns multiplied and
// rounded, all with the one digit count; row 4 the sum of rows 8 and 9.
void RecalculatePreviousForItem(TItogoUserInputPred& input, int digits);

}  // namespace orven
