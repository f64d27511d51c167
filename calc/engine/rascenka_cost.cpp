#include "calc/engine/rascenka_cost.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/machine_hour_costs.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_overhead.h"
#include "core/codes/norm_codes.h"
#include "core/expr/evaluate_formula.h"
#include "core/expr/parametr.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_state.h"
#include "model/records/zatrat_nakop_work_item.h"
#include "model/section/collection_rasc.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

namespace cr = costrow;

constexpr std::uint8_t kResMachine = 2;
constexpr std::uint8_t kResLorry = 3;
constexpr std::uint8_t kResEnergy = 5;
constexpr std::uint8_t kResLabour = 12;
constexpr int kDriversGrid = 16;
// Amounts of a cost-line pair: the labour weighted by the grid's tariff
// coefficient, and the labour.
constexpr std::size_t kPairWeighted = 0;
constexpr std::size_t kPairLabour = 1;
constexpr double kDefaultDriversGrade = 3.0;

double EvaluateOrKeep(const std::string& text, double previous, const Parametr* vars) {
  double v = previous;
  std::string error;
  bool plain = false;
  const bool ok =
      vars != nullptr ? EvaluateFormula(text, *vars, v, error, plain) : EvaluateFormula(text, v, error);
  return ok && std::isfinite(v) ? v : previous;
}

// MatV of a rate or a text line: its formula, or 0.
double FormulaMatV(const TKvRascenka& item) {
  if (IsEmptyOrSpaces(item.MatVStr)) return 0.0;
  double v = 0;
  std::string error;
  return EvaluateFormula(item.MatVStr, v, error) && std::isfinite(v) ? v : 0.0;
}

void SetParticipation(TKvRascenka& item, bool on) {
  item.Coefficients.SetFirstKindOn(on);
  item.Coefficients.SetSecondKindOn(on);
}

TCostRow& Block(TKvRascenka& item, int kind) { return item.CostLines[static_cast<std::size_t>(kind - 1)]; }

// Labour (column 6) and wages (column 1) take the cost kind's coefficient;
// wages take the kind's wage coefficient on top of it.
void ApplyLabourCoefficients(const TKvRascenka& item, const TCostMultipliers& m, TCostRow& U) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  double f = 1.0;
  switch (item.VidZatrat) {
    case 0:
      f = coef(2);
      break;
    case 1:
      f = coef(3);
      break;
    case 2:
      f = coef(47);
      break;
    case 6:
      f = coef(48);
      break;
    default:
      break;
  }
  U[cr::Labour] *= m.wl * coef(0) * m.kc * f;
  switch (item.VidZatrat) {
    case 0:
      f *= coef(8);
      break;
    case 1:
      f *= coef(9);
      break;
    case 2:
      f *= coef(11);
      break;
    case 6:
      f *= coef(12);
      break;
    default:
      break;
  }
  U[cr::Wages] *= m.wl * coef(0) * m.kc * f;
}

// Catalog rules: the item's base amounts with the cost-kind coefficients.
void PriceFromCatalog(TKvRascenka& item, const TCalcParams& p, const TCostMultipliers& m, bool round) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TCostRow& U = item.UnitCost;
  U = item.Edinica;
  if (item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8) {
    U[cr::Direct] = U[cr::Materials];
    SetParticipation(item, false);
  } else {
    SetParticipation(item, true);
    U[cr::Direct] = U[cr::Wages] + U[cr::Machines] + U[cr::Materials];
    item.MatV = FormulaMatV(item);
    U[cr::Returnable] = item.MatV;
  }
  item.UnitCostAlt = U;
  U[cr::DriversLabour] *= m.wm * coef(4) * m.kc * coef(1) * coef(0) * coef(5);
  ApplyLabourCoefficients(item, m, U);
  const double mm = coef(0) * coef(1) * coef(5) * m.kc * m.wm;
  U[cr::Machines] *= mm;
  U[cr::DriversWages] *= mm;
  const double d = (coef(10) * coef(4) - 1) * U[cr::DriversWages];
  U[cr::DriversWages] += d;
  U[cr::Machines] += d;
  U[cr::Materials] *= coef(0) * coef(1) * coef(6);
  if (round) {
    for (int i = cr::Wages; i <= cr::Returnable; ++i) U[i] = RoundToDecimals(p.UnitCostDigits, U[i]);
    for (int i = cr::Labour; i <= cr::Transport; ++i) U[i] = RoundToDecimals(p.UnitLabourDigits, U[i]);
    U[cr::Direct] = RoundToDecimals(p.UnitCostDigits, U[cr::Wages] + U[cr::Machines] + U[cr::Materials]);
  }
}

void CatalogGridBlocks(TKvRascenka& item) {
  const TCostRow& U = item.UnitCost;
  TCostRow& b1 = Block(item, 1);
  b1[nakop::GLabour] = b1[nakop::GLabourRounded] = b1[nakop::GLabourBase] = U[cr::Labour];
  b1[nakop::GWages] = b1[nakop::GWagesRounded] = b1[nakop::GWagesBase] = U[cr::Wages];
  b1[nakop::GAverageGrade] = 0;
  TCostRow& b16 = Block(item, kDriversGrid);
  b16[nakop::GLabour] = b16[nakop::GLabourRounded] = b16[nakop::GLabourBase] = U[cr::DriversLabour];
  b16[nakop::GWages] = b16[nakop::GWagesBase] = U[cr::DriversWages];
  b16[nakop::GAverageGrade] = 0;
}

// Commissioning norms: the extra labour of coef 141 percent at the hourly
// rate coef 142 goes to the grid of the mining variant, and into the
// technical report (keys: the percent and the rate).
void CommissioningExtra(TKvRascenka& item, const TCalcParams& p) {
  const THProperties& k = item.Coefficients;
  double labour = 0;
  for (int g : {7, 8, 28, 29, 30}) labour += Block(item, g)[nakop::GLabour];
  const double percent = k.Koef(141);
  const double extraLabour = labour * percent / 100;
  double rate = k.Koef(142);
  if (std::fabs(rate) < 0.001) rate = p.WageGrades().RateForGrade(33, 6) * k.Koef(11);
  if (!std::isfinite(rate)) rate = 0;
  const double extraWages = extraLabour * rate;
  const int v = item.FTipGronayaPNR;
  TCostRow& target = Block(item, v >= 1 && v <= 3 ? 27 + v : 7);
  target[nakop::GLabour] += extraLabour;
  target[nakop::GWages] += extraWages;
  _TKvTechReport& t = item.TechReport;
  t.Key1 = percent;
  t.Value1 = labour;
  t.Value2 = extraLabour;
  t.Key2 = rate;
  t.Value3 = extraWages;
}

// A rate with resources (or outside a user catalog).
int PriceRate(TKvRascenka& item, const TCalcParams& p, const TCostMultipliers& m) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TCostRow& U = item.UnitCost;
  TCostRow& B = item.UnitCostAlt;
  const bool userCatalog = item.Region.IsUserCatalog();
  const bool hasResources = item.ResourceCount() > 0;
  int result = 0;

  if (userCatalog && hasResources && !p.CatalogPrices) item.Edinica.fill(0);
  if (!userCatalog || (hasResources && !p.CatalogPrices)) {
    item.MatV = FormulaMatV(item);
    U[cr::Returnable] = item.MatV;
  } else {
    // Catalog amounts first, the resources priced on top of them.
    U = item.Edinica;
    B = U;
    U[cr::DriversLabour] *= coef(4);
    U[cr::DriversWages] += (coef(4) - 1) * U[cr::Machines];
    U[cr::Machines] += (coef(4) - 1) * U[cr::Machines];
    ApplyLabourCoefficients(item, m, U);
  }

  double energy = 0;
  TGroup205Answer group205;  // the machine lines of this pass share it
  for (const auto& res : item.Resources()) {
    TKvResursFull& r = *res;
    if (!(r.ChangeType == 0 || (r.ChangeType >= 5 && r.ChangeType <= 7))) continue;
    const double q = r.Norma;
    switch (r.SourceKind) {
      case 2:
        if (r.ChangeType == 0) item.AuxFlag2 |= 1;
        continue;
      case 6:
        item.MatV += q * r.PriceR[tprAll];
        U[cr::Returnable] = item.MatV;
        continue;
      case 1:
      case 4:
        break;
      default:
        continue;
    }
    if (r.IsGeneralContractorSupply()) continue;
    double price = r.PriceR[tprAll];
    if (r.TipR == kResMachine || r.TipR == kResLorry) {
      B[cr::Machines] += q * price;
      U[cr::Machines] += q * price;
      if (r.TipR == kResMachine) energy += q * MachineExtraHourCost(item, &r, p, &group205);
      if (r.HasContractorCrew()) {
        const double wages = q * r.PriceR[tprTara];
        const double labour = q * r.PriceR[tprTr];
        U[cr::DriversWages] += wages;
        U[cr::DriversLabour] += labour;
        B[cr::DriversWages] += wages;
        B[cr::DriversLabour] += labour;
        TCostRow& d = Block(item, kDriversGrid);
        d[nakop::GLabourBase] += labour;
        d[nakop::GWagesBase] += wages;
        const double grade = r.PriceR[tprZag] > 0 ? r.PriceR[tprZag] : kDefaultDriversGrade;
        auto& pair = item.CostLinePairs[kDriversGrid - 1];
        const double t = p.WageGrades().CoefficientForGrade(kDriversGrid, grade);
        pair[kPairWeighted] += labour * (std::isfinite(t) ? t : 0.0);
        pair[kPairLabour] += labour;
      }
    } else if (r.TipR == kResEnergy) {
      if (!r.IsExplicitPrice()) price = MachineEnergyCostPerHour(item, &r, p, &group205);
      energy += q * price;
    } else if (r.TipR == kResLabour) {
      price = AddLabourByGrade(item, r, p, {.accumulate = true}, m.kc * m.wl);
    } else {
      p.PriceServices().PriceMaterialResource(item, r);
      price = r.PriceR[tprAll];
      U[cr::Materials] += q * price;
    }
    if (price == 0 && q != 0) result |= kZeroPriceWarning;
  }

  B[cr::Direct] = U[cr::Direct];
  B[cr::Materials] = U[cr::Materials] + energy;
  B[cr::Returnable] = U[cr::Returnable];
  B[cr::Transport] = U[cr::Transport];
  energy *= coef(0) * coef(1) * coef(5) * m.kc * m.wm;

  // Machine part: drivers' blocks take their amounts before coefficients,
  // then everything the machines gave is scaled together.
  for (int g : {kDriversGrid, 23, 24}) {
    TCostRow& d = Block(item, g);
    d[nakop::GLabour] = d[nakop::GLabourBase];
    d[nakop::GWages] = d[nakop::GWagesBase];
  }
  const double mm = coef(0) * coef(1) * coef(5) * m.kc * m.wm;
  U[cr::Machines] *= mm;
  U[cr::DriversWages] *= mm;
  U[cr::DriversLabour] *= mm;
  for (int g : {kDriversGrid, 23, 24}) {
    Block(item, g)[nakop::GLabour] *= mm;
    Block(item, g)[nakop::GWages] *= mm;
  }
  item.CostLinePairs[kDriversGrid - 1][kPairWeighted] *= mm;
  item.CostLinePairs[kDriversGrid - 1][kPairLabour] *= mm;
  if (p.CatalogMachinePrices || userCatalog) {
    const std::array<std::pair<int, int>, 3> raises{{{kDriversGrid, 10}, {23, 86}, {24, 87}}};
    for (const auto& [g, n] : raises) {
      TCostRow& d = Block(item, g);
      const double add = (coef(n) - 1) * d[nakop::GWages];
      U[cr::DriversWages] += add;
      U[cr::Machines] += add;
      d[nakop::GWages] *= coef(n);
    }
  }

  U[cr::Materials] = U[cr::Materials] * coef(0) * coef(1) * coef(6) + energy;

  if (IsPnCode(item.Obosnov)) CommissioningExtra(item, p);

  // Block 10 is the subtotal of the mining grids.
  TCostRow& b10 = Block(item, 10);
  b10.fill(0);
  auto& p10 = item.CostLinePairs[9];
  p10 = {0, 0};
  for (int g : {11, 12, 13, 14, 15, 34, 35}) {
    const TCostRow& b = Block(item, g);
    for (int e : {nakop::GLabour, nakop::GWages, nakop::GWagesBase, nakop::GLabourBase})
      b10[static_cast<std::size_t>(e)] += b[static_cast<std::size_t>(e)];
    p10[kPairWeighted] += item.CostLinePairs[static_cast<std::size_t>(g - 1)][kPairWeighted];
    p10[kPairLabour] += item.CostLinePairs[static_cast<std::size_t>(g - 1)][kPairLabour];
  }
  for (auto& b : item.CostLines) b[nakop::GLabourRounded] = b[nakop::GLabour];
  auto workers = [](int g) { return (g >= 1 && g <= 10) || (g >= 18 && g <= 22) || (g >= 25 && g <= 33); };
  for (int g = 1; g <= kCostLineCount40; ++g) {
    if (!workers(g)) continue;
    U[cr::Wages] += Block(item, g)[nakop::GWages];
    U[cr::Labour] += Block(item, g)[nakop::GLabour];
  }
  return result;
}

int PriceMaterialLine(TKvRascenka& item, bool returnedMaterial) {
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  int result = 0;
  if ((item.Options & rascopt::GeneralContractorSupply) != 0) {
    U[cr::Materials] = U[cr::Direct] = 0;
  } else {
    const double sum = item.Price[tprOpt] + item.Price[tprTr] + item.Price[tprZag];
    if (!item.IsExplicitPrice() && sum != 0) item.Price[tprAll] = sum;
    if (item.Price[tprAll] == 0) result |= kZeroPriceWarning;
    U[cr::Materials] = item.Price[tprAll];
  }
  if (returnedMaterial || IsReturnedMaterial(item)) {
    if (IsEmptyOrSpaces(item.MatVStr)) {
      item.MatV = RoundToDecimals(2, item.Price[tprOpt] * k.Koef(42));
    } else {
      Parametr vars;
      vars.SetValue("ОТП", item.Price[tprOpt]);
      vars.SetValue("ТРАНС", item.Price[tprTr]);
      vars.SetValue("ЗАГОТ", item.Price[tprZag]);
      vars.SetValue("СМТМ", item.Price[tprAll]);
      vars.SetValue("ССМ", item.Price[tprAll]);
      item.MatV = EvaluateOrKeep(item.MatVStr, item.MatV, &vars);
    }
  } else {
    item.MatV = 0;
  }
  U[cr::Returnable] = item.MatV;
  return result;
}

}  // namespace

TCostMultipliers CostMultipliers(const TKvRascenka& item) {
  const TKindFactors f = GetKindFactors(item);
  return {f.works, f.labour, f.machines};
}

namespace {

// The calculation volume of the item: its performed volume with the
// parameters' volume switch, else its volume; 0 counts as 1.
double CalculationVolume(const TKvRascenka& item, const TCalcParams& p) {
  const double v = p.UseAlternativeVolume ? item.VolumePerformed : item.Volume;
  return v == 0 ? 1.0 : v;
}

double DriversPairCoefficient(const TCalcParams& p, double grade) {
  const double t = p.WageGrades().CoefficientForGrade(kDriversGrid, grade > 0 ? grade : kDefaultDriversGrade);
  return std::isfinite(t) ? t : 0.0;
}

// Kind 2: a machine line priced by its machine-hour price.
int PriceMachineLine(TKvRascenka& item, const TCalcParams& p, const TCostMultipliers& m) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TCostRow& U = item.UnitCost;
  TCostRow& B = item.UnitCostAlt;
  SetParticipation(item, true);
  int result = 0;
  if (item.Price[tprAll] == 0) result |= kZeroPriceWarning;
  const bool crew = item.HasContractorCrew();
  B[cr::Machines] = item.Price[tprAll];
  if (crew) {
    B[cr::DriversWages] = item.Price[tprTara];
    B[cr::DriversLabour] = item.Price[tprTr];
  }
  const TPriceBlock priced = p.CatalogMachinePrices
                                 ? RecalcMachinistWages(item.Price, coef(108), 1.0, 1.0)
                                 : RecalcMachinistWages(item.Price, coef(108), coef(10), coef(4));
  const double extra = MachineExtraHourCost(item, nullptr, p);
  if (extra != 0) {
    B[cr::Materials] += extra;
    U[cr::Materials] += extra * coef(5) * m.kc * m.wm * coef(0) * coef(1);
  }
  U[cr::Machines] = priced[tprAll];
  if (!crew) return result;
  const double wages = priced[tprTara];
  const double labour = priced[tprTr];
  TCostRow& d = Block(item, kDriversGrid);
  d[nakop::GLabourBase] = labour;
  d[nakop::GWagesBase] = wages;
  auto& pair = item.CostLinePairs[kDriversGrid - 1];
  pair[kPairWeighted] = labour * DriversPairCoefficient(p, item.Price[tprZag]);
  pair[kPairLabour] = labour;
  U[cr::DriversWages] = wages;
  U[cr::DriversLabour] = labour;
  for (int g : {kDriversGrid, 23, 24}) {
    TCostRow& b = Block(item, g);
    b[nakop::GLabour] = b[nakop::GLabourBase];
    b[nakop::GWages] = b[nakop::GWagesBase];
  }
  if (p.CatalogMachinePrices) {
    const std::array<std::pair<int, int>, 3> raises{{{kDriversGrid, 10}, {23, 86}, {24, 87}}};
    for (const auto& [g, n] : raises) {
      TCostRow& b = Block(item, g);
      const double add = (coef(n) - 1) * b[nakop::GWages];
      U[cr::DriversWages] += add;
      U[cr::Machines] += add;
      b[nakop::GWages] *= coef(n);
    }
  }
  const double f = coef(5) * m.kc * m.wm;
  U[cr::Machines] *= f;
  U[cr::DriversWages] *= f;
  U[cr::DriversLabour] *= f;
  for (int g : {kDriversGrid, 23, 24}) {
    Block(item, g)[nakop::GLabour] *= f;
    Block(item, g)[nakop::GWages] *= f;
  }
  pair[kPairWeighted] *= f;
  pair[kPairLabour] *= f;
  return result;
}

// Kind 3: a transport machine with its drivers.
int PriceLorryLine(TKvRascenka& item) {
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  TCostRow& B = item.UnitCostAlt;
  SetParticipation(item, true);
  const TPriceBlock base = RecalcMachinistWages(item.Price, 1.0, 1.0, 1.0);
  const TPriceBlock priced = RecalcMachinistWages(item.Price, k.Koef(108), k.Koef(10), k.Koef(4));
  B[cr::Machines] = base[tprAll];
  B[cr::DriversWages] = base[tprTara];
  B[cr::DriversLabour] = base[tprTr];
  U[cr::Machines] = priced[tprAll];
  U[cr::DriversWages] = priced[tprTara];
  U[cr::DriversLabour] = priced[tprTr];
  B[cr::Direct] = U[cr::Direct] = U[cr::Machines];
  return item.Price[tprAll] == 0 ? kZeroPriceWarning : 0;
}

// Kind 5: an energy line.
int PriceEnergyLine(TKvRascenka& item, const TCalcParams& p, const TCostMultipliers& m) {
  const THProperties& k = item.Coefficients;
  SetParticipation(item, true);
  const double e = item.IsExplicitPrice() ? item.Price[tprAll] : MachineEnergyCostPerHour(item, nullptr, p);
  item.UnitCostAlt[cr::Materials] += e;
  item.UnitCost[cr::Materials] += e * k.Koef(5) * m.kc * m.wm * k.Koef(0) * k.Koef(1);
  return e == 0 ? kZeroPriceWarning : 0;
}

// Kind 4: equipment or a priced material line.
int PriceEquipmentLine(TKvRascenka& item, const TCalcParams& p) {
  TCostRow& U = item.UnitCost;
  SetParticipation(item, false);
  U[cr::Wages] = U[cr::Machines] = U[cr::DriversLabour] = 0;
  if (item.IsGeneralContractorSupply()) {
    U[cr::Materials] = U[cr::Direct] = 0;
    item.ObTransport = 0;
    return 0;
  }
  const int result = item.Price[tprOpt] == 0 ? kZeroPriceWarning : 0;
  TPriceBlock price = item.Price;
  if (p.PriceServices().CalculateEquipment(item, price)) item.SetCustomerSupplied(true);
  if (item.IsExplicitPrice()) {
    U[cr::Materials] = U[cr::Direct] = price[tprAll];
  } else {
    U[cr::Materials] = U[cr::Direct] = price[tprOpt];
    U[cr::Transport] = price[tprTr];
    U[cr::DriversWages] = price[tprZag];
    item.ObTransport = price[tprTr];
  }
  return result;
}

// Kind 9: carriage of materials; also writes the totals.
int PriceFreightLine(TKvRascenka& item, const TCalcParams& p, TCollectionRasc* section,
                     bool perSectionVolume) {
  TCostRow& U = item.UnitCost;
  TCostRow& V = item.Vsego;
  U.fill(0);
  V.fill(0);
  for (int e : {4, 6, 15}) item.DerivedAmounts[static_cast<std::size_t>(e)] = 0;
  double w = 1.0;
  if (perSectionVolume) {
    if (section != nullptr) w = ProportionalQuantity(item, section);
  } else {
    w = CalculationVolume(item, p);
  }
  if (!item.IsActive()) w = 0;
  int result = 0;
  TFreightModelResult model;
  if (item.IsExplicitPrice()) {
    U[cr::Direct] = RoundToDecimals(p.UnitCostDigits, item.Price[tprAll]);
    U[cr::Machines] = U[cr::Direct];
    V[cr::Direct] = RoundToDecimals(p.TotalDigits, U[cr::Direct] * w);
    V[cr::Machines] = V[cr::Direct];
  } else if (p.PriceServices().FreightModel(item, w, model)) {
    U[cr::Direct] = U[cr::Machines] = RoundToDecimals(p.UnitCostDigits, model.UnitCost);
    U[cr::DriversWages] = RoundToDecimals(p.UnitCostDigits, model.UnitDriversWages);
    U[cr::DriversLabour] = RoundToDecimals(p.UnitLabourDigits, model.UnitDriversLabour);
    const double cost = model.HasVehicleOrCargo ? model.TotalCost : model.UnitCost * w;
    const double wages = model.HasVehicleOrCargo ? model.TotalDriversWages : model.UnitDriversWages * w;
    const double labour = model.HasVehicleOrCargo ? model.TotalDriversLabour : model.UnitDriversLabour * w;
    V[cr::Direct] = V[cr::Machines] = RoundToDecimals(p.TotalDigits, cost);
    V[cr::DriversWages] = RoundToDecimals(p.TotalDigits, wages);
    V[cr::DriversLabour] = RoundToDecimals(p.TotalLabourDigits, labour);
  } else {
    const double fee = p.PriceServices().CarriageFeeForDistance(item.GruppaTr, item.Price[tprTara]);
    U[cr::Direct] = U[cr::Machines] = RoundToDecimals(2, std::isfinite(fee) ? fee : 0.0);
    V[cr::Direct] = RoundToDecimals(p.TotalDigits, U[cr::Direct] * w);
    V[cr::Machines] = V[cr::Direct];
    if (U[cr::Direct] == 0 && w != 0) result |= kZeroPriceWarning;
  }
  item.UnitCostAlt = U;
  item.Primechanie = "#[" + FormatFloat("#0.0#", item.Price[tprTara]) + " км]";
  return result;
}

}  // namespace

TPriceBlock RecalcMachinistWages(const TPriceBlock& price, double machineFactor, double wageFactor,
                                 double labourFactor) {
  TPriceBlock r = price;
  const double wages = price[tprTara] * wageFactor * labourFactor;
  r[tprAll] = (price[tprAll] - price[tprTara]) * machineFactor + wages;
  r[tprTara] = wages;
  r[tprTr] = price[tprTr] * labourFactor;
  return r;
}

int ComputeUnitCosts(TKvRascenka& item, const TCalcParams& p, bool returnedMaterial) {
  return ComputeUnitCosts(item, p, returnedMaterial, nullptr, false);
}

int ComputeUnitCosts(TKvRascenka& item, const TCalcParams& p, bool returnedMaterial, TCollectionRasc* section,
                     bool perSectionVolume) {
  if (item.TipRasc == kRascMaterial)
    SetReturnedMaterial(item, returnedMaterial || (item.FVozvratMateriala & 1) != 0);
  else
    item.FVozvratMateriala &= ~1;
  if (item.TipRasc == kRascNoCost) return 0;
  ClearCalculatedValues(item, false);
  if (p.RoundCoefficients) {
    for (int n = 0; n < kKoeffCount; ++n) {
      if (n == 147) continue;
      // Written only when rounding changes it, so that an item keeps sharing
      // the coefficients it inherits.
      const double value = std::as_const(item.Coefficients).Item(n).Value;
      const double rounded = RoundToDecimals(4, value);
      if (std::memcmp(&rounded, &value, sizeof value) != 0) item.Coefficients.Item(n).Value = rounded;
    }
  }
  const TCostMultipliers m = CostMultipliers(item);
  switch (item.TipRasc) {
    case kRascNorm:
      if (item.ResourceCount() == 0 && item.Region.IsUserCatalog()) {
        PriceFromCatalog(item, p, m, true);
        CatalogGridBlocks(item);
        return 0;
      }
      SetParticipation(item, true);
      return PriceRate(item, p, m);
    case kRascMaterial:
      item.Coefficients.SetSecondKindOn(false);
      return PriceMaterialLine(item, returnedMaterial);
    case kRascMachine:
      return PriceMachineLine(item, p, m);
    case kRascLorry:
      return PriceLorryLine(item);
    case kRascEquipment:
      return PriceEquipmentLine(item, p);
    case kRascMachine2:
      return PriceEnergyLine(item, p, m);
    case kRascSpecial:
      item.UnitCost = item.Edinica;
      item.UnitCost[cr::Direct] =
          item.UnitCost[cr::Wages] + item.UnitCost[cr::Machines] + item.UnitCost[cr::Materials];
      item.MatV = FormulaMatV(item);
      item.UnitCost[cr::Returnable] = item.MatV;
      item.UnitCostAlt = item.UnitCost;
      CatalogGridBlocks(item);
      SetParticipation(item, true);
      return 0;
    case kRascTransport:
      return PriceFreightLine(item, p, section, perSectionVolume);
    default:
      return 0;
  }
}

}  // namespace orven
