#pragma once
// Cost and amounts of one rate item in a calculation: the quantity of the
// position (volumes, volume coefficient 15, classifier share, the
// proportional rule of a section), the unit costs by position kind, their
// rounding and scaling into the totals (Vsego) and cost lines, the overhead
// row, and the commercial-index amounts. The section passes call
// ComputeCost for every item; analysis and printing call the scaling
// routines directly.

#include <functional>

#include "calc/engine/calc_params.h"
#include "model/rascenka/rascenka_calc_hook.h"
#include "model/rascenka/rascenka_reset.h"

namespace orven {

class TCollectionRasc;
class TCurParam;
class TKvRascenka;

// Status bits of ComputeCost (or-ed with those of the unit costs, such as
// kZeroPriceWarning).
inline constexpr int kCostNoQuantity = 1;  // no quantity outside a performed-volumes calculation

// The mode that clears an item without CoefficientFlag1 instead of pricing it.
inline constexpr int kCostModeClearUnflagged = -100;

// Volume modes.
inline constexpr int kVolumeModePlain = 0;
inline constexpr int kVolumeModeRemaining = 2;   // remaining work
inline constexpr int kVolumeModeDoneBefore = 3;  // work done and before

// The arguments besides the item and the parameters (the model's form).
using TComputeCostArgs = TRascenkaCostArgs;

// The whole cost computation of the item. Returns status bits. Never throws:
// a volume text that does not evaluate counts as 0, odd amounts pass
// through the arithmetic.
int ComputeCost(TKvRascenka& item, const TCalcParams& params, const TComputeCostArgs& args);

// The context values of the lighter pass (the overhead's per-volume mode and
// explicit norms).
struct TQuickCostArgs {
  bool OnlyFlag1 = false;
  bool OnlyFlag2 = false;
  TCollectionRasc* Section = nullptr;
  bool Proportional = false;
  bool PerVolume = false;
  bool UseExplicitNorms = false;
  double ExplicitNorm1 = 0;
  double ExplicitNorm2 = 0;
};

// The lighter pass over unit amounts and totals already in place: only the
// overhead row is derived again. Never throws.
void ComputeCostQuick(TKvRascenka& item, const TCalcParams& params, const TQuickCostArgs& args);

// The quantity of the proportional rule: 1 without a section or for an
// empty one; the item's Volume with the section's own volumes; for the
// first entry 1 (and the section's FirstItemRatio := 1 / Volume); else
// Volume times FirstItemRatio.
double ProportionalQuantity(const TKvRascenka& item, TCollectionRasc* section);

// Scales the item's unit amounts by a factor outside a section pass (no
// resource costing, no rounding of the unit amounts beforehand).
void ScaleByVolume(TKvRascenka& item, const TCalcParams& params, double factor);

// Multiplies every amount of a section's accumulator by a factor; money
// amounts rounded to the total-cost digits.
void ScaleSectionTotals(TCollectionRasc& section, const TCalcParams& params, double factor);

// The commercial-index amounts of the item (DerivedAmounts[15] unit,
// DerivedAmounts[16] total) for the quantity q.
void CommercialIndexAmounts(TKvRascenka& item, const TCalcParams& params, double q);

// ClearItemResults lives with the rate item (model/rascenka/rascenka_reset.h):
// the price reset before a whole-tree recalculation clears the same amounts.

// Makes element 1 (labour) and element 6 (wages) of the cost lines add up
// to the item's rounded totals.
void BalanceGridTotals(TKvRascenka& item);

// Material tests of the item used by the calculation engine.
bool HasMaterialsOfGroup205(const TKvRascenka& item);
bool HasListedMaterial112(const TKvRascenka& item);
bool HasMaterials204(const TKvRascenka& item, const TCalcParams& params);

// Fills the engine's parameters from the project's calculation parameters.
using TCurParamBridge = std::function<void(const TCurParam& source, TCalcParams& target)>;

// The engine behind TKvRascenka's calculation hook
// (model/rascenka/rascenka_calc_hook.h), installed with
// TRascenkaCalcHookScope. `bridge` fills the engine's parameters from
// TCurParam; without one the engine works with default parameters. The
// second form takes the standard bridge (FillCalcParams) with the wage grade
// tables of the installation (not owned; null: tables without figures).
class TRascenkaCalcEngine final : public TRascenkaCalcHook {
 public:
  explicit TRascenkaCalcEngine(TCurParamBridge bridge);
  explicit TRascenkaCalcEngine(const TWageGrades* grades);
  int ComputeCost(TKvRascenka& item, const TCurParam& params, const TRascenkaCostArgs& args) override;
  void ScaleByVolume(TKvRascenka& item, const TCurParam& params, double factor) override;

 private:
  TCurParamBridge bridge_;
};

}  // namespace orven
