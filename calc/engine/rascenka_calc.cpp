#include "calc/engine/rascenka_calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "calc/engine/cur_param_bridge.h"
#include "calc/engine/labour_by_grade.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/rascenka_overhead.h"
#include "calc/engine/rounding_remainder.h"
#include "core/codes/norm_codes.h"
#include "core/expr/parametr.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {

namespace {

constexpr int kDriversLine = 16;

bool IsEquipmentKind(const TKvRascenka& item) {
  return item.TipRasc == kRascEquipment || item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8;
}

// Classifier share of the item, with the rules of the selection's first code.
double ClassifierShareOf(const TKvRascenka& item, const TCalcParams& p) {
  if (!p.ClassifierShare) return 1.0;
  double share = 1.0;
  if (!p.ClassifierShare(item, share)) return 1.0;
  const bool equipment = IsEquipmentKind(item);
  const std::string_view code = p.ClassifierFirstCode;
  if (p.PricingMethod != 2 && !p.GuidelineOption) {
    if (code == "**" && !equipment) return 0.0;
    if (code == "*" && equipment) return 0.0;
    return share;
  }
  if (code == "**") return equipment ? 1.0 : 0.0;
  return equipment ? 0.0 : share;
}

// Cost lines and their pairs scaled by q; line 16 of the lines of kinds
// other than 4, 6 and 9 takes its rounded totals from rounded unit values.
void ScaleCostLines(TKvRascenka& item, const TCalcParams& p, double q, bool roundLine16FromUnit) {
  // Lines never written stay unmade: zeros scaled by such a q are zeros
  // (a negative q would give -0.0, which is stored as it is).
  if (!item.CostLines.IsMade() && !item.CostLinePairs.IsMade() && q >= 0 && std::isfinite(q)) return;
  for (int j = 1; j <= kCostLineCount40; ++j) {
    TCostRow& l = item.CostLines[static_cast<std::size_t>(j - 1)];
    auto& pair = item.CostLinePairs[static_cast<std::size_t>(j - 1)];
    pair[0] *= q;
    pair[1] *= q;
    if (l[0] == 0 && l[5] == 0 && l[7] == 0 && l[8] == 0) {
      l[2] = l[0];
      l[1] = 0;
      l[6] = 0;
      continue;
    }
    const double unitQuantity = l[0];
    const double unitAmount = l[5];
    l[2] = unitQuantity;
    l[0] = q * unitQuantity;
    l[5] = q * unitAmount;
    l[7] *= q;
    l[8] *= q;
    if (roundLine16FromUnit && j == kDriversLine) {
      const int labourDigits = item.TipRasc == kRascLorry ? p.TransportDigits : p.UnitLabourDigits;
      l[1] = RoundToDecimals(p.TotalLabourDigits, q * RoundToDecimals(labourDigits, unitQuantity));
      l[6] = RoundToDecimals(p.TotalDigits, q * RoundToDecimals(p.UnitCostDigits, unitAmount));
    } else {
      l[1] = RoundToDecimals(p.TotalLabourDigits, l[0]);
      l[6] = RoundToDecimals(p.TotalDigits, l[5]);
    }
  }
}

void ScaleTechReport(TKvRascenka& item, double q) {
  _TKvTechReport& t = item.TechReport;
  t.AmountP = q * t.Value1;
  t.AmountL = q * t.Value2;
  t.AmountC = q * t.Value3;
}

void ScaleAuxGroupAmounts(TKvRascenka& item, double q) {
  item.GroupALabour *= q;
  item.GroupAWages *= q;
  item.GroupBLabour *= q;
  item.GroupBWages *= q;
}

// Overhead row of the item from its amounts; `unitLabour` is the unit labour
// sum the caller took.
void Derive(TKvRascenka& item, const TCalcParams& p, double q, double unitLabour) {
  SetItemOverhead(item, ItemOverheadInput(item, q, unitLabour), p);
}

void SettleTotal(TKvRascenka& item, const TCalcParams& p) {
  DistributeRoundingRemainder(item.Vsego[0], item.Vsego[1], item.Vsego[2], p.TotalDigits, item.UnitCost[4],
                              item.Vsego[4]);
}

void RoundedTotals(TKvRascenka& item, const TCalcParams& p, double q) {
  for (int i = 0; i <= 5; ++i) item.Vsego[i] = RoundToDecimals(p.TotalDigits, q * item.UnitCost[i]);
  SettleTotal(item, p);
  item.Vsego[7] = RoundToDecimals(p.TotalLabourDigits, q * item.UnitCost[7]);
  item.Vsego[6] = RoundToDecimals(p.TotalLabourDigits, q * item.UnitCost[6]);
}

struct TQuantityScaling {
  bool roundUnits = false;    // the unit amounts are rounded first (the section pass)
  bool proportional = false;  // the section's proportional rule for material lines
};

// Step of scaling by the quantity, by position kind.
void ScaleByQuantity(TKvRascenka& item, const TCalcParams& p, double q, const TQuantityScaling& scaling) {
  const bool roundUnits = scaling.roundUnits;
  TCostRow& U = item.UnitCost;
  switch (item.TipRasc) {
    case kRascEquipment: {
      item.AuxBool3 = false;
      item.AuxBool4 = false;
      for (int i = 0; i < kCostComponents; ++i) item.Vsego[i] = q * U[i];
      item.SummaObTransport = q * item.ObTransport;
      item.Vsego[0] = RoundToDecimals(p.TotalDigits, item.Vsego[0]);
      ScaleCostLines(item, p, q, false);
      ScaleAuxGroupAmounts(item, q);
      return;
    }
    case kRascSpecial: {
      if (roundUnits) {
        for (int i = 0; i <= 5; ++i) U[i] = RoundToDecimals(p.UnitCostDigits, U[i]);
        U[6] = RoundToDecimals(p.UnitLabourDigits, U[6]);
        U[7] = RoundToDecimals(p.UnitLabourDigits, U[7]);
      }
      RoundedTotals(item, p, q);
      ScaleTechReport(item, q);
      ScaleCostLines(item, p, q, false);
      Derive(item, p, q, U[6] + U[7]);
      return;
    }
    case kRascTransport: {
      const double line16 = item.CostLines.Get()[kDriversLine - 1][0];
      ScaleCostLines(item, p, q, false);
      Derive(item, p, q, line16);
      return;
    }
    default:
      break;
  }
  const bool material = item.TipRasc == kRascMaterial;
  const bool lorry = item.TipRasc == kRascLorry;
  item.PriceFactor = RoundToDecimals(4, q * item.PriceFactor);
  item.SoilVolume = RoundToDecimals(4, q * item.SoilVolume);
  item.SoilMass = RoundToDecimals(4, q * item.SoilMass);
  ScaleAuxGroupAmounts(item, q);
  const double unitLabour = U[6] + U[7];
  if (roundUnits) {
    const int drivers = lorry ? p.TransportDigits : p.UnitLabourDigits;
    auto roundRow = [&](TCostRow& r) {
      for (int i = 0; i <= 5; ++i)
        if (!(material && i == 4)) r[i] = RoundToDecimals(p.UnitCostDigits, r[i]);
      r[6] = RoundToDecimals(p.UnitLabourDigits, r[6]);
      r[7] = RoundToDecimals(drivers, r[7]);
      r[0] = r[1] + r[2] + r[4];
    };
    roundRow(item.UnitCostAlt);
    roundRow(U);
  }
  if (scaling.proportional && material) {
    item.Vsego[0] = q * U[0];
    item.Vsego[4] = q * U[4];
    for (int i : {1, 2, 3, 5}) item.Vsego[i] = RoundToDecimals(p.TotalDigits, q * U[i]);
    item.Vsego[7] = RoundToDecimals(p.TotalLabourDigits, q * U[7]);
    item.Vsego[6] = RoundToDecimals(p.TotalLabourDigits, q * U[6]);
  } else {
    RoundedTotals(item, p, q);
  }
  ScaleTechReport(item, q);
  ScaleCostLines(item, p, q, true);
  Derive(item, p, q, unitLabour);
  BalanceGridTotals(item);
}

void CommercialIndexStep(TKvRascenka& item, const TCalcParams& p, double q) {
  if (!p.CommercialIndex) return;
  item.DerivedAmounts.fill(0);
  item.DerivedAmounts[2] = 1.0;
  item.DerivedAmounts[3] = 1.0;
  item.PensionLevy = 0;
  item.K1Nk = 0;
  item.K2Nk = 0;
  if (item.VidZatrat != 4 && item.VidZatrat != 7 && item.VidZatrat != 8) CommercialIndexAmounts(item, p, q);
}

bool InForce(const TKvResursFull& r) { return r.ChangeType == 0 || (r.ChangeType >= 5 && r.ChangeType <= 7); }

bool PricedGroup(const TKvResursFull& r) { return r.SourceKind == 1 || r.SourceKind == 4; }

bool IsMaterialsItem(const TKvRascenka& item) {
  return item.IsActive() && (item.TipRasc == kRascNorm || item.TipRasc == kRascSpecial) &&
         item.ResourceCount() > 0;
}

// The index of the drivers' or workers' block that takes a difference.
int PickBlock(const TKvRascenka& item, const int* blocks, int count, int column, double d, bool sameSign,
              double tolerance) {
  for (int i = 0; i < count; ++i) {
    const double v =
        item.CostLines[static_cast<std::size_t>(blocks[i] - 1)][static_cast<std::size_t>(column)];
    if (sameSign ? std::fabs(v) > tolerance : std::fabs(v) >= std::fabs(d)) return blocks[i];
  }
  return 0;
}

bool SameSign(double a, double b) { return (a < 0) == (b < 0); }

void BalanceDrivers(TKvRascenka& item, int column, double total) {
  static constexpr int kBlocks[] = {16, 23, 24};
  double a = 0;
  for (int b : kBlocks)
    a += item.CostLines.Get()[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(column)];
  if (std::fabs(a) <= 1e-4) return;
  const double d = total - a;
  if (d == 0 || !std::isfinite(d)) return;
  int target = 0;
  if (SameSign(d, total))
    target = 16;
  else
    target = PickBlock(item, kBlocks, 3, column, d, false, 0);
  if (target != 0)
    item.CostLines[static_cast<std::size_t>(target - 1)][static_cast<std::size_t>(column)] += d;
}

void BalanceWorkers(TKvRascenka& item, int column, double total, double tolerance) {
  static constexpr int kBlocks[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 18,
                                    19, 20, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  constexpr int n = static_cast<int>(sizeof(kBlocks) / sizeof(kBlocks[0]));
  double sum = 0;
  for (int b : kBlocks)
    sum += item.CostLines.Get()[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(column)];
  const double d = total - sum;
  if (d == 0 || !std::isfinite(d)) return;
  const int target = PickBlock(item, kBlocks, n, column, d, SameSign(d, total), tolerance);
  if (target != 0)
    item.CostLines[static_cast<std::size_t>(target - 1)][static_cast<std::size_t>(column)] += d;
}

void BalanceMiningSubtotal(TKvRascenka& item, int column) {
  static constexpr int kBlocks[] = {11, 12, 13, 14, 15};
  double sum = 0;
  for (int b : kBlocks)
    sum += item.CostLines.Get()[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(column)];
  const double d = item.CostLines.Get()[9][static_cast<std::size_t>(column)] - sum;
  if (d == 0 || !std::isfinite(d)) return;
  const double first = item.CostLines.Get()[10][static_cast<std::size_t>(column)];
  int target = 0;
  if (SameSign(d, first) && first != 0)
    target = 11;
  else
    target = PickBlock(item, kBlocks, 5, column, d, false, 0);
  if (target != 0)
    item.CostLines[static_cast<std::size_t>(target - 1)][static_cast<std::size_t>(column)] += d;
}

}  // namespace

double ProportionalQuantity(const TKvRascenka& item, TCollectionRasc* section) {
  if (section == nullptr) return 1.0;
  if (section->OwnVolumes) return item.Volume;
  const auto& entries = section->Entries();
  if (entries.empty()) return 1.0;
  const auto* first = std::get_if<std::unique_ptr<TKvRascenka>>(&entries.front());
  if (first != nullptr && first->get() == &item) {
    if (std::fabs(item.Volume) > 1e-10) section->FirstItemRatio = 1.0 / item.Volume;
    return 1.0;
  }
  return item.Volume * section->FirstItemRatio;
}

int ComputeCost(TKvRascenka& item, const TCalcParams& p, const TComputeCostArgs& a) {
  item.PensionLevy = 0;
  item.VolumeFactor = 0;
  if (a.Mode == kCostModeClearUnflagged && !item.CoefficientFlag1()) {
    if (a.Variables != nullptr && !item.VarName.empty()) a.Variables->SetValue(item.VarName, 0);
    ClearItemResults(item, false);
    return 0;
  }
  item.AuxFlag2 = static_cast<std::uint8_t>(item.AuxFlag2 & ~2);
  if (!a.ReuseUnitAmounts) {
    item.AuxBool1 = false;
    item.AuxBool3 = true;
    item.AuxBool4 = true;
    item.TechReport.Clear();
  }
  if (item.TipRasc == kRascNoCost) return 0;

  double q = 0;
  if (!item.AuxObject) {
    item.EvaluateVolumeFormulas({.volume = true, .performed = p.ByPerformedVolumes}, a.Variables);
    const double share = ClassifierShareOf(item, p);
    const double c15 = item.Coefficients.Koef(15);
    switch (a.VolumeMode) {
      case kVolumeModeRemaining: {
        double rest = 0;
        if (std::fabs(item.VolumeUser) >= std::fabs(item.Ostatok) + std::fabs(item.VipUser))
          rest = RoundToDecimals(7, item.VolumeUser - item.Ostatok - item.VipUser);
        item.Volume = rest * c15;
        item.VolumePerformed = item.Volume;
        break;
      }
      case kVolumeModeDoneBefore:
        item.Volume = RoundToDecimals(7, item.Ostatok + item.VipUser) * c15;
        item.VolumePerformed = item.Volume;
        break;
      default:
        item.Volume = item.VolumeUser * c15;
        item.VolumePerformed = item.VipUser * c15;
        break;
    }
    if (a.Proportional) {
      q = ProportionalQuantity(item, a.Section);
    } else {
      item.Volume *= share;
      item.VolumePerformed *= share;
      q = p.ByPerformedVolumes ? item.VolumePerformed : item.Volume;
      item.VolumeFactor = q;
    }
  }
  // An item with its own calculation object is neither priced nor cleared
  // here: its quantity is 0.
  if (!item.AuxObject && (!item.IsActive() || (!a.AllowZero && std::fabs(q) <= 1e-9))) {
    ClearItemResults(item, false);
    return 0;
  }

  int result = 0;
  if (!item.AuxObject && (!a.ReuseUnitAmounts || item.TipRasc == kRascTransport)) {
    const bool returnRule = a.ForceReturnRule || IsReturnedMaterial(item);
    result = ComputeUnitCosts(item, p, returnRule, a.Section, a.Proportional);
    if (!item.IsActive()) {
      item.AuxBool3 = false;
      item.AuxBool4 = false;
      if (!a.AllowZero) return 0;
      q = 0;
    }
  }
  if (!p.ByPerformedVolumes && std::fabs(item.VolumeFactor) <= 1e-8 && item.TipRasc != kRascSpecial &&
      item.TipRasc != kRascNoCost && item.TipRasc != kRascNoCost2)
    result |= kCostNoQuantity;
  ScaleByQuantity(item, p, q, {.roundUnits = true, .proportional = a.Proportional});
  CommercialIndexStep(item, p, q);
  return result;
}

void ComputeCostQuick(TKvRascenka& item, const TCalcParams& p, const TQuickCostArgs& a) {
  item.AuxFlag2 = static_cast<std::uint8_t>(item.AuxFlag2 & ~2);
  if (!item.IsActive() || item.TipRasc == kRascNoCost) return;
  if ((a.OnlyFlag1 || a.OnlyFlag2) &&
      !((a.OnlyFlag1 && item.CoefficientFlag1()) || (a.OnlyFlag2 && item.CoefficientFlag2())))
    return;
  double q = 0;
  if (a.Proportional)
    q = ProportionalQuantity(item, a.Section);
  else
    q = p.ByPerformedVolumes ? item.VolumePerformed : item.Volume;
  item.PensionLevy = 0;
  if (item.TipRasc == kRascEquipment) return;
  TOverheadInput in = ItemOverheadInput(item, q, item.UnitCost[6] + item.UnitCost[7]);
  in.PerVolume = a.PerVolume;
  in.UseExplicitNorms = a.UseExplicitNorms;
  in.ExplicitNorm1 = a.ExplicitNorm1;
  in.ExplicitNorm2 = a.ExplicitNorm2;
  SetItemOverhead(item, in, p);
}

void ScaleByVolume(TKvRascenka& item, const TCalcParams& p, double factor) {
  if (item.TipRasc == kRascNoCost) return;
  item.VolumeFactor = factor;
  if (!item.IsActive()) {
    item.AuxBool3 = false;
    item.AuxBool4 = false;
    factor = 0;
  }
  ScaleByQuantity(item, p, factor, {});
  CommercialIndexStep(item, p, factor);
}

void ScaleSectionTotals(TCollectionRasc& section, const TCalcParams& p, double factor) {
  TZatratNakop& t = section.EditTotals();
  const int d = p.TotalDigits;
  for (auto& b : t.Blocks) ScaleWorkItem(b, d, factor);
  ScaleWorkItem(t.Totals, d, factor);
  ScaleWorkItem(t.Totals2, d, factor);
  for (auto& e : t.Equipment) ScaleEquipmentRow(e, d, factor);
  ScaleEquipmentRow(t.EquipmentTotal, d, factor);
  ScaleEquipmentRow(t.Equipment2, d, factor);
  for (auto& v : t.BlockAmounts) v *= factor;
  t.PoVidam.Scale(d, factor);
  t.PoVidam2.Scale(d, factor);
}

void CommercialIndexAmounts(TKvRascenka& item, const TCalcParams& p, double q) {
  const double u0 = item.UnitCost[0];
  const double r = (item.UnitCost[6] + item.UnitCost[7]) * item.Coefficients.Koef(147);
  const double c = RoundToDecimals(p.UnitCostDigits, u0 + r);
  // Differences of amounts at the same digits are taken at those digits, so
  // that binary noise never counts as a difference.
  double u = RoundToDecimals(p.UnitCostDigits, r);
  const double u2 = RoundToDecimals(p.UnitCostDigits, c - u0);
  if (u2 != u) u = u2;
  item.DerivedAmounts[15] = u;
  double t = RoundToDecimals(p.TotalDigits, q * u);
  const double t2 = RoundToDecimals(p.TotalDigits, RoundToDecimals(p.TotalDigits, q * c) - item.Vsego[0]);
  if (t2 != t) t = t2;
  item.DerivedAmounts[16] = t;
}

void BalanceGridTotals(TKvRascenka& item) {
  BalanceDrivers(item, 1, item.Vsego[7]);
  BalanceDrivers(item, 6, item.Vsego[3]);
  BalanceWorkers(item, 1, item.Vsego[6], 1e-5);
  BalanceWorkers(item, 6, item.Vsego[1], 1e-4);
  BalanceMiningSubtotal(item, 1);
  BalanceMiningSubtotal(item, 6);
}

bool HasMaterialsOfGroup205(const TKvRascenka& item) {
  if (!IsMaterialsItem(item)) return false;
  static constexpr std::string_view kCodes[] = {
      "С210-101",   "С210-102",   "С215-2800",  "С215-2900",  "С215-3000", "С221-301",   "С221-306",
      "С224-200",   "С227-1100",  "С1999-9010", "С1999-9002", "СН210-101", "СН210-102",  "СН215-2800",
      "СН215-2900", "СН215-3000", "СН221-301",  "СН221-306",  "СН224-200", "СН227-1100", "СН280-20-2-ЖК"};
  for (const auto& res : item.Resources()) {
    const TKvResursFull& r = *res;
    if (!PricedGroup(r) || !InForce(r) || r.Norma == 0) continue;
    const std::string_view code = r.Obosnov;
    // Both marks of the group hold "205-": a machine's energy asks this per
    // machine line, so most codes are passed over with one search.
    if (code.find("205-") != std::string_view::npos &&
        (code.find("СН205-") != std::string_view::npos || code.find("С205-") != std::string_view::npos))
      return true;
    for (const auto& c : kCodes)
      if (code == c) return true;
  }
  return false;
}

bool HasListedMaterial112(const TKvRascenka& item) {
  if (!IsMaterialsItem(item) || IsFixedE24Code(item.Obosnov)) return false;
  static constexpr std::string_view kCodes[] = {"С1999-9009", "С112-243", "С112-244", "С112-245",
                                                "С112-246",   "С112-247", "С112-248"};
  for (const auto& res : item.Resources()) {
    const TKvResursFull& r = *res;
    if (!PricedGroup(r) || !InForce(r) || r.Norma == 0) continue;
    const std::string base = r.GetBaseCode();
    for (const auto& c : kCodes)
      if (base == c) return true;
  }
  return false;
}

bool HasMaterials204(const TKvRascenka& item, const TCalcParams& p) {
  if (!IsMaterialsItem(item)) return false;
  if (p.CountElectricity && !item.Obosnov.starts_with("КЕ1-")) return false;
  for (const auto& res : item.Resources()) {
    const TKvResursFull& r = *res;
    if (!PricedGroup(r) || !InForce(r) || std::fabs(r.Norma) <= 1e-5) continue;
    const std::string base = r.GetBaseCode();
    for (int n = 101; n <= 108; ++n) {
      const std::string prefix = "СН204-" + std::to_string(n);
      if (base.starts_with(prefix)) return true;
    }
  }
  return false;
}

// ---- the hook behind TKvRascenka's calculation --------------------------------

TRascenkaCalcEngine::TRascenkaCalcEngine(TCurParamBridge bridge) : bridge_(std::move(bridge)) {}

TRascenkaCalcEngine::TRascenkaCalcEngine(const TWageGrades* grades)
    : bridge_([grades](const TCurParam& source, TCalcParams& target) {
        FillCalcParams(target, source, grades);
      }) {}

int TRascenkaCalcEngine::ComputeCost(TKvRascenka& item, const TCurParam& params,
                                     const TRascenkaCostArgs& args) {
  TCalcParams p;
  if (bridge_) bridge_(params, p);
  return orven::ComputeCost(item, p, args);
}

void TRascenkaCalcEngine::ScaleByVolume(TKvRascenka& item, const TCurParam& params, double factor) {
  TCalcParams p;
  if (bridge_) bridge_(params, p);
  orven::ScaleByVolume(item, p, factor);
}

}  // namespace orven
