#include "prices/resources/machine_price.h"

#include <cmath>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "prices/wages/tariff_grids.h"

namespace orven {

namespace {

constexpr int kPowerSlot = 3;

double R2(double v) { return RoundToDecimals(2, v); }
double R4(double v) { return RoundToDecimals(4, v); }
double R5(double v) { return RoundToDecimals(5, v); }

TParamMash LoadRecord(const TKvResursFull& r) {
  TParamMash record;
  if (r.ParamMashStored) {
    TMemoryView stored(r.ParamMashStored->data(), r.ParamMashStored->size());
    record.LoadFromStream(stored);
  }
  return record;
}

void StoreRecord(TKvResursFull& r, const TParamMash& record) {
  TMemoryStream out;
  record.SaveToStream(out);
  r.ParamMashStored = out.ToString();
}

void SetComponents(TKvResursFull& r, const THourCosts& c) {
  r.PriceR[tprOpt] = c.Cost;
  r.PriceR[tprTara] = c.Wages;
  r.PriceR[tprZag] = c.Grade;
  r.PriceR[tprTr] = c.Labour;
}

double ClassCoefficient(std::string_view code, double class1, double class2, double class0) {
  switch (MachineCodeClass(code)) {
    case 1:
      return class1;
    case 2:
      return class2;
    default:
      return class0;
  }
}

// Without grade tables the record keeps its stored hourly rates.
THourCosts ByGrades(TParamMash& record, const TMachinePricing& p, double coefficient) {
  return p.Grades ? record.GetHourCostsByGrades(coefficient, *p.Grades)
                  : record.GetHourCosts(true, coefficient, nullptr);
}

// The calculation scales the machinists' rate in the record; a kept rate is
// put back so that pricing twice does not apply the coefficient twice.
THourCosts WithCoefficient(TParamMash& record, const TMachinePricing& p, double k) {
  if (p.Grades) return record.GetHourCosts(false, k, p.Grades);
  const double rate = record.ZpTarif;
  const THourCosts c = record.GetHourCosts(true, k, nullptr);
  record.ZpTarif = rate;
  return c;
}

// Scales the wage part and the labour of a price already in the resource:
// the explicit price's rule, and the fall-back without grade tables.
void ScaleWagePart(TKvResursFull& r, double wageFactor, double labourFactor) {
  r.PriceR[tprTr] = R4(labourFactor * r.PriceR[tprTr]);
  r.PriceR[tprOpt] -= r.PriceR[tprTara];
  r.PriceR[tprTara] = R2(wageFactor * r.PriceR[tprTara]);
  r.PriceR[tprOpt] = R2(r.PriceR[tprOpt] + r.PriceR[tprTara]);
}

// The record's coefficient calculation: each crew's wages by its rate
// coefficient and the labour coefficient, the labour by the latter.
void ApplyCrewCoefficients(TKvResursFull& r, TParamMash& record, const TMachinePricing& p, double k1,
                           double k2, double mainRate, double labour) {
  if (!p.Grades) {
    ScaleWagePart(r, k1 * k2 * mainRate * labour, labour);
    return;
  }
  THourCosts c = record.CalcWithParams(k1 * labour, k2 * labour, mainRate * labour, *p.Grades);
  c.Labour = R4(labour * c.Labour);
  SetComponents(r, c);
}

// A rented machine with a rent limit: the price figures come from a copy of
// the record with rent mode off, the payment from those figures, and the
// resource's components from the real record's energy carriers.
template <typename PriceCopy>
void PriceRentedWithLimit(TKvResursFull& r, TParamMash& record, const TMachinePricing& p, bool includePower,
                          PriceCopy priceCopy) {
  TParamMash copy = record;
  copy.FLCheckArenda = false;
  SetComponents(r, ByGrades(copy, p, 1));
  priceCopy(copy);
  r.PriceR[tprAll] = r.PriceR[tprOpt];
  record.ArendnaPlata =
      CalcRentPayment(p, record.FLLimitDSTU, r.PriceR[tprTara], r.PriceR[tprTr], r.PriceR[tprAll]);
  SetComponents(r, record.CalcEnergyCarrierCosts(includePower));
}

bool LastDigitIn(std::int32_t region, int low, int high) {
  if (region <= 0) return false;
  const int d = region % 10;
  return d >= low && d <= high;
}

}  // namespace

int MachineCodeClass(std::string_view code) {
  const std::string_view whole = code.substr(0, code.find('#'));
  std::string_view base = whole.substr(0, whole.find('-'));
  std::size_t digits = 0;
  while (digits < base.size() && !(base[digits] >= '0' && base[digits] <= '9')) ++digits;
  std::string normalised(base.substr(0, digits));
  std::string_view number = base.substr(digits);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  normalised += number;
  if (normalised == "С226" || normalised == "СН226") return 1;
  if ((normalised == "С227" || normalised == "СН227") && whole != "СН227-1000-РЗ") return 2;
  return 0;
}

TMachineCrewSums GetMachineCrewSums(const TKvResursFull& r) {
  TMachineCrewSums s;
  if (!r.ParamMashStored) return s;
  const TParamMash m = LoadRecord(r);
  s.MachinistLabour = m.TrudMash + m.TrudRem + m.TrudBaza;
  s.MachinistWages = m.ZpMash + m.RemontZp + m.BazaZp;
  s.RaisedLabour = m.TrudMashPov + m.TrudRemPov + m.TrudBazaPov;
  s.RaisedWages = m.ZpMashPov + m.RemontZpPov + m.BazaZpPov;
  s.AuxLabour = m.TrudMashPod + m.TrudRemPod + m.TrudBazaPod;
  s.AuxWages = m.ZpMashPod + m.RemontZpPod + m.BazaZpPod;
  s.MachinistGrade = m.RazriadC;
  return s;
}

bool IsZeroCostMachine(const TKvResursFull& r) {
  if (r.IsExplicitPrice() || !r.ParamMashStored) return false;
  return LoadRecord(r).VAll == 0;
}

void CalcMachinePrice(TKvResursFull& r, const TMachinePricing& p, double class2Coefficient,
                      double class1Coefficient) {
  TParamMash record = LoadRecord(r);
  if (!r.IsExplicitPrice()) {
    const double k = ClassCoefficient(r.Obosnov, class1Coefficient, class2Coefficient, 1);
    if (r.IsRentedMachine() && record.FLLimitDSTU > 0) {
      PriceRentedWithLimit(r, record, p, true,
                           [&](TParamMash& copy) { SetComponents(r, WithCoefficient(copy, p, k)); });
    } else {
      SetComponents(r, WithCoefficient(record, p, k));
    }
    r.PriceR[tprAll] = r.PriceR[tprOpt];
  }
  StoreRecord(r, record);
}

bool CalcMachinePriceByGrades(TKvResursFull& r, const TMachinePricing& p, bool includePower, bool dropPower) {
  TParamMash record = LoadRecord(r);
  if (r.IsExplicitPrice()) {
    StoreRecord(r, record);
    return false;
  }
  bool dropped = false;
  if (r.IsRentedMachine() && record.FLLimitDSTU > 0) {
    PriceRentedWithLimit(r, record, p, includePower, [](TParamMash&) {});
  } else {
    if (!includePower && record.Slot(kPowerSlot).val != 0 && dropPower) {
      record.Slot(kPowerSlot).val = 0;
      dropped = true;
    }
    SetComponents(r, record.CalcEnergyCarrierCosts(includePower));
  }
  r.PriceR[tprAll] = r.PriceR[tprOpt];
  StoreRecord(r, record);
  r.TipR = IsZeroCostMachine(r) ? 5 : 2;
  return dropped;
}

namespace {

// The coefficients of ApplyPriceCoefficients; `explicitK` for an explicit
// price, and a rented machine with a rent limit priced from a copy when
// `rentWithLimit` is set.
bool ApplyCoefficients(TKvResursFull& r, const TMachinePricing& p, const TMachineCoefficients& c,
                       const TMachineCoefficients& explicitK, bool rentWithLimit) {
  if (r.TipR == 5) return false;
  const TMachineCoefficients& used = r.IsExplicitPrice() ? explicitK : c;
  const double k = ClassCoefficient(r.Obosnov, used.Class1, used.Class2, used.Class0);
  r.PriceCoef = used.K1 * used.K2 * used.K3 * k;
  r.WageCoef = used.Labour;
  TParamMash record = LoadRecord(r);
  bool dropped = false;
  if (r.IsExplicitPrice()) {
    const bool neutral = R5(used.Labour) == 1 && R5(used.K3) == 1 && R5(used.K2) == 1 && R5(used.K1) == 1 &&
                         R5(used.Class0) == 1;
    if (!neutral) {
      ScaleWagePart(r, used.K1 * used.K2 * used.K3 * used.Labour * k, used.Labour);
      r.PriceR[tprAll] = r.PriceR[tprOpt];
    }
  } else if (rentWithLimit && r.IsRentedMachine() && record.FLLimitDSTU > 0) {
    PriceRentedWithLimit(r, record, p, c.IncludePower, [&](TParamMash& copy) {
      ApplyCrewCoefficients(r, copy, p, c.K1, c.K2, c.K3 * k, c.Labour);
    });
    r.PriceR[tprAll] = r.PriceR[tprOpt];
  } else {
    if (!c.IncludePower && record.Slot(kPowerSlot).val != 0) {
      if (c.DropPower) {
        record.Slot(kPowerSlot).val = 0;
        dropped = true;
      }
      SetComponents(r, record.CalcEnergyCarrierCosts(false));
    }
    ApplyCrewCoefficients(r, record, p, c.K1, c.K2, c.K3 * k, c.Labour);
    r.PriceR[tprAll] = r.PriceR[tprOpt];
  }
  StoreRecord(r, record);
  return dropped;
}

}  // namespace

bool ApplyPriceCoefficients(TKvResursFull& r, const TMachinePricing& p, const TMachineCoefficients& c) {
  return ApplyCoefficients(r, p, c, c, true);
}

bool ApplyPriceCoefficientsWithRaise(TKvResursFull& r, const TMachinePricing& p,
                                     const TMachineCoefficients& k, const TMachineCoefficients& explicitK,
                                     const TWageRaise& raise) {
  if (r.TipR == 5) return false;
  const bool dropped = ApplyCoefficients(r, p, k, explicitK, false);
  if (raise.Factor != 0) {
    const double w = raise.Factor;
    const double added = (w + 1) * (raise.Multiplier - 1) * r.PriceR[tprTara] / w;
    r.PriceR[tprOpt] = R2(r.PriceR[tprOpt] + added);
    r.PriceR[tprTara] = R2(r.PriceR[tprTara] + added);
    r.PriceR[tprAll] = r.PriceR[tprOpt];
  }
  return dropped;
}

void SetWagePartByRate(TKvResursFull& r, double hourlyRate) {
  if (r.IsExplicitPrice() || r.PriceR[tprTara] >= r.PriceR[tprOpt]) return;
  const double rest = R2(r.PriceR[tprOpt] - r.PriceR[tprTara]);
  r.PriceR[tprTara] = R2(r.PriceR[tprTr] * hourlyRate);
  r.PriceR[tprAll] = R2(rest + r.PriceR[tprTara]);
  r.PriceR[tprOpt] = r.PriceR[tprAll];
}

void ApplyWageRate(TKvResursFull& r, const TWageGrades& grades, int tariffKind) {
  SetWagePartByRate(r, grades.RateForGrade(tariffKind, r.PriceR[tprZag]));
}

void RecalcMachinistWages(TKvResursFull& r, const TMachinePricing& p, double k1, double k2, double k3) {
  if (!r.IsExplicitPrice() && p.Grades)
    ApplyWageRate(r, *p.Grades, r.WageTable <= 0 ? kMachinistWageTable : r.WageTable);
  if (R5(k3) == 1 && R5(k2) == 1 && R5(k1) == 1) return;
  ScaleWagePart(r, k1 * k2 * k3, k3);
  r.PriceR[tprAll] = r.PriceR[tprOpt];
}

TRentBreakdown CalcRentBreakdownFromValues(const TMachinePricing& p, int limitMode, double wages,
                                           double labour, double price) {
  TRentBreakdown b;
  b.HourCost = price;
  b.Rate1 = p.RentFactor1;
  b.Rate2 = p.RentFactor2;
  b.Rate3 = p.RentPercent3;
  if (p.PricingMethod != 2) {
    const double rate7 = p.Grades ? p.Grades->RateForGrade(1, 7) : 0;
    b.Labour = R5(p.DefinitionFactor1 * labour);
    b.Contributions = R2(rate7 * b.Labour + (rate7 * b.Labour + wages) * p.ContributionsPercent / 100 +
                         labour * p.DefinitionFactor2);
    const double basis = limitMode < 2 ? labour : labour + b.Labour;
    b.Other1 = p.RentFactor1 * basis;
    b.Other2 = p.RentFactor2 * basis;
  }
  b.Payment = R2(price + b.Contributions + b.Other1 + b.Other2);
  b.Percent3Amount = R2(b.Payment * p.RentPercent3 / 100);
  return b;
}

double CalcRentPayment(const TMachinePricing& p, int limitMode, double wages, double labour, double price) {
  return CalcRentBreakdownFromValues(p, limitMode, wages, labour, price).Payment;
}

TRentBreakdown CalcRentBreakdown(std::string_view code, const TMachinePricing& p, TParamMash& record,
                                 int limitMode) {
  record.FLCheckArenda = false;
  ByGrades(record, p, 1);
  const THourCosts c =
      WithCoefficient(record, p, ClassCoefficient(code, p.Class1Coefficient, p.Class2Coefficient, 1));
  return CalcRentBreakdownFromValues(p, limitMode, c.Wages, c.Labour, c.Cost);
}

TRentBreakdown CalcRentBreakdownOnCopy(std::string_view code, const TMachinePricing& p,
                                       const TParamMash& record, int limitMode) {
  TParamMash copy = record;
  return CalcRentBreakdown(code, p, copy, limitMode);
}

std::int32_t MachineRecordRegion(std::string_view code, const TMachinePricing& p) {
  const bool ordinary = code.find("ВД") == std::string_view::npos && !code.ends_with("-ДР");
  const auto fits = [ordinary](std::int32_t region) {
    if (ordinary) return LastDigitIn(region, 1, 4) || LastDigitIn(region, 9, 9);
    return region > 89910000 || LastDigitIn(region, 5, 8);
  };
  if (fits(p.MachineRegion1)) return p.MachineRegion1;
  if (fits(p.MachineRegion2)) return p.MachineRegion2;
  if (ordinary) return p.OwnPriceRegion ? p.OwnPriceRegion() : 0;
  return p.TopRegionCode ? p.TopRegionCode() : 0;
}

bool LoadMachineParamsFromBase(std::string_view code, const TMachinePricing& p, TParamMash& record) {
  if (!p.ReadMachineRecord) return false;
  const std::optional<std::string> blob = p.ReadMachineRecord(MachineRecordRegion(code, p), code);
  if (!blob || blob->empty()) return false;
  TParamMash read;
  TMemoryView stored(blob->data(), blob->size());
  read.LoadFromStream(stored);
  record = read;
  return true;
}

bool CalcMachineHourCost(std::string_view code, const TMachinePricing& p, TParamMash& record) {
  if (!LoadMachineParamsFromBase(code, p, record)) return false;
  if (p.EnergyPricesFromSet) {
    for (int n = 1; n <= kCarrierSlotCount; ++n)
      if (n <= kMainCarrierCount || (n >= kFirstExtraCarrier && n <= kLastExtraCarrier))
        record.SetCarrierPrice(n, p.EnergyPrices[static_cast<std::size_t>(n - 1)]);
  }
  record.CalcEnergyCarrierCosts(true);
  WithCoefficient(record, p, ClassCoefficient(code, p.Class1Coefficient, p.Class2Coefficient, 1));
  return true;
}

TRentBreakdown CalcMachineHourBreakdown(std::string_view code, const TMachinePricing& p, int limitMode) {
  TParamMash record;
  CalcMachineHourCost(code, p, record);
  return CalcRentBreakdownOnCopy(code, p, record, limitMode);
}

void CalcRentedMachinePrice(TKvResursFull& r, const TMachinePricing& p) {
  r.SetRentedMachine(true);
  TParamMash record = LoadRecord(r);
  r.Customer = false;
  record.FLCheckArenda = true;
  const std::string code = r.GetBaseCode();
  CalcMachineHourCost(code, p, record);
  record.FLLimitDSTU = 2;
  record.ClearCarrierFlags();
  record.FLCheckArenda = true;
  record.ArendnaPlata = CalcMachineHourBreakdown(code, p, 2).Payment;
  StoreRecord(r, record);
  TMachineCoefficients c;
  c.Class2 = p.Class2Coefficient;
  c.Class1 = p.Class1Coefficient;
  ApplyPriceCoefficients(r, p, c);
}

TMachineCalcValue GetMachineCalcValue(const TKvResursFull& r, int item) {
  TMachineCalcValue v;
  const auto set = [&v](std::string_view mask, double value) { v.Value = FormatFloatLocale(mask, value); };
  if (item == 74) {
    v.Label = "ВСЕГО";
    set("0.00###", r.PriceR[tprAll]);
    return v;
  }
  if (r.IsExplicitPrice()) {
    if (item == 7) set("#,##0.00##", r.PriceR[tprTara]);
    if (item == 11) set("#,##0.00###", r.PriceR[tprTr]);
  } else if (r.ParamMashStored) {
    const TParamMash m = LoadRecord(r);
    const double unit = m.GetUnitRate();
    struct TAnnual {
      bool on;
      double amount;
    };
    const TAnnual annual[] = {{m.flNalogVlad, m.uNalogVlad},
                              {m.flNalogZemlya, m.uNalogZemlya},
                              {m.flSreda, m.uSreda},
                              {m.flGAI, m.uGAI}};
    switch (item) {
      case 3:
        set("#,##0.00##", m.Amort);
        break;
      case 7:
        set("#,##0.00##", r.PriceR[tprTara]);
        break;
      case 8:
        set("0.0#", m.RazriadC);
        break;
      case 9:
        set("#,##0.00", m.ZpTarif);
        break;
      case 11:
        set("#,##0.00###", r.PriceR[tprTr]);
        break;
      case 14:
        set("#,##0.00", m.TrudMash);
        break;
      case 15:
        set("#,##0.00###", m.TrudRem);
        break;
      case 22:
        set("#,##0.00###", m.SumFuelCosts());
        break;
      case 37:
        set("#,##0.00###", m.SumOtherEnergyCosts());
        break;
      case 43:
        set("#,##0.00###", m.Osnastka);
        break;
      case 48:
        set("#,##0.00###", m.RemontMt);
        break;
      case 54:
        set("#,##0.00", m.Nalogi);
        break;
      case 55:
      case 56:
      case 57:
      case 58:
        if (annual[item - 55].on && unit != 0) set("#,##0.00", annual[item - 55].amount / unit);
        break;
      case 59:
        if ((m.flAmorDom || m.flEksplDom || m.flOtherus) && unit != 0)
          set("#,##0.00", (m.uAmorDom + m.uEksplDom + m.uOtherus) / unit);
        break;
      default:
        break;
    }
  }
  if (!v.Value.empty()) v.Label = "П" + std::to_string(item);
  return v;
}

}  // namespace orven
