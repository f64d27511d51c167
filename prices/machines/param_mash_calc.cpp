// The machine-hour cost of an operating-cost record: energy carriers, the
// wages of three crews, depreciation or rent, repair, quick-wear parts,
// relocation and taxes, rounded step by step as the published method does.

#include <cmath>
#include <string>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "prices/machines/param_mash.h"
#include "prices/wages/tariff_grids.h"

namespace orven {

namespace {

double R2(double v) { return RoundToDecimals(2, v); }

// Decimals a kept rate's wages are rounded to: as many as the rate shows,
// at least 2.
int DecimalsOfRate(double rate) {
  const std::string text = FormatFloatPoint("#0.00#######", rate);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return 2;
  const int digits = static_cast<int>(text.size() - point - 1);
  return digits < 2 ? 2 : digits;
}

}  // namespace

// ---- helpers of the record ------------------------------------------------------

double TParamMash::GetUnitRate() const {
  if (FTipAmort != 1 && SKol != 0 && std::fabs(SKol - 1) > 0.001) return R2(STimePred / SKol);
  return STimePred;
}

void TParamMash::SetAnnualHours(double hours) {
  if (FTipAmort != 1 && SKol != 0 && std::fabs(SKol - 1) > 0.001) {
    STimePred = R2(hours * SKol);
  } else {
    STimePred = hours;
  }
}

bool TParamMash::HasNoCrewGrade() const {
  return std::fabs(RazriadC) < 0.0001 && std::fabs(RazriadPov) < 0.0001 && std::fabs(RazriadPod) < 0.0001;
}

double TParamMash::GetCrewGrade() const {
  if (RazriadC != 0) return RazriadC;
  if (RazriadPov != 0) return RazriadPov;
  if (RazriadPod != 0) return RazriadPod;
  return 0;
}

namespace {

// What "in use" means for one record: rent mode off, or the part's switch.
struct TInUse {
  const TParamMash& m;
  bool operator()(bool rentSwitch) const { return !m.FLCheckArenda || rentSwitch; }
};

double CrewLabour(const TParamMash& m) {
  const TInUse use{m};
  double sum = 0;
  if (use(m.FlCheckArendaTrudM)) sum += m.TrudMash;
  if (use(m.FlCheckArendaTrudB)) sum += m.TrudBaza;
  if (use(m.FlCheckArendaTrudR)) sum += m.TrudRem;
  if (use(m.FlCheckArendaTrudMPV)) sum += m.TrudMashPov;
  if (use(m.FlCheckArendaTrudBPV)) sum += m.TrudBazaPov;
  if (use(m.FlCheckArendaTrudRPV)) sum += m.TrudRemPov;
  if (use(m.FlCheckArendaTrudMP)) sum += m.TrudMashPod;
  if (use(m.FlCheckArendaTrudBP)) sum += m.TrudBazaPod;
  if (use(m.FlCheckArendaTrudRP)) sum += m.TrudRemPod;
  return RoundToDecimals(4, sum);
}

double RepairTotal(const TParamMash& m) {
  const TInUse use{m};
  return R2((use(m.FlCheckArendaRemont) ? m.RemontMt : 0) + (use(m.FlCheckArendaTrudR) ? m.RemontZp : 0) +
            (use(m.FlCheckArendaTrudRPV) ? m.RemontZpPov : 0) +
            (use(m.FlCheckArendaTrudRP) ? m.RemontZpPod : 0));
}

double RelocationTotal(const TParamMash& m) {
  const TInUse use{m};
  return R2((use(m.FlCheckArendaBasa) ? m.BazaMt : 0) + (use(m.FlCheckArendaTrudB) ? m.BazaZp : 0) +
            (use(m.FlCheckArendaTrudBPV) ? m.BazaZpPov : 0) + (use(m.FlCheckArendaTrudBP) ? m.BazaZpPod : 0));
}

// The crew's wages and labour (VZp, VTrud), and what the crew, ownership,
// rigging, taxes, relocation and repair add to the hour's cost (VAll).
void AddCrewAndOwnership(TParamMash& m) {
  const TInUse use{m};
  double wages = 0;
  if (use(m.FlCheckArendaTrudM)) wages += m.ZpMash;
  if (use(m.FlCheckArendaTrudB)) wages += m.BazaZp;
  if (use(m.FlCheckArendaTrudR)) wages += m.RemontZp;
  if (use(m.FlCheckArendaTrudMPV)) wages += m.ZpMashPov;
  if (use(m.FlCheckArendaTrudBPV)) wages += m.BazaZpPov;
  if (use(m.FlCheckArendaTrudRPV)) wages += m.RemontZpPov;
  if (use(m.FlCheckArendaTrudMP)) wages += m.ZpMashPod;
  if (use(m.FlCheckArendaTrudBP)) wages += m.BazaZpPod;
  if (use(m.FlCheckArendaTrudRP)) wages += m.RemontZpPod;
  m.VZp = R2(wages);
  m.VTrud = CrewLabour(m);
  m.VAll =
      R2(m.VAll + (use(m.FlCheckArendaTrudM) ? m.ZpMash : 0) +
         (use(m.FlCheckArendaTrudMPV) ? m.ZpMashPov : 0) + (use(m.FlCheckArendaTrudMP) ? m.ZpMashPod : 0));
  if (!m.FLCheckArenda) m.VAll = R2(m.VAll + m.Amort);
  if (use(m.FlCheckArendaOsnastka)) m.VAll = R2(m.VAll + m.Osnastka);
  if (use(m.FlCheckArendaNalogi)) m.VAll = R2(m.VAll + m.Nalogi);
  m.VAll = R2(m.VAll + RelocationTotal(m));
  m.VAll = R2(m.VAll + RepairTotal(m));
}

void ZeroSlotCosts(TParamMash& m) {
  for (auto& s : m.Slots) s.stoim = 0;
}

void CostMainSlots(TParamMash& m) {
  for (int n = 1; n <= kMainCarrierCount; ++n)
    if (m.IsSlotInUse(n)) m.Slot(n).stoim = R2(m.Slot(n).val * m.Slot(n).cena);
}

// The oils of a parametric record priced into the lubricants slot.
void CostOils(TParamMash& m) {
  bool anyPrice = false;
  for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n) anyPrice = anyPrice || m.Slot(n).cena != 0;
  if (!anyPrice) {
    for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n) m.Slot(n).stoim = 0;
    return;
  }
  double sum = 0;
  for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n) {
    if (!m.IsSlotInUse(n)) continue;
    m.Slot(n).stoim = R2(m.Slot(n).val * m.Slot(n).cena);
    sum += m.Slot(n).stoim;
  }
  TCarrierSlot& lub = m.Slot(m.LubricantSlot);
  lub.stoim = sum;
  if (lub.val != 0) lub.cena = R2(sum / lub.val);
}

// Slots 1..13 rounded step by step, leaving out the slot given (0 none).
double EnergySum(const TParamMash& m, int leftOut) {
  double sum = 0;
  for (int n = 1; n <= kMainCarrierCount; ++n)
    if (n != leftOut) sum = R2(sum + m.Slot(n).stoim);
  return sum;
}

void ZeroCrewWages(TParamMash& m) {
  m.ZpMash = m.RemontZp = m.BazaZp = 0;
  m.ZpMashPov = m.RemontZpPov = m.BazaZpPov = 0;
  m.ZpMashPod = m.RemontZpPod = m.BazaZpPod = 0;
}

void ZeroCrewAndRates(TParamMash& m) {
  ZeroCrewWages(m);
  m.ZpTarif = m.ZpTarifPov = m.ZpTarifPod = 0;
}

void RatesFromGrades(TParamMash& m, const _uTCollectionRaz& grades) {
  m.ZpTarif = grades.RateForGrade(m.FSetkaGos, m.RazriadC);
  m.ZpTarifPov = grades.GridServiceSurface.RateForGrade(m.RazriadPov);
  m.ZpTarifPod = grades.GridServiceUnderground.RateForGrade(m.RazriadPod);
}

// The nine wage amounts, each when in use, labour x rate at 2 decimals.
void WagesAtTwoDecimals(TParamMash& m) {
  const TInUse use{m};
  ZeroCrewWages(m);
  if (use(m.FlCheckArendaTrudM)) m.ZpMash = R2(m.TrudMash * m.ZpTarif);
  if (use(m.FlCheckArendaTrudR)) m.RemontZp = R2(m.TrudRem * m.ZpTarif);
  if (use(m.FlCheckArendaTrudB)) m.BazaZp = R2(m.TrudBaza * m.ZpTarif);
  if (use(m.FlCheckArendaTrudMPV)) m.ZpMashPov = R2(m.TrudMashPov * m.ZpTarifPov);
  if (use(m.FlCheckArendaTrudRPV)) m.RemontZpPov = R2(m.TrudRemPov * m.ZpTarifPov);
  if (use(m.FlCheckArendaTrudBPV)) m.BazaZpPov = R2(m.TrudBazaPov * m.ZpTarifPov);
  if (use(m.FlCheckArendaTrudMP)) m.ZpMashPod = R2(m.TrudMashPod * m.ZpTarifPod);
  if (use(m.FlCheckArendaTrudRP)) m.RemontZpPod = R2(m.TrudRemPod * m.ZpTarifPod);
  if (use(m.FlCheckArendaTrudBP)) m.BazaZpPod = R2(m.TrudBazaPod * m.ZpTarifPod);
}

double NineWages(const TParamMash& m) {
  return m.ZpMash + m.BazaZp + m.RemontZp + m.ZpMashPov + m.BazaZpPov + m.RemontZpPov + m.ZpMashPod +
         m.BazaZpPod + m.RemontZpPod;
}

}  // namespace

// ---- the calculation ------------------------------------------------------------

void TParamMash::Calculate(const _uTCollectionRaz* grades, bool keepRates, double coefficient) {
  const TInUse use{*this};
  ZeroSlotCosts(*this);
  if (HasNoCrewGrade()) {
    ZeroCrewAndRates(*this);
    RemontMt = BazaMt = Amort = 0;
    FTipAmort = 0;
    VAll = VZp = VTrud = 0;
    CostMainSlots(*this);
    VAll = EnergySum(*this, AirSlot);
    if (FLCheckArenda) VAll = R2(VAll + ArendnaPlata);
    return;
  }
  if (!keepRates) ZpTarif = ZpTarifPov = ZpTarifPod = 0;
  ZeroCrewWages(*this);

  const double h = GetUnitRate();
  if ((flNalogVlad || flNalogZemlya || flSreda || flGAI || flAmorDom || flEksplDom || flOtherus) && h != 0 &&
      use(FlCheckArendaNalogi))
    Nalogi = R2((uNalogVlad + uNalogZemlya + uSreda + uGAI + uAmorDom + uEksplDom + uOtherus) / h);
  if (flRemont && h != 0 && use(FlCheckArendaRemont)) RemontMt = R2(uRemont / h);
  if (flBaza && h != 0 && use(FlCheckArendaBasa)) BazaMt = R2(uBaza / h);
  if (flBustro && h != 0 && use(FlCheckArendaOsnastka)) Osnastka = R2(uBustro / h);

  int dM = 2, dPov = 2, dPod = 2;
  if (keepRates) {
    dM = DecimalsOfRate(ZpTarif);
    dPov = DecimalsOfRate(ZpTarifPov);
    dPod = DecimalsOfRate(ZpTarifPod);
  } else if (grades != nullptr) {
    RatesFromGrades(*this, *grades);
  }
  ZpTarif = ZpTarif * coefficient;

  if (use(FlCheckArendaTrudM)) ZpMash = RoundToDecimals(dM, TrudMash * ZpTarif);
  if (use(FlCheckArendaTrudMPV)) ZpMashPov = RoundToDecimals(dPov, TrudMashPov * ZpTarifPov);
  if (use(FlCheckArendaTrudMP)) ZpMashPod = RoundToDecimals(dPod, TrudMashPod * ZpTarifPod);

  CostMainSlots(*this);
  if (flPrm != 0) {
    CostOils(*this);
    if (!flBustro && use(FlCheckArendaOsnastka) && ResurOsnast != 0 && PriseOsnast != 0)
      Osnastka = R2(PriseOsnast / ResurOsnast);
  }

  if (use(FlCheckArendaTrudR)) RemontZp = RoundToDecimals(dM, TrudRem * ZpTarif);
  if (use(FlCheckArendaTrudRPV)) RemontZpPov = RoundToDecimals(dPov, TrudRemPov * ZpTarifPov);
  if (use(FlCheckArendaTrudRP)) RemontZpPod = RoundToDecimals(dPod, TrudRemPod * ZpTarifPod);
  const double repair = RepairTotal(*this);

  if (!FLCheckArenda && AmorKoeff != 0 && SBalans != 0 && SKol != 0 && STimePred != 0) {
    if (FTipAmort == 1) {
      Amort = R2((SBalans / SKol) / (AmorKoeff * STimePred));
    } else {
      Amort = R2(((SBalans / SKol) * AmorKoeff) / (STimePred / SKol));
    }
  }

  if (use(FlCheckArendaTrudB)) BazaZp = RoundToDecimals(dM, TrudBaza * ZpTarif);
  if (use(FlCheckArendaTrudBPV)) BazaZpPov = RoundToDecimals(dPov, TrudBazaPov * ZpTarifPov);
  if (use(FlCheckArendaTrudBP)) BazaZpPod = RoundToDecimals(dPod, TrudBazaPod * ZpTarifPod);
  const double relocation = RelocationTotal(*this);

  if (flPrm != 0 && !flBaza && KolReis != 0 && use(FlCheckArendaBasa)) {
    const double t = Vsred != 0 ? Dist / Vsred : 0;
    const double towing = 2 * t * (PriceTyagach + PricePricep);
    const double trip = (t + TOzid + TPogruzki) * ZpTarif + towing + Sbor + PriceSopr;
    const double trips = R2(trip * KolReis);
    if (TEkspl == 0) TEkspl = 2040;
    double perHour = R2(trips / TEkspl);
    const double w = BazaZp + BazaZpPov + BazaZpPod;
    if (w > perHour) perHour = w;
    BazaMt = R2(perHour - w);
  }

  VAll = EnergySum(*this, AirSlot);
  VZp = R2(NineWages(*this));
  VTrud = CrewLabour(*this);

  if (keepRates) {
    VAll = R2(VAll + VZp);
    if (!FLCheckArenda) VAll = R2(VAll + Amort);
    if (use(FlCheckArendaOsnastka)) VAll = R2(VAll + Osnastka);
    if (use(FlCheckArendaNalogi)) VAll = R2(VAll + Nalogi);
    if (use(FlCheckArendaBasa)) VAll = R2(VAll + BazaMt);
    if (use(FlCheckArendaRemont)) VAll = R2(VAll + RemontMt);
  } else {
    VAll = R2(VAll + ZpMash + ZpMashPov + ZpMashPod);
    if (!FLCheckArenda) VAll = R2(VAll + Amort);
    if (use(FlCheckArendaOsnastka)) VAll = R2(VAll + Osnastka);
    if (use(FlCheckArendaNalogi)) VAll = R2(VAll + Nalogi);
    VAll = R2(VAll + relocation);
    VAll = R2(VAll + repair);
  }
  if (FLCheckArenda) VAll = R2(VAll + ArendnaPlata);
}

THourCosts TParamMash::GetHourCosts(bool keepRates, double coefficient, const _uTCollectionRaz* grades) {
  Calculate(grades, keepRates, coefficient);
  return {VAll, VZp, VTrud, GetCrewGrade()};
}

void TParamMash::CalculateByGrades(const _uTCollectionRaz& grades, double coefficient) {
  if (!HasNoCrewGrade()) {
    Calculate(&grades, false, coefficient);
    return;
  }
  ZeroCrewAndRates(*this);
  RemontMt = BazaMt = Amort = 0;
  FTipAmort = 0;
  VAll = VZp = VTrud = 0;
  ZeroSlotCosts(*this);
  CostMainSlots(*this);
  VAll = EnergySum(*this, 0);
}

THourCosts TParamMash::GetHourCostsByGrades(double coefficient, const _uTCollectionRaz& grades) {
  CalculateByGrades(grades, coefficient);
  return {VAll, VZp, VTrud, GetCrewGrade()};
}

THourCosts TParamMash::CalcEnergyCarrierCosts(bool includeElectricity) {
  ZeroSlotCosts(*this);
  if (FLCheckArenda && FLLimitDSTU > 0) ZeroCrewAndRates(*this);
  CostMainSlots(*this);
  if (flPrm != 0) CostOils(*this);
  VAll = 0;
  for (int n = 1; n <= kMainCarrierCount; ++n) {
    if (n == 4 || (n == 3 && !includeElectricity) || !IsSlotInUse(n)) continue;
    VAll = R2(VAll + Slot(n).stoim);
  }
  if (!HasNoCrewGrade()) {
    AddCrewAndOwnership(*this);
  } else {
    VZp = VTrud = 0;
  }
  if (FLCheckArenda) VAll = R2(VAll + ArendnaPlata);
  return {VAll, VZp, VTrud, GetCrewGrade()};
}

THourCostTexts TParamMash::BuildCalculationText(double c) {
  THourCostTexts out;
  const auto append = [](std::string& text, const std::string& term) {
    if (!text.empty()) text += " + ";
    text += term;
  };
  const auto num = [](double v) { return FormatFloatLocale("0.00##", v); };
  ZeroSlotCosts(*this);
  for (int n : {1, 2, 7, 8, 10, 11}) {
    TCarrierSlot& s = Slot(n);
    if (IsSlotInUse(n) && std::fabs(s.val) > 0.000001)
      append(out.FuelText, num(s.val) + "*" + num(c) + "*" + num(s.cena));
    s.val = c * s.val;
  }
  CostMainSlots(*this);
  for (int n = 1; n <= kMainCarrierCount; ++n) {
    if (IsFuelSlot(n) || n == AirSlot || (flPrm != 0 && n == LubricantSlot)) continue;
    if (IsSlotInUse(n) && std::fabs(Slot(n).val) > 0.000001)
      append(out.OtherEnergyText, num(Slot(n).val) + "*" + num(Slot(n).cena));
  }
  if (flPrm != 0) {
    CostOils(*this);
    bool anyPrice = false;
    for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n) anyPrice = anyPrice || Slot(n).cena != 0;
    if (anyPrice) {
      for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n)
        if (IsSlotInUse(n) && std::fabs(Slot(n).val) > 0.000001)
          append(out.OtherEnergyText, num(Slot(n).val) + "*" + num(Slot(n).cena));
    } else if (IsSlotInUse(LubricantSlot) && std::fabs(Slot(LubricantSlot).val) > 0.000001) {
      append(out.OtherEnergyText, num(Slot(LubricantSlot).val) + "*" + num(Slot(LubricantSlot).cena));
    }
  }
  VAll = EnergySum(*this, AirSlot);
  AddCrewAndOwnership(*this);
  if (FLCheckArenda) VAll = R2(VAll + ArendnaPlata);
  out.Costs = {VAll, VZp, VTrud, GetCrewGrade()};
  return out;
}

THourCosts TParamMash::CalcWithParams(double underground, double surface, double machinists,
                                      const _uTCollectionRaz& grades) {
  RatesFromGrades(*this, grades);
  VAll = VAll - VZp;
  WagesAtTwoDecimals(*this);
  VZp =
      R2(R2(machinists * (ZpMash + BazaZp + RemontZp)) + R2(surface * (ZpMashPov + BazaZpPov + RemontZpPov)) +
         R2(underground * (ZpMashPod + BazaZpPod + RemontZpPod)));
  VAll = R2(VAll + VZp);
  return {VAll, VZp, VTrud, GetCrewGrade()};
}

THourCosts TParamMash::ScaleAndGetHourCosts(const _uTCollectionRaz& grades, const TMachinePartFactors& f) {
  Amort = R2(Amort * f.Depreciation);
  BazaMt = R2(BazaMt * f.Relocation);
  RemontMt = R2(RemontMt * f.Repair);
  Osnastka = R2(Osnastka * f.QuickWear);
  return GetHourCosts(false, 1, &grades);
}

void TParamMash::AddWeighted(const TParamMash& o, double w) {
  const TInUse use{o};
  const auto add2 = [w](double& field, double other) { field = R2(field + w * other); };
  if (use(o.FlCheckArendaTrudM)) {
    TrudMash = RoundToDecimals(4, TrudMash + w * o.TrudMash);
    add2(ZpMash, o.ZpMash);
    if (TrudMash != 0) ZpTarif = R2(ZpMash / TrudMash);
    RazriadC = 0;
  }
  if (use(o.FlCheckArendaTrudMPV)) {
    TrudMashPov = RoundToDecimals(4, TrudMashPov + w * o.TrudMashPov);
    add2(ZpMashPov, o.ZpMashPov);
    if (TrudMashPov != 0) ZpTarifPov = R2(ZpMashPov / TrudMashPov);
    RazriadPov = 0;
  }
  if (use(o.FlCheckArendaTrudMP)) {
    TrudMashPod = RoundToDecimals(4, TrudMashPod + w * o.TrudMashPod);
    add2(ZpMashPod, o.ZpMashPod);
    if (TrudMashPod != 0) ZpTarifPod = R2(ZpMashPod / TrudMashPod);
    RazriadPod = 0;
  }
  for (int n = 1; n <= kMainCarrierCount; ++n) {
    if (!o.IsSlotInUse(n)) continue;
    TCarrierSlot& s = Slot(n);
    add2(s.stoim, o.Slot(n).stoim);
    s.val += w * o.Slot(n).val;
    if (s.val != 0) s.cena = R2(s.stoim / s.val);
  }
  for (int n = kFirstExtraCarrier; n <= kLastExtraCarrier; ++n) Slot(n).stoim = 0;
  Slot(LubricantSlot).cena = 0;
  if (use(o.FlCheckArendaOsnastka)) add2(Osnastka, o.Osnastka);
  if (use(o.FlCheckArendaRemont)) add2(RemontMt, o.RemontMt);
  if (use(o.FlCheckArendaTrudR)) add2(RemontZp, o.RemontZp);
  if (use(o.FlCheckArendaTrudRPV)) add2(RemontZpPov, o.RemontZpPov);
  if (use(o.FlCheckArendaTrudRP)) add2(RemontZpPod, o.RemontZpPod);
  if (use(o.FlCheckArendaTrudR)) add2(TrudRem, o.TrudRem);
  if (use(o.FlCheckArendaTrudRPV)) add2(TrudRemPov, o.TrudRemPov);
  if (use(o.FlCheckArendaTrudRP)) add2(TrudRemPod, o.TrudRemPod);
  if (use(o.FlCheckArendaBasa)) add2(BazaMt, o.BazaMt);
  if (use(o.FlCheckArendaTrudB)) add2(BazaZp, o.BazaZp);
  if (use(o.FlCheckArendaTrudBPV)) add2(BazaZpPov, o.BazaZpPov);
  if (use(o.FlCheckArendaTrudBP)) add2(BazaZpPod, o.BazaZpPod);
  if (use(o.FlCheckArendaTrudB)) add2(TrudBaza, o.TrudBaza);
  if (use(o.FlCheckArendaTrudBPV)) add2(TrudBazaPov, o.TrudBazaPov);
  if (use(o.FlCheckArendaTrudBP)) add2(TrudBazaPod, o.TrudBazaPod);
  KolReis = 0;
  add2(Amort, o.FLCheckArenda ? o.ArendnaPlata : o.Amort);
  AmorKoeff = SBalans = SKol = 0;
  if (use(o.FlCheckArendaNalogi)) add2(Nalogi, o.Nalogi);
  add2(VZp, o.VZp);
  add2(VTrud, o.VTrud);
  add2(VAll, o.VAll);
}

// ---- energy ------------------------------------------------------------------------

double TParamMash::EnergyCostPerHour(const TEnergyCostScope& scope, double hours) const {
  double sum = 0;
  for (int n = 1; n <= kCarrierSlotCount; ++n) {
    if (!IsSlotInUse(n)) continue;
    if (n == 3 && !scope.Electricity) continue;
    if (n == 4 && !scope.Air) continue;
    if (n == 9 && !scope.Slot9) continue;
    sum += hours * Slot(n).val * Slot(n).cena;
  }
  return sum;
}

double TParamMash::AirCostForHours(double hours) const {
  if (FLCheckArenda && !Mark(4)) return 0;
  return hours * Slot(4).val * Slot(4).cena;
}

double TParamMash::SumFuelCosts() const {
  double sum = 0;
  for (int n : {1, 2, 7, 8, 10, 11})
    if (IsSlotInUse(n)) sum = R2(sum + Slot(n).stoim);
  return sum;
}

double TParamMash::SumOtherEnergyCosts() const {
  double sum = 0;
  for (int n = 1; n <= kMainCarrierCount; ++n) {
    if (IsFuelSlot(n) || n == AirSlot || !IsSlotInUse(n)) continue;
    sum = R2(sum + Slot(n).stoim);
  }
  return sum;
}

void TParamMash::AccumulateCostParts(TMachineCostTotals& t, double hours) const {
  const TInUse use{*this};
  t.DepreciationOrRent += hours * (FLCheckArenda ? ArendnaPlata : Amort);
  if (FLLimitDSTU <= 0) t.Wages += hours * NineWages(*this);
  double labour = 0;
  if (use(FlCheckArendaTrudM)) labour += TrudMash;
  if (use(FlCheckArendaTrudB)) labour += TrudBaza;
  if (use(FlCheckArendaTrudR)) labour += TrudRem;
  if (use(FlCheckArendaTrudMPV)) labour += TrudMashPov;
  if (use(FlCheckArendaTrudBPV)) labour += TrudBazaPov;
  if (use(FlCheckArendaTrudRPV)) labour += TrudRemPov;
  if (use(FlCheckArendaTrudMP)) labour += TrudMashPod;
  if (use(FlCheckArendaTrudBP)) labour += TrudBazaPod;
  if (use(FlCheckArendaTrudRP)) labour += TrudRemPod;
  t.Labour += hours * labour;
  if (use(FlCheckArendaOsnastka)) t.QuickWear += hours * Osnastka;
  if (use(FlCheckArendaRemont)) t.Repair += hours * RemontMt;
  if (use(FlCheckArendaBasa)) t.Relocation += hours * BazaMt;
  if (use(FlCheckArendaNalogi)) t.Taxes += hours * Nalogi;
  if (FLLimitDSTU <= 0) {
    t.Fuel += hours * SumFuelCosts();
    t.OtherEnergy += hours * SumOtherEnergyCosts();
  }
}

}  // namespace orven
