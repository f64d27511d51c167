// The installed rate-item calculation hook and its default.

#include "model/rascenka/rascenka_calc_hook.h"

#include <atomic>

namespace orven {

namespace {
std::atomic<TRascenkaCalcHook*> gHook{nullptr};
}  // namespace

TRascenkaCalcHook& RascenkaCalcHook() {
  static TRascenkaCalcHook fallback;
  TRascenkaCalcHook* p = gHook.load(std::memory_order_acquire);
  return p != nullptr ? *p : fallback;
}

void SetRascenkaCalcHook(TRascenkaCalcHook* hook) { gHook.store(hook, std::memory_order_release); }

int ComputeRascenkaCost(TKvRascenka& item, const TCurParam& params, const TRascenkaCostArgs& args) {
  return RascenkaCalcHook().ComputeCost(item, params, args);
}

}  // namespace orven
