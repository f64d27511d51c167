#pragma once
// How a rate item reaches the calculation engine for its cost computation.
// The engine lives above the model; it installs its implementation at
// start-up (TRascenkaCalcEngine in calc/engine/rascenka_calc.h, through
// TRascenkaCalcHookScope). The default prices nothing and leaves the item as
// it is, so the model runs headless and in the tests.

#include "core/util/service_slot.h"

namespace orven {

class Parametr;
class TCollectionRasc;
class TCurParam;
class TKvRascenka;

// The arguments of an item's cost computation besides the item and the
// calculation parameters.
struct TRascenkaCostArgs {
  int Mode = 0;  // -100: an item without CoefficientFlag1 is cleared, not priced
  // The section that holds the item (the proportional rule and freight
  // lines read it); null when the item is priced outside a section.
  TCollectionRasc* Section = nullptr;
  bool Proportional = false;
  // Keep the unit amounts of an earlier pass: no resource costing.
  bool ReuseUnitAmounts = false;
  bool AllowZero = false;
  int VolumeMode = 0;  // 2 remaining work, 3 work done and before, else plain
  // Formula variables of the volume texts; null for none.
  Parametr* Variables = nullptr;
  // The returned-material rule applies whatever the item says.
  bool ForceReturnRule = false;
};

class TRascenkaCalcHook {
 public:
  virtual ~TRascenkaCalcHook() = default;
  // The item's cost computation; returns status bits. Default: 0, the item
  // unchanged.
  virtual int ComputeCost(TKvRascenka& /*item*/, const TCurParam& /*params*/,
                          const TRascenkaCostArgs& /*args*/) {
    return 0;
  }
  // Scales the item's unit amounts by a factor outside a section pass.
  // Default: nothing.
  virtual void ScaleByVolume(TKvRascenka& /*item*/, const TCurParam& /*params*/, double /*factor*/) {}
};

// The installed hook, or the default. Never throws.
TServiceSlot<TRascenkaCalcHook>& RascenkaCalcHookSlot();
inline TRascenkaCalcHook& RascenkaCalcHook() { return RascenkaCalcHookSlot().Get(); }
using TRascenkaCalcHookScope = TServiceScope<TRascenkaCalcHook, &RascenkaCalcHookSlot>;

// TKvRascenka.ComputeCost through the installed hook.
int ComputeRascenkaCost(TKvRascenka& item, const TCurParam& params, const TRascenkaCostArgs& args);

}  // namespace orven
