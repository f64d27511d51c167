#include "calc/engine/labour_by_grade.h"

#include <cmath>
#include <limits>
#include <string>

#include "calc/engine/tariff_code.h"
#include "model/rascenka/kv_rascenka.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::uint8_t kOwnRateMark = 125;
constexpr int kMiningDefinition = 46;

// A commissioning tariff number stands in the grade place above 100.
double CommissioningGrade(double g) {
  if (g > 100.0 && g < static_cast<double>(std::numeric_limits<int>::max()))
    return GradeOfCommissioningTariff(static_cast<int>(std::lround(g)));
  return g;
}

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

double HourlyRate(const TKvResursFull& resource, const TKvRascenka& item, const TCalcParams& params) {
  if (resource.Marker == kOwnRateMark) return Finite(resource.PriceR[tprTr]);
  return Finite(params.WageGrades().RateForTariffCode(resource.Obosnov, item.FTipGronayaPNR));
}

bool InGrid(int c, int from, int to) { return c >= from && c <= to; }

}  // namespace

int LabourGridKind(const TKvRascenka& item, int a) {
  const int variant = item.FTipGronayaPNR;
  const bool mining = variant >= 1 && variant <= 3;
  switch (a) {
    case 1:
      if (item.FDefinition == kMiningDefinition) return 20;
      if (item.VidZatrat == 6) return 11;
      return mining ? 30 + variant : 1;
    case 3:
      return item.VidZatrat == 6 ? 11 : 3;
    case 9:
      return mining ? 27 + variant : 7;
    case 11:
      return mining ? 30 + variant : 11;
    default:
      break;
  }
  if (a <= 0 || a == 10 || a == 16 || a == 17 || a > 35) return 1;
  return a;
}

TGradeCoefficients GradeCoefficients(const TKvRascenka& item, int c, double x) {
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  const bool inst = item.VidZatrat == 1;
  const double k0x = coef(0) * x;
  TGradeCoefficients r;
  switch (c) {
    case 1:
    case 20:
    case 31:
    case 32:
    case 33:
      r.Labour = k0x * coef(inst ? 3 : 2);
      r.Wages = coef(inst ? 9 : 8);
      break;
    case 2:
      r.Labour = k0x * coef(inst ? 101 : 100);
      r.Wages = coef(inst ? 105 : 104);
      break;
    case 3:
      r.Labour = k0x * coef(inst ? 103 : 102);
      r.Wages = coef(inst ? 107 : 106);
      break;
    case 4:
      r.Labour = k0x * coef(49);
      r.Wages = coef(13);
      break;
    case 5:
      r.Labour = k0x * coef(51);
      r.Wages = coef(40);
      break;
    case 6:
      r.Labour = k0x * coef(50);
      r.Wages = coef(39);
      break;
    case 7:
    case 8:
    case 28:
    case 29:
    case 30:
      // Commissioning labour keeps its norm: the caller's multiplier does not apply.
      r.Labour = coef(0) * coef(18) * coef(47);
      r.Wages = coef(11);
      break;
    case 9:
      r.Labour = k0x * coef(52);
      r.Wages = coef(41);
      break;
    case 11:
    case 12:
      r.Labour = k0x * coef(48);
      r.Wages = coef(12) * coef(c + 98);
      break;
    case 13:
    case 14:
    case 15:
      r.Labour = k0x * coef(48);
      r.Wages = coef(12) * coef(c + 98) * coef(83);
      if (inst) r.Wages *= coef(146);
      break;
    case 18:
    case 19:
      r.Labour = k0x * coef(61);
      r.Wages = coef(62);
      break;
    case 21:
      r.Labour = k0x * coef(29);
      r.Wages = coef(30);
      break;
    case 22:
      r.Labour = k0x * coef(85);
      r.Wages = coef(84);
      break;
    case 25:
    case 26:
    case 27:
      r.Labour = k0x * coef(inst ? 3 : 2);
      r.Wages = coef(11) * coef(c + 63);
      break;
    case 34:
      r.Labour = k0x * coef(48);
      r.Wages = coef(12) * coef(143);
      break;
    case 35:
      r.Labour = k0x * coef(48);
      r.Wages = coef(12) * coef(144);
      if (inst) r.Wages *= coef(145);
      break;
    default:
      break;
  }
  return r;
}

double AddLabourByGrade(TKvRascenka& item, TKvResursFull& resource, const TCalcParams& params,
                        const TLabourBooking& booking, double multiplier) {
  const TTariffCode code = ParseTariffCode(resource.Obosnov, item.FTipGronayaPNR);
  const int c = LabourGridKind(item, code.Kind);
  const double rate = HourlyRate(resource, item, params);
  resource.PriceR[tprAll] = rate;
  const double q = resource.Norma;
  const double g = CommissioningGrade(code.Grade);
  const double t = Finite(params.WageGrades().CoefficientForGrade(c, g));
  TGradeCoefficients k = GradeCoefficients(item, c, multiplier);

  if (c == 1) {
    const std::string grade = FormatFloat("#0.##", g);
    const bool inst = item.VidZatrat == 1;
    if (params.PrintLanguage == 1) {
      resource.Name = (inst ? "Витрати труда робiтникiв-монтажників розряду "
                            : "Витрати труда робiтникiв-будiвельникiв розряду ") +
                      grade;
      resource.Size = "люд-год";
    } else {
      resource.Name = (inst ? "Затраты труда рабочих-монтажников разряда "
                            : "Затраты труда рабочих-строителей разряда ") +
                      grade;
      resource.Size = "чел-ч";
    }
  }
  if ((c == 11 || c == 28 || c == 31) && g > 4.99) k.Wages *= item.Coefficients.Koef(148);

  TCostRow& block = item.CostLines[static_cast<std::size_t>(c - 1)];
  const double labour = q * k.Labour;
  block[0] += labour;
  block[5] += labour * rate * k.Wages;
  block[7] = block[5];
  block[8] += labour;
  auto& pair = item.CostLinePairs[static_cast<std::size_t>(c - 1)];
  pair[0] += labour * t;
  pair[1] += labour;

  if (booking.writeBack) {
    resource.Norma = labour;
    resource.PriceR[tprAll] = rate * k.Wages;
  }
  // Service and duty grids (23, 24) are paid outside the workers' wages.
  if (booking.accumulate &&
      (InGrid(c, 1, 9) || InGrid(c, 11, 15) || InGrid(c, 18, 22) || InGrid(c, 25, 35))) {
    item.UnitCostAlt[1] += q * rate;
    item.UnitCostAlt[6] += q;
  }
  return rate;
}

double GradeLabourCoefficient(const TKvRascenka& item, TKvResursFull& resource, const TCalcParams& params,
                              double multiplier) {
  const TTariffCode code = ParseTariffCode(resource.Obosnov, item.FTipGronayaPNR);
  const int c = LabourGridKind(item, code.Kind);
  resource.PriceR[tprAll] = HourlyRate(resource, item, params);
  return GradeCoefficients(item, c, multiplier).Labour;
}

void ClearCalculatedValues(TKvRascenka& item, bool keepBase) {
  item.TechReport.Clear();
  item.CostLines.Clear();
  item.CostLinePairs.Clear();
  item.Vsego.fill(0);
  item.ObosnovPrice.clear();
  item.DerivedAmounts.fill(0);
  item.SummaObTransport = 0;
  item.ObTransport = 0;
  if (!keepBase) {
    item.UnitCost.fill(0);
    item.UnitCostAlt.fill(0);
  }
}

namespace {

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

}  // namespace

double PriceLabourLine(TKvRascenka& item, TKvResursFull& line, const TCalcParams& params, double multiplier) {
  TItemAmountsGuard guard(item);
  return AddLabourByGrade(item, line, params, {.accumulate = false, .writeBack = true}, multiplier);
}

}  // namespace orven
