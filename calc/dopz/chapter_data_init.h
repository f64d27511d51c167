#pragma once
// Re-initialising an additional-cost item from its chapter data while a
// list is built from the summary chapters: texts in the project's
// language, the summary chapter of its chapter index, and for an item with
// a numbered calculation the template that fills its individual
// calculation. The templates belong to the dialogs' area, which installs
// its builder at start-up; without one the calculation is left as it is.

#include <functional>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"
#include "model/document/kv_document.h"
#include "model/dopz/dop_zatrat.h"

namespace orven {

// The template an item's calculation number picks ("8", "8M2", "8T", "9",
// "9A", "9B", "10", ...); empty for a number without one.
std::string CalcTemplateName(int codRaschet, int pricingMethod, std::string_view ibd);

// Fills the item's individual calculation (VV1, VV2) by the named template.
using TCalcTemplateBuilder =
    std::function<void(std::string_view templateName, TDopZatrat& item, const TKvDocument& document)>;
struct TCalcTemplateServices {
  TCalcTemplateBuilder Build;  // empty: no template is applied
};
TServiceSlot<TCalcTemplateServices>& CalcTemplateSlot();
using TCalcTemplateScope = TServiceScope<TCalcTemplateServices, &CalcTemplateSlot>;

// The document's project options give the language (Ukrainian without
// them), the pricing method and the summary kind.
void InitFromChapterData(TDopZatrat& item, const TKvDocument& document);

}  // namespace orven
