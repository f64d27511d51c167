#include "model/records/koeff_hooks.h"

namespace orven {

TServiceSlot<TKoeffHooks>& KoeffHooksSlot() {
  static TServiceSlot<TKoeffHooks> slot;
  return slot;
}

int MapOldCoefficientNumber(int oldNumber) {
  const TOldKoeffNumberMapper& mapper = KoeffHooksSlot().Get().OldNumberMapper;
  return mapper ? mapper(oldNumber) : -1;
}

}  // namespace orven
