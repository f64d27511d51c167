// The installed rate-item calculation hook and its default.

#include "model/rascenka/rascenka_calc_hook.h"

namespace orven {

TServiceSlot<TRascenkaCalcHook>& RascenkaCalcHookSlot() {
  static TServiceSlot<TRascenkaCalcHook> slot;
  return slot;
}

int ComputeRascenkaCost(TKvRascenka& item, const TCurParam& params, const TRascenkaCostArgs& args) {
  return RascenkaCalcHook().ComputeCost(item, params, args);
}

}  // namespace orven
