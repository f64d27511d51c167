#include "calc/engine/resource_statements.h"

#include <cmath>
#include <string>
#include <string_view>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/rascenka_overhead.h"
#include "calc/engine/seasonal_rise.h"
#include "core/ids/new_id.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

struct TModeFactors {
  double Machines = 1.0;  // p
  double Labour = 1.0;    // q
  double Price = 1.0;     // L
};

TModeFactors ModeFactors(const THProperties& k, int mode) {
  TModeFactors m;
  if (mode == kStatementWinterRise) {
    const TWinterShares w = WinterShares(k);
    m.Machines = w.Machines;
    m.Labour = w.Labour;
  } else if (mode == kStatementSummerRise) {
    m.Machines = m.Labour = RoundToDecimals(6, k.Koef(53) - 1);
    m.Price = 1 + k.Koef(54) / 100;
  }
  return m;
}

bool InForce(const TKvResursFull& r) { return r.ChangeType == 0 || (r.ChangeType >= 5 && r.ChangeType <= 7); }

int MaterialWinterType(const TKvResursFull& r, const TCalcParams& p) {
  int type = 0;
  if (r.HasMaterial && !r.MaterialStored.empty()) {
    try {
      type = MaterialOf(r).FZimaTip;
    } catch (const std::exception&) {
      // A damaged calculation is the loader's to report; the material falls
      // back to its cargo group.
      type = 0;
    }
  }
  if (type < 1) type = WinterTypeOfCargoGroup(p.PriceServices().CargoGroupName(r.GruppaTr));
  return type;
}

// The item's labour blocks are the calculation's: pricing a labour line for
// a statement must leave them as they were.
class TItemAmountsGuard {
 public:
  explicit TItemAmountsGuard(TKvRascenka& item)
      : item_(item), lines_(item.CostLines), pairs_(item.CostLinePairs), alt_(item.UnitCostAlt) {}
  ~TItemAmountsGuard() {
    item_.CostLines = lines_;
    item_.CostLinePairs = pairs_;
    item_.UnitCostAlt = alt_;
  }
  TItemAmountsGuard(const TItemAmountsGuard&) = delete;
  TItemAmountsGuard& operator=(const TItemAmountsGuard&) = delete;

 private:
  TKvRascenka& item_;
  decltype(TKvRascenka::CostLines) lines_;
  decltype(TKvRascenka::CostLinePairs) pairs_;
  TCostRow alt_;
};

void AddLine(TPriceNabor& set, TKvResursFull& line, const TKvRascenka& item, const TCalcParams& p,
             const TNaborArgs& a) {
  if (a.Merge) {
    set.AddOrMerge(line, a.DocumentId, {}, p.TotalDigits, item.VidZatrat, -1, std::to_string(item.Num));
    return;
  }
  if (line.EntryId.empty()) line.EntryId = GetNewId();
  const std::int32_t i = set.IndexOfMatching(line);
  set.Resources.insert(set.Resources.begin() + (i < 0 ? -i - 1 : i), line);
}

}  // namespace

int AddResourcesToNabor(TKvRascenka& item, TPriceNabor& set, const TCalcParams& p, const TNaborArgs& a) {
  if (!item.IsActive() || item.TipRasc == kRascSpecial || item.TipRasc == kRascNoCost ||
      item.TipRasc == kRascNoCost2 || IsReturnedMaterial(item))
    return 0;
  if (item.TipRasc != kRascNorm) return 0;
  const double f = a.WholeVolume ? 1.0 : (p.ByPerformedVolumes ? item.VolumePerformed : item.Volume);
  if (std::fabs(f) <= 1e-9) return 0;

  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  const TModeFactors m = ModeFactors(k, a.Mode);
  const double kc = CostKindCoefficient(item);
  double wl = 1.0, wm = 1.0;
  if (UsesCoefficients149And150(item.Obosnov)) {
    wl *= coef(149);
    wm *= coef(150);
  }
  if (UsesCoefficients151And152(item.Obosnov)) {
    wl *= coef(151);
    wm *= coef(152);
  }
  const bool tonnes = item.Size == "Т" || item.Size == "ТН";
  const bool withoutMaterials = a.Mode == kStatementWithoutMaterials || a.Mode == kStatementWithoutMaterials2;

  int added = 0;
  for (const auto& res : item.Resources()) {
    TKvResursFull& r = *res;
    if (IsEmptyOrSpaces(r.Obosnov)) continue;
    if (!InForce(r)) continue;
    TKvResursFull line = r;
    const std::string code = r.GetBaseCode();
    switch (r.SourceKind) {
      case 0:
        line.TipR = code == "3" ? 12 : 1;
        break;
      case 1:
      case 4:
        break;
      case 2:
        if (!a.OtherStates) continue;
        break;
      default:
        continue;
    }
    const bool byFact = p.CountFactQuantities && r.CustomerVolume != 0;
    if (r.Norma == 0 && !byFact && r.SourceKind != 2) continue;

    double total = 0;
    if (line.TipR == 2 || line.TipR == 3 || line.TipR == 5) {
      TPriceBlock price = RecalcMachinistWages(r.PriceR, coef(108), coef(10), coef(4));
      if (line.TipR != 3 && a.Mode == kStatementSummerRise && std::fabs(m.Machines) > 1e-8) {
        const double w = (m.Machines + 1) * (m.Price - 1) * price[tprTara] / m.Machines;
        price[tprAll] = RoundToDecimals(2, price[tprAll] + w);
        price[tprTara] = RoundToDecimals(2, price[tprTara] + w);
      }
      line.PriceR = price;
      line.Norma = r.Norma * coef(0) * kc * wm * coef(1) * coef(5) * m.Machines;
      if (byFact) {
        total = r.CustomerVolume * m.Machines;
        if (item.VolumeFactor != 0) line.Norma = r.CustomerVolume / item.VolumeFactor;
      } else {
        total = line.Norma * f;
      }
      if (!r.HasContractorCrew()) line.PriceR[tprTara] = line.PriceR[tprTr] = line.PriceR[tprZag] = 0;
    } else if (line.TipR == 12) {
      {
        TItemAmountsGuard guard(item);
        AddLabourByGrade(item, line, p, {.accumulate = false, .writeBack = true}, kc * wl);
      }
      line.Norma *= m.Labour;
      total = line.Norma * f;
      line.PriceR[tprAll] *= m.Price;
    } else if (code == "50" || code == "15" || code == "5" || code == "6" || code == "7") {
      line.Norma = RoundToDecimals(4, r.Norma * coef(0) * coef(1));
      total = RoundToDecimals(4, line.Norma * f);
    } else if ((code == "9" || code == "10" || code == "11") && tonnes) {
      line.CustomerVolume = line.Norma;
      total = line.Norma * f;
    } else {
      if (withoutMaterials) continue;
      line.Norma = r.Norma * coef(0) * coef(1) * coef(6);
      total = byFact ? r.CustomerVolume * m.Machines : line.Norma * f;
      if (a.Mode == kStatementWinterMaterials) {
        const double percent = WinterPercentOfType(k, MaterialWinterType(r, p));
        if (percent != 0) {
          line.Name +=
              "#" + FormatFloat("#,##0.0######", line.Norma) + " * " + FormatFloat("#,##0.0######", percent);
          line.Norma *= percent;
          total *= percent;
        }
      }
    }
    for (std::size_t c = 0; c < line.PriceC.size(); ++c) line.PriceC[c] = line.PriceR[c] * total;
    line.Norma = total;
    AddLine(set, line, item, p, a);
    ++added;
  }

  if (!a.OtherStates) return added;
  // Resources left out go in at zero amounts, so that a statement shows
  // what was excluded or replaced.
  for (const auto& res : item.Resources()) {
    TKvResursFull& r = *res;
    if (IsEmptyOrSpaces(r.Obosnov) || InForce(r)) continue;
    if (r.SourceKind != 1 && r.SourceKind != 4 && r.SourceKind != 2) continue;
    if (r.EntryId.empty()) r.EntryId = GetNewId();
    TKvResursFull line = r;
    line.Norma = r.SourceKind == 2 ? r.Norma * f : r.Norma;
    line.PriceR.fill(0);
    line.PriceC.fill(0);
    AddLine(set, line, item, p, a);
    ++added;
  }
  return added;
}

}  // namespace orven

namespace orven {

namespace {

enum class TRiseSeason { Winter, Summer };

bool PriceModeApplies(const TRiseStatementArgs& a, bool explicitPrice) {
  return a.PriceMode > 100 || (a.PriceMode == 80 && explicitPrice);
}

void NoteChangedCode(const TRiseStatementArgs& a, const std::string& code) {
  if (a.ChangedCodes == nullptr) return;
  for (const std::string& c : *a.ChangedCodes)
    if (c == code) return;
  a.ChangedCodes->push_back(code);
}

// The machine-hour price with the price coefficients; in summer with the
// rise of the wage part (share r1, wage raise s).
TPriceBlock RisePrice(const THProperties& k, const TPriceBlock& price, TRiseSeason season, double r1,
                      double s) {
  TPriceBlock r = RecalcMachinistWages(price, k.Koef(108), k.Koef(10), k.Koef(4));
  if (season == TRiseSeason::Summer && std::fabs(r1) > 1e-8) {
    const double w = (r1 + 1) * (s - 1) * r[tprTara] / r1;
    r[tprAll] = RoundToDecimals(2, r[tprAll] + w);
    r[tprTara] = RoundToDecimals(2, r[tprTara] + w);
  }
  return r;
}

void AddRiseLine(TPriceNabor& set, TKvResursFull& line, const TKvRascenka& item, const TCalcParams& p,
                 const TRiseStatementArgs& a, std::int32_t index) {
  for (std::size_t c = 0; c < line.PriceC.size(); ++c) line.PriceC[c] = line.PriceR[c] * line.Norma;
  set.AddOrMerge(line, a.DocumentId, {}, p.TotalDigits, item.VidZatrat, index, std::to_string(item.Num));
}

// A resource made from the item's own line.
TKvResursFull LineResource(const TKvRascenka& item, std::uint8_t kind, double quantity) {
  TKvResursFull r;
  r.SetCode(item.Obosnov);
  r.Name = item.Name;
  r.Size = item.Size;
  r.TipR = kind;
  r.SourceKind = 1;
  r.PriceR = item.Price;
  r.Norma = quantity;
  r.SetRegion(item.Region);
  return r;
}

int RiseStatement(TKvRascenka& item, TPriceNabor& set, const TCalcParams& p, const TRiseStatementArgs& a,
                  TRiseSeason season) {
  const bool winter = season == TRiseSeason::Winter;
  const bool switchOn = winter ? item.CoefficientFlag2() : item.CoefficientFlag1();
  if (!item.IsActive() || item.TipRasc == kRascSpecial || item.TipRasc == kRascNoCost ||
      item.TipRasc == kRascNoCost2 || IsReturnedMaterial(item) || !switchOn)
    return 0;
  const double v = p.UseAlternativeVolume ? item.VolumePerformed : item.Volume;
  if (std::fabs(v) <= 1e-9) return 0;
  if (a.Counter != nullptr) ++*a.Counter;

  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  const TWinterShares w = WinterShares(k);
  const double summerShare = RoundToDecimals(6, coef(53) - 1);
  const double r1 = winter ? w.Machines : summerShare;
  const double r2 = winter ? w.Labour : summerShare;
  const double s = coef(54) / 100 + 1;
  const double kc = CostKindCoefficient(item);
  double wl = 1.0, wm = 1.0;
  if (UsesCoefficients149And150(item.Obosnov)) {
    wl *= coef(149);
    wm *= coef(150);
  }
  if (UsesCoefficients151And152(item.Obosnov)) {
    wl *= coef(151);
    wm *= coef(152);
  }

  int added = 0;
  switch (item.TipRasc) {
    case kRascNorm: {
      std::int32_t index = -1;
      for (const auto& res : item.Resources()) {
        ++index;
        TKvResursFull& r = *res;
        if (IsEmptyOrSpaces(r.Obosnov) || !InForce(r)) continue;
        const std::string code = r.GetBaseCode();
        TKvResursFull line = r;
        if (r.SourceKind == 0 && !winter) {
          // Norm summary lines count in summer; "3" is the labour the grades give.
          if (code == "3") continue;
          line.TipR = 1;
        } else if (r.SourceKind != 1 && r.SourceKind != 4) {
          continue;
        }
        double q = r.Norma;
        double fixed = p.CountFactQuantities ? r.CustomerVolume : 0.0;
        const bool machine = line.TipR == 2 || line.TipR == 3 || line.TipR == 5;
        const bool material = !machine && line.TipR != 12;
        if (line.TipR == 2 || line.TipR == 3) {
          const TPriceBlock before = line.PriceR;
          const bool applies = PriceModeApplies(a, r.IsExplicitPrice());
          if (!winter) {
            if (applies) line.PriceR = RisePrice(k, r.PriceR, season, r1, s);
          } else if (a.ApplyCoefficients && applies) {
            line.PriceR = RecalcMachinistWages(r.PriceR, coef(108), coef(10), coef(4));
          }
          if (line.PriceR != before) NoteChangedCode(a, r.Obosnov);
        }
        if (machine) {
          q *= r1;
          fixed *= r1;
        } else if (material) {
          if (!winter) continue;
          const double share = WinterPercentOfType(k, MaterialWinterType(r, p));
          q *= share;
          fixed *= share;
        }
        if (a.ApplyCoefficients && (q != 0 || fixed != 0)) {
          if (machine) {
            q = q * coef(0) * kc * wm * coef(1) * coef(5) * v;
          } else if (line.TipR == 12) {
            {
              TItemAmountsGuard guard(item);
              AddLabourByGrade(item, line, p, {.accumulate = false, .writeBack = true}, kc * wl);
            }
            q = line.Norma * r2;
            if (!winter) line.PriceR[tprAll] *= coef(53) * s - 1;
            q *= v;
          } else if (code != "50" && code != "15" && code != "5" && code != "6" && code != "7") {
            q = q * coef(0) * coef(1) * coef(6) * v;
          }
        }
        if (q == 0 && fixed == 0) continue;
        line.Norma = q;
        line.CustomerVolume = fixed;
        AddRiseLine(set, line, item, p, a, index);
        ++added;
      }
      break;
    }
    case kRascMachine:
    case kRascMachine2: {
      TKvResursFull line = LineResource(item, item.TipRasc, v);
      const bool applies = PriceModeApplies(a, item.IsExplicitPrice());
      const bool energy = item.TipRasc == kRascMachine2;
      if (!winter) {
        if (applies && !energy) line.PriceR = RisePrice(k, item.Price, season, r1, s);
        if (a.ApplyCoefficients) line.Norma *= kc * wm;
      } else {
        if (applies && !energy) line.PriceR = RecalcMachinistWages(item.Price, coef(108), coef(10), coef(4));
        if (a.ApplyCoefficients) line.Norma = energy ? v * coef(0) * coef(1) : v * kc * wm * coef(5);
      }
      line.Norma *= r1;
      AddRiseLine(set, line, item, p, a, 0);
      ++added;
      break;
    }
    case kRascLorry: {
      TKvResursFull line = LineResource(item, kRascLorry, v);
      TPriceBlock& price = line.PriceR;
      if (!winter) {
        const double c53 = coef(53);
        if (std::fabs(c53 - 1) <= 1e-8) {
          const double e = (s - 1) * price[tprTara];
          price[tprTara] = RoundToDecimals(2, price[tprTara] + e);
          price[tprOpt] = RoundToDecimals(2, price[tprOpt] + e);
          price[tprTr] = RoundToDecimals(4, price[tprTr]);
        } else {
          const double e = (s - 1) * price[tprTara] * c53 / (c53 - 1);
          price[tprTara] = RoundToDecimals(2, (price[tprTara] + e) * (c53 - 1));
          price[tprOpt] = RoundToDecimals(2, (price[tprOpt] + e) * (c53 - 1));
          price[tprTr] = RoundToDecimals(4, (c53 - 1) * price[tprTr]);
        }
      } else {
        if (PriceModeApplies(a, item.IsExplicitPrice())) {
          const double opt = price[tprOpt];
          price = RecalcMachinistWages(price, coef(108), coef(10), coef(4));
          price[tprOpt] = opt;
        }
        price[tprOpt] = RoundToDecimals(2, price[tprOpt] * r1);
        price[tprTara] = RoundToDecimals(2, price[tprTara] * r1);
        price[tprTr] = RoundToDecimals(2, price[tprTr] * r1);
      }
      price[tprAll] = price[tprOpt];
      AddRiseLine(set, line, item, p, a, 0);
      ++added;
      break;
    }
    case kRascMaterial: {
      if (!winter) break;
      const double share = WinterPercentOfType(k, [&] {
        TKvResursFull holder;
        if (item.MaterialCalc.has_value()) holder.MaterialStored = *item.MaterialCalc;
        holder.GruppaTr = item.GruppaTr;
        return MaterialWinterType(holder, p);
      }());
      TKvResursFull line = LineResource(item, 1, v * share);
      AddRiseLine(set, line, item, p, a, 0);
      ++added;
      break;
    }
    case kRascTransport: {
      TKvResursFull line = LineResource(item, kRascTransport, v);
      line.PriceR.fill(0);
      line.PriceR[tprAll] = line.PriceR[tprOpt] = item.UnitCost[costrow::Direct];
      line.PriceR[tprTara] = item.UnitCost[costrow::DriversWages];
      line.PriceR[tprTr] = item.UnitCost[costrow::DriversLabour];
      line.PriceC.fill(0);
      line.PriceC[tprAll] = item.Vsego[costrow::Direct];
      line.PriceC[tprTara] = item.Vsego[costrow::DriversWages];
      line.PriceC[tprTr] = item.Vsego[costrow::DriversLabour];
      set.AddOrMerge(line, a.DocumentId, {}, p.TotalDigits, item.VidZatrat, 0, std::to_string(item.Num));
      ++added;
      break;
    }
    default:
      break;
  }
  return added;
}

}  // namespace

int AddSummerRiseToStatement(TKvRascenka& item, TPriceNabor& set, const TCalcParams& params,
                             const TRiseStatementArgs& args) {
  return RiseStatement(item, set, params, args, TRiseSeason::Summer);
}

int AddWinterRiseToStatement(TKvRascenka& item, TPriceNabor& set, const TCalcParams& params,
                             const TRiseStatementArgs& args) {
  return RiseStatement(item, set, params, args, TRiseSeason::Winter);
}

}  // namespace orven
