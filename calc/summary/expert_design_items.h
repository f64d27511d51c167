#pragma once
// The expert-review and design-work items of a summary, priced in the
// middle of its chapter pass: the cost operation the item's formula names
// (ЭКСПЕРТ231 .. ЭКСПЕРТ115, ПРОЕКТНЫЕ7 or ПРОЕКТНЫЕ6) is called over the
// running total of the chapter before, and the variable of that name is set
// to the cost, so the item takes it when its own chapter is calculated. A
// caller that shows the calculation passes an item of its own that
// receives the texts and steps and the list item's enabled flag.

#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

void CalculateExpertReviewItems(DopZatratList* list, const TKvDocument& optionsDocument, Parametr& table,
                                TDopZatrat* expertItem);
// `costDigits` the money digits of the calculation parameters.
void CalculateDesignWorkItems(DopZatratList* list, const TKvDocument& optionsDocument, Parametr& table,
                              TDopZatrat* designItem, int costDigits);

}  // namespace orven
