#include "model/document/enlarged_totals.h"

#include <cmath>

#include "core/number/rounding.h"
#include "model/section/section_services.h"
#include "model/section/section_state.h"

namespace orven {

namespace {

double& FirstCostAmount(TZatratNakop& t) { return t.DocAmount; }
double& ConstructionAmount(TZatratNakop& t) { return t.Blocks[0][nakop::ALLP]; }
void AddEquipment(TZatratNakop& t, double amount) {
  t.EquipmentTotal[nakop::ALLOB] += amount;
  t.Equipment[0][nakop::ALLOB] += amount;
}
void SetTotalAmounts(TSvodColumnSums& s, double amount) { s.C = {amount, amount}; }

bool HasNestedSection(const TCollectionRasc& section) {
  for (const TSectionEntry& e : section.Entries())
    if (std::holds_alternative<std::unique_ptr<TCollectionRasc>>(e)) return true;
  return false;
}

// Priced as one line: nothing in it is a nested section, equipment or an
// item of a top section.
bool IsSingleLine(const TCollectionRasc& section) {
  for (const TSectionEntry& e : section.Entries()) {
    const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e);
    if (item == nullptr || IsEquipmentPosition(**item) || IsInTopSection(**item)) return false;
  }
  return true;
}

void Calculate(TCollectionRasc& s, const TEnlargedTotalsParams& p, TEnlargedSums& sums, double& running,
               int depth) {
  // Readers never make sections deeper; a deeper tree built in memory is
  // left unpriced below the limit rather than overrun the stack.
  if (depth > kMaxSectionDepth) return;
  const double c15 = s.Coefficients.Koef(15);
  s.SetFactor(s.VolumeUser * c15);
  s.PerformedFactor = s.VipUser * c15;
  const bool quantityChanged = s.FactorCopy != s.Factor;
  if (quantityChanged) s.FactorCopy = s.Factor;
  double k = 1;

  if (p.rescale && quantityChanged) {
    const double share = std::fabs(s.VolumeUser) < 1e-7 ? s.VipUser : s.VipUser / s.VolumeUser;
    SetPerformedShare(s, RoundToDecimals(9, share));
  }

  double equipment = 0;
  s.EnlargedTotal = 0;
  TZatratNakop& totals = s.EditTotals();
  totals.Clear();
  TSvodColumnSums& S = sums.sectionSums[&s];

  if (p.rescale) {
    if (IsSingleLine(s)) {
      s.EnlargedUnitCost =
          RoundToDecimals(p.priceDigits, s.Factor == 0 ? s.UnstoredAmount : s.UnstoredAmount / s.Factor);
      if (s.EnteredPriceInForce > 0) {
        if (s.HasEntries() && s.EnlargedUnitCost != 0) k = s.EnteredUnitPrice / s.EnlargedUnitCost;
        s.EnlargedUnitCost = s.EnteredUnitPrice;
      }
      double q = p.actMode ? s.PerformedFactor : s.Factor;
      if (q == 0) q = 1;
      s.EnlargedTotal = RoundToDecimals(p.moneyDigits, s.EnlargedUnitCost * q);
      if (p.scaleTotals) p.scaleTotals(s, s.Factor == 0 ? q * k : q * k / s.Factor);
      FirstCostAmount(totals) = s.EnlargedTotal;
      ConstructionAmount(totals) = s.EnlargedTotal;
      S.Assign(sums.sectionUnitSums[&s]);
      S.Scale(q * k);
      SetTotalAmounts(S, s.EnlargedTotal);
      return;
    }
    s.EnlargedUnitCost = 0;
    s.UnstoredAmount = 0;
  }

  S.Clear();
  for (const TSectionEntry& e : s.Entries()) {
    if (const auto* nestedPtr = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      TCollectionRasc& nested = **nestedPtr;
      const double before = equipment;
      Calculate(nested, p, sums, equipment, depth + 1);
      s.EnlargedTotal += nested.EnlargedTotal;
      S.Add(sums.sectionSums[&nested]);
      ConstructionAmount(totals) += nested.EnlargedTotal;
      AddEquipment(totals, equipment - before);
      continue;
    }
    TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    k = 1;
    EvaluateVolumeFormulas(item, kBothVolumeFormulas, p.globals);
    const double ic15 = item.Coefficients.Koef(15);
    item.Volume = item.VolumeUser * ic15;
    item.VolumePerformed = item.VipUser * ic15;
    const double q = p.actMode ? item.VolumePerformed : item.Volume;
    TSvodColumnSums& own = sums.itemSums[&item];
    if (item.EnteredPriceInForce > 0) {
      if (!p.rescale) own.Clear();
      if (item.EnlargedUnitCost != 0) k = item.EnteredUnitPrice / item.EnlargedUnitCost;
      item.EnlargedUnitCost = item.EnteredUnitPrice;
    }
    TSvodColumnSums scaled = own;
    scaled.Scale(q * k);
    if (IsEquipmentPosition(item)) {
      item.EnlargedTotal = RoundToDecimals(p.moneyDigits, item.EnlargedUnitCost * q);
      equipment += item.EnlargedTotal;
      AddEquipment(totals, item.EnlargedTotal);
    } else if (!p.rescale || IsInTopSection(item)) {
      item.EnlargedTotal = RoundToDecimals(p.moneyDigits, item.EnlargedUnitCost * q);
      s.EnlargedTotal += item.EnlargedTotal;
      ConstructionAmount(totals) += item.EnlargedTotal;
    }
    S.Add(scaled);
  }
  running += equipment;
  FirstCostAmount(totals) = ConstructionAmount(totals);
}

}  // namespace

bool IsEquipmentPosition(const TKvRascenka& item) {
  return item.TipRasc == kRascEquipment || item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8;
}

bool IsInTopSection(const TKvRascenka& item) {
  const TCollectionRasc* section = item.Owner;
  if (section == nullptr) return false;
  return HasNestedSection(*section) || std::holds_alternative<TKvDocument*>(section->Owner) ||
         section->DocumentOwner() != nullptr;
}

void CalculateEnlargedTotals(TCollectionRasc& section, const TEnlargedTotalsParams& params,
                             TEnlargedSums& sums, double& equipmentTotal) {
  Calculate(section, params, sums, equipmentTotal, 0);
}

}  // namespace orven
