#include "prices/transport/stoim_perevoz.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/markup/xml_document.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "platform/text/cp1251.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/transport/block_fields.h"
#include "prices/transport/param_mash_perev.h"

namespace orven {

using namespace transport_blocks;

namespace {

constexpr double kLorrySpeeds[4] = {25, 49, 37, 28};
constexpr double kTractorSpeeds[4] = {10, 20, 15, 11};

double RoundUpToWhole(double x) {
  const double whole = std::trunc(x);
  if (whole == x) return x;
  return whole >= 0 ? whole + 1 : whole - 1;
}

bool Near(double x, double e) { return std::fabs(x) <= e; }

}  // namespace

void TCarrierTotalsByPrice::Add(const TCarrierUse& use) {
  if (Near(use.Quantity, 1e-7)) return;
  TEntry& e = ByPrice[FormatFloatPoint("0.0000", use.Price)];
  e.Quantity += use.Quantity;
  e.Cost += use.Cost;
}
TStoimPerevoz::TStoimPerevoz() {
  for (int k = 0; k < 4; ++k) RSC[k][1] = RSZ[k][1] = kLorrySpeeds[k];
}

void TStoimPerevoz::Clear() { *this = TStoimPerevoz(); }

void TStoimPerevoz::Assign(const TStoimPerevoz& source) {
  if (&source == this) return;
  TMemoryStream s;
  source.SaveToStream(s);
  s.SetPosition(0);
  LoadFromStream(s);
}

// ---- numbered parameters -----------------------------------------------------------

namespace {

// The field of parameter n, or nullptr; `settable` tells the inputs.
double* ParamField(TStoimPerevoz& t, int n, bool& settable) {
  settable = (n >= 1 && n <= 24) || (n >= 33 && n <= 40) || (n >= 53 && n <= 58);
  if (n >= 8 && n <= 15)
    return &t.RSC[static_cast<std::size_t>((n - 8) / 2)][static_cast<std::size_t>((n - 8) % 2)];
  if (n >= 16 && n <= 23)
    return &t.RSZ[static_cast<std::size_t>((n - 16) / 2)][static_cast<std::size_t>((n - 16) % 2)];
  switch (n) {
    case 1:
      return &t.KIspGruza;
    case 2:
      return &t.KolGruza;
    case 3:
      return &t.MassaEdin;
    case 4:
      return &t.DistCommon;
    case 5:
      return &t.DistNull;
    case 6:
      return &t.VSred;
    case 7:
      return &t.VsredNul;
    case 24:
      return &t.TProstoya;
    case 25:
      return &t.kolReis;
    case 26:
      return &t.Tperev;
    case 27:
      return &t.Tprost;
    case 28:
      return &t.MashSm;
    case 29:
      return &t.PrivNull;
    case 30:
      return &t.TRabot;
    case 31:
      return &t.VeZ;
    case 32:
      return &t.Kpopr;
    case 33:
      return &t.FGruzopod;
    case 34:
      return &t.FAvtodorKi;
    case 35:
      return &t.FAvtodorKZ;
    case 36:
      return &t.FAvtodorKVD;
    case 37:
      return &t.FAvtodorKIN;
    case 38:
      return &t.FAvtodorP;
    case 39:
      return &t.FAvtodorTsm;
    case 40:
      return &t.FAvtodorVVpz;
    case 45:
      return &t.AllTrud;
    case 46:
      return &t.AllZp;
    case 47:
      return &t.AllEnergo;
    case 48:
      return &t.AllMaslo;
    case 49:
      return &t.All;
    case 50:
      return &t.TrudE;
    case 51:
      return &t.ZpE;
    case 52:
      return &t.AllE;
    case 53:
      return &t.FAvtodorLo;
    case 54:
      return &t.FAvtodorP1;
    case 55:
      return &t.FAvtodorP2;
    case 56:
      return &t.FAvtodorNReisYavno;
    case 57:
      return &t.FAvtodorTr;
    case 58:
      return &t.FAvtodorB;
    default:
      return nullptr;
  }
}

}  // namespace

void TStoimPerevoz::SetValue(int number, double value) {
  bool settable = false;
  double* f = ParamField(*this, number, settable);
  if (f && settable) *f = value;
}

double TStoimPerevoz::GetValue(int number) const {
  bool settable = false;
  const double* f = ParamField(const_cast<TStoimPerevoz&>(*this), number, settable);
  return f ? *f : 0;
}

void TStoimPerevoz::SetDefaultSpeeds(bool tractor) {
  if (FTipPerevozki == 2) {
    Perevozka.SetDefaultSpeeds(tractor);
    return;
  }
  const double* speeds = tractor ? kTractorSpeeds : kLorrySpeeds;
  VSred = VsredNul = tractor ? 10 : 25;
  for (std::size_t k = 0; k < 4; ++k) RSC[k][1] = RSZ[k][1] = speeds[k];
}

// ---- calculation ----------------------------------------------------------------------

void TStoimPerevoz::ClearResults() {
  CarrierUse = {};
  MachineCarrierUse = {};
  for (auto& c : CarrierTotals) c.ByPrice.clear();
  for (auto& c : MachineCarrierTotals) c.ByPrice.clear();
  SumAllEnergo = SumAllMaslo = SumAllShina = SumAllAmor = SumAllRemont = 0;
  SumAllNalog = SumAllOther = SumAllEnergoTransportWork = SumAllMasloTransportWork = 0;
  SumFactor = 1;
  kolReis = Tperev = Tprost = MashSm = PrivNull = TRabot = VeZ = Kpopr = 0;
  AllTrud = AllZp = AllEnergo = AllMaslo = All = TrudE = ZpE = AllE = 0;
  AmortE = EnergoE = MasloE = AllEnergoTransportWork = AllMasloTransportWork = 0;
  AllShina = AllAmor = AllRemont = AllNalog = AllOther = 0;
}

namespace {

// The road kinds' distances summed and their times averaged into the
// distance and speed; nothing when no kind has a distance.
void Average(const std::array<std::array<double, 2>, 4>& kinds, double& distance, double& speed) {
  bool any = false;
  double sum = 0, t = 0;
  for (const auto& k : kinds) {
    if (k[0] != 0) any = true;
    sum += k[0];
    if (k[1] != 0) t += k[0] / k[1];
  }
  if (!any) return;
  distance = sum;
  if (t != 0) speed = distance / t;
}

}  // namespace

void TStoimPerevoz::RoadAverages() {
  Average(RSC, DistCommon, VSred);
  if (VSred == 0) VSred = 25;
  Average(RSZ, DistNull, VsredNul);
  if (VsredNul == 0) VsredNul = 25;
  if (KIspGruza == 0) KIspGruza = 1;
}

void TStoimPerevoz::CalculateFor(const TParamMashPerev* vehicle, const TKvResursFull* machine, bool exact) {
  ClearResults();
  if (vehicle != nullptr) {
    if (FTipPerevozki == 0) VehicleMode0(*vehicle);
    if (FTipPerevozki == 1) VehicleMode1(*vehicle);
    if (FTipPerevozki == 2) VehicleMode2(*vehicle, exact);
  } else if (machine != nullptr) {
    if (FTipPerevozki == 0) MachineMode0(*machine);
    if (FTipPerevozki == 1) MachineMode1(*machine);
  }
}

namespace {

// Trips, times, shifts, zero run and operating speed of mode 0 for a load
// per trip and a shift time.
void TimesOfMode0(TStoimPerevoz& t, double q, double shift) {
  const double Q = t.KolGruza, m = t.MassaEdin;
  if (q != 0) {
    t.kolReis = t.FRoundReis == 1 ? RoundUpToWhole(Q * m / (1.05 * q)) : Q * m / q;
  } else {
    t.kolReis = 1;
  }
  t.Tperev = 2 * t.kolReis * t.DistCommon / t.VSred;
  t.Tprost = Q * m * 2 * t.TProstoya / 60;
  if (shift != 0) {
    t.MashSm = (t.Tperev + t.Tprost) / shift;
    if (t.FRoundReis == 1) t.MashSm = RoundUpToWhole(t.MashSm);
  } else {
    t.MashSm = 1;
  }
  t.PrivNull = t.DistNull * t.MashSm;
  t.TRabot = t.PrivNull / t.VsredNul + t.Tperev + t.Tprost;
  const double r = 2 * t.DistCommon * t.kolReis + t.PrivNull;
  const double d = t.Tprost * t.VSred + r;
  t.VeZ = d != 0 ? t.VSred * r / d : t.VSred;
}

// Steps 1..7 of mode 1 (per tonne); `speedTest` is the tolerance of the
// second operating-speed test.
void TimesOfMode1(TStoimPerevoz& t, double speedTest) {
  if (std::trunc(t.FAvtodorNReisYavno) == 0) t.FAvtodorNReisYavno = 1;
  t.FAvtodorLo = (t.FAvtodorP1 + t.FAvtodorP2 - 2 * t.FAvtodorTr) / (2 * t.FAvtodorNReisYavno);
  if (t.FAvtodorLo < 0) t.FAvtodorLo = 0;
  Average(t.RSC, t.DistCommon, t.VSred);
  if (Near(t.VSred, 0.1)) t.VSred = 25;
  double g = t.KIspGruza * t.FGruzopod;
  if (Near(g, 0.01)) g = 1;
  t.Tprost = t.TProstoya / 60 * g;
  const double L = t.FAvtodorTr + t.FAvtodorLo;
  t.VeZ = L + t.Tprost * t.VSred * t.FAvtodorB;
  if (Near(t.VeZ, 0.001)) t.VeZ = t.VSred;
  t.VeZ = L * t.VSred / t.VeZ;
  if (Near(t.VeZ, speedTest)) t.VeZ = t.VSred;
  t.Tperev = 2 * L / (t.VeZ * g);
  t.TRabot = t.Tperev;
  t.VsredNul = t.VSred;
  t.Kpopr = 1;
}

double Ki(const TStoimPerevoz& t) {
  return ((t.FAvtodorKZ + t.FAvtodorKVD + t.FAvtodorKIN) / 100 + 1) * t.FAvtodorP;
}

// The machine's parameters; empty ones when it carries none, so that a
// machine without a record and without an explicit price is computed (and
// explained by its texts) from empty parameters, not from its price fields.
TParamMash MachineParams(const TKvResursFull& machine) {
  TParamMash p;
  ReadMachineRecord(machine, p);
  return p;
}

void AddMachineCarriers(TStoimPerevoz& t, const TParamMash& copy, double hours, bool onlyInUse) {
  for (int s = 1; s <= kCarrierSlotCount; ++s) {
    if (onlyInUse && !copy.IsSlotInUse(s)) continue;
    TCarrierUse& u = t.MachineCarrierUse[static_cast<std::size_t>(s - 1)];
    u = {hours * copy.Slot(s).val, hours * copy.Slot(s).stoim, copy.Slot(s).cena};
    t.MachineCarrierTotals[static_cast<std::size_t>(s - 1)].Add(u);
  }
}

}  // namespace

void TStoimPerevoz::MachineMode0(const TKvResursFull& M) {
  RoadAverages();
  TimesOfMode0(*this, KIspGruza * FGruzopod, FAvtodorTsm - FAvtodorVVpz);
  Kpopr = 1;
  FAvtodorKi = Ki(*this);
  const bool explicitPrice = M.IsExplicitPrice();
  const TParamMash params = explicitPrice ? TParamMash() : MachineParams(M);
  if (explicitPrice) {
    AllTrud = TRabot * M.PriceR[tprTr];
    AllZp = TRabot * M.PriceR[tprTara];
    All = TRabot * M.PriceR[tprAll];
  } else {
    TParamMash copy = params;
    const THourCosts c = copy.BuildCalculationText(FAvtodorKi).Costs;
    All = c.Cost * TRabot;
    AllZp = c.Wages * TRabot;
    AllTrud = c.Labour * TRabot;
    AddMachineCarriers(*this, copy, TRabot, false);
    AllEnergo = copy.SumFuelCosts() * TRabot;
    AllMaslo = copy.SumOtherEnergyCosts() * TRabot;
  }
  if (KolGruza != 0) {
    TrudE = AllTrud / KolGruza;
    ZpE = AllZp / KolGruza;
    AllE = All / KolGruza;
    if (!explicitPrice) AmortE = params.Amort / KolGruza;
  }
}

void TStoimPerevoz::MachineMode1(const TKvResursFull& M) {
  TimesOfMode1(*this, 0.001);
  FAvtodorKi = Ki(*this);
  const double Q = KolGruza;
  TRabot = TRabot * MassaEdin;
  DistCommon = FAvtodorTr;
  if (M.IsExplicitPrice()) {
    TrudE = TRabot * M.PriceR[tprTr];
    ZpE = TRabot * M.PriceR[tprTara];
    AllE = TRabot * M.PriceR[tprAll];
    TRabot = TRabot * Q;
    AllTrud = TrudE * Q;
    AllZp = ZpE * Q;
    All = AllE * Q;
    return;
  }
  const TParamMash params = MachineParams(M);
  TParamMash copy = params;
  const THourCosts c = copy.BuildCalculationText(FAvtodorKi).Costs;
  AmortE = TRabot * params.Amort;
  TrudE = c.Labour * TRabot;
  ZpE = c.Wages * TRabot;
  AllE = c.Cost * TRabot;
  EnergoE = copy.SumFuelCosts() * TRabot;
  MasloE = copy.SumOtherEnergyCosts() * TRabot;
  AllTrud = TrudE * Q;
  AllZp = ZpE * Q;
  All = AllE * Q;
  AllEnergo = EnergoE * Q;
  AllMaslo = MasloE * Q;
  AllAmor = AmortE * Q;
  TRabot = TRabot * Q;
  AddMachineCarriers(*this, copy, TRabot, true);
}

namespace {

// Energy per machine-hour of the additional norms of slots 1..4.
double ExtraFuelPerHundred(const TParamMashPerev& v) {
  const double hw[4] = {v.HW1, v.HW2, v.HW3, v.HW4};
  double h = 0;
  for (int j = 1; j <= 4; ++j) h += hw[j - 1] * v.Slot(j).cena;
  return h;
}

void AddVehicleCarrier(TStoimPerevoz& t, int j, double quantity, double price) {
  TCarrierUse& u = t.CarrierUse[static_cast<std::size_t>(j - 1)];
  u = {quantity, quantity * price, price};
  t.CarrierTotals[static_cast<std::size_t>(j - 1)].Add(u);
}

double SlotsNineToTwelve(const TParamMashPerev& v) {
  return v.Slot(9).stoim + v.Slot(10).stoim + v.Slot(11).stoim + v.Slot(12).stoim;
}

}  // namespace

void TStoimPerevoz::VehicleMode0(const TParamMashPerev& v) {
  const double Q = KolGruza, m = MassaEdin;
  RoadAverages();
  TimesOfMode0(*this, KIspGruza * v.Gruzopod, v.Tsm - v.VVpz);
  Kpopr = VeZ / 25;
  if (v.FABSBool) {
    AllTrud = TRabot * Kpopr * v.AllTrud;
    AllZp = TRabot * Kpopr * v.AllZp;
    All = TRabot * Kpopr * v.All;
  } else {
    AllTrud = TRabot * (Kpopr * v.TrudRemont + v.AllTrud - v.TrudRemont);
    AllZp = AllTrud * v.ZpTarif * v.Kzp;
    const double h = ExtraFuelPerHundred(v);
    const double work = v.IsSamosval * Q * m * DistCommon * v.KiZ / 100;
    AllEnergoTransportWork = work * h + kolReis * SlotsNineToTwelve(v);
    AllEnergo = TRabot * Kpopr * v.AllEnergo + AllEnergoTransportWork;
    const double hw[4] = {v.HW1, v.HW2, v.HW3, v.HW4};
    for (int j = 1; j <= 4; ++j)
      AddVehicleCarrier(*this, j,
                        TRabot * Kpopr * v.HourUse(j) + kolReis * v.HourUse(8 + j) + work * hw[j - 1],
                        v.Slot(j).cena);
    for (int j = 5; j <= 8; ++j) {
      const double q =
          v.AllEnergo != 0 ? AllEnergo / v.AllEnergo * v.HourUse(j) : TRabot * Kpopr * v.HourUse(j);
      AddVehicleCarrier(*this, j, q, v.Slot(j).cena);
    }
    if (v.AllEnergo != 0) {
      AllMaslo = AllEnergo / v.AllEnergo * v.AllMaslo;
      AllMasloTransportWork = AllMaslo - TRabot * Kpopr * v.AllMaslo;
    } else {
      AllMaslo = TRabot * Kpopr * v.AllMaslo;
    }
    All = TRabot * (Kpopr * v.AllShina + Kpopr * v.AllRemont + v.AllAmort + v.AllNalogi + v.AllProch) +
          AllEnergo + AllMaslo + AllZp;
    AllShina = Kpopr * v.AllShina * TRabot;
    AllAmor = TRabot * v.AllAmort;
    AllRemont = Kpopr * v.AllRemont * TRabot;
    AllNalog = TRabot * v.AllNalogi;
    AllOther = TRabot * v.AllProch;
  }
  if (Q != 0) {
    TrudE = AllTrud / Q;
    ZpE = AllZp / Q;
    AllE = All / Q;
    AmortE = v.AllAmort / Q;
  }
}

void TStoimPerevoz::VehicleMode1(const TParamMashPerev& v) {
  const double Q = KolGruza, m = MassaEdin;
  FGruzopod = v.Gruzopod;
  TimesOfMode1(*this, 0.01);
  Kpopr = VeZ / 25;
  TRabot = TRabot * m;
  if (v.FABSBool) {
    TrudE = TRabot * Kpopr * v.AllTrud;
    ZpE = TRabot * v.AllZp * Kpopr;
    AllE = TRabot * Kpopr * v.All;
    TRabot = TRabot * Q;
    AllTrud = TrudE * Q;
    AllZp = ZpE * Q;
    All = AllE * Q;
    DistCommon = FAvtodorTr;
    return;
  }
  const double crew = Kpopr * v.TrudRemont + v.AllTrud - v.TrudRemont;
  TrudE = crew * TRabot;
  ZpE = TrudE * v.ZpTarif * v.Kzp;
  AllTrud = TRabot * Q * crew;
  AllZp = AllTrud * v.ZpTarif * v.Kzp;
  const double h = ExtraFuelPerHundred(v);
  const double work = v.IsSamosval * FAvtodorTr * KIspGruza * FGruzopod * v.KiZ / 100;
  double g = KIspGruza * FGruzopod;
  if (Near(g, 0.01)) g = 1;
  AllEnergoTransportWork = (work * h + FAvtodorNReisYavno * SlotsNineToTwelve(v)) / g;
  EnergoE = TRabot * Kpopr * v.AllEnergo + AllEnergoTransportWork * m;
  AllEnergo = EnergoE * Q;
  const double hw[4] = {v.HW1, v.HW2, v.HW3, v.HW4};
  for (int j = 1; j <= 4; ++j)
    AddVehicleCarrier(*this, j,
                      TRabot * Q * Kpopr * v.HourUse(j) +
                          (FAvtodorNReisYavno * v.HourUse(8 + j) + work * hw[j - 1]) / g * Q * m,
                      v.Slot(j).cena);
  for (int j = 5; j <= 8; ++j) {
    const double q =
        v.AllEnergo != 0 ? AllEnergo / v.AllEnergo * v.HourUse(j) : TRabot * Q * Kpopr * v.HourUse(j);
    AddVehicleCarrier(*this, j, q, v.Slot(j).cena);
  }
  if (v.AllEnergo != 0) {
    AllMaslo = AllEnergo / v.AllEnergo * v.AllMaslo;
    MasloE = EnergoE / v.AllEnergo * v.AllMaslo;
    AllMasloTransportWork = AllMaslo - TRabot * Kpopr * v.AllMaslo;
  } else {
    AllMaslo = TRabot * Q * Kpopr * v.AllMaslo;
    MasloE = TRabot * Kpopr * v.AllMaslo;
  }
  AllE = TRabot * (Kpopr * v.AllShina + Kpopr * v.AllRemont + v.AllAmort + v.AllNalogi + v.AllProch) +
         EnergoE + MasloE + ZpE;
  AmortE = TRabot * v.AllAmort;
  All = AllE * Q;
  TRabot = TRabot * Q;
  AllShina = Kpopr * v.AllShina * TRabot;
  AllAmor = TRabot * v.AllAmort;
  AllRemont = Kpopr * v.AllRemont * TRabot;
  AllNalog = TRabot * v.AllNalogi;
  AllOther = TRabot * v.AllProch;
  DistCommon = FAvtodorTr;
}

// ---- comparison and totals -----------------------------------------------------------

void TStoimPerevoz::VehicleMode2(const TParamMashPerev& v, bool exact) {
  const double Q = KolGruza, m = MassaEdin;
  const int d = exact ? 11 : 2;
  // A record that has not decided its speed correction takes the switch of
  // exact figures; the record itself is the caller's and stays as it is.
  const std::int32_t usecoef = v.usecoef < 0 ? (exact ? 1 : 0) : v.usecoef;
  Perevozka.Avtomobil.AssignFromVehicle(ObMash, v);
  Perevozka.Calculate(usecoef > 0, m);
  DistCommon = Perevozka.Marshrut.LoadedRun;
  const TResultatPerevozki& r = Perevozka.Result;
  // An undefined figure of the model counts as 0.
  const auto num = [](double x) { return std::isnan(x) ? 0.0 : x; };
  const auto rounded = [&](double x) { return RoundToDecimals(d, num(x) * m) * Q; };
  TRabot = num(r.WorkTimePerTonne) * Q * m;
  AllTrud = num(r.LabourPerTonne) * m * Q;
  AllZp = rounded(r.WagesPerTonne);
  AllEnergoTransportWork = rounded(r.TransportWorkEnergyPerTonne);
  AllEnergo = rounded(r.EnergyPerTonne);
  AllMaslo = rounded(r.LubricantsPerTonne);
  for (std::size_t j = 0; j < 8; ++j) {
    TCarrierUse& u = CarrierUse[j];
    u = {num(r.CarrierUse[j].Quantity) * Q * m, num(r.CarrierUse[j].Cost) * Q * m,
         num(r.CarrierUse[j].Price)};
    CarrierTotals[j].Add(u);
  }
  All = rounded(r.TotalPerTonne);
  AllShina = rounded(r.TyresPerTonne);
  AllAmor = rounded(r.DepreciationPerTonne);
  AllRemont = rounded(r.RepairPerTonne);
  AllNalog = rounded(r.TaxesPerTonne);
  AllOther = rounded(r.OtherDirectPerTonne);
  TrudE = num(r.LabourPerTonne) * m;
  ZpE = num(r.WagesPerTonne) * m;
  AllE = num(r.TotalPerTonne) * m;
  AmortE = num(r.DepreciationPerTonne) * m;
  EnergoE = num(r.EnergyPerTonne) * m;
  MasloE = num(r.LubricantsPerTonne) * m;
}

namespace {

int Cmp(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  std::size_t i = 0;
  for (; i + 4 <= a.size(); i += 4) {
    std::int32_t x, y;
    std::memcpy(&x, a.data() + i, 4);
    std::memcpy(&y, b.data() + i, 4);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; i < a.size(); ++i) {
    const auto x = static_cast<std::int8_t>(a[i]), y = static_cast<std::int8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::string ModelBytes(const TNewPerevozka& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

}  // namespace

int TStoimPerevoz::Compare(const TStoimPerevoz& o) const {
  if (int c = Cmp(FTipPerevozki, o.FTipPerevozki)) return c;
  const double a1[] = {KIspGruza, MassaEdin, DistCommon, DistNull, VSred, VsredNul};
  const double b1[] = {o.KIspGruza, o.MassaEdin, o.DistCommon, o.DistNull, o.VSred, o.VsredNul};
  for (std::size_t i = 0; i < std::size(a1); ++i)
    if (int c = Cmp(a1[i], b1[i])) return c;
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t j = 0; j < 2; ++j) {
      if (int c = Cmp(RSC[k][j], o.RSC[k][j])) return c;
      if (int c = Cmp(RSZ[k][j], o.RSZ[k][j])) return c;
    }
  if (int c = Cmp(TProstoya, o.TProstoya)) return c;
  if (int c = Cmp(FRoundReis, o.FRoundReis)) return c;
  const double a2[] = {TrudE, ZpE, AllE, kolReis, Tperev, Tprost, MashSm, PrivNull, VeZ, Kpopr};
  const double b2[] = {o.TrudE,  o.ZpE,    o.AllE,     o.kolReis, o.Tperev,
                       o.Tprost, o.MashSm, o.PrivNull, o.VeZ,     o.Kpopr};
  for (std::size_t i = 0; i < std::size(a2); ++i)
    if (int c = Cmp(a2[i], b2[i])) return c;
  for (auto [x, y] : {std::pair{&ObMash, &o.ObMash}, std::pair{&Obosnov, &o.Obosnov}}) {
    const std::string ux = AnsiUpperCase(*x), uy = AnsiUpperCase(*y);
    if (ux != uy) return ux < uy ? -1 : 1;
  }
  const double a3[] = {AmortE,      FGruzopod,   FAvtodorTsm,        FAvtodorVVpz, FAvtodorKZ,
                       FAvtodorKVD, FAvtodorKIN, FAvtodorP,          FAvtodorKi,   FAvtodorLo,
                       FAvtodorP1,  FAvtodorP2,  FAvtodorNReisYavno, FAvtodorTr,   FAvtodorB,
                       EnergoE,     MasloE};
  const double b3[] = {o.AmortE,      o.FGruzopod,   o.FAvtodorTsm,        o.FAvtodorVVpz, o.FAvtodorKZ,
                       o.FAvtodorKVD, o.FAvtodorKIN, o.FAvtodorP,          o.FAvtodorKi,   o.FAvtodorLo,
                       o.FAvtodorP1,  o.FAvtodorP2,  o.FAvtodorNReisYavno, o.FAvtodorTr,   o.FAvtodorB,
                       o.EnergoE,     o.MasloE};
  for (std::size_t i = 0; i < std::size(a3); ++i)
    if (int c = Cmp(a3[i], b3[i])) return c;
  // The model takes part only where it gives the cost: two costs of the
  // other modes made apart differ in nothing but the model's fresh ids.
  if (FTipPerevozki == 2)
    if (int c = CompareBytes(ModelBytes(Perevozka), ModelBytes(o.Perevozka))) return c;
  return CompareBytes(ResourceStored, o.ResourceStored);
}

void AddTransportCostTotals(TStoimPerevoz& t, const TStoimPerevoz& s, int d) {
  const auto R = [d](double x) { return RoundToDecimals(d, x); };
  t.SumTRabot += s.GetWorkTime();
  t.SumAll += R(s.All);
  t.SumAllTrud += R(s.AllTrud);
  t.SumAllZp += R(s.AllZp);
  t.SumAllEnergoTransportWork += R(s.AllEnergoTransportWork);
  t.SumAllMasloTransportWork += R(s.AllMasloTransportWork);
  t.SumAllEnergo += R(s.AllEnergo);
  t.SumAllMaslo += R(s.AllMaslo);
  t.SumAllShina += R(s.AllShina);
  t.SumAllAmor += R(s.AllAmor);
  t.SumAllRemont += R(s.AllRemont);
  t.SumAllNalog += R(s.AllNalog);
  t.SumAllOther += R(s.AllOther);
  const auto merge = [](TCarrierUse& a, const TCarrierUse& b, TCarrierTotalsByPrice& ta,
                        const TCarrierTotalsByPrice& tb) {
    a.Quantity += b.Quantity;
    a.Cost += b.Cost;
    a.Price = b.Price;
    for (const auto& [price, e] : tb.ByPrice) {
      auto& x = ta.ByPrice[price];
      x.Quantity += e.Quantity;
      x.Cost += e.Cost;
    }
  };
  for (std::size_t j = 0; j < 8; ++j)
    merge(t.CarrierUse[j], s.CarrierUse[j], t.CarrierTotals[j], s.CarrierTotals[j]);
  for (std::size_t j = 0; j < 24; ++j)
    merge(t.MachineCarrierUse[j], s.MachineCarrierUse[j], t.MachineCarrierTotals[j],
          s.MachineCarrierTotals[j]);
}

// ---- stream form ----------------------------------------------------------------------

void TStoimPerevoz::SaveToStream(TStream& stream) const {
  TMemoryStream b;
  for (double v : {KIspGruza, KolGruza, MassaEdin, DistCommon, DistNull, VSred, VsredNul}) b.WriteValue(v);
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t j = 0; j < 2; ++j) {
      b.WriteValue(RSC[k][j]);
      b.WriteValue(RSZ[k][j]);
    }
  b.WriteValue(TProstoya);
  b.WriteValue(FRoundReis);
  for (double v : {AllTrud, AllZp, AllEnergo, AllMaslo, All, TrudE, ZpE, AllE}) b.WriteValue(v);
  Emit(b, stream, 1);
  for (double v : {All, TrudE, ZpE, AllE}) b.WriteValue(v);
  Emit(b, stream, 2);
  for (double v : {kolReis, Tperev, Tprost, MashSm, PrivNull, TRabot, VeZ, Kpopr}) b.WriteValue(v);
  Emit(b, stream, 3);
  StrToStream(b, ObMash);
  StrToStream(b, Obosnov);
  Emit(b, stream, 4);
  b.WriteValue(AmortE);
  Emit(b, stream, 5);
  for (double v :
       {FGruzopod, FAvtodorTsm, FAvtodorVVpz, FAvtodorKZ, FAvtodorKVD, FAvtodorKIN, FAvtodorP, FAvtodorKi})
    b.WriteValue(v);
  Emit(b, stream, 6);
  for (double v : {AllShina, AllAmor, AllRemont, AllNalog, AllOther}) b.WriteValue(v);
  Emit(b, stream, 7);
  b.WriteValue(AllEnergoTransportWork);
  b.WriteValue(AllMasloTransportWork);
  Emit(b, stream, 8);
  b.WriteValue(FTipPerevozki);
  for (double v :
       {FAvtodorLo, FAvtodorP1, FAvtodorP2, FAvtodorNReisYavno, FAvtodorTr, FAvtodorB, EnergoE, MasloE})
    b.WriteValue(v);
  Emit(b, stream, 9);
  Perevozka.SaveToStream(b);
  Emit(b, stream, 10);
  if (ResourceStored.empty()) {
    b.WriteValue(std::int32_t{0});
  } else {
    b.Write(ResourceStored.data(), ResourceStored.size());
  }
  Emit(b, stream, 12);
  WriteTaggedEndMark(stream);
}

namespace {

std::string RestOf(TStream& b) {
  std::string bytes(static_cast<std::size_t>(b.Remaining()), '\0');
  if (!bytes.empty()) b.Read(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace

void TStoimPerevoz::LoadFromStream(TStream& stream) {
  TStoimPerevoz next;
  TTaggedRunReader run(stream);
  TMemoryView b;
  const auto takeAll = [&b](std::initializer_list<double*> fields) {
    for (double* f : fields)
      if (!Take(b, *f)) return false;
    return true;
  };
  TStoimPerevoz& n = next;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    switch (tag) {
      case 1: {
        if (!takeAll(
                {&n.KIspGruza, &n.KolGruza, &n.MassaEdin, &n.DistCommon, &n.DistNull, &n.VSred, &n.VsredNul}))
          break;
        bool more = true;
        for (std::size_t k = 0; k < 4 && more; ++k)
          for (std::size_t j = 0; j < 2 && more; ++j) more = Take(b, n.RSC[k][j]) && Take(b, n.RSZ[k][j]);
        if (!more || !Take(b, n.TProstoya) || !TakeInt(b, n.FRoundReis)) break;
        // The last four values stand again in block 2, which is read instead.
        takeAll({&n.AllTrud, &n.AllZp, &n.AllEnergo, &n.AllMaslo});
        break;
      }
      case 2:
        takeAll({&n.All, &n.TrudE, &n.ZpE, &n.AllE});
        break;
      case 3:
        takeAll({&n.kolReis, &n.Tperev, &n.Tprost, &n.MashSm, &n.PrivNull, &n.TRabot, &n.VeZ, &n.Kpopr});
        break;
      case 4:
        n.ObMash = StrFromStream(b);
        n.Obosnov = StrFromStream(b);
        break;
      case 5:
        Take(b, n.AmortE);
        break;
      case 6:
        takeAll({&n.FGruzopod, &n.FAvtodorTsm, &n.FAvtodorVVpz, &n.FAvtodorKZ, &n.FAvtodorKVD, &n.FAvtodorKIN,
                 &n.FAvtodorP, &n.FAvtodorKi});
        break;
      case 7:
        takeAll({&n.AllShina, &n.AllAmor, &n.AllRemont, &n.AllNalog, &n.AllOther});
        break;
      case 8:
        takeAll({&n.AllEnergoTransportWork, &n.AllMasloTransportWork});
        break;
      case 9:
        if (!TakeInt(b, n.FTipPerevozki)) break;
        takeAll({&n.FAvtodorLo, &n.FAvtodorP1, &n.FAvtodorP2, &n.FAvtodorNReisYavno, &n.FAvtodorTr,
                 &n.FAvtodorB, &n.EnergoE, &n.MasloE});
        break;
      case 10:
        n.Perevozka.LoadFromStream(b);
        break;
      case 12: {
        std::string bytes = RestOf(b);
        std::int32_t kind = 0;
        if (bytes.size() >= 4) std::memcpy(&kind, bytes.data(), 4);
        if (kind == 1 || kind == 2) n.ResourceStored = std::move(bytes);
        break;
      }
      default:
        break;  // a block of a later writer
    }
  }
  *this = std::move(next);
}

// ---- XML ----------------------------------------------------------------------------------

namespace {

void WriteFloat(pugi::xml_node n, const char* name, double v) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  a.set_value(FormatFloatPoint("#0.0########", v).c_str());
}

struct TXmlFloat {
  const char* Name;
  double TStoimPerevoz::*Field;
};

constexpr TXmlFloat kFirstFloats[] = {
    {"FAvtodorLo", &TStoimPerevoz::FAvtodorLo}, {"FAvtodorP1", &TStoimPerevoz::FAvtodorP1},
    {"FAvtodorP2", &TStoimPerevoz::FAvtodorP2}, {"FAvtodorNReisYavno", &TStoimPerevoz::FAvtodorNReisYavno},
    {"FAvtodorTr", &TStoimPerevoz::FAvtodorTr}, {"FAvtodorB", &TStoimPerevoz::FAvtodorB},
    {"EnergoE", &TStoimPerevoz::EnergoE},       {"MasloE", &TStoimPerevoz::MasloE},
    {"TProstoya", &TStoimPerevoz::TProstoya},   {"KIspGruza", &TStoimPerevoz::KIspGruza},
    {"KolGruza", &TStoimPerevoz::KolGruza},     {"MassaEdin", &TStoimPerevoz::MassaEdin},
    {"DistCommon", &TStoimPerevoz::DistCommon}, {"DistNull", &TStoimPerevoz::DistNull},
    {"VSred", &TStoimPerevoz::VSred},           {"VsredNul", &TStoimPerevoz::VsredNul},
};

constexpr TXmlFloat kLaterFloats[] = {
    {"AllTrud", &TStoimPerevoz::AllTrud},
    {"AllZp", &TStoimPerevoz::AllZp},
    {"AllEnergo", &TStoimPerevoz::AllEnergo},
    {"AllMaslo", &TStoimPerevoz::AllMaslo},
    {"All", &TStoimPerevoz::All},
    {"TrudE", &TStoimPerevoz::TrudE},
    {"ZpE", &TStoimPerevoz::ZpE},
    {"AllE", &TStoimPerevoz::AllE},
    {"kolReis", &TStoimPerevoz::kolReis},
    {"Tperev", &TStoimPerevoz::Tperev},
    {"Tprost", &TStoimPerevoz::Tprost},
    {"MashSm", &TStoimPerevoz::MashSm},
    {"PrivNull", &TStoimPerevoz::PrivNull},
    {"TRabot", &TStoimPerevoz::TRabot},
    {"VeZ", &TStoimPerevoz::VeZ},
    {"Kpopr", &TStoimPerevoz::Kpopr},
    {"AmortE", &TStoimPerevoz::AmortE},
    {"AllEnergoTransportWork", &TStoimPerevoz::AllEnergoTransportWork},
    {"AllMasloTransportWork", &TStoimPerevoz::AllMasloTransportWork},
    {"FGruzopod", &TStoimPerevoz::FGruzopod},
    {"FAvtodorTsm", &TStoimPerevoz::FAvtodorTsm},
    {"FAvtodorVVpz", &TStoimPerevoz::FAvtodorVVpz},
    {"FAvtodorKZ", &TStoimPerevoz::FAvtodorKZ},
    {"FAvtodorKVD", &TStoimPerevoz::FAvtodorKVD},
    {"FAvtodorKIN", &TStoimPerevoz::FAvtodorKIN},
    {"FAvtodorP", &TStoimPerevoz::FAvtodorP},
    {"FAvtodorKi", &TStoimPerevoz::FAvtodorKi},
    {"AllShina", &TStoimPerevoz::AllShina},
    {"AllAmor", &TStoimPerevoz::AllAmor},
    {"AllRemont", &TStoimPerevoz::AllRemont},
    {"AllNalog", &TStoimPerevoz::AllNalog},
    {"AllOther", &TStoimPerevoz::AllOther},
};

std::string XmlText(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

}  // namespace

pugi::xml_node TStoimPerevoz::SaveToXml(pugi::xml_node parent) const {
  pugi::xml_node n = parent.append_child("STOIMP");
  for (const TXmlFloat& f : kFirstFloats) WriteFloat(n, f.Name, this->*f.Field);
  for (const char* name : {"RSC", "RSZ"}) {
    const auto& table = std::string_view(name) == "RSC" ? RSC : RSZ;
    for (std::size_t k = 0; k < 4; ++k)
      for (std::size_t j = 0; j < 2; ++j) {
        pugi::xml_node c = n.append_child(name);
        c.append_attribute("NUMI").set_value(static_cast<int>(k) + 1);
        c.append_attribute("NUMJ").set_value(static_cast<int>(j) + 1);
        WriteFloat(c, "VAL", table[k][j]);
      }
  }
  for (const TXmlFloat& f : kLaterFloats) WriteFloat(n, f.Name, this->*f.Field);
  n.append_attribute("FRoundReis").set_value(FRoundReis);
  n.append_attribute("FTipPerevozki").set_value(FTipPerevozki);
  n.append_attribute("Obosnov").set_value(XmlText(Obosnov).c_str());
  n.append_attribute("ObMash").set_value(XmlText(ObMash).c_str());
  Perevozka.SaveToXml(n.append_child("ptDSTU"));
  return n;
}

void TStoimPerevoz::LoadFromXml(const pugi::xml_node& e) {
  if (!e) return;
  TStoimPerevoz next;
  next.Assign(*this);
  for (const TXmlFloat& f : kFirstFloats) {
    next.*f.Field = 0;
    XmlReadFloat(e, f.Name, next.*f.Field);
  }
  for (const TXmlFloat& f : kLaterFloats) {
    next.*f.Field = 0;
    XmlReadFloat(e, f.Name, next.*f.Field);
  }
  next.FRoundReis = XmlReadIntAttr(e, "FRoundReis");
  next.FTipPerevozki = XmlReadIntAttr(e, "FTipPerevozki");
  next.ObMash = e.attribute("ObMash").as_string();
  next.Obosnov = e.attribute("Obosnov").as_string();
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    const std::string_view name = c.name();
    if (name == "ptDSTU") next.Perevozka.LoadFromXml(c);
    if (name != "RSC" && name != "RSZ") continue;
    const int i = c.attribute("NUMI").as_int(0), j = c.attribute("NUMJ").as_int(0);
    if (i < 1 || i > 4 || j < 1 || j > 2) continue;
    double v = 0;
    XmlReadFloat(c, "VAL", v);
    (name == "RSC" ? next.RSC : next.RSZ)[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] =
        v;
  }
  *this = std::move(next);
}

std::string TStoimPerevoz::SaveToXmlText() const {
  pugi::xml_document doc;
  SaveToXml(doc.append_child("U800"));
  return recio::Base64Encode(SaveXmlToBytes(doc, TXmlEncoding::kWindows1251, false), true);
}

}  // namespace orven
