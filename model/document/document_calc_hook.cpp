// The installed document calculation and its do-nothing default.

#include "model/document/document_calc_hook.h"

#include <atomic>

namespace orven {

namespace {
std::atomic<TDocumentCalcHook*> gHook{nullptr};
}  // namespace

TDocumentCalcHook& DocumentCalcHook() {
  static TDocumentCalcHook fallback;
  TDocumentCalcHook* p = gHook.load(std::memory_order_acquire);
  return p != nullptr ? *p : fallback;
}

void SetDocumentCalcHook(TDocumentCalcHook* hook) { gHook.store(hook, std::memory_order_release); }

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
