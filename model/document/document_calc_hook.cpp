// The installed document calculation and its do-nothing default.

#include "model/document/document_calc_hook.h"

namespace orven {

TServiceSlot<TDocumentCalcHook>& DocumentCalcHookSlot() {
  static TServiceSlot<TDocumentCalcHook> slot;
  return slot;
}

void Calculate(TKvDocument& doc, const TCurParam& params, const TDocumentCalcContext& context) {
  DocumentCalcHook().Calculate(doc, params, context);
}

void RefreshCostLineTable(TKvDocument& doc, const TCurParam* params) {
  DocumentCalcHook().RefreshCostLineTable(doc, params);
}

void RecalcUserTotals(TKvDocument& doc, const TCurParam& params) {
  DocumentCalcHook().RecalcUserTotals(doc, params);
}

}  // namespace orven
