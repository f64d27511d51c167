#include "calc/engine/seasonal_rise.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/machine_hour_costs.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/rascenka_overhead.h"
#include "calc/engine/rounding_remainder.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/zatrat_nakop_work_item.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

namespace cr = costrow;

enum class TSeason { Winter, Summer };

constexpr int kDriversGrid = 16;
constexpr int kMaterialDriversGrid = 17;
constexpr std::size_t kPairWeighted = 0;
constexpr std::size_t kPairLabour = 1;
constexpr double kDefaultDriversGrade = 3.0;

TCostRow& Grid(TKvRascenka& item, int g) { return item.CostLines[static_cast<std::size_t>(g - 1)]; }
std::array<double, 2>& Pair(TKvRascenka& item, int g) {
  return item.CostLinePairs[static_cast<std::size_t>(g - 1)];
}

bool InForce(const TKvResursFull& r) { return r.ChangeType == 0 || (r.ChangeType >= 5 && r.ChangeType <= 7); }

bool IsEquipmentGroup(const TKvRascenka& item) {
  return item.TipRasc == kRascEquipment || item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8;
}

bool IsWorkersGrid(int g) { return (g >= 1 && g <= 10) || (g >= 18 && g <= 22) || (g >= 25 && g <= 33); }
bool IsCrewGrid(int g) { return g == kDriversGrid || g == 23 || g == 24; }

double CrewGradeCoefficient(const TCalcParams& p, double grade) {
  const double t = p.WageGrades().CoefficientForGrade(kDriversGrid, grade > 0 ? grade : kDefaultDriversGrade);
  return std::isfinite(t) ? t : 0.0;
}

// The winter type of a material: its calculation's own, else its cargo
// group's.
int WinterTypeOf(const std::optional<std::string>& materialStored, const TLeanString* resourceStored,
                 int cargoGroup, const TCalcParams& p) {
  int type = 0;
  TKvResursFull holder;
  if (resourceStored != nullptr) {
    holder.MaterialStored = *resourceStored;
  } else if (materialStored.has_value()) {
    holder.MaterialStored = *materialStored;
  }
  if (!holder.MaterialStored.empty()) {
    try {
      type = MaterialOf(holder).FZimaTip;
    } catch (const std::exception&) {
      // A damaged calculation is the loader's to report; here the material
      // falls back to its cargo group, as one without a calculation does.
      type = 0;
    }
  }
  if (type < 1) type = WinterTypeOfCargoGroup(p.PriceServices().CargoGroupName(cargoGroup));
  return type;
}

// The drivers of a material's vehicle model into grid 17 and the transport
// sums, `share` of them.
void AddMaterialDrivers(TKvRascenka& item, const TCalcParams& p, const TKvResursFull* resource,
                        double share) {
  double labour = 0, wages = 0, grade = 0;
  if (!p.PriceServices().MaterialTransportDrivers(item, resource, labour, wages, grade)) return;
  labour *= share;
  wages *= share;
  TCostRow& g = Grid(item, kMaterialDriversGrid);
  g[nakop::GLabour] += labour;
  g[nakop::GWages] += wages;
  g[nakop::GWagesBase] = g[nakop::GWages];
  g[nakop::GLabourBase] = g[nakop::GLabour];
  g[nakop::GAverageGrade] = grade;
  const double rate = grade > 0 ? p.WageGrades().RateForGrade(kMaterialDriversGrid, grade) : 0.0;
  g[4] = std::isfinite(rate) ? rate : 0.0;
  if (p.PricingMethod == 200) return;
  const int group = resource != nullptr ? resource->GruppaTr : item.GruppaTr;
  if (p.PriceServices().CargoGroupName(group) == "П34.1") {
    item.GroupALabour += labour;
    item.GroupAWages += wages;
  } else {
    item.GroupBLabour += labour;
    item.GroupBWages += wages;
  }
}

// A norm summary line of a rate: codes "5", "6", "7" are the summary
// quantities; "712" other machines (with their drivers' share), "6237"
// other materials.
void AddNormSummaryLine(TKvRascenka& item, const TKvResursFull& r) {
  const THProperties& k = item.Coefficients;
  const std::string code = r.GetBaseCode();
  const double q = r.Norma;
  if (code == "5") {
    item.PriceFactor += q;
  } else if (code == "6") {
    item.SoilVolume += q;
  } else if (code == "7") {
    item.SoilMass += q;
  } else if (code == "712") {
    item.UnitCost[cr::Machines] += q;
    item.UnitCost[cr::DriversWages] += 0.2843 * q * k.Koef(4) * k.Koef(10) * k.Koef(108);
  } else if (code == "6237") {
    item.UnitCost[cr::Materials] += q;
  }
}

// The sums of the actual-quantity path, added after the coefficients.
struct TFactSums {
  double Machines = 0;
  double Extra = 0;
  double Material = 0;
  double CrewLabour = 0;
  double CrewWages = 0;
};

struct TKindZeroRun {
  TKvRascenka& item;
  const TCalcParams& p;
  TSeason season;
  TCostMultipliers f;
  double q = 0, pw = 0;  // winter shares
  double s = 0, L = 1;   // summer share and labour factor
  double energy = 0;
  TFactSums fact;
  int result = 0;
  TGroup205Answer group205;  // the machine lines of this pass share it
};

// The price block of a machine with its price coefficients; in summer with
// the rise on the wage part.
TPriceBlock MachinePrice(const TKindZeroRun& run, const TPriceBlock& price) {
  const THProperties& k = run.item.Coefficients;
  TPriceBlock r = RecalcMachinistWages(price, k.Koef(108), k.Koef(10), k.Koef(4));
  if (run.season == TSeason::Summer && std::fabs(run.s) > 1e-8) {
    const double w = (run.s + 1) * (run.L - 1) * r[tprTara] / run.s;
    r[tprAll] = RoundToDecimals(2, r[tprAll] + w);
    r[tprTara] = RoundToDecimals(2, r[tprTara] + w);
  }
  return r;
}

void MachineResource(TKindZeroRun& run, TKvResursFull& r, double v) {
  TKvRascenka& item = run.item;
  const TCalcParams& p = run.p;
  TCostRow& U = item.UnitCost;
  const TPriceBlock price = MachinePrice(run, r.PriceR);
  const double factor = run.season == TSeason::Summer ? run.s : 1.0;
  if (r.PriceR[tprAll] == 0 && (r.Norma != 0 || r.CustomerVolume != 0)) run.result |= kZeroPriceWarning;
  const bool crew = r.HasContractorCrew();
  const double grade = r.PriceR[tprZag];
  const bool byFact = p.CountFactQuantities && RoundToDecimals(8, r.CustomerVolume) != 0;
  if (byFact) {
    const double qf = r.CustomerVolume / (v == 0 ? 1.0 : v) * factor;
    run.fact.Machines += qf * price[tprAll];
    run.fact.Extra += qf * MachineExtraHourCost(item, &r, p, &run.group205);
    if (crew) {
      run.fact.CrewLabour += qf * price[tprTr];
      run.fact.CrewWages += qf * price[tprTara];
      Pair(item, kDriversGrid)[kPairLabour] += qf * price[tprTr];
      Pair(item, kDriversGrid)[kPairWeighted] += qf * price[tprTr] * CrewGradeCoefficient(p, grade);
    }
    return;
  }
  const double qn = r.Norma * factor;
  U[cr::Machines] += qn * price[tprAll];
  run.energy += qn * MachineExtraHourCost(item, &r, p, &run.group205);
  if (!crew) return;
  TCostRow& g = Grid(item, kDriversGrid);
  g[nakop::GLabourBase] += qn * price[tprTr];
  g[nakop::GWagesBase] += qn * price[tprTara];
  U[cr::DriversWages] += qn * price[tprTara];
  U[cr::DriversLabour] += qn * price[tprTr];
  Pair(item, kDriversGrid)[kPairLabour] += qn * price[tprTr];
  Pair(item, kDriversGrid)[kPairWeighted] += qn * price[tprTr] * CrewGradeCoefficient(p, grade);
}

void LorryResource(TKindZeroRun& run, const TKvResursFull& r) {
  TCostRow& U = run.item.UnitCost;
  const double qn = r.Norma;
  if (run.season == TSeason::Summer) {
    // Summer takes the resource as it is: no copy, no recalculation.
    if (r.PriceR[tprAll] == 0 && (r.Norma != 0 || r.CustomerVolume != 0)) run.result |= kZeroPriceWarning;
    U[cr::Machines] += qn * r.PriceR[tprAll];
    if (r.HasContractorCrew()) {
      U[cr::DriversWages] += qn * r.PriceR[tprTara];
      U[cr::DriversLabour] += qn * r.PriceR[tprTr];
    }
    return;
  }
  const THProperties& k = run.item.Coefficients;
  const TPriceBlock price = RecalcMachinistWages(r.PriceR, k.Koef(108), k.Koef(10), k.Koef(4));
  U[cr::Machines] += qn * price[tprAll];
  if (r.HasContractorCrew()) {
    U[cr::DriversWages] += qn * price[tprTara];
    U[cr::DriversLabour] += qn * price[tprTr];
  }
}

void MaterialResource(TKindZeroRun& run, TKvResursFull& r, double v) {
  TKvRascenka& item = run.item;
  const THProperties& k = item.Coefficients;
  const int type = WinterTypeOf(std::nullopt, r.HasMaterial ? &r.MaterialStored : nullptr, r.GruppaTr, run.p);
  const double rate = WinterPercentOfType(k, type);
  const double price = r.PriceR[tprAll];
  const bool byFact = run.p.CountFactQuantities && RoundToDecimals(8, r.CustomerVolume) != 0;
  const double quantity = byFact ? r.CustomerVolume / (v == 0 ? 1.0 : v) : r.Norma;
  if (byFact)
    run.fact.Material += rate * quantity * price;
  else
    item.UnitCost[cr::Materials] += quantity * rate * price;
  if (r.HasTransportCalculation())
    AddMaterialDrivers(item, run.p, &r, rate * quantity * k.Koef(0) * k.Koef(1) * k.Koef(6));
}

// The machine part of a rise run after its resources: the crew grids back
// to their base, the machine costs scaled by F, then the run's own machine
// and crew figures added, times `factScale`.
void ScaleMachinePart(TKindZeroRun& run, double F, double factScale) {
  TKvRascenka& item = run.item;
  TCostRow& U = item.UnitCost;
  for (int g : {kDriversGrid, 23, 24}) {
    Grid(item, g)[nakop::GLabour] = Grid(item, g)[nakop::GLabourBase];
    Grid(item, g)[nakop::GWages] = Grid(item, g)[nakop::GWagesBase];
  }
  U[cr::Machines] *= F;
  U[cr::DriversWages] *= F;
  U[cr::DriversLabour] *= F;
  for (int g : {kDriversGrid, 23, 24}) {
    Grid(item, g)[nakop::GLabour] *= F;
    Grid(item, g)[nakop::GWages] *= F;
  }
  Pair(item, kDriversGrid)[kPairWeighted] *= F;
  Pair(item, kDriversGrid)[kPairLabour] *= F;
  Grid(item, kDriversGrid)[nakop::GLabour] += run.fact.CrewLabour * factScale;
  Grid(item, kDriversGrid)[nakop::GWages] += run.fact.CrewWages * factScale;
  U[cr::Machines] += run.fact.Machines * factScale;
  U[cr::DriversWages] += run.fact.CrewWages * factScale;
  U[cr::DriversLabour] += run.fact.CrewLabour * factScale;
}

void WinterAfterResources(TKindZeroRun& run) {
  TKvRascenka& item = run.item;
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  const double base = k.Koef(0) * k.Koef(1) * k.Koef(5) * run.f.kc * run.f.wm;
  run.energy = (run.energy * base + run.fact.Extra) * run.pw;
  ScaleMachinePart(run, base * run.pw, run.pw);
  U[cr::Materials] = U[cr::Materials] * k.Koef(0) * k.Koef(1) * k.Koef(6) + run.energy + run.fact.Material;
}

void SummerAfterResources(TKindZeroRun& run) {
  TKvRascenka& item = run.item;
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  const double F = k.Koef(0) * k.Koef(1) * k.Koef(5) * run.f.kc * run.f.wm;
  run.energy = run.energy * F + run.fact.Extra;
  ScaleMachinePart(run, F, 1.0);
  U[cr::Materials] = run.energy;
}

// Grid 10 is the subtotal of the mining grids.
void MiningSubtotal(TKvRascenka& item) {
  TCostRow& b10 = Grid(item, 10);
  b10.fill(0);
  auto& p10 = Pair(item, 10);
  p10 = {0, 0};
  for (int g : {11, 12, 13, 14, 15, 34, 35}) {
    const TCostRow& b = Grid(item, g);
    for (int e : {nakop::GLabour, nakop::GWages, nakop::GWagesBase, nakop::GLabourBase})
      b10[static_cast<std::size_t>(e)] += b[static_cast<std::size_t>(e)];
    p10[kPairWeighted] += Pair(item, g)[kPairWeighted];
    p10[kPairLabour] += Pair(item, g)[kPairLabour];
  }
}

void WorkersIntoUnitCosts(TKvRascenka& item) {
  for (int g = 1; g <= kCostLineCount40; ++g) {
    if (!IsWorkersGrid(g)) continue;
    item.UnitCost[cr::Wages] += Grid(item, g)[nakop::GWages];
    item.UnitCost[cr::Labour] += Grid(item, g)[nakop::GLabour];
  }
}

// Catalog unit costs of a user-catalog rate without resources (or with the
// catalog-price switch on).
void CatalogUnitCosts(TKindZeroRun& run) {
  TKvRascenka& item = run.item;
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TCostRow& U = item.UnitCost;
  U = item.Edinica;
  item.UnitCostAlt = U;
  U[cr::Materials] = 0;
  if (run.season == TSeason::Winter) {
    U[cr::Labour] *= run.q;
    U[cr::Wages] *= run.q;
    return;
  }
  const double c4 = coef(4);
  U[cr::DriversLabour] *= c4;
  if (std::fabs(c4 - 1) > 1e-9) {
    const double add = (c4 - 1) * U[cr::Machines];
    U[cr::Machines] += add;
    U[cr::DriversWages] += add;
  }
  double k1 = 1.0, k2 = 1.0;
  switch (item.VidZatrat) {
    case 0:
      k1 = coef(2), k2 = coef(8);
      break;
    case 1:
      k1 = coef(3), k2 = coef(9);
      break;
    case 2:
      k1 = coef(47), k2 = coef(11);
      break;
    case 6:
      k1 = coef(48), k2 = coef(12);
      break;
    default:
      break;
  }
  U[cr::Labour] *= run.f.wl * coef(0) * run.f.kc * k1;
  U[cr::Wages] *= run.f.wl * coef(0) * run.f.kc * k1 * k2;
  U[cr::DriversLabour] *= run.s;
  const double wageRise = (run.L - 1) * U[cr::DriversWages];
  U[cr::DriversWages] += wageRise;
  U[cr::Machines] += wageRise;
  U[cr::DriversWages] *= run.s;
  U[cr::Machines] *= run.s;
}

int PriceRate(TKvRascenka& item, const TCalcParams& p, TSeason season) {
  const THProperties& k = item.Coefficients;
  TKindZeroRun run{item, p, season, CostMultipliers(item), 0, 0, 0, 1, 0, {}, 0, {}};
  const TWinterShares w = WinterShares(k);
  run.q = w.Labour;
  run.pw = w.Machines;
  run.s = k.Koef(53) - 1;
  run.L = 1 + k.Koef(54) / 100;
  TCostRow& U = item.UnitCost;
  const double v = item.VolumeFactor;

  item.MatV = 0;
  U[cr::Returnable] = 0;
  const bool userCatalog = item.Region.IsUserCatalog();
  const bool hasResources = item.ResourceCount() > 0;
  if (userCatalog && hasResources && !p.CatalogPrices) item.Edinica.fill(0);
  if (userCatalog && (!hasResources || p.CatalogPrices)) CatalogUnitCosts(run);

  for (const auto& res : item.Resources()) {
    TKvResursFull& r = *res;
    if (!InForce(r)) continue;
    if (r.SourceKind == 0) {
      AddNormSummaryLine(item, r);
      continue;
    }
    if (r.SourceKind != 1 && r.SourceKind != 4) continue;
    switch (r.TipR) {
      case 2:
        MachineResource(run, r, v);
        break;
      case 3:
        LorryResource(run, r);
        break;
      case 5: {
        const double price =
            r.IsExplicitPrice() ? r.PriceR[tprAll] : MachineEnergyCostPerHour(item, &r, p, &run.group205);
        run.energy += r.Norma * price;
        break;
      }
      case 12:
        AddLabourByGrade(item, r, p, {.accumulate = true, .writeBack = false}, run.f.kc * run.f.wl);
        break;
      default:
        if (season == TSeason::Winter) MaterialResource(run, r, v);
        break;
    }
  }

  if (season == TSeason::Winter)
    WinterAfterResources(run);
  else
    SummerAfterResources(run);

  MiningSubtotal(item);
  for (auto& b : item.CostLines) b[nakop::GLabourRounded] = b[nakop::GLabour];
  if (season == TSeason::Winter) {
    for (int g = 1; g <= kCostLineCount40; ++g) {
      if (IsCrewGrid(g)) continue;
      TCostRow& b = Grid(item, g);
      b[nakop::GLabour] *= run.q;
      b[2] *= run.q;
      b[nakop::GWages] *= run.q;
      b[nakop::GLabourRounded] = b[nakop::GLabour];
      Pair(item, g)[kPairWeighted] *= run.q;
      Pair(item, g)[kPairLabour] *= run.q;
    }
    WorkersIntoUnitCosts(item);
    return run.result;
  }
  WorkersIntoUnitCosts(item);
  const double wageShare = k.Koef(53) * run.L - 1;
  U[cr::Materials] *= run.s;
  U[cr::Labour] *= run.s;
  U[cr::Wages] *= wageShare;
  for (int g = 1; g <= kCostLineCount40; ++g) {
    TCostRow& b = Grid(item, g);
    if (!IsCrewGrid(g)) {
      b[nakop::GLabour] *= run.s;
      b[2] *= run.s;
      b[nakop::GWages] *= wageShare;
      b[nakop::GLabourRounded] = b[nakop::GLabour];
      Pair(item, g)[kPairWeighted] *= run.s;
      Pair(item, g)[kPairLabour] *= run.s;
    }
    if (b[nakop::GLabour] != 0) b[4] = b[nakop::GWages] / b[nakop::GLabour];
  }
  return run.result;
}

void ScaleVolumes(TKvRascenka& item, double factor) {
  item.Volume *= factor;
  item.VolumePerformed *= factor;
}

// A material line: the winter percent of its winter type.
int PriceMaterialLine(TKvRascenka& item, const TCalcParams& p) {
  const THProperties& k = item.Coefficients;
  const int type = WinterTypeOf(item.MaterialCalc, nullptr, item.GruppaTr, p);
  ScaleVolumes(item, WinterPercentOfType(k, type));
  double price = item.Price[tprAll];
  const double sum = item.Price[tprOpt] + item.Price[tprTr] + item.Price[tprZag];
  if (!item.IsExplicitPrice() && sum != 0) price = RoundToDecimals(2, sum);
  item.UnitCost[cr::Materials] = price;
  item.MatV = 0;
  item.UnitCost[cr::Returnable] = 0;
  if (item.HasMaterialOption()) AddMaterialDrivers(item, p, nullptr, 1.0);
  return 0;
}

// A machine line (kind 2) or energy line (kind 5) of the rise; `price` is
// the machine-hour price with its coefficients.
int PriceMachineOrEnergyLine(TKvRascenka& item, const TCalcParams& p, TSeason season) {
  const THProperties& k = item.Coefficients;
  const TCostMultipliers f = CostMultipliers(item);
  const double outer = k.Koef(5) * f.kc * f.wm * k.Koef(0) * k.Koef(1);
  TCostRow& U = item.UnitCost;
  double s = 0, L = 1;
  if (season == TSeason::Summer) {
    s = k.Koef(53) - 1;
    L = 1 + k.Koef(54) / 100;
    if (std::fabs(s) <= 1e-8 && std::fabs(L - 1) <= 1e-8) return 0;
    ScaleVolumes(item, s);
  } else {
    ScaleVolumes(item, WinterShares(k).Machines);
  }
  if (item.TipRasc == kRascMachine2) {
    const double e = item.IsExplicitPrice() ? item.Price[tprAll] : MachineEnergyCostPerHour(item, nullptr, p);
    U[cr::Materials] += e * outer;
    return 0;
  }
  int result = item.Price[tprAll] == 0 ? kZeroPriceWarning : 0;
  TPriceBlock price = RecalcMachinistWages(item.Price, k.Koef(108), k.Koef(10), k.Koef(4));
  if (season == TSeason::Summer && std::fabs(s) > 1e-8) {
    const double w = (s + 1) * (L - 1) * price[tprTara] / s;
    price[tprAll] = RoundToDecimals(2, price[tprAll] + w);
    price[tprTara] = RoundToDecimals(2, price[tprTara] + w);
  }
  U[cr::Machines] = price[tprAll];
  item.UnitCostAlt = U;
  const double F = k.Koef(5) * f.kc * f.wm;
  U[cr::Machines] *= F;
  if (season == TSeason::Summer) {
    const double extra = MachineExtraHourCost(item, nullptr, p);
    U[cr::Materials] += extra * outer;
  }
  if (item.HasContractorCrew()) {
    const double labourFactor = season == TSeason::Summer ? k.Koef(4) : 1.0;
    const double labour = price[tprTr] * labourFactor;
    const double wages = price[tprTara];
    TCostRow& g = Grid(item, kDriversGrid);
    g[nakop::GLabourBase] = labour;
    g[nakop::GWagesBase] = wages;
    auto& pair = Pair(item, kDriversGrid);
    pair[kPairLabour] += labour;
    pair[kPairWeighted] += labour * CrewGradeCoefficient(p, item.Price[tprZag]);
    U[cr::DriversWages] = wages;
    U[cr::DriversLabour] = labour;
    for (int gi : {kDriversGrid, 23, 24}) {
      Grid(item, gi)[nakop::GLabour] = Grid(item, gi)[nakop::GLabourBase];
      Grid(item, gi)[nakop::GWages] = Grid(item, gi)[nakop::GWagesBase];
      Grid(item, gi)[nakop::GLabour] *= F;
      Grid(item, gi)[nakop::GWages] *= F;
    }
    U[cr::DriversWages] *= F;
    U[cr::DriversLabour] *= F;
    pair[kPairLabour] *= F;
    pair[kPairWeighted] *= F;
  }
  if (season == TSeason::Summer)
    for (auto& b : item.CostLines) b[nakop::GWages] *= L;
  return result;
}

// A transport machine line with its drivers (kind 3).
int PriceLorryLine(TKvRascenka& item, const TCalcParams& p, TSeason season) {
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  TPriceBlock price = RecalcMachinistWages(item.Price, k.Koef(108), k.Koef(10), k.Koef(4));
  if (season == TSeason::Winter) {
    const double pw = WinterShares(k).Machines;
    price[tprAll] = RoundToDecimals(p.UnitCostDigits, price[tprAll] * pw);
    price[tprTara] = RoundToDecimals(p.UnitCostDigits, price[tprTara] * pw);
    price[tprTr] = RoundToDecimals(p.UnitLabourDigits, price[tprTr] * pw);
  } else {
    const double s = k.Koef(53) - 1;
    const double L = 1 + k.Koef(54) / 100;
    if (std::fabs(s) <= 1e-8 && std::fabs(L - 1) <= 1e-8) return 0;
    if (std::fabs(s) <= 1e-8) {
      const double h = (L - 1) * price[tprTara];
      price[tprTara] = RoundToDecimals(2, price[tprTara] + h);
      price[tprAll] = RoundToDecimals(2, item.Price[tprOpt] + h);
      price[tprTr] = RoundToDecimals(4, item.Price[tprTr]);
    } else {
      const double h = (L - 1) * price[tprTara] * k.Koef(53) / s;
      price[tprTara] = RoundToDecimals(2, (price[tprTara] + h) * s);
      price[tprAll] = RoundToDecimals(2, (price[tprAll] + h) * s);
      price[tprTr] = RoundToDecimals(4, s * price[tprTr]);
    }
  }
  U[cr::Machines] = price[tprAll];
  if (item.HasContractorCrew()) {
    U[cr::DriversWages] = price[tprTara];
    U[cr::DriversLabour] = price[tprTr];
  }
  return 0;
}

// A freight line: its transport model or the carriage fee by the tariff,
// with the season's share; writes its totals.
int PriceFreightLine(TKvRascenka& item, const TCalcParams& p, TSeason season) {
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  TCostRow& V = item.Vsego;
  U.fill(0);
  V.fill(0);
  for (int e : {4, 6, 15}) item.DerivedAmounts[static_cast<std::size_t>(e)] = 0;
  const bool winter = season == TSeason::Winter;
  const double share = winter ? WinterShares(k).Machines : k.Koef(53) - 1;
  const double seasonVolume = winter ? k.Koef(81) : k.Koef(82);
  const int costDigits = winter ? p.UnitCostDigits : 2;
  const int labourDigits = winter ? p.UnitLabourDigits : 2;
  const double v = item.VolumeFactor;
  const double distance = item.Price[tprTara];
  if (!item.IsExplicitPrice() && item.MaterialCalc.has_value()) {
    TFreightModelResult model;
    if (p.PriceServices().FreightModel(item, v, model)) {
      ScaleVolumes(item, share);
      U[cr::Direct] = U[cr::Machines] = RoundToDecimals(costDigits, model.UnitCost);
      U[cr::DriversWages] = RoundToDecimals(costDigits, model.UnitDriversWages);
      U[cr::DriversLabour] = RoundToDecimals(labourDigits, model.UnitDriversLabour);
      TCostRow& g = Grid(item, kDriversGrid);
      g[nakop::GLabour] = g[nakop::GLabourRounded] = g[nakop::GLabourBase] = model.UnitDriversLabour;
      g[nakop::GWages] = g[nakop::GWagesBase] = model.UnitDriversWages;
      const double rate = p.WageGrades().RateForGrade(kDriversGrid, g[nakop::GAverageGrade]);
      g[4] = std::isfinite(rate) ? rate : 0.0;
      const double f = v * share * seasonVolume;
      V[cr::Direct] = RoundToDecimals(p.TotalDigits, model.UnitCost * f);
      V[cr::DriversWages] = RoundToDecimals(p.TotalDigits, model.UnitDriversWages * f);
      V[cr::DriversLabour] = RoundToDecimals(p.TotalDigits, model.UnitDriversLabour * f);
      V[cr::Machines] = V[cr::Direct];
    } else {
      const double fee = p.PriceServices().CarriageFeeForDistance(item.GruppaTr, distance);
      U[cr::Direct] = U[cr::Machines] = RoundToDecimals(costDigits, (std::isfinite(fee) ? fee : 0.0) * share);
      V[cr::Direct] = V[cr::Machines] = RoundToDecimals(p.TotalDigits, U[cr::Direct] * v * seasonVolume);
    }
  }
  if (winter) item.UnitCostAlt = U;
  item.Primechanie = "#[" + FormatFloat("#0.0#", distance) + (winter ? " км]" : "]");
  return 0;
}

int PriceRise(TKvRascenka& item, const TCalcParams& p, TSeason season) {
  // Both seasons price from cleared amounts, whatever the driver was given.
  ClearItemResults(item, false);
  if (item.TipRasc == kRascNoCost || !item.IsActive()) return 0;
  switch (item.TipRasc) {
    case kRascSpecial:
      item.Vsego.fill(0);
      if (item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8) {
        item.UnitCost[cr::Direct] = 0;
        if (season == TSeason::Winter) ScaleVolumes(item, 0);
      }
      return 0;
    case kRascTransport:
      return PriceFreightLine(item, p, season);
    default:
      break;
  }
  for (int e : {4, 6, 15}) item.DerivedAmounts[static_cast<std::size_t>(e)] = 0;
  switch (item.TipRasc) {
    case kRascNorm:
      return PriceRate(item, p, season);
    case kRascMaterial:
      return season == TSeason::Winter ? PriceMaterialLine(item, p) : 0;
    case kRascMachine:
    case kRascMachine2:
      return PriceMachineOrEnergyLine(item, p, season);
    case kRascLorry:
      return PriceLorryLine(item, p, season);
    default:
      return 0;
  }
}

// Classifier share of the item in the parameters' selection: "**" keeps
// only the equipment group, "*" drops it.
double RiseClassifierShare(const TKvRascenka& item, const TCalcParams& p) {
  if (!p.ClassifierShare) return 1.0;
  double share = 1.0;
  if (!p.ClassifierShare(item, share)) share = 1.0;
  const bool equipment = IsEquipmentGroup(item);
  if (p.ClassifierFirstCode == "**" && !equipment) return 0.0;
  if (p.ClassifierFirstCode == "*" && equipment) return 0.0;
  return share;
}

void Overhead(TKvRascenka& item, const TCalcParams& p, double d, double unitLabour) {
  SetItemOverhead(item, ItemOverheadInput(item, d, unitLabour), p);
}

void RoundedTotals(TKvRascenka& item, const TCalcParams& p, double d) {
  for (int i = 0; i <= 5; ++i) item.Vsego[i] = RoundToDecimals(p.TotalDigits, d * item.UnitCost[i]);
  item.Vsego[6] = RoundToDecimals(p.TotalLabourDigits, d * item.UnitCost[6]);
  item.Vsego[7] = RoundToDecimals(p.TotalLabourDigits, d * item.UnitCost[7]);
  DistributeRoundingRemainder(item.Vsego[0], item.Vsego[1], item.Vsego[2], p.TotalDigits, item.UnitCost[4],
                              item.Vsego[4]);
}

// Grids and pairs of kinds 6 and 9: amounts times d, totals rounded.
void ScaleGridsPlain(TKvRascenka& item, const TCalcParams& p, double d) {
  for (int g = 1; g <= kCostLineCount40; ++g) {
    TCostRow& b = Grid(item, g);
    b[nakop::GLabour] *= d;
    b[nakop::GLabourRounded] = RoundToDecimals(p.TotalLabourDigits, b[nakop::GLabour]);
    b[nakop::GWages] *= d;
    b[nakop::GWagesRounded] = RoundToDecimals(p.TotalDigits, b[nakop::GWages]);
    b[nakop::GWagesBase] *= d;
    b[nakop::GLabourBase] *= d;
    Pair(item, g)[kPairWeighted] *= d;
    Pair(item, g)[kPairLabour] *= d;
  }
}

void ScaleGridsRounded(TKvRascenka& item, const TCalcParams& p, double d, TSeason season) {
  const bool lorry = item.TipRasc == kRascLorry;
  for (int g = 1; g <= kCostLineCount40; ++g) {
    TCostRow& b = Grid(item, g);
    if (g == kDriversGrid) {
      int labourDigits = 0, wageDigits = 0, wageTotalDigits = p.TotalDigits;
      if (season == TSeason::Winter) {
        labourDigits = wageDigits =
            lorry ? std::max(p.TransportDigits, p.UnitLabourDigits) : p.UnitLabourDigits;
      } else if (lorry) {
        labourDigits = wageDigits = p.TransportDigits;
        wageTotalDigits = p.TotalLabourDigits;
      } else {
        labourDigits = p.UnitLabourDigits;
        wageDigits = p.UnitCostDigits;
      }
      b[nakop::GLabourRounded] =
          RoundToDecimals(p.TotalLabourDigits, d * RoundToDecimals(labourDigits, b[nakop::GLabour]));
      b[nakop::GWagesRounded] =
          RoundToDecimals(wageTotalDigits, d * RoundToDecimals(wageDigits, b[nakop::GWages]));
    } else {
      b[nakop::GLabourRounded] = RoundToDecimals(p.TotalLabourDigits, d * b[nakop::GLabour]);
      b[nakop::GWagesRounded] = RoundToDecimals(p.TotalDigits, d * b[nakop::GWages]);
    }
    b[2] = b[nakop::GLabour];
    b[nakop::GLabour] *= d;
    b[nakop::GWages] *= d;
    b[nakop::GWagesBase] *= d;
    b[nakop::GLabourBase] *= d;
    Pair(item, g)[kPairWeighted] *= d;
    Pair(item, g)[kPairLabour] *= d;
  }
}

int CalcRise(TKvRascenka& item, const TCalcParams& p, const TRiseArgs& a, TSeason season) {
  const bool winter = season == TSeason::Winter;
  item.AuxFlag2 = static_cast<std::uint8_t>(item.AuxFlag2 & ~2);
  item.PensionLevy = 0;
  item.VolumeFactor = 0;
  ClearItemResults(item, a.KeepAmounts);
  const bool seasonOn = winter ? item.CoefficientFlag2() : item.CoefficientFlag1();
  if (item.TipRasc == kRascNoCost || !item.IsActive() || a.Skip || !seasonOn) return 0;

  item.EvaluateVolumeFormulas({.volume = true, .performed = p.ByPerformedVolumes}, a.Variables);
  const double c15 = item.Coefficients.Koef(15);
  switch (a.VolumeMode) {
    case kVolumeModeRemaining: {
      double rest = 0;
      if (std::fabs(item.VolumeUser) >= std::fabs(item.Ostatok) + std::fabs(item.VipUser))
        rest = RoundToDecimals(7, item.VolumeUser - item.Ostatok - item.VipUser);
      item.Volume = item.VolumePerformed = rest * c15;
      break;
    }
    case kVolumeModeDoneBefore:
      item.Volume = item.VolumePerformed = RoundToDecimals(7, item.Ostatok + item.VipUser) * c15;
      break;
    default:
      item.Volume = item.VolumeUser * c15;
      item.VolumePerformed = item.VipUser * c15;
      break;
  }
  const double share = RiseClassifierShare(item, p);
  const bool price = !a.KeepAmounts || item.TipRasc == kRascTransport;
  auto runPricing = [&] {
    if (!price) return;
    // The status (a machine without price) is the section pass's to ignore.
    if (winter)
      PriceWinterRise(item, p);
    else
      PriceSummerRise(item, p);
  };
  double d = 0;
  if (a.RelativeVolume) {
    d = ProportionalQuantity(item, a.Section);
    item.VolumeFactor = d;
    runPricing();
  } else {
    ScaleVolumes(item, share);
    item.VolumeFactor = p.ByPerformedVolumes ? item.VolumePerformed : item.Volume;
    ScaleVolumes(item, winter ? item.Coefficients.Koef(81) : item.Coefficients.Koef(82));
    runPricing();
    d = p.ByPerformedVolumes ? item.VolumePerformed : item.Volume;
  }

  TCostRow& U = item.UnitCost;
  switch (item.TipRasc) {
    case kRascEquipment:
      break;
    case kRascSpecial:
      for (int i = 0; i <= 5; ++i) U[i] = RoundToDecimals(p.UnitCostDigits, U[i]);
      U[7] = RoundToDecimals(p.UnitLabourDigits, U[7]);
      U[6] = RoundToDecimals(p.UnitLabourDigits, U[6]);
      RoundedTotals(item, p, d);
      ScaleGridsPlain(item, p, d);
      Overhead(item, p, d, U[6] + U[7]);
      break;
    case kRascTransport: {
      const double unitLabour = Grid(item, kDriversGrid)[nakop::GLabour];
      ScaleGridsPlain(item, p, d);
      Overhead(item, p, d, unitLabour);
      break;
    }
    default: {
      item.PriceFactor = RoundToDecimals(4, d * item.PriceFactor);
      item.SoilVolume = RoundToDecimals(4, d * item.SoilVolume);
      item.SoilMass = RoundToDecimals(4, d * item.SoilMass);
      const double unitLabour = U[6] + U[7];
      const bool lorry = item.TipRasc == kRascLorry;
      int driversDigits = p.UnitLabourDigits;
      if (lorry) driversDigits = winter ? std::max(p.TransportDigits, p.UnitLabourDigits) : p.TransportDigits;
      for (int i = 0; i <= 5; ++i) U[i] = RoundToDecimals(p.UnitCostDigits, U[i]);
      U[6] = RoundToDecimals(p.UnitLabourDigits, U[6]);
      U[7] = RoundToDecimals(driversDigits, U[7]);
      U[0] = U[1] + U[2] + U[4];
      RoundedTotals(item, p, d);
      item.GroupALabour *= d;
      item.GroupAWages *= d;
      item.GroupBLabour *= d;
      item.GroupBWages *= d;
      ScaleGridsRounded(item, p, d, season);
      Overhead(item, p, d, unitLabour);
      BalanceGridTotals(item);
      break;
    }
  }

  if (p.CommercialIndex) {
    const std::size_t cleared = winter ? 5 : item.DerivedAmounts.size();
    for (std::size_t i = 0; i < cleared; ++i) item.DerivedAmounts[i] = 0;
    item.DerivedAmounts[2] = 1.0;
    item.DerivedAmounts[3] = 1.0;
    item.PensionLevy = 0;
    item.K1Nk = 0;
    item.K2Nk = 0;
    if (item.VidZatrat != 4 && item.VidZatrat != 7 && item.VidZatrat != 8) CommercialIndexAmounts(item, p, d);
  }
  return 0;
}

}  // namespace

TWinterShares WinterShares(const THProperties& k) {
  return {RoundToDecimals(6, k.Koef(76) - 1), RoundToDecimals(6, k.Koef(77) - 1)};
}

int WinterTypeOfCargoGroup(std::string_view groupName) {
  const std::string key = "/" + std::string(groupName) + "/";
  static const std::string kType22 = "/П23/П32/П33.1/П33.2/П34.1/П34.2/П38.2/П38.1/П39/П40.1/П40.2/";
  static const std::string kType23 = "/П25/П30.1/П30.2/П31/П35/П36/П37/П41/П42/П43/";
  static const std::string kType24 = "/П34.3/П21/";
  if (groupName.empty()) return 25;
  if (kType22.find(key) != std::string::npos) return 22;
  if (kType23.find(key) != std::string::npos) return 23;
  if (kType24.find(key) != std::string::npos) return 24;
  return 25;
}

double WinterPercentOfType(const THProperties& k, int type) {
  switch (type) {
    case 1:
    case 22:
      return k.Koef(78) / 100;
    case 2:
    case 23:
      return k.Koef(79) / 100;
    case 3:
    case 24:
      return k.Koef(80) / 100;
    default:
      return 0.0;
  }
}

int CalcWinterRise(TKvRascenka& item, const TCalcParams& params, const TRiseArgs& args) {
  return CalcRise(item, params, args, TSeason::Winter);
}

int CalcSummerRise(TKvRascenka& item, const TCalcParams& params, const TRiseArgs& args) {
  return CalcRise(item, params, args, TSeason::Summer);
}

int PriceWinterRise(TKvRascenka& item, const TCalcParams& params) {
  return PriceRise(item, params, TSeason::Winter);
}

int PriceSummerRise(TKvRascenka& item, const TCalcParams& params) {
  return PriceRise(item, params, TSeason::Summer);
}

}  // namespace orven
