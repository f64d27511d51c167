#include "calc/section/section_calc.h"

#include <cmath>
#include <memory>
#include <vector>

#include "calc/engine/accumulate.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_overhead.h"
#include "calc/engine/seasonal_rise.h"
#include "core/expr/parametr.h"
#include "core/number/rounding.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/zatrat_nakop.h"
#include "model/section/collection_rasc.h"

namespace orven {

namespace {

enum class TPass { Main, Summer, Winter, Quick };

// Scratch accumulators, one per section being calculated, kept between
// calls so that a calculation allocates nothing per item (and, after the
// first document, nothing per section). A lease takes the next free one,
// so a pass started from inside another (a service of an item) gets its own.
class TScratchPool {
 public:
  TZatratNakop& Take() {
    if (inUse_ == pool_.size()) pool_.push_back(std::make_unique<TZatratNakop>());
    return *pool_[inUse_++];
  }
  void Release() { --inUse_; }

 private:
  std::vector<std::unique_ptr<TZatratNakop>> pool_;
  std::size_t inUse_ = 0;
};

class TScratchLease {
 public:
  TScratchLease() : acc_(Pool().Take()) {}
  ~TScratchLease() { Pool().Release(); }
  TScratchLease(const TScratchLease&) = delete;
  TScratchLease& operator=(const TScratchLease&) = delete;
  TZatratNakop& Get() { return acc_; }

 private:
  static TScratchPool& Pool() {
    thread_local TScratchPool pool;
    return pool;
  }
  TZatratNakop& acc_;
};

struct TPassRun {
  TPass Pass;
  const TCalcParams& Params;
  const TSectionCalcContext& Ctx;
  const TQuickContext* Quick = nullptr;
  const TItemPredicate* Only = nullptr;
  _TKvTechReportColl* TechReport = nullptr;
};

bool HasGrouping(const TCollectionRasc& s) { return s.Grouping != nullptr; }

// Whether the nested section's totals go into its parent's, by pass.
bool AddsNested(const TPassRun& run, const TCollectionRasc& nested) {
  switch (run.Pass) {
    case TPass::Main:
      return run.Params.CommercialIndex || !HasGrouping(nested);
    case TPass::Summer:
    case TPass::Winter:
      return !HasGrouping(nested) && !nested.IsNotCounted();
    case TPass::Quick:
      return !HasGrouping(nested);
  }
  return false;
}

int PriceItem(const TPassRun& run, TKvRascenka& item, TCollectionRasc& section) {
  if (run.Pass == TPass::Quick) {
    TQuickCostArgs q;
    q.Section = &section;
    q.Proportional = run.Ctx.Proportional;
    q.PerVolume = run.Quick->PerVolume;
    q.UseExplicitNorms = run.Quick->UseExplicitNorms;
    q.ExplicitNorm1 = run.Quick->ExplicitNorm1;
    q.ExplicitNorm2 = run.Quick->ExplicitNorm2;
    ComputeCostQuick(item, run.Params, q);
    return 0;
  }
  if (run.Pass == TPass::Summer || run.Pass == TPass::Winter) {
    TRiseArgs rise;
    rise.Section = run.Ctx.Proportional ? &section : nullptr;
    rise.RelativeVolume = run.Ctx.Proportional;
    rise.KeepAmounts = run.Ctx.ReuseUnitAmounts;
    rise.VolumeMode = run.Ctx.VolumeMode;
    rise.Variables = run.Ctx.Variables;
    // A section that does not count takes no seasonal rise.
    rise.Skip = section.IsNotCounted();
    return run.Pass == TPass::Summer ? CalcSummerRise(item, run.Params, rise)
                                     : CalcWinterRise(item, run.Params, rise);
  }
  TComputeCostArgs args;
  args.Mode = run.Ctx.Mode;
  args.Section = &section;
  args.Proportional = run.Ctx.Proportional;
  args.ReuseUnitAmounts = run.Ctx.ReuseUnitAmounts;
  args.AllowZero = run.Ctx.AllowZero;
  args.VolumeMode = run.Ctx.VolumeMode;
  args.Variables = run.Ctx.Variables;
  // Items of a section that does not count give only their returnables.
  args.ForceReturnRule = run.Ctx.ForceReturnRule || section.IsNotCounted();
  return ComputeCost(item, run.Params, args);
}

int CalcSection(const TPassRun& run, TCollectionRasc& section) {
  const int money = run.Params.TotalDigits;
  section.EditTotals().Clear();
  section.ShowAttrib.VartistOdinici = 0;
  TScratchLease lease;
  TZatratNakop& scratch = lease.Get();
  scratch.Clear();

  const THProperties& k = section.Coefficients;
  const double k15 = k.Koef(15);
  section.Factor = section.VolumeUser * k15;
  section.PerformedFactor = section.VipUser * k15;
  section.FactorCopy = section.Factor;

  const bool active = section.IsActive();
  const bool excluded = !section.IsIncluded();
  const bool notCounted = section.IsNotCounted();
  // The surcharges a nested section's own totals take, from this section.
  const double p1 = k.Koef(32) / 100.0;
  const double p2 = (run.Pass == TPass::Quick ? run.Quick->FurtherCoefficient : k.Koef(93)) / 100.0;

  int result = 0;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      TCollectionRasc& nested = **ps;
      if (!active && excluded && nested.IsActive()) nested.SetIncluded(false);
      result |= CalcSection(run, nested);
      if (!active || !nested.IsActive()) continue;
      if (AddsNested(run, nested)) {
        if (run.Pass == TPass::Main && nested.IsNotCounted()) {
          section.EditTotals().AddReturnablesOnly(nested.Totals());
        } else {
          section.EditTotals().AddWithOverheadRows(nested.Totals(), money);
        }
      }
      nested.EditTotals().RebuildCombinedBlock(money);
      if (!run.Params.CommercialIndex) ApplySurchargePercents(nested.EditTotals(), run.Params, k, p2, p1);
      continue;
    }
    TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    if (!active && excluded && item.IsActive()) item.SetIncluded(false);
    if (run.Only != nullptr && *run.Only && !(*run.Only)(item)) continue;
    result |= PriceItem(run, item, section);
    if (run.TechReport != nullptr) {
      run.TechReport->AddRateItem(item.TechReport, item.Obosnov, item.TipRasc, item.Num);
    }
    // Deleted and excluded items are priced to zero and add nothing.
    if (!active || !item.IsActive()) continue;
    if (notCounted || IsReturnedMaterial(item)) {
      AddReturnableItem(scratch, item);
    } else {
      AddRateItem(scratch, item, run.Params);
    }
  }
  if (!active) return result;

  CalcGroupOverheads(scratch, run.Params, k);
  // The group rows of the items stay on the section for the overhead panel.
  TZatratNakop& totals = section.EditTotals();
  totals.OverheadRows[2] = scratch.OverheadRows[0];
  totals.OverheadRows[3] = scratch.OverheadRows[1];
  totals.AddWithOverheadRows(scratch, money);
  totals.RebuildTotals(money);
  return result;
}

int Run(TPassRun run, TCollectionRasc& section) { return CalcSection(run, section); }

}  // namespace

// ---- passes ----------------------------------------------------------------------

int CalculateTotals(TCollectionRasc& section, const TCalcParams& params, const TSectionCalcContext& ctx,
                    _TKvTechReportColl* techReport) {
  return Run(TPassRun{TPass::Main, params, ctx, nullptr, nullptr, techReport}, section);
}

int CalculateTotalsPass1(TCollectionRasc& section, const TCalcParams& params,
                         const TSectionCalcContext& ctx) {
  return Run(TPassRun{TPass::Summer, params, ctx}, section);
}

int CalculateTotalsPass2(TCollectionRasc& section, const TCalcParams& params,
                         const TSectionCalcContext& ctx) {
  return Run(TPassRun{TPass::Winter, params, ctx}, section);
}

int CalculateTotalsQuick(TCollectionRasc& section, const TCalcParams& params, const TSectionCalcContext& ctx,
                         const TQuickContext& quick, const TItemPredicate& only) {
  if (params.CommercialIndex) return 0;
  return Run(TPassRun{TPass::Quick, params, ctx, &quick, &only}, section);
}

int CalculateTotals(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx,
                    _TKvTechReportColl* techReport) {
  const TCalcParams p = MakeCalcParams(params, nullptr);
  return CalculateTotals(section, p, ctx, techReport);
}

int CalculateTotalsPass1(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx) {
  const TCalcParams p = MakeCalcParams(params, nullptr);
  return CalculateTotalsPass1(section, p, ctx);
}

int CalculateTotalsPass2(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx) {
  const TCalcParams p = MakeCalcParams(params, nullptr);
  return CalculateTotalsPass2(section, p, ctx);
}

int CalculateTotalsQuick(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx,
                         const TQuickContext& quick, const TItemPredicate& only) {
  const TCalcParams p = MakeCalcParams(params, nullptr);
  return CalculateTotalsQuick(section, p, ctx, quick, only);
}

// ---- resource gathering ------------------------------------------------------------

namespace {

class TComparisonBuilder {
 public:
  TComparisonBuilder(TResourceSink& sink, const TGatherOptions& options) : sink_(sink), options_(options) {}

  void Close() {
    if (open_) sink_.AddComparisonRecord(record_);
    open_ = false;
  }

  void Add(const TKvRascenka& item) {
    if (!item.IsActive() || item.TipRasc == kRascNoCost || item.TipRasc == kRascNoCost2) return;
    if (IsReturnedMaterial(item)) return;
    const bool equipmentKind = item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8;
    if (equipmentKind && !options_.WithEquipment) return;
    const std::uint8_t t = item.TipRasc;
    const bool opensPosition = t == kRascNorm || t == kRascMachine || t == kRascLorry ||
                               t == kRascTransport || (t == kRascSpecial && !equipmentKind);
    if (opensPosition || !open_) {
      Close();
      Open(item);
      return;
    }
    for (int i = 0; i < 9; ++i) {
      record_.Vsego[i] += item.Vsego[static_cast<std::size_t>(i)];
      record_.UnitCost[i] += item.UnitCost[static_cast<std::size_t>(i)];
    }
  }

 private:
  void Open(const TKvRascenka& item) {
    record_.Obosnov = item.Obosnov;
    record_.Name = item.Name;
    record_.Size = item.Size;
    record_.DisplayCode = item.DisplayCode;
    record_.Guid = item.FGUIDRASC;
    record_.DocumentText = options_.DocumentText;
    record_.Volume = item.Volume;
    record_.VolumePerformed = item.VolumePerformed;
    record_.Ostatok = item.Ostatok;
    for (int i = 0; i < 9; ++i) {
      record_.Vsego[i] = item.Vsego[static_cast<std::size_t>(i)];
      record_.UnitCost[i] = item.UnitCost[static_cast<std::size_t>(i)];
    }
    record_.Num = item.Num;
    const double q = options_.ByPerformed ? item.VolumePerformed : item.Volume;
    record_.NegativeQuantity = options_.ComparisonMode == 1 && q < 0;
    open_ = true;
  }

  TResourceSink& sink_;
  const TGatherOptions& options_;
  TComparisonRecord record_;
  bool open_ = false;
};

void GatherTree(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params,
                TComparisonBuilder* comparison) {
  if (!section.IsActive()) return;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      // A position never spans a section boundary.
      if (comparison != nullptr) comparison->Close();
      GatherTree(**ps, sink, params, comparison);
      if (comparison != nullptr) comparison->Close();
      continue;
    }
    const TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    if (!item.IsActive()) continue;
    sink.AddItemResources(item, params);
    if (comparison != nullptr) comparison->Add(item);
  }
}

void GatherMaterialTree(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params,
                        bool alt) {
  if (!section.IsActive() || section.IsNotCounted()) return;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      GatherMaterialTree(**ps, sink, params, alt);
      continue;
    }
    const TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    if (!item.IsActive()) continue;
    sink.AddItemMaterials(item, params, alt);
    if (item.HasMaterialOption()) sink.AddTransportModel(item);
  }
}

}  // namespace

void GatherResources(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params,
                     const TGatherOptions& options) {
  const int m = options.StatementMode;
  if (m == 0 || m == 1 || m == 4) {
    GatherTree(section, sink, params, nullptr);
    return;
  }
  TComparisonBuilder comparison(sink, options);
  GatherTree(section, sink, params, &comparison);
  comparison.Close();
}

void GatherMaterials(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params) {
  GatherMaterialTree(section, sink, params, false);
}

void GatherMaterialsAlt(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params) {
  GatherMaterialTree(section, sink, params, true);
}

// ---- rounded section totals --------------------------------------------------------

// The base is the section's all wages (the five wage cells of its totals);
// the rounded amount is its five-day payment with the contribution.
double SectionCostBase(const TZatratNakop& totals) {
  using namespace nakop;
  const TZatratNakopWorkItem& t = totals.Totals;
  return t[OZP] + t[ZPEMM] + t[OPRZP] + t[TransportDriversWages] + t[GridDriversWages];
}

double& SectionRoundedAmount(TZatratNakop& totals) { return totals.Totals[nakop::FiveDayTotal]; }

void SectionRoundedTotal(TCollectionRasc& section, int moneyDigits) {
  const THProperties& k = section.Coefficients;
  const double share = k.Koef(32) / 100.0;
  const double k99 = k.Koef(99) / 100.0;
  const bool sameRates = std::fabs(k.Koef(31) - k.Koef(99)) < 1e-5;
  double running = 0;
  for (const TSectionEntry& e : section.Entries()) {
    const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e);
    if (ps == nullptr) continue;
    TCollectionRasc& nested = **ps;
    const double sum = SectionCostBase(nested.Totals()) * share;
    double amount = 0;
    if (sameRates) {
      const double r = RoundToDecimals(moneyDigits, sum);
      amount = r + RoundToDecimals(moneyDigits, r * k99);
    } else {
      amount = RoundToDecimals(moneyDigits, sum + sum * k99);
    }
    SectionRoundedAmount(nested.EditTotals()) = amount;
    if (!HasGrouping(nested)) running += amount;
  }
  const double diff = RoundToDecimals(moneyDigits, section.Totals().Totals[nakop::FiveDayTotal] - running);
  if (diff == 0) return;
  for (const TSectionEntry& e : section.Entries()) {
    const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e);
    if (ps == nullptr || HasGrouping(**ps)) continue;
    double& amount = SectionRoundedAmount((*ps)->EditTotals());
    if (std::fabs(amount) >= std::fabs(diff)) {
      amount += diff;
      return;
    }
  }
}

void SectionRoundedTotal(TCollectionRasc& section, const TCurParam& params) {
  SectionRoundedTotal(section, params.RounderVartistVsego);
}

void ClearSectionRoundedTotals(TCollectionRasc& section) {
  for (const TSectionEntry& e : section.Entries()) {
    // A section never calculated has nothing to clear and is not made.
    const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e);
    if (ps != nullptr && (*ps)->Totals().Totals[nakop::FiveDayTotal] != 0) {
      SectionRoundedAmount((*ps)->EditTotals()) = 0;
    }
  }
}

}  // namespace orven
