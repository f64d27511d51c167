#include "calc/engine/accumulate.h"

#include <cmath>
#include <string>

#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rounding_remainder.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::size_t Z(int i) { return static_cast<std::size_t>(i); }

// Grid columns a work-item addition carries (3 and 4 are derived).
constexpr int kAddedColumns[] = {0, 1, 2, 5, 6, 7, 8};

void MarkKind(TZatratNakop& acc, int kind) {
  if (kind >= 0 && kind < 16) acc.KindsPresent = static_cast<std::uint16_t>(acc.KindsPresent | (1u << kind));
}

// Overhead base (cell 15) against its parts: wages in overhead, social
// contributions and other costs; then the social contributions stay the
// sum of their two parts.
void SettleOverhead(double* c15, double& c7, double& c111, double& c112, double& c560, double& c561,
                    int digits) {
  DistributeRoundingRemainder(*c15, c7, c111, digits, c112, c112);
  const double d = c111 - c560 - c561;
  if (d != 0) c561 += d;
}

void SettleOverhead(TZatratNakopWorkItem& r, int digits) {
  SettleOverhead(&r[nakop::OverheadBase], r[nakop::OPRZP], r[nakop::OPRFSS], r[nakop::OPTOTH], r[560], r[561],
                 digits);
}

// Adds the item's amounts into one block (the cells the item fills and the
// columns a work-item addition carries).
struct TItemCells {
  double Main[nakop::kMainCount]{};
  double Fss = 0;
  double Other = 0;
  double Levy = 0;
  double FiveDay[4]{};  // cells 558-561
};

void AddItemCells(TZatratNakopWorkItem& b, const TItemCells& c, const TKvRascenka& item) {
  for (int i = 0; i < nakop::kMainCount; ++i) b[i] += c.Main[i];
  b[nakop::OPRFSS] += c.Fss;
  b[nakop::OPTOTH] += c.Other;
  b[nakop::PensionLevy] += c.Levy;
  for (int i = 0; i < 4; ++i) b[558 + i] += c.FiveDay[i];
  for (int j = 1; j <= nakop::kGridRows; ++j) {
    const TCostRow& l = item.CostLines[Z(j - 1)];
    const auto& pair = item.CostLinePairs[Z(j - 1)];
    if (pair[0] != 0 || pair[1] != 0) {
      b[nakop::PairCoefCell(j)] += pair[0];
      b[nakop::PairLabourCell(j)] += pair[1];
    }
    bool any = false;
    for (int col : kAddedColumns) any = any || l[Z(col)] != 0;
    if (!any) continue;
    for (int col : kAddedColumns) b[nakop::GridCell(j, col)] += l[Z(col)];
  }
}

// RoundOverhead without its text rounding (the same result): once per item.
void SetOverhead(TZatratNakopWorkItem& r, int digits) {
  r[nakop::OPRA] = RoundToDecimals(digits, r[nakop::OverheadBase]);
}

std::string Money(const TCalcParams& p, double v) {
  return FormatFloat(p.MoneyMask.empty() ? std::string_view("#,##0.00") : std::string_view(p.MoneyMask), v);
}

std::string Num(double v, std::string_view mask = "#,##0.0###") { return FormatFloat(mask, v); }

double ApplyBase(const TZatratNakopWorkItem& r, bool byLabour) {
  return byLabour ? r[nakop::TRUD] + r[nakop::TREMM] + r[nakop::OPRTR] + r[nakop::TransportDriversLabour] +
                        r[nakop::GridDriversLabour]
                  : r[nakop::OZP] + r[nakop::ZPEMM] + r[nakop::OPRZP] + r[nakop::TransportDriversWages] +
                        r[nakop::GridDriversWages];
}

}  // namespace

void AddRateItem(TZatratNakop& acc, const TKvRascenka& item, const TCalcParams& p) {
  const int kind = item.VidZatrat;
  const int T = p.TotalDigits;
  const TCostRow& V = item.Vsego;
  MarkKind(acc, kind);
  acc.TechReports.AddRateItem(item.TechReport, item.Obosnov, item.TipRasc, item.Num);
  if (item.TipRasc == kRascEquipment)
    acc.MaterialMass += item.Massa * (p.MaterialPriceMode == 0 ? item.Price[tprAll] : item.Price[tprOpt]);

  if (kind == 4 || kind == 7 || kind == 8) {
    TEquipmentRow& row = acc.Equipment[kind == 7 ? 1 : 0];
    const double extra = item.SummaObTransport;
    row[0] += extra;
    row[1] += V[1];
    row[2] += V[6];
    row[3] += V[2];
    row[4] += V[7];
    row[5] += V[3];
    row[nakop::ALLOB] += V[0];
    const double charges = RoundToDecimals(T, extra + V[6] + V[1] + V[2] + V[3] + V[7]);
    row[nakop::NOB] += charges;
    row[nakop::ALLOBV] = row[nakop::ALLOB] + row[nakop::NOB];
    if (kind == 8) {
      const double c44 = item.Coefficients.Koef(44);
      acc.ALLNO += V[0] + charges;
      acc.ALLNOV = c44 / 100 * acc.ALLNO;
      acc.NNO = c44;
    }
    return;
  }

  TItemCells c;
  const auto& D = item.DerivedAmounts;
  c.Main[nakop::OZP] = V[1];
  c.Main[nakop::TRUD] = V[6];
  c.Main[nakop::MT] = V[4];
  if (item.TipRasc == kRascLorry) {
    c.Main[nakop::LOGIS] = V[2];
    c.Main[nakop::TransportDriversWages] = V[3];
    c.Main[nakop::TransportDriversLabour] = V[7];
  } else {
    c.Main[nakop::EMM] = V[2];
    c.Main[nakop::ZPEMM] = V[3];
    c.Main[nakop::TREMM] = V[7];
  }
  c.Main[nakop::RET] = V[5];
  c.Main[nakop::ALLP] = V[0];
  c.Main[nakop::OverheadBase] = D[16];
  c.Main[nakop::OPRZP] = D[7];
  c.Main[nakop::OPRTR] = D[5];
  c.Fss = D[12];
  c.Other = D[14];
  c.Levy = item.PensionLevy;
  c.FiveDay[0] = D[20];
  c.FiveDay[1] = D[22];
  c.FiveDay[2] = D[24];
  c.FiveDay[3] = D[26];
  SettleOverhead(&c.Main[nakop::OverheadBase], c.Main[nakop::OPRZP], c.Fss, c.Other, c.FiveDay[2],
                 c.FiveDay[3], T);

  const int block = item.AuxObject ? 8 : TZatratNakop::BlockOfItemKind(kind);
  TZatratNakopWorkItem& b = acc.Blocks[Z(block)];
  AddItemCells(b, c, item);
  SetOverhead(b, T);
  if (block == 7 || block == 8) {
    AddItemCells(acc.Blocks[6], c, item);
    SetOverhead(acc.Blocks[6], T);
  }
  auto& a = acc.OverheadRows[0].Cells;
  auto& g = acc.OverheadRows[1].Cells;
  a[1] += RoundToDecimals(p.TotalLabourDigits, item.GroupALabour);
  a[9] += RoundToDecimals(T, item.GroupAWages);
  g[1] += RoundToDecimals(p.TotalLabourDigits, item.GroupBLabour);
  g[9] += RoundToDecimals(T, item.GroupBWages);
  acc.DebrisMass += item.PriceFactor;
  acc.ItemAmount1 += item.SoilVolume;
  acc.ItemAmount2 += item.SoilMass;
}

void AddReturnableItem(TZatratNakop& acc, const TKvRascenka& item) {
  const int kind = item.VidZatrat;
  if (kind == 4 || kind == 7) return;
  MarkKind(acc, kind);
  if (item.FDefinition > 0 && item.FDefinition < 160) acc.DefinitionsPresent.set(Z(item.FDefinition));
  switch (kind) {
    case 0:
      acc.DefinitionsPresent.set(16);
      break;
    case 1:
      acc.DefinitionsPresent.set(17);
      break;
    case 2:
      acc.DefinitionsPresent.set(18);
      break;
    case 6:
      acc.DefinitionsPresent.set(19);
      break;
    default:
      break;
  }
  int block = 2;
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
      block = TZatratNakop::BlockOfItemKind(kind);
      break;
    case 6:
      block = 7;
      break;
    default:
      break;
  }
  const double ret = item.Vsego[5];
  acc.Blocks[Z(block)][nakop::RET] += ret;
  acc.Totals2[nakop::RET] += ret;
  TZatratNakopWorkItemPoVidam& entry = acc.PoVidam.FindOrAdd(item.FDefinition);
  entry.AddNumber(item.Num);
  entry.Record[nakop::RET] += ret;
}

double CalcOverheadOfRecord(OverheadCalcRow& row, const THProperties& coefficients, double directCost,
                            double wageBase, double labourBase, int definition, const TCalcParams& p) {
  if (p.OverheadMethod == 200) return 0;
  TOverheadInput in;
  in.UnitDirectCost = directCost;
  in.TotalDirectCost = directCost;
  in.PerVolume = true;
  in.Volume = 1;
  in.TotalWages = wageBase;
  in.TotalLabour = labourBase;
  in.UnitWages = wageBase;
  in.UnitLabour = labourBase;
  in.Definition = definition;
  return CalcOverhead(row.Cells, in, false, p, coefficients).AmountPerManHour;
}

void AddSectionExtraRecord(TZatratNakop& acc, TSectionExtraRecord& r, const TCalcParams& p,
                           const THProperties& coefficients) {
  if (!(r.Gate > 0)) return;
  const int T = p.TotalDigits;
  const int L = p.TotalLabourDigits;
  TZatratNakopWorkItem rec;
  rec[nakop::OZP] = r.Wages;
  rec[nakop::TRUD] = r.Labour;
  rec[nakop::EMM] = r.DriversWages + r.OtherMachineCost;
  rec[nakop::ZPEMM] = r.DriversWages;
  rec[nakop::TREMM] = r.DriversLabour;
  rec[nakop::ALLP] = r.DirectCost;
  const int definition = r.DefinitionArg1 != 0 ? r.DefinitionArg1 : r.DefinitionArg2;
  const double levy = CalcOverheadOfRecord(r.Row, coefficients, r.DirectCost, r.Wages + r.DriversWages,
                                           r.Labour + r.DriversLabour, definition, p);
  const auto& e = r.Row.Cells;
  rec[nakop::OverheadBase] = e[16];
  rec[nakop::OPRZP] = e[7];
  rec[nakop::OPRTR] = e[5];
  rec[nakop::OPRFSS] = e[12];
  rec[nakop::OPTOTH] = e[14];
  rec[558] = e[20];
  rec[559] = e[22];
  rec[560] = e[24];
  rec[561] = e[26];
  rec[nakop::PensionLevy] = levy;
  SettleOverhead(rec, T);
  auto grid = [&rec, T, L](int j, double labour, double rate, double wages) {
    rec[nakop::GridCell(j, 0)] = labour;
    rec[nakop::GridCell(j, 2)] = labour;
    rec[nakop::GridCell(j, 1)] = RoundToDecimals(L, labour);
    rec[nakop::GridCell(j, 4)] = rate;
    rec[nakop::GridCell(j, 5)] = wages;
    rec[nakop::GridCell(j, 7)] = wages;
    rec[nakop::GridCell(j, 6)] = RoundToDecimals(T, wages);
    rec[nakop::GridCell(j, 8)] = labour;
  };
  grid(16, r.DriversLabour, r.DriversHourlyRate, r.DriversWages);
  grid(19, r.Labour, r.Labour != 0 ? r.Wages / r.Labour : 0.0, r.Wages);
  AddWorkItem(acc.Blocks[1], rec);
  RoundOverhead(acc.Blocks[1], T);
}

void CalcGroupOverheadsWith(TZatratNakop& acc, const TCalcParams& p, const THProperties& coefficients,
                            const TGroupOverheadArgs& args) {
  if (p.OverheadMethod == 200) return;
  OverheadCalcRow& a = acc.OverheadRows[0];
  OverheadCalcRow& b = acc.OverheadRows[1];
  const int defA =
      args.DefinitionA1 != 0 ? args.DefinitionA1 : (args.DefinitionA2 != 0 ? args.DefinitionA2 : 2);
  const int defB =
      args.DefinitionB1 != 0 ? args.DefinitionB1 : (args.DefinitionB2 != 0 ? args.DefinitionB2 : 1);
  const double levyA = CalcOverheadOfRecord(a, coefficients, 0, a.Cells[9], a.Cells[1], defA, p);
  const double levyB = CalcOverheadOfRecord(b, coefficients, 0, b.Cells[9], b.Cells[1], defB, p);
  const auto& x = a.Cells;
  const auto& y = b.Cells;
  TZatratNakopWorkItem& b0 = acc.Blocks[0];
  b0[nakop::OPRA] += x[16] + y[16];
  b0[nakop::OverheadBase] += x[16] + y[16];
  b0[nakop::OPRZP] += x[7] + y[7];
  b0[nakop::OPRTR] += x[5] + y[5];
  b0[nakop::OPRFSS] += x[12] + y[12];
  b0[nakop::OPTOTH] += x[14] + y[14];
  b0[nakop::PensionLevy] += levyA + levyB;
  b0[558] += x[20] + y[20];
  b0[559] += x[22] + y[22];
  b0[560] += x[24] + y[24];
  b0[561] += x[26] + y[26];
  DistributeRoundingRemainder(b0[nakop::OverheadBase], b0[nakop::OPRZP], b0[nakop::OPRFSS], p.TotalDigits,
                              b0[nakop::OPTOTH], b0[nakop::OPTOTH]);
  RoundOverhead(b0, p.TotalDigits);
}

void CalcGroupOverheads(TZatratNakop& acc, const TCalcParams& p, const THProperties& coefficients) {
  CalcGroupOverheadsWith(acc, p, coefficients, TGroupOverheadArgs{});
}

void ApplySurchargePercents(TZatratNakop& acc, const TCalcParams& p, const THProperties& k, double p2,
                            double p1) {
  if (p.SkipSurcharges) return;
  const int T = p.TotalDigits;
  auto R = [T](double v) { return RoundToDecimals(T, v); };
  if (p.FiveDaySwitch && p.OverheadMethod < 4) {
    const TFiveDayParams& f = p.FiveDay;
    if (f.Basis == 1 || f.Basis == 2) {
      const bool byLabour = f.Basis == 1;
      const double fixedBase = byLabour ? f.LabourBase : f.WageBase;
      const double v = fixedBase != 0 ? f.AmountA / fixedBase : 0.0;
      const double w = f.T - 1;
      const double h = fixedBase != 0 ? f.AmountB / fixedBase * (f.T - 1) : 0.0;
      auto apply = [&](TZatratNakopWorkItem& r) {
        const double base = ApplyBase(r, byLabour);
        r[562] = R(base * v);
        r[563] = R(w * v * base);
        r[556] = r[562] + r[563];
        r[557] = R(base * h);
        r[nakop::OPR5D] = r[556] + r[557];
      };
      for (auto& b : acc.Blocks) apply(b);
      apply(acc.Totals);
    } else {
      const double c99 = k.Koef(99) / 100;
      for (auto& r : acc.Blocks) {
        const double base = ApplyBase(r, false);
        r[562] = R(base * p1);
        r[563] = R(base * p1 * c99);
        r[556] = r[562] + r[563];
        r[557] = R(base * p2);
        r[nakop::OPR5D] = r[556] + r[557];
      }
      TZatratNakopWorkItem& t = acc.Totals;
      const double base = ApplyBase(t, false);
      t[562] = R(base * p1);
      t[563] = R(base * p1 * c99);
      if (std::fabs(k.Koef(31) - k.Koef(99)) < 0.00001) {
        t[556] = t[562] + t[563];
      } else {
        t[556] = R(base * p1 * (c99 + 1));
        const double d = t[556] - (t[562] + t[563]);
        if (d != 0) {
          if (std::fabs(t[562]) >= std::fabs(d))
            t[562] += d;
          else
            t[563] += d;
        }
      }
      t[557] = R(base * p2);
      t[nakop::OPR5D] = t[556] + t[557];
    }
    acc.Blocks[6][nakop::OPR5D] = R(acc.Blocks[7][nakop::OPR5D] + acc.Blocks[8][nakop::OPR5D]);
    double sum = 0;
    for (int i = 0; i <= 6; ++i) sum += acc.Blocks[Z(i)][nakop::OPR5D];
    const double total = acc.Totals[nakop::OPR5D];
    const double r = total - sum;
    if (r != 0 && std::isfinite(r)) {
      int target = -1;
      for (int i = 0; i <= 6 && target < 0; ++i)
        if (std::fabs(acc.Blocks[Z(i)][nakop::OPR5D]) >= std::fabs(r)) target = i;
      if (target < 0 && (r < 0) == (total < 0)) target = 0;
      if (target >= 0) acc.Blocks[Z(target)][nakop::OPR5D] += r;
    }
  }
  double opra = 0;
  for (int i = 0; i < TZatratNakop::kBlockCount; ++i) {
    TZatratNakopWorkItem& b = acc.Blocks[Z(i)];
    b[nakop::OPRA] = b[nakop::OverheadBase] + b[nakop::OPR5D];
    if (i <= 6) opra += b[nakop::OPRA];
  }
  acc.Totals[nakop::OPRA] = opra;
}

void CalcDerivedBlock(TZatratNakop& acc, const THProperties& k, const TCalcParams& p) {
  TZatratNakopWorkItem& b8 = acc.Blocks[8];
  const TZatratNakopWorkItem& b7 = acc.Blocks[7];
  for (int i = 0; i < nakop::kMainCount; ++i) b8[i] = 0;
  for (int i = nakop::GridCell(1, 0); i <= nakop::PairLabourCell(40); ++i) b8[i] = 0;
  for (int i = nakop::OPRFSS; i <= nakop::Spare2; ++i) b8[i] = 0;
  for (auto& t : acc.Texts) t.clear();
  if (b7[nakop::ALLP] == 0) return;
  const int T = p.TotalDigits;
  const int L = p.TotalLabourDigits;
  auto coef = [&k](int n) { return k.Koef(n); };

  const double c72 = coef(72);
  int n = std::isfinite(c72) && std::fabs(c72) < 1e6 ? static_cast<int>(std::lround(c72)) : 0;
  if (n <= 0) n = 19;
  TDefinitionFactors f;
  if (!p.DefinitionFactorsOfKind || !p.DefinitionFactorsOfKind(n, f)) f = TDefinitionFactors{};
  const double f16 = f.Labour;
  const double f24 = f.Other;

  double rate = 0;
  if (coef(58) > 0) {
    b8[nakop::ALLP] = RoundToDecimals(T, coef(58));
    b8[nakop::TRUD] = RoundToDecimals(L, coef(60));
    b8[nakop::OZP] = RoundToDecimals(T, coef(59));
    rate = coef(60) != 0 ? RoundToDecimals(2, coef(59) / coef(60)) : coef(57);
  } else {
    b8[nakop::ALLP] = RoundToDecimals(T, b7[nakop::ALLP] * coef(55));
    b8[nakop::TRUD] = RoundToDecimals(L, b8[nakop::ALLP] * coef(56));
    b8[nakop::OZP] = RoundToDecimals(T, b8[nakop::TRUD] * coef(57));
    rate = coef(57);
    acc.Texts[0] = Money(p, b7[nakop::ALLP]) + "*" + Num(coef(55));
    acc.Texts[2] = Money(p, b8[nakop::ALLP]) + "*" + Num(coef(56));
    acc.Texts[1] = Money(p, b8[nakop::TRUD]) + "*" + Num(coef(57));
  }
  const double trud = b8[nakop::TRUD];
  const double ozp = b8[nakop::OZP];

  double e = coef(64);
  if (!(e > 0)) {
    const double c68 = coef(68);
    const int kind = std::isfinite(c68) && std::fabs(c68) < 1e6 ? static_cast<int>(std::lround(c68)) : 0;
    const double grade = coef(65) >= 1 && coef(65) <= 9 ? coef(65) : 7.0;
    e = p.WageGrades().RateForGrade(kind, grade);
    if (!std::isfinite(e)) e = 0;
  }
  const double o = trud * f16 * e * coef(35) * coef(7) * coef(33);
  b8[nakop::OPRZP] = RoundToDecimals(T, o);
  b8[nakop::OPRTR] = RoundToDecimals(L, trud * f16 * coef(7) * coef(33));
  acc.Texts[5] = Money(p, trud) + "*" + Num(f16) + "*" + Num(e, "#,##0.00") + "*" + Num(coef(35)) + "*" +
                 Num(coef(33)) + "*" + Num(coef(7));
  acc.Texts[4] = Money(p, trud) + "*" + Num(f16) + "*" + Num(coef(7)) + "*" + Num(coef(33));

  b8[558] = ozp * coef(92);
  b8[559] = ozp - b8[558];
  b8[560] = (b8[558] + o) * coef(31) / 100 + trud * coef(63);
  b8[nakop::PensionLevy] = trud * coef(63);
  b8[561] = coef(91) / 100 * b8[559];
  b8[nakop::OPRFSS] = b8[560] + b8[561];
  const double other = trud * f24 * coef(7) * coef(34);
  b8[nakop::OPTOTH] = other;
  b8[nakop::OverheadBase] = RoundToDecimals(T, o + b8[nakop::OPRFSS] + other);

  std::string t3 = Money(p, b8[nakop::OPRZP]) + " + (" + Num(b8[558]) + "+" + Money(p, b8[nakop::OPRZP]) +
                   ")*" + Num(coef(31) / 100);
  if (coef(63) != 0) t3 += " + " + Num(trud) + "*" + Num(coef(63), "#,##0.00##");
  if (coef(92) != 1) t3 += "+" + Num(b8[559]) + " * " + Num(coef(91) / 100);
  t3 += "+" + Money(p, trud) + "*" + Num(f24) + "*" + Num(coef(34)) + "*" + Num(coef(7));
  acc.Texts[3] = std::move(t3);

  RoundOverhead(b8, T);
  b8[nakop::GridCell(11, 0)] = trud;
  b8[nakop::GridCell(11, 8)] = trud;
  b8[nakop::GridCell(11, 1)] = RoundToDecimals(L, trud);
  b8[nakop::GridCell(11, 2)] = 1.0;
  b8[nakop::GridCell(11, 4)] = rate;
  b8[nakop::GridCell(11, 5)] = ozp;
  b8[nakop::GridCell(11, 7)] = ozp;
  b8[nakop::GridCell(11, 6)] = RoundToDecimals(T, ozp);
  for (int c = 0; c < nakop::kGridColumns; ++c) b8[nakop::GridCell(10, c)] = b8[nakop::GridCell(11, c)];

  for (int i : {nakop::MT, nakop::EMM, nakop::ZPEMM, nakop::OPRFSS, nakop::OPTOTH, nakop::PensionLevy})
    b8[i] = RoundToDecimals(T, b8[i]);
  b8[nakop::TREMM] = RoundToDecimals(L, b8[nakop::TREMM]);
  DistributeRoundingRemainder(b8[nakop::OverheadBase], b8[nakop::OPRZP], b8[nakop::OPRFSS], T,
                              b8[nakop::OPTOTH], b8[nakop::OPTOTH]);
}

}  // namespace orven
