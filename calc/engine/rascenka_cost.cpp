#include "calc/engine/rascenka_cost.h"

#include <array>
#include <cmath>
#include <string>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_overhead.h"
#include "core/codes/norm_codes.h"
#include "core/expr/evaluate_formula.h"
#include "core/expr/parametr.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::uint8_t kResMachine = 2;
constexpr std::uint8_t kResLorry = 3;
constexpr std::uint8_t kResEnergy = 5;
constexpr std::uint8_t kResLabour = 12;
constexpr int kDriversGrid = 16;
constexpr double kDefaultDriversGrade = 3.0;

bool IsGroup46Code(std::string_view code) {
  return code.starts_with("Е46-") || code.starts_with("ГЕ46-") || code.starts_with("КБ46-");
}

// The letters of a norm code before its first digit ("ЕН" of "ЕН9-72-1").
std::string_view CodeKind(std::string_view code) {
  const auto digit = code.find_first_of("0123456789");
  return code.substr(0, digit == std::string_view::npos ? code.size() : digit);
}

bool IsEKind(std::string_view code) {
  const auto k = CodeKind(code);
  return k == "Е" || k == "ЕД" || k == "ЕН" || k == "КБ";
}

// The numbers of a norm code after its kind: "Е9-72-1" gives 9, 72, 1.
std::array<long, 3> CodeNumbers(std::string_view code) {
  std::array<long, 3> n{};
  std::size_t part = 0;
  std::size_t i = CodeKind(code).size();
  bool any = false;
  for (; i < code.size() && part < n.size(); ++i) {
    const char c = code[i];
    if (c >= '0' && c <= '9') {
      if (n[part] < 100000000) n[part] = n[part] * 10 + (c - '0');
      any = true;
    } else if (c == '-') {
      if (any) ++part;
      any = false;
    } else {
      break;
    }
  }
  return n;
}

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

struct TMultipliers {
  double kc = 1.0;
  double wl = 1.0;
  double wm = 1.0;
};

TMultipliers Multipliers(const TKvRascenka& item) {
  const THProperties& k = item.Coefficients;
  TMultipliers m;
  m.kc = CostKindCoefficient(item);
  if (UsesCoefficients149And150(item.Obosnov)) {
    m.wl *= k.Koef(149);
    m.wm *= k.Koef(150);
  }
  if (UsesCoefficients151And152(item.Obosnov)) {
    m.wl *= k.Koef(151);
    m.wm *= k.Koef(152);
  }
  return m;
}

TCostRow& Block(TKvRascenka& item, int kind) { return item.CostLines[static_cast<std::size_t>(kind - 1)]; }

// Labour (column 6) and wages (column 1) take the cost kind's coefficient;
// wages take the kind's wage coefficient on top of it.
void ApplyLabourCoefficients(const TKvRascenka& item, const TMultipliers& m, TCostRow& U) {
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
  U[6] *= m.wl * coef(0) * m.kc * f;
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
  U[1] *= m.wl * coef(0) * m.kc * f;
}

// Catalog rules: the item's base amounts with the cost-kind coefficients.
void PriceFromCatalog(TKvRascenka& item, const TCalcParams& p, const TMultipliers& m, bool round) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TCostRow& U = item.UnitCost;
  U = item.Edinica;
  if (item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8) {
    U[0] = U[4];
    SetParticipation(item, false);
  } else {
    SetParticipation(item, true);
    U[0] = U[1] + U[2] + U[4];
    item.MatV = FormulaMatV(item);
    U[5] = item.MatV;
  }
  item.UnitCostAlt = U;
  U[7] *= m.wm * coef(4) * m.kc * coef(1) * coef(0) * coef(5);
  ApplyLabourCoefficients(item, m, U);
  const double mm = coef(0) * coef(1) * coef(5) * m.kc * m.wm;
  U[2] *= mm;
  U[3] *= mm;
  const double d = (coef(10) * coef(4) - 1) * U[3];
  U[3] += d;
  U[2] += d;
  U[4] *= coef(0) * coef(1) * coef(6);
  if (round) {
    for (int i = 1; i <= 5; ++i) U[i] = RoundToDecimals(p.UnitCostDigits, U[i]);
    for (int i = 6; i <= 8; ++i) U[i] = RoundToDecimals(p.UnitLabourDigits, U[i]);
    U[0] = RoundToDecimals(p.UnitCostDigits, U[1] + U[2] + U[4]);
  }
}

void CatalogGridBlocks(TKvRascenka& item) {
  const TCostRow& U = item.UnitCost;
  TCostRow& b1 = Block(item, 1);
  b1[0] = b1[1] = b1[8] = U[6];
  b1[5] = b1[6] = b1[7] = U[1];
  b1[3] = 0;
  TCostRow& b16 = Block(item, kDriversGrid);
  b16[0] = b16[1] = b16[8] = U[7];
  b16[5] = b16[7] = U[3];
  b16[3] = 0;
}

// Commissioning norms: the extra labour of coef 141 percent at the hourly
// rate coef 142 goes to the grid of the mining variant, and into the
// technical report (keys: the percent and the rate).
void CommissioningExtra(TKvRascenka& item, const TCalcParams& p) {
  const THProperties& k = item.Coefficients;
  double labour = 0;
  for (int g : {7, 8, 28, 29, 30}) labour += Block(item, g)[0];
  const double percent = k.Koef(141);
  const double extraLabour = labour * percent / 100;
  double rate = k.Koef(142);
  if (std::fabs(rate) < 0.001) rate = p.WageGrades().RateForGrade(33, 6) * k.Koef(11);
  if (!std::isfinite(rate)) rate = 0;
  const double extraWages = extraLabour * rate;
  const int v = item.FTipGronayaPNR;
  TCostRow& target = Block(item, v >= 1 && v <= 3 ? 27 + v : 7);
  target[0] += extraLabour;
  target[5] += extraWages;
  _TKvTechReport& t = item.TechReport;
  t.Key1 = percent;
  t.Value1 = labour;
  t.Value2 = extraLabour;
  t.Key2 = rate;
  t.Value3 = extraWages;
}

// A rate with resources (or outside a user catalog).
int PriceRate(TKvRascenka& item, const TCalcParams& p, const TMultipliers& m) {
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
    U[5] = item.MatV;
  } else {
    // Catalog amounts first, the resources priced on top of them.
    U = item.Edinica;
    B = U;
    U[7] *= coef(4);
    U[3] += (coef(4) - 1) * U[2];
    U[2] += (coef(4) - 1) * U[2];
    ApplyLabourCoefficients(item, m, U);
  }

  double energy = 0;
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
        U[5] = item.MatV;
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
      B[2] += q * price;
      U[2] += q * price;
      if (r.TipR == kResMachine) energy += q * p.PriceServices().ExtraHourCost(item, r.PriceR);
      if (r.HasContractorCrew()) {
        const double wages = q * r.PriceR[tprTara];
        const double labour = q * r.PriceR[tprTr];
        U[3] += wages;
        U[7] += labour;
        B[3] += wages;
        B[7] += labour;
        TCostRow& d = Block(item, kDriversGrid);
        d[8] += labour;
        d[7] += wages;
        const double grade = r.PriceR[tprZag] > 0 ? r.PriceR[tprZag] : kDefaultDriversGrade;
        auto& pair = item.CostLinePairs[kDriversGrid - 1];
        const double t = p.WageGrades().CoefficientForGrade(kDriversGrid, grade);
        pair[0] += labour * (std::isfinite(t) ? t : 0.0);
        pair[1] += labour;
      }
    } else if (r.TipR == kResEnergy) {
      if (!r.IsExplicitPrice()) price = p.PriceServices().EnergyCostPerHour(item, r.PriceR);
      energy += q * price;
    } else if (r.TipR == kResLabour) {
      price = AddLabourByGrade(item, r, p, /*accumulate=*/true, /*writeBack=*/false, m.kc * m.wl);
    } else {
      U[4] += q * price;
    }
    if (price == 0 && q != 0) result |= kZeroPriceWarning;
  }

  B[0] = U[0];
  B[4] = U[4] + energy;
  B[5] = U[5];
  B[8] = U[8];
  energy *= coef(0) * coef(1) * coef(5) * m.kc * m.wm;

  // Machine part: drivers' blocks take their amounts before coefficients,
  // then everything the machines gave is scaled together.
  for (int g : {kDriversGrid, 23, 24}) {
    TCostRow& d = Block(item, g);
    d[0] = d[8];
    d[5] = d[7];
  }
  const double mm = coef(0) * coef(1) * coef(5) * m.kc * m.wm;
  U[2] *= mm;
  U[3] *= mm;
  U[7] *= mm;
  for (int g : {kDriversGrid, 23, 24}) {
    Block(item, g)[0] *= mm;
    Block(item, g)[5] *= mm;
  }
  item.CostLinePairs[kDriversGrid - 1][0] *= mm;
  item.CostLinePairs[kDriversGrid - 1][1] *= mm;
  if (p.CatalogMachinePrices || userCatalog) {
    const std::array<std::pair<int, int>, 3> raises{{{kDriversGrid, 10}, {23, 86}, {24, 87}}};
    for (const auto& [g, n] : raises) {
      TCostRow& d = Block(item, g);
      const double add = (coef(n) - 1) * d[5];
      U[3] += add;
      U[2] += add;
      d[5] *= coef(n);
    }
  }

  U[4] = U[4] * coef(0) * coef(1) * coef(6) + energy;

  if (IsPnCode(item.Obosnov)) CommissioningExtra(item, p);

  // Block 10 is the subtotal of the mining grids.
  TCostRow& b10 = Block(item, 10);
  b10.fill(0);
  auto& p10 = item.CostLinePairs[9];
  p10 = {0, 0};
  for (int g : {11, 12, 13, 14, 15, 34, 35}) {
    const TCostRow& b = Block(item, g);
    for (int e : {0, 5, 7, 8}) b10[static_cast<std::size_t>(e)] += b[static_cast<std::size_t>(e)];
    p10[0] += item.CostLinePairs[static_cast<std::size_t>(g - 1)][0];
    p10[1] += item.CostLinePairs[static_cast<std::size_t>(g - 1)][1];
  }
  for (auto& b : item.CostLines) b[1] = b[0];
  auto workers = [](int g) { return (g >= 1 && g <= 10) || (g >= 18 && g <= 22) || (g >= 25 && g <= 33); };
  for (int g = 1; g <= kCostLineCount40; ++g) {
    if (!workers(g)) continue;
    U[1] += Block(item, g)[5];
    U[6] += Block(item, g)[0];
  }
  return result;
}

int PriceMaterialLine(TKvRascenka& item, bool returnedMaterial) {
  const THProperties& k = item.Coefficients;
  TCostRow& U = item.UnitCost;
  int result = 0;
  if ((item.Options & rascopt::GeneralContractorSupply) != 0) {
    U[4] = U[0] = 0;
  } else {
    const double sum = item.Price[tprOpt] + item.Price[tprTr] + item.Price[tprZag];
    if (!item.IsFlag200Set() && sum != 0) item.Price[tprAll] = sum;
    if (item.Price[tprAll] == 0) result |= kZeroPriceWarning;
    U[4] = item.Price[tprAll];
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
  U[5] = item.MatV;
  return result;
}

}  // namespace

double ConstructionGroupCoefficient(const TKvRascenka& item) {
  if (IsGroup46Code(item.Obosnov) && item.Corrections != nullptr) {
    for (int i = 0; i < item.Corrections->Count(); ++i) {
      const _TPoprItem* corr = item.Corrections->Item(i);
      if (corr == nullptr) continue;
      const std::string& code = corr->Obosnov;
      const auto kind = CodeKind(code);
      if (kind != "Е" && kind != "КБ") continue;
      const auto n = CodeNumbers(code);
      if (n[0] == 46 && n[1] >= 306 && n[1] <= 311) return 1.0;
    }
  }
  return item.Coefficients.Koef(16);
}

double CostKindCoefficient(const TKvRascenka& item) {
  switch (item.VidZatrat) {
    case 0:
      return ConstructionGroupCoefficient(item);
    case 1:
      return item.Coefficients.Koef(17);
    case 2:
      return item.Coefficients.Koef(18);
    case 3:
    case 5:
      return item.Coefficients.Koef(16);
    case 6:
      return item.Coefficients.Koef(19);
    default:
      return 1.0;
  }
}

bool UsesCoefficients151And152(std::string_view code) { return IsEKind(code) && !IsGroup46Code(code); }

bool UsesCoefficients149And150(std::string_view code) {
  if (code.starts_with("КА1-") || code.starts_with("ПРЛ1-")) return true;
  if (!UsesCoefficients151And152(code)) return false;
  const auto n = CodeNumbers(code);
  const std::array<long, 3> low{9, 70, 1};
  const std::array<long, 3> high{9, 75, 2};
  return n < low || n > high;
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
int PriceMachineLine(TKvRascenka& item, const TCalcParams& p, const TMultipliers& m) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  TCostRow& U = item.UnitCost;
  TCostRow& B = item.UnitCostAlt;
  SetParticipation(item, true);
  int result = 0;
  if (item.Price[tprAll] == 0) result |= kZeroPriceWarning;
  const bool crew = item.HasContractorCrew();
  B[2] = item.Price[tprAll];
  if (crew) {
    B[3] = item.Price[tprTara];
    B[7] = item.Price[tprTr];
  }
  const TPriceBlock priced = p.CatalogMachinePrices
                                 ? RecalcMachinistWages(item.Price, coef(108), 1.0, 1.0)
                                 : RecalcMachinistWages(item.Price, coef(108), coef(10), coef(4));
  const double extra = p.PriceServices().ExtraHourCost(item, item.Price);
  if (extra != 0) {
    B[4] += extra;
    U[4] += extra * coef(5) * m.kc * m.wm * coef(0) * coef(1);
  }
  U[2] = priced[tprAll];
  if (!crew) return result;
  const double wages = priced[tprTara];
  const double labour = priced[tprTr];
  TCostRow& d = Block(item, kDriversGrid);
  d[8] = labour;
  d[7] = wages;
  auto& pair = item.CostLinePairs[kDriversGrid - 1];
  pair[0] = labour * DriversPairCoefficient(p, item.Price[tprZag]);
  pair[1] = labour;
  U[3] = wages;
  U[7] = labour;
  for (int g : {kDriversGrid, 23, 24}) {
    TCostRow& b = Block(item, g);
    b[0] = b[8];
    b[5] = b[7];
  }
  if (p.CatalogMachinePrices) {
    const std::array<std::pair<int, int>, 3> raises{{{kDriversGrid, 10}, {23, 86}, {24, 87}}};
    for (const auto& [g, n] : raises) {
      TCostRow& b = Block(item, g);
      const double add = (coef(n) - 1) * b[5];
      U[3] += add;
      U[2] += add;
      b[5] *= coef(n);
    }
  }
  const double f = coef(5) * m.kc * m.wm;
  U[2] *= f;
  U[3] *= f;
  U[7] *= f;
  for (int g : {kDriversGrid, 23, 24}) {
    Block(item, g)[0] *= f;
    Block(item, g)[5] *= f;
  }
  pair[0] *= f;
  pair[1] *= f;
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
  B[2] = base[tprAll];
  B[3] = base[tprTara];
  B[7] = base[tprTr];
  U[2] = priced[tprAll];
  U[3] = priced[tprTara];
  U[7] = priced[tprTr];
  B[0] = U[0] = U[2];
  return item.Price[tprAll] == 0 ? kZeroPriceWarning : 0;
}

// Kind 5: an energy line.
int PriceEnergyLine(TKvRascenka& item, const TCalcParams& p, const TMultipliers& m) {
  const THProperties& k = item.Coefficients;
  SetParticipation(item, true);
  const double e =
      item.IsFlag200Set() ? item.Price[tprAll] : p.PriceServices().EnergyCostPerHour(item, item.Price);
  item.UnitCostAlt[4] += e;
  item.UnitCost[4] += e * k.Koef(5) * m.kc * m.wm * k.Koef(0) * k.Koef(1);
  return e == 0 ? kZeroPriceWarning : 0;
}

// Kind 4: equipment or a priced material line.
int PriceEquipmentLine(TKvRascenka& item, const TCalcParams& p) {
  TCostRow& U = item.UnitCost;
  SetParticipation(item, false);
  U[1] = U[2] = U[7] = 0;
  if (item.IsGeneralContractorSupply()) {
    U[4] = U[0] = 0;
    item.ObTransport = 0;
    return 0;
  }
  const int result = item.Price[tprOpt] == 0 ? kZeroPriceWarning : 0;
  TPriceBlock price = item.Price;
  if (p.PriceServices().CalculateEquipment(item, price)) item.SetFlag8(true);
  if (item.IsFlag200Set()) {
    U[4] = U[0] = price[tprAll];
  } else {
    U[4] = U[0] = price[tprOpt];
    U[8] = price[tprTr];
    U[3] = price[tprZag];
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
  if (item.IsFlag200Set()) {
    U[0] = RoundToDecimals(p.UnitCostDigits, item.Price[tprAll]);
    U[2] = U[0];
    V[0] = RoundToDecimals(p.TotalDigits, U[0] * w);
    V[2] = V[0];
  } else if (p.PriceServices().FreightModel(item, w, model)) {
    U[0] = U[2] = RoundToDecimals(p.UnitCostDigits, model.UnitCost);
    U[3] = RoundToDecimals(p.UnitCostDigits, model.UnitDriversWages);
    U[7] = RoundToDecimals(p.UnitLabourDigits, model.UnitDriversLabour);
    const double cost = model.HasVehicleOrCargo ? model.TotalCost : model.UnitCost * w;
    const double wages = model.HasVehicleOrCargo ? model.TotalDriversWages : model.UnitDriversWages * w;
    const double labour = model.HasVehicleOrCargo ? model.TotalDriversLabour : model.UnitDriversLabour * w;
    V[0] = V[2] = RoundToDecimals(p.TotalDigits, cost);
    V[3] = RoundToDecimals(p.TotalDigits, wages);
    V[7] = RoundToDecimals(p.TotalLabourDigits, labour);
  } else {
    const double fee = p.PriceServices().CarriageFeeForDistance(item.GruppaTr, item.Price[tprTara]);
    U[0] = U[2] = RoundToDecimals(2, std::isfinite(fee) ? fee : 0.0);
    V[0] = RoundToDecimals(p.TotalDigits, U[0] * w);
    V[2] = V[0];
    if (U[0] == 0 && w != 0) result |= kZeroPriceWarning;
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
      auto& it = item.Coefficients.Item(n);
      it.Value = RoundToDecimals(4, it.Value);
    }
  }
  const TMultipliers m = Multipliers(item);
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
      item.UnitCost[0] = item.UnitCost[1] + item.UnitCost[2] + item.UnitCost[4];
      item.MatV = FormulaMatV(item);
      item.UnitCost[5] = item.MatV;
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
