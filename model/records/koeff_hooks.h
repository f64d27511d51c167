#pragma once
// Services the coefficient set takes from higher areas, each with a default
// that keeps the set working on its own.

#include <functional>

#include "core/util/service_slot.h"

namespace orven {

// Maps a coefficient number of the old numbering ("H" entries of a "K"
// list) to the current one, -1 when unknown. The exchange area installs the
// real table at start; the default knows no old numbers.
using TOldKoeffNumberMapper = std::function<int(int oldNumber)>;

struct TKoeffHooks {
  TOldKoeffNumberMapper OldNumberMapper;  // empty: no old numbers known
};
TServiceSlot<TKoeffHooks>& KoeffHooksSlot();
using TKoeffHooksScope = TServiceScope<TKoeffHooks, &KoeffHooksSlot>;

int MapOldCoefficientNumber(int oldNumber);

}  // namespace orven
