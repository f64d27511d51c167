#include "calc/engine/resource_statements.h"

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/machine_hour_costs.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/rascenka_overhead.h"
#include "calc/engine/seasonal_rise.h"
#include "core/ids/new_id.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/document/rasc_components.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"
#include "model/records/region_type.h"
#include "model/records/resource_uses.h"
#include "platform/text/format_float.h"
#include "platform/text/ui_language.h"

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
  const auto [kc, wl, wm] = CostMultipliers(item);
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
      PriceLabourLine(item, line, p, kc * wl);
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
  const auto [kc, wl, wm] = CostMultipliers(item);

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
            PriceLabourLine(item, line, p, kc * wl);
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

namespace orven {

namespace {

bool IsMachine(std::uint8_t tipR) { return tipR == 2 || tipR == 3 || tipR == 5; }

// Materials without a catalog, or of a user catalog as a whole, take the
// item's price index; priced regions have theirs in the price already.
double MaterialPriceIndex(const TKvResursFull& r, const THProperties& k) {
  const std::int32_t region = r.Region.FRegion;
  const bool wholeCatalog = region == 0 || (IsUserCatalogCode(region) && region % 100000 == 0);
  return wholeCatalog ? k.Koef(154) : 1.0;
}

struct TItemFactors {
  double Z = 0;   // the item's factor
  double V = 0;   // the calculation volume
  double kc = 1;  // cost-kind coefficient
  double wl = 1;  // labour multiplier
  double wm = 1;  // machine multiplier
};

class TStatementFill {
 public:
  TStatementFill(TKvRascenka& item, TPriceNabor& main, const TCalcParams& p, const TStatementArgs& a,
                 const TItemFactors& f)
      : item_(item), main_(main), p_(p), a_(a), f_(f), k_(item.Coefficients) {}

  double coef(int n) const { return k_.Koef(n); }
  bool Admits(std::string_view code) const { return a_.CodeFilter == "*" || code == a_.CodeFilter; }
  bool PriceModeApplies(bool explicitPrice) const {
    return a_.PriceMode > 100 || (a_.PriceMode == 80 && explicitPrice);
  }

  std::string Add(TPriceNabor& set, TKvResursFull& line, std::int32_t index) {
    for (std::size_t c = 0; c < line.PriceC.size(); ++c) line.PriceC[c] = line.PriceR[c] * line.Norma;
    return set.AddOrMerge(line, a_.DocumentId, a_.Merge, p_.TotalDigits, item_.VidZatrat, index,
                          std::to_string(item_.Num));
  }
  void LinkItem(const std::string& link) {
    if (!(a_.KeepLinks && !item_.LineKey.empty())) item_.LineKey = link;
  }
  static void LinkResource(TKvResursFull& r, const std::string& link, bool keep) {
    if (!(keep && !std::string_view(r.EntryId).empty())) r.EntryId = link;
  }

  void AnalysisLine(const std::string& link, const std::string& code, std::int32_t index, double volume,
                    double quantity, double perUnit) {
    if (a_.Analysis == nullptr) return;
    TNaborResurses::TUse use;
    use.Description = Description();
    use.ResourceNumber = index;
    use.Volume = volume;
    use.Quantity = quantity;
    use.NormPerUnit = perUnit;
    use.RateItem = &item_;
    a_.Analysis->AddUse(link, code, use);
  }

  void WriteOff(const TKvResursFull& line, double perUnit) {
    if (!a_.WriteOffFlag || a_.WriteOffs == nullptr) return;
    TNaborM29Item& m = a_.WriteOffs->GetOrAdd(line);
    TNaborM29ItemOB use;
    use.Num = item_.Num;
    use.Ref = &item_;
    use.Name = item_.Name;
    use.Size = item_.Size;
    use.Code = item_.Obosnov;
    use.Value = perUnit;
    use.Volume = f_.Z;
    m.Uses.push_back(std::move(use));
  }

  void PowerStation(TKvResursFull& line, const std::string& code) {
    if (!line.FromPowerStation) return;
    line.AppendPowerStationNote(p_.PrintLanguage);
    if (a_.PowerStationCodes == nullptr) return;
    for (const std::string& c : *a_.PowerStationCodes)
      if (c == code) return;
    a_.PowerStationCodes->push_back(code);
  }

  // The winter type of a material's calculation from its cargo group, when
  // the calculation has none and the group is known.
  void FillWinterType(TKvResursFull& r, TKvResursFull& line) {
    if (!r.HasMaterial || r.MaterialStored.empty()) return;
    try {
      TCalckMaterial m = MaterialOf(r);
      if (m.FZimaTip >= 1) return;
      const std::string group = p_.PriceServices().CargoGroupName(r.GruppaTr);
      if (group.empty()) return;
      m.FZimaTip = WinterTypeOfCargoGroup(group);
      StoreMaterial(r, m);
      StoreMaterial(line, m);
    } catch (const std::exception&) {
      // A damaged calculation is the loader's to report; it stays unfilled.
      return;
    }
  }

  void PriceMachine(TKvResursFull& line, const TKvResursFull& r) {
    line.WageCoef = line.PriceCoef = 1.0;
    const bool applies = line.TipR == 3 ? a_.PriceMode > 100 : PriceModeApplies(r.IsExplicitPrice());
    // Kind 5 is priced by grades from its machine parameters, which the
    // price services give; it keeps its carried price here.
    if (applies && line.TipR != 5) line.PriceR = RecalcMachinistWages(r.PriceR, coef(108), coef(10), coef(4));
  }

  // One resource of a rate into `set` (main or left out); returns whether a
  // line went into it.
  bool Resource(TKvResursFull& r, std::int32_t index, TPriceNabor& set, bool inForce) {
    const std::string code = r.GetBaseCode();
    TKvResursFull line = r;
    const bool byFact = p_.CountFactQuantities && r.CustomerVolume != 0;
    const double fact = r.CustomerVolume;
    switch (r.SourceKind) {
      case 0:
        if (code == "3") return false;
        line.TipR = 1;
        break;
      case 1:
      case 4:
        break;
      case 2: {
        if (!inForce || r.ChangeType != 0 || a_.Markers == nullptr) return false;
        double q = IsMachine(line.TipR) ? r.Norma * coef(0) * f_.kc * f_.wm * coef(1) * coef(5)
                                        : r.Norma * coef(0) * coef(1) * coef(6);
        line.Norma = q * f_.Z;
        line.WorkValue = f_.V * q;
        LinkResource(r, Add(*a_.Markers, line, index), a_.KeepLinks);
        AnalysisLine(r.EntryId, r.Obosnov, index, f_.Z, line.Norma, q);
        return false;
      }
      case 6: {
        if (!inForce || a_.Returnable == nullptr) return false;
        line.PriceC.fill(0);
        line.Norma = r.Norma * f_.Z;
        if (byFact && f_.Z != 0) line.Norma = fact / f_.Z;
        const double amount = RoundToDecimals(p_.TotalDigits, line.Norma * line.PriceR[tprAll]);
        a_.Returnable->AddOrMerge(line, a_.DocumentId, a_.Merge, p_.TotalDigits, item_.VidZatrat, index,
                                  std::to_string(item_.Num));
        // The merge keeps prices; the group's amount is the rounded one.
        if (TKvResursFull* e = a_.Returnable->FindMatching(line)) e->PriceC[tprAll] += amount;
        return false;
      }
      default:
        return false;
    }

    enum class TLine { Machine, Labour, Summary, Tonnes, Material };
    TLine kind = TLine::Material;
    if (IsMachine(line.TipR))
      kind = TLine::Machine;
    else if (line.TipR == 12)
      kind = TLine::Labour;
    else if (code == "50" || code == "15" || code == "6" || code == "7")
      kind = TLine::Summary;
    else if ((code == "9" || code == "10" || code == "11") && (item_.Size == "Т" || item_.Size == "ТН"))
      kind = TLine::Tonnes;

    double perUnit = r.Norma;
    // Without the quantities flag a line goes in with its own quantity and prices.
    if (a_.Quantities == 1 && (r.Norma != 0 || fact != 0)) {
      switch (kind) {
        case TLine::Machine:
          PriceMachine(line, r);
          PowerStation(line, code);
          perUnit = r.Norma * coef(0) * f_.kc * f_.wm * coef(1) * coef(5);
          line.Norma = perUnit * f_.Z;
          break;
        case TLine::Labour:
          PriceLabourLine(item_, line, p_, f_.kc * f_.wl);
          perUnit = line.Norma;
          line.Norma = perUnit * f_.Z;
          break;
        case TLine::Summary:
          perUnit = RoundToDecimals(4, r.Norma * coef(0) * coef(1));
          line.Norma = RoundToDecimals(4, perUnit * f_.Z);
          break;
        case TLine::Tonnes:
          // Their quantity is the item's own mass: not scaled.
          break;
        case TLine::Material:
          perUnit = r.Norma * coef(0) * coef(1) * coef(6);
          line.Norma = perUnit * f_.Z;
          if (!a_.KeepPrices && a_.PriceMaterial) a_.PriceMaterial(line, MaterialPriceIndex(r, k_));
          break;
      }
      line.WorkValue = f_.V * perUnit;
    }
    const bool material = kind == TLine::Material;
    if (!Admits(code) && !Admits(r.Obosnov)) return false;
    if (line.TipR == 1) FillWinterType(r, line);
    const std::string link = Add(set, line, index);
    LinkResource(r, link, a_.KeepLinks);
    if (kind == TLine::Machine && inForce && &set == &main_ && a_.MachineLine) {
      const TMachineCarrierSwitches counted{MachineCountsExtraCost(!group205_.Has(item_), r),
                                            !HasListedMaterial112(item_),
                                            MachineCountsElectricity(!HasMaterials204(item_, p_), r)};
      a_.MachineLine(line, counted);
    }
    if (material && inForce) WriteOff(line, perUnit);
    if (inForce) {
      const double analysisPerUnit = byFact && f_.Z != 0 ? fact / f_.Z : perUnit;
      AnalysisLine(r.EntryId, r.Obosnov, index, f_.Z, f_.Z * perUnit, analysisPerUnit);
    }
    return &set == &main_;
  }

  // A line made from the item itself (kinds 1 to 5 and 9).
  TKvResursFull ItemLine(std::uint8_t kind) const {
    TKvResursFull r;
    r.SetCode(item_.Obosnov);
    r.Name = item_.Name;
    r.Size = item_.Size;
    r.TipR = kind;
    r.SourceKind = 1;
    r.PriceR = item_.Price;
    r.SetRegion(item_.Region);
    r.Norma = f_.Z;
    r.WorkValue = f_.V;
    if (item_.MaterialCalc.has_value()) r.MaterialStored = *item_.MaterialCalc;
    r.GruppaTr = item_.GruppaTr;
    return r;
  }

  TKvResursFull SumLine(const char* ru, const char* uk, const char* code, std::uint8_t kind,
                        double quantity) const {
    TKvResursFull r;
    r.SetCode(code);
    r.Name = UiChoice(ru, uk);
    r.Size = "грн";
    r.TipR = kind;
    r.SourceKind = 1;
    r.PriceR[tprAll] = 1.0;
    r.Norma = quantity;
    r.WorkValue = f_.V;
    return r;
  }

  const _TOpisRasc* Description() {
    if (a_.Analysis == nullptr) return nullptr;
    if (description_ == nullptr) {
      auto d = std::make_unique<_TOpisRasc>();
      d->Num = item_.Num;
      d->Name = item_.Name;
      d->Size = item_.Size;
      d->SourceCode = item_.DisplayCode.empty() ? item_.Obosnov : item_.DisplayCode;
      d->Id = item_.FGUIDRASC;
      description_ = a_.Analysis->Keep(std::move(d));
    }
    return description_;
  }

 private:
  TKvRascenka& item_;
  TPriceNabor& main_;
  const TCalcParams& p_;
  const TStatementArgs& a_;
  const TItemFactors& f_;
  const THProperties& k_;
  const _TOpisRasc* description_ = nullptr;
  // The item's machine lines share one look through its materials.
  TGroup205Answer group205_;
};

// Cost kind of the equipment group, which stays out of comparisons unless asked.
constexpr std::uint8_t kEquipmentGroup = 4;

void AddComparisonRecord(TKvRascenka& item, const TStatementArgs& a, double z) {
  if (a.Comparison == nullptr) return;
  if (item.VidZatrat == kEquipmentGroup && !a.EquipmentInComparison) return;
  _TKvRascComp c;
  c.Obosnov = item.Obosnov;
  c.Name = item.Name;
  c.Size = item.Size;
  c.Volume = item.VolumeUser;
  c.Volume2 = item.Volume;
  c.Volume3 = item.VolumePerformed;
  for (int i = 0; i < kRascCompCosts; ++i) {
    c.Costs[static_cast<std::size_t>(i)] = item.Vsego[static_cast<std::size_t>(i)];
    c.UnitCosts[static_cast<std::size_t>(i)] = item.UnitCost[static_cast<std::size_t>(i)];
  }
  c.PriceText = item.Primechanie;
  c.NumberSmt = a.ComparisonText;
  c.Number = std::to_string(item.Num);
  c.SourceId = a.ComparisonText2;
  c.GuidRasc = item.FGUIDRASC;
  c.GuidDudez = a.DocumentId;
  c.Region = item.Region;
  if (a.Comparison->SignMode == 1 && z < 0) c.SignMarker = 1;
  const std::uint8_t t = item.TipRasc;
  const bool weight = t == kRascNorm || t == kRascMachine || t == kRascLorry || t == kRascTransport ||
                      (t == kRascSpecial && item.VidZatrat != kEquipmentGroup);
  a.Comparison->AddComponent(c, weight ? 1 : 0);
}

}  // namespace

int AddToResourceStatements(TKvRascenka& item, TPriceNabor& main, const TCalcParams& p,
                            const TStatementArgs& a) {
  if (!item.IsActive() || item.TipRasc == kRascNoCost || item.TipRasc == kRascNoCost2) return 0;
  if (a.CodeFilter != "*" && item.Obosnov != a.CodeFilter && item.FindResourceByCode(a.CodeFilter) == nullptr)
    return 0;

  TItemFactors f;
  f.V = p.ByPerformedVolumes ? item.VolumePerformed : item.Volume;
  if (a.RelativeVolume)
    f.Z = a.Section != nullptr ? ProportionalQuantity(item, a.Section) : 1.0;
  else
    f.Z = f.V;
  if (std::fabs(f.Z) <= 1e-9) return 0;

  AddComparisonRecord(item, a, f.Z);
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TStatementFill fill(item, main, p, a, f);

  int added = 0;
  if (item.TipRasc == kRascSpecial) {
    // A text line with a price goes in as its sums of materials and machines.
    if (std::fabs(item.Vsego[costrow::Materials]) > 1e-5) {
      TKvResursFull line =
          fill.SumLine("Прочие материалы", "Інші матеріали", "6238", 1, item.Vsego[costrow::Materials]);
      fill.Add(main, line, -1);
      ++added;
    }
    if (std::fabs(item.Vsego[costrow::Machines]) > 1e-5) {
      TKvResursFull line =
          fill.SumLine("Прочие машины", "Інші машини", "713", 2, item.Vsego[costrow::Machines]);
      fill.Add(main, line, -1);
      ++added;
    }
    return added;
  }

  if (a.Counter != nullptr) ++*a.Counter;
  const TCostMultipliers cm = CostMultipliers(item);
  f.kc = cm.kc;
  f.wl = cm.wl;
  f.wm = cm.wm;
  const bool priceApplies = a.PriceMode > 100 || (a.PriceMode == 80 && item.IsExplicitPrice());

  switch (item.TipRasc) {
    case kRascNorm: {
      if (item.Region.IsUserCatalog()) {
        // A user catalog's rate carries its other materials and machines as sums.
        const double e4 = item.Edinica[costrow::Materials];
        const double e2 = item.Edinica[costrow::Machines];
        if (std::fabs(e4) > 1e-5) {
          const double perUnit = e4 * coef(0) * coef(1) * coef(6);
          TKvResursFull line = fill.SumLine("Прочие материалы", "Інші матеріали", "6238", 1, perUnit * f.Z);
          line.WorkValue = f.V * perUnit;
          fill.Add(main, line, -1);
          ++added;
        }
        if (std::fabs(e2) > 1e-5) {
          const double base = coef(0) * coef(1) * coef(5) * f.kc * f.wm;
          const double perUnit =
              e2 * base + (coef(10) * coef(4) - 1) * item.Edinica[costrow::DriversWages] * base;
          TKvResursFull line = fill.SumLine("Прочие машины", "Інші машини", "713", 2, perUnit * f.Z);
          line.WorkValue = f.V * perUnit;
          fill.Add(main, line, -1);
          ++added;
        }
      }
      std::int32_t index = -1;
      for (const auto& res : item.Resources()) {
        ++index;
        TKvResursFull& r = *res;
        if (IsEmptyOrSpaces(r.Obosnov)) continue;
        if (InForce(r)) {
          if (fill.Resource(r, index, main, true)) ++added;
        } else if (r.ChangeType >= 1 && r.ChangeType <= 3 && a.LeftOut != nullptr) {
          fill.Resource(r, index, *a.LeftOut, false);
        }
      }
      break;
    }
    case kRascMaterial: {
      TKvResursFull line = fill.ItemLine(1);
      if (!a.KeepPrices && a.PriceMaterial) a.PriceMaterial(line, MaterialPriceIndex(line, k));
      if (IsReturnedMaterial(item)) {
        line.PriceFactor = coef(42);
        line.PriceFormula = item.MatVStr;
      }
      if (!fill.Admits(item.Obosnov)) break;
      fill.LinkItem(fill.Add(main, line, 0));
      ++added;
      if (!IsReturnedMaterial(item)) fill.WriteOff(line, 1.0);
      fill.AnalysisLine(item.LineKey, item.Obosnov, 0, f.Z, f.Z, 1.0);
      break;
    }
    case kRascMachine:
    case kRascMachine2:
    case kRascLorry: {
      TKvResursFull line = fill.ItemLine(item.TipRasc);
      if (item.TipRasc != kRascLorry && a.Quantities == 1) {
        line.Norma *= f.kc * f.wm * coef(5);
        if (item.TipRasc == kRascMachine2) line.Norma *= coef(0) * coef(1);
      }
      if (priceApplies) line.PriceR = RecalcMachinistWages(item.Price, coef(108), coef(10), coef(4));
      if (!fill.Admits(item.Obosnov)) break;
      fill.LinkItem(fill.Add(main, line, 0));
      ++added;
      fill.AnalysisLine(item.LineKey, item.Obosnov, 0, f.Z, line.Norma, line.Norma / f.Z);
      break;
    }
    case kRascEquipment: {
      TKvResursFull line = fill.ItemLine(4);
      line.ExtraQuantity = item.SummaObTransport + item.Vsego[costrow::DriversWages];
      if (!fill.Admits(item.Obosnov)) break;
      fill.LinkItem(fill.Add(main, line, 0));
      ++added;
      fill.AnalysisLine(item.LineKey, item.Obosnov, 0, f.Z, line.Norma, line.Norma / f.Z);
      break;
    }
    case kRascTransport: {
      TKvResursFull line = fill.ItemLine(kRascTransport);
      line.PriceR.fill(0);
      line.PriceR[tprAll] = line.PriceR[tprOpt] = item.UnitCost[costrow::Direct];
      line.PriceR[tprTara] = item.UnitCost[costrow::DriversWages];
      line.PriceR[tprTr] = item.UnitCost[costrow::DriversLabour];
      if (!fill.Admits(item.Obosnov)) break;
      // Its amounts are the item's totals, not price times quantity.
      const std::string link = main.AddOrMerge(line, a.DocumentId, a.Merge, p.TotalDigits, item.VidZatrat, 0,
                                               std::to_string(item.Num));
      fill.LinkItem(link);
      ++added;
      fill.AnalysisLine(item.LineKey, item.Obosnov, 0, f.Z, f.Z, 1.0);
      break;
    }
    default:
      break;
  }
  return added;
}

}  // namespace orven
