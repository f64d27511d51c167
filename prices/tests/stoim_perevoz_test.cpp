#include "prices/transport/stoim_perevoz.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/number/number_format.h"
#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "prices/machines/param_mash.h"
#include "prices/transport/param_mash_perev.h"

namespace orven {
namespace {

// The worked job: 100 t by a vehicle of 10 t at 0.9, 20 km at 25 km/h, a
// zero run of 1 km, 3 minutes per tonne idle, shifts of 8 - 0.38 hours.
TStoimPerevoz WorkedJob(int roundTrips) {
  TStoimPerevoz t;
  t.KolGruza = 100;
  t.MassaEdin = 1;
  t.KIspGruza = 0.9;
  t.FGruzopod = 10;
  t.DistCommon = 20;
  t.DistNull = 1;
  t.TProstoya = 3;
  t.FRoundReis = roundTrips;
  return t;
}

TKvResursFull ExplicitMachine() {
  TKvResursFull m;
  m.Options |= resopt::ExplicitPrice;
  m.PriceR[tprAll] = 500;
  m.PriceR[tprTara] = 100;
  m.PriceR[tprTr] = 1.5;
  return m;
}

TParamMashPerev Lorry() {
  TParamMashPerev v;
  v.Gruzopod = 10;
  v.FABSBool = true;
  v.All = 400;
  v.AllZp = 80;
  v.AllTrud = 1;
  return v;
}

TEST(FreightCost, BasicMethodTimesAndCosts) {
  const TKvResursFull machine = ExplicitMachine();
  const TParamMashPerev lorry = Lorry();
  struct Case {
    const char* name;
    bool byLorry;
    int roundTrips;
    double trips, carriage, shifts, work, speed, kpopr;
  };
  const Case kCases[] = {
      {"machine", false, 0, 11.1111, 17.7778, 3.64538, 27.92359, 16.04700, 1},
      {"machine, whole trips", false, 1, 11, 17.6, 4, 27.76, 15.99424, 1},
      {"lorry", true, 0, 11.1111, 17.7778, 3.64538, 27.92359, 16.04700, 0.64188},
      {"lorry, whole trips", true, 1, 11, 17.6, 4, 27.76, 15.99424, 0.63977},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TStoimPerevoz t = WorkedJob(c.roundTrips);
    t.CalculateFor(c.byLorry ? &lorry : nullptr, &machine);
    EXPECT_NEAR(t.kolReis, c.trips, 5e-5);
    EXPECT_NEAR(t.Tperev, c.carriage, 5e-5);
    EXPECT_DOUBLE_EQ(t.Tprost, 10);
    EXPECT_NEAR(t.MashSm, c.shifts, 5e-6);
    EXPECT_NEAR(t.PrivNull, c.shifts, 5e-6);
    EXPECT_NEAR(t.TRabot, c.work, 5e-6);
    EXPECT_NEAR(t.VeZ, c.speed, 5e-6);
    EXPECT_NEAR(t.Kpopr, c.kpopr, 5e-6);
    const double price = c.byLorry ? 400 * t.Kpopr : 500;
    EXPECT_NEAR(t.All, t.TRabot * price, 1e-6);
    EXPECT_NEAR(t.AllE, t.All / 100, 1e-9);
  }
}

TEST(FreightCost, RoadKindsAverageTheSpeed) {
  TStoimPerevoz t = WorkedJob(0);
  t.RSC[0] = {10, 25};
  t.RSC[1] = {30, 50};
  const TKvResursFull machine = ExplicitMachine();
  t.CalculateFor(nullptr, &machine);
  EXPECT_DOUBLE_EQ(t.DistCommon, 40);
  EXPECT_DOUBLE_EQ(t.VSred, 40);
  TStoimPerevoz noSpeed = WorkedJob(0);
  noSpeed.RSC[0] = {10, 25};
  noSpeed.RSC[1] = {30, 0};  // its distance counts, not its time
  noSpeed.CalculateFor(nullptr, &machine);
  EXPECT_DOUBLE_EQ(noSpeed.DistCommon, 40);
  EXPECT_DOUBLE_EQ(noSpeed.VSred, 100);
}

TEST(FreightCost, PerTonneMethod) {
  TStoimPerevoz t;
  t.FTipPerevozki = 1;
  t.FAvtodorTr = 10;
  t.FAvtodorP1 = t.FAvtodorP2 = 5;
  t.KIspGruza = 0.9;
  t.FGruzopod = 10;
  t.TProstoya = 3;
  const TKvResursFull machine = ExplicitMachine();
  t.CalculateFor(nullptr, &machine);
  EXPECT_DOUBLE_EQ(t.FAvtodorNReisYavno, 1);
  EXPECT_DOUBLE_EQ(t.FAvtodorLo, 0);
  EXPECT_DOUBLE_EQ(t.Tprost, 0.45);
  EXPECT_DOUBLE_EQ(t.VeZ, 16);
  EXPECT_NEAR(t.Tperev, 0.138889, 5e-7);
  EXPECT_DOUBLE_EQ(t.DistCommon, 10);
}

TEST(FreightCost, MachineFromItsParameters) {
  TParamMash p;
  p.RazriadC = 4;
  p.ZpMash = 50;
  p.TrudMash = 1;
  p.Slot(2) = {10, 50, 0};  // diesel, a fuel
  p.Slot(5) = {0.5, 60, 0};
  TMemoryStream s;
  p.SaveToStream(s);
  TKvResursFull machine;
  machine.ParamMashStored = s.ToString();
  TStoimPerevoz t = WorkedJob(0);
  t.FAvtodorKZ = 10;  // fuel norms x 1.1
  t.CalculateFor(nullptr, &machine);
  // 11 x 50 = 550 fuel, 30 lubricants, 50 wages an hour.
  EXPECT_NEAR(t.All, 630 * t.TRabot, 1e-6);
  EXPECT_NEAR(t.AllZp, 50 * t.TRabot, 1e-6);
  EXPECT_NEAR(t.AllEnergo, 550 * t.TRabot, 1e-6);
  EXPECT_NEAR(t.AllMaslo, 30 * t.TRabot, 1e-6);
  EXPECT_NEAR(t.MachineCarrierUse[1].Quantity, 11 * t.TRabot, 1e-6);
  EXPECT_EQ(t.MachineCarrierTotals[1].ByPrice.size(), 1u);
}

TEST(FreightCost, StoredFormsRoundTrip) {
  TStoimPerevoz t = WorkedJob(1);
  t.RSC[2] = {12, 37};
  t.RSZ[3] = {3, 28};
  t.ObMash = "С1500-31";
  t.Obosnov = "Щебень";
  const TKvResursFull machine = ExplicitMachine();
  t.CalculateFor(nullptr, &machine);

  TMemoryStream s;
  t.SaveToStream(s);
  TStoimPerevoz back;
  s.SetPosition(0);
  back.LoadFromStream(s);
  EXPECT_EQ(back.Compare(t), 0);
  TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.ToString(), s.ToString());

  pugi::xml_document doc;
  t.SaveToXml(doc.append_child("R"));
  TStoimPerevoz fromXml;
  fromXml.LoadFromXml(doc.child("R").child("STOIMP"));
  // The XML keeps nine decimals: the inputs come back whole, the results
  // as the same calculation gives them.
  fromXml.CalculateFor(nullptr, &machine);
  EXPECT_EQ(fromXml.Compare(t), 0);
  EXPECT_DOUBLE_EQ(fromXml.RSZ[3][0], 3);
  EXPECT_FALSE(t.SaveToXmlText().empty());
}

TEST(FreightCost, CompareIgnoresQuantityAndWorkTime) {
  const TStoimPerevoz a = WorkedJob(0);
  TStoimPerevoz b = WorkedJob(0);
  b.KolGruza = 7;
  b.TRabot = 3;
  EXPECT_EQ(a.Compare(b), 0);
  b.VsredNul = 30;
  EXPECT_NE(a.Compare(b), 0);
}

TEST(FreightCost, ABlockMissingLeavesItsFieldsCleared) {
  TStoimPerevoz t = WorkedJob(0);
  t.AllEnergoTransportWork = 5;
  TMemoryStream full;
  t.SaveToStream(full);
  // The same run without block 8.
  TMemoryStream cut;
  full.SetPosition(0);
  TTaggedRunReader run(full);
  TMemoryView b;
  for (std::int16_t tag = run.Next(b); tag != kTaggedEndMark; tag = run.Next(b)) {
    if (tag == 8) continue;
    TMemoryStream copy;
    copy.Write(b.Memory(), static_cast<std::size_t>(b.Size()));
    WriteTaggedBlock(copy, cut, tag);
  }
  WriteTaggedEndMark(cut);
  TStoimPerevoz back;
  back.AllEnergoTransportWork = 9;
  cut.SetPosition(0);
  back.LoadFromStream(cut);
  EXPECT_DOUBLE_EQ(back.AllEnergoTransportWork, 0);
  EXPECT_DOUBLE_EQ(back.DistCommon, 20);
}

TEST(FreightCost, DamagedRunLeavesTheObjectWhole) {
  TStoimPerevoz t = WorkedJob(0);
  TMemoryStream s;
  t.SaveToStream(s);
  const std::string bytes = s.ToString();
  TMemoryStream cut;
  cut.Write(bytes.data(), bytes.size() / 2);
  cut.SetPosition(0);
  TStoimPerevoz target;
  target.DistCommon = 77;
  EXPECT_ANY_THROW(target.LoadFromStream(cut));
  EXPECT_DOUBLE_EQ(target.DistCommon, 77);
}

TEST(FreightCost, NumberedParametersAndSpeeds) {
  TStoimPerevoz t;
  t.SetValue(25, 3);
  EXPECT_DOUBLE_EQ(t.kolReis, 0);
  t.SetValue(58, 0.6);
  EXPECT_DOUBLE_EQ(t.FAvtodorB, 0.6);
  t.RSC[1][0] = 5;
  t.SetDefaultSpeeds(true);
  EXPECT_DOUBLE_EQ(t.VSred, 10);
  EXPECT_DOUBLE_EQ(t.VsredNul, 10);
  EXPECT_DOUBLE_EQ(t.RSZ[3][1], 11);
  EXPECT_DOUBLE_EQ(t.RSC[1][1], 20);
  EXPECT_DOUBLE_EQ(t.RSC[1][0], 5);
}

TEST(FreightCostTexts, CaptionsAndValues) {
  EXPECT_EQ(TStoimPerevoz::GetParamCaption(25, false), "Количество рейсов");
  EXPECT_EQ(TStoimPerevoz::GetParamCaption(25, true), "Кількість рейсів");
  EXPECT_EQ(TStoimPerevoz::GetParamCaption(57, true), TStoimPerevoz::GetParamCaption(4, true));
  EXPECT_EQ(TStoimPerevoz::GetParamCaption(16, true), "");
  EXPECT_EQ(TStoimPerevoz::GetParamCaption(42, false), "");
  EXPECT_EQ(TStoimPerevoz::GetParamCaption(59, false), "");

  TStoimPerevoz t = WorkedJob(0);
  const TKvResursFull machine = ExplicitMachine();
  t.CalculateFor(nullptr, &machine);
  struct Case {
    int number;
    const char* symbol;
    const char* value;
  };
  const Case kCases[] = {
      {25, "Г25", "11,111111"},
      {30, "Г30", "27,923593"},
      {1, "Г1", "0,90"},
      {49, "Г49", "13 961,80"},
      {53, "?", ""},
      {43, "Г43", ""},
  };
  for (const Case& c : kCases) {
    const auto [symbol, value] = t.GetValueText(c.number);
    EXPECT_EQ(symbol, c.symbol) << c.number;
    EXPECT_EQ(value, c.value) << c.number;
  }
  TStoimPerevoz whole = WorkedJob(1);
  whole.CalculateFor(nullptr, &machine);
  EXPECT_EQ(whole.GetValueText(25).second, "11");
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

// The national standard's method: the lorry of the transport model's worked
// job (resultat_perevozki_test.cpp: В 119.4525 per tonne, Тп 0.21, Траб
// 0.2, ЗП 21, Ве 82.5, Взм 3.3, diesel 1.65 l per tonne) carries 100 units
// of 1.5 t: All = round(119.4525 × 1.5) × 100 = 179.18 × 100.
TStoimPerevoz StandardJob() {
  TStoimPerevoz t;
  t.FTipPerevozki = 2;
  t.KolGruza = 100;
  t.MassaEdin = 1.5;
  t.ObMash = "С1-10";
  TNewPerevozka& p = t.Perevozka;
  p.Gruz.Tpogr = 30;
  p.Gruz.TRazgr = 30;
  p.Marshrut.PGRG.Distance(1) = 50;
  p.Marshrut.PGRG.Speed(1) = 50;
  p.Marshrut.KVD = 10;
  p.Organizaciya.NalogGruazNsbD = 1000;
  return t;
}

TParamMashPerev StandardLorry() {
  TParamMashPerev v;
  v.Gruzopod = 10;
  v.IsSamosval = 1;
  v.Slot(2) = {20, 50, 0};
  v.HW1 = v.HW3 = v.HW4 = 0;
  v.HW2 = 1;
  v.Slot(5) = {2, 100, 0};
  v.Tsm = 8.5;
  v.VVpz = 0.5;
  v.TVod = 1;
  v.T1000 = 2;
  v.ZpTarif = 100;
  v.Narabotka = 2000;
  v.NormaAmort = 10;
  v.Balans = 1000000;
  v.ShinaPrice = 1000;
  v.KolShin = 6;
  v.NormaShin = 60000;
  v.Zapchast = 100;
  v.KZapchast = 1;
  v.Material = 50;
  v.KMaterial = 1;
  return v;
}

TEST(FreightCost, StandardMethodByTheTransportModel) {
  const TParamMashPerev lorry = StandardLorry();
  struct Case {
    const char* name;
    bool exact;
    double all, zp, energo, maslo;
  };
  const Case kCases[] = {
      {"two decimals", false, 17918, 3150, 12375, 495},
      {"exact", true, 17917.875, 3150, 12375, 495},
  };
  for (const Case& c : kCases) {
    TStoimPerevoz t = StandardJob();
    t.CalculateFor(&lorry, nullptr, c.exact);
    EXPECT_NEAR(t.All, c.all, 1e-6) << c.name;
    EXPECT_NEAR(t.AllZp, c.zp, 1e-6) << c.name;
    EXPECT_NEAR(t.AllEnergo, c.energo, 1e-6) << c.name;
    EXPECT_NEAR(t.AllMaslo, c.maslo, 1e-6) << c.name;
    EXPECT_NEAR(t.TRabot, 30, 1e-9) << c.name;
    EXPECT_NEAR(t.AllTrud, 31.5, 1e-9) << c.name;
    EXPECT_NEAR(t.AllE, 179.17875, 1e-9) << c.name;
    EXPECT_NEAR(t.TrudE, 0.315, 1e-12) << c.name;
    EXPECT_NEAR(t.CarrierUse[1].Quantity, 247.5, 1e-9) << c.name;
    EXPECT_EQ(t.DistCommon, 50) << c.name;
    EXPECT_EQ(t.Perevozka.Avtomobil.Obosnov, "С1-10");
  }

  // Only a lorry is calculated by the model.
  TStoimPerevoz byMachine = StandardJob();
  const TKvResursFull machine = ExplicitMachine();
  byMachine.CalculateFor(nullptr, &machine);
  EXPECT_EQ(byMachine.All, 0);
  EXPECT_EQ(byMachine.TRabot, 0);
}

TEST(FreightCost, StandardMethodModelIsStored) {
  const TParamMashPerev lorry = StandardLorry();
  TStoimPerevoz t = StandardJob();
  t.CalculateFor(&lorry, nullptr);

  TStoimPerevoz byStream;
  byStream.Assign(t);
  EXPECT_EQ(byStream.Compare(t), 0);
  EXPECT_TRUE(byStream.Perevozka.Marshrut.Equals(t.Perevozka.Marshrut));
  byStream.CalculateFor(&lorry, nullptr);
  EXPECT_EQ(byStream.All, t.All);

  pugi::xml_document doc;
  t.SaveToXml(doc.append_child("R"));
  TStoimPerevoz byXml;
  byXml.LoadFromXml(doc.child("R").child("STOIMP"));
  byXml.CalculateFor(&lorry, nullptr);
  EXPECT_TRUE(byXml.Perevozka.Equals(t.Perevozka));
  EXPECT_EQ(byXml.All, t.All);

  // The model takes part in the comparison of mode 2 only.
  TStoimPerevoz other;
  other.Assign(t);
  other.Perevozka.Marshrut.KVD = 11;
  EXPECT_NE(other.Compare(t), 0);
  other.FTipPerevozki = t.FTipPerevozki = 0;
  EXPECT_EQ(other.Compare(t), 0);

  // Speeds go to the model's road kinds in mode 2.
  TStoimPerevoz s = StandardJob();
  s.SetDefaultSpeeds(true);
  EXPECT_EQ(s.Perevozka.Marshrut.RGB.Speed(1), 20);
  EXPECT_EQ(s.VSred, 25);
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

TEST(FreightCostTexts, FormulasOfALorry) {
  // Per tonne: the wages per unit are explained as they are computed, from
  // the labour per unit at the driver's rate.
  TParamMashPerev lorry = StandardLorry();
  lorry.Kzp = 1.25;
  lorry.Calculate();
  TStoimPerevoz t;
  t.FTipPerevozki = 1;
  t.FAvtodorTr = 10;
  t.FAvtodorP1 = t.FAvtodorP2 = 5;
  t.KolGruza = 100;
  t.MassaEdin = 1.5;
  t.TProstoya = 3;
  t.CalculateFor(&lorry, nullptr);
  ASSERT_GT(t.ZpE, 0);
  const std::string g51 = t.GetFormulaText(51, &lorry, nullptr, false);
  EXPECT_EQ(g51, "Г51 = Г50 * П9 * П10 = " + FormatFloatLocale("#,##0.0######", t.TrudE) + " * " +
                     FormatFloatLocale("#,##0.0######", lorry.ZpTarif) + " * " +
                     FormatFloatLocale("#,##0.0######", lorry.Kzp));
  EXPECT_NEAR(t.TrudE * lorry.ZpTarif * lorry.Kzp, t.ZpE, 1e-9);

  // The basic method: rounding marks, the speed of an empty route, the
  // explicit-cost mode without fuel texts.
  TStoimPerevoz basic = WorkedJob(1);
  basic.CalculateFor(&lorry, nullptr);
  const std::string g25 = basic.GetFormulaText(25, &lorry, nullptr, false);
  EXPECT_EQ(std::count(g25.begin(), g25.end(), '\n'), 3) << g25;
  EXPECT_NE(g25.find(" * 1.05))$\n"), std::string::npos) << g25;
  basic.FRoundReis = 0;
  const std::string plain = basic.GetFormulaText(25, &lorry, nullptr, false);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 1) << plain;
  EXPECT_EQ(plain.find('$'), std::string::npos);
  EXPECT_EQ(basic.GetFormulaText(6, &lorry, nullptr, false), "Г6 = 25,00");
  EXPECT_EQ(basic.GetFormulaText(25, &lorry, nullptr, true).find('\n'), std::string::npos);
  EXPECT_EQ(basic.GetFormulaText(25, nullptr, nullptr, false), "");
  lorry.FABSBool = true;
  EXPECT_EQ(basic.GetFormulaText(47, &lorry, nullptr, false), "");
  EXPECT_EQ(basic.GetFormulaText(48, &lorry, nullptr, false), "");
  EXPECT_FALSE(basic.GetFormulaText(49, &lorry, nullptr, false).empty());
}

// A machine with its record: diesel 10 at 50, lubricants 0.5 at 60, one
// machinist hour at 50.
TKvResursFull MachineWithRecord() {
  TParamMash p;
  p.RazriadC = 4;
  p.ZpMash = 50;
  p.TrudMash = 1;
  p.Slot(2) = {10, 50, 0};
  p.Slot(5) = {0.5, 60, 0};
  TMemoryStream s;
  p.SaveToStream(s);
  TKvResursFull machine;
  machine.ParamMashStored = s.ToString();
  return machine;
}

TEST(FreightCostTexts, FormulasOfAMachine) {
  const auto f = [](const char* mask, double v) { return FormatFloatLocale(mask, v); };
  const char* k7 = "#,##0.0######";
  const TKvResursFull recorded = MachineWithRecord();
  const TKvResursFull priced = ExplicitMachine();
  TStoimPerevoz basic = WorkedJob(1);
  basic.FAvtodorKZ = 10;  // fuel norms x 1.1
  basic.CalculateFor(nullptr, &recorded);
  TStoimPerevoz perTonne;
  perTonne.FTipPerevozki = 1;
  perTonne.FAvtodorTr = 10;
  perTonne.FAvtodorP1 = perTonne.FAvtodorP2 = 5;
  perTonne.KolGruza = 100;
  perTonne.MassaEdin = 1.5;
  perTonne.TProstoya = 3;
  perTonne.CalculateFor(nullptr, &recorded);
  TStoimPerevoz perTonnePriced = perTonne;
  perTonnePriced.CalculateFor(nullptr, &priced);

  // The symbol lines of each builder; the value line follows after "\n".
  struct Case {
    const char* name;
    const TStoimPerevoz* job;
    const TKvResursFull* machine;
    int number;
    const char* symbols;  // empty: no text
  };
  const Case kCases[] = {
      {"trips by capacity", &basic, &recorded, 25, "Г25 = ((Г2 * Г3 ) / (Г1*Г33*1,05))$"},
      {"shifts by shift time", &basic, &recorded, 28, "Г28 = ((Г26 + Г27 ) / (Г39-Г40))$"},
      {"zero run", &basic, &recorded, 29, "Г29 = Г5 * Г28"},
      {"no operating speed", &basic, &recorded, 31, ""},
      {"labour", &basic, &recorded, 45, "Г45 = Г30 * П15"},
      {"fuel", &basic, &recorded, 47, "Г47 = Г30 * П22"},
      {"other energy", &basic, &recorded, 48, "Г48 = Г30 * П37"},
      {"explicit price, no fuel", &basic, &priced, 47, ""},
      {"explicit price, no other energy", &basic, &priced, 48, ""},
      {"explicit price, cost", &basic, &priced, 49, "Г49 = Г30 * ВСЕГО"},
      {"no trips per tonne", &perTonne, &recorded, 25, ""},
      {"per tonne run", &perTonne, &recorded, 26, "Г26 = 2 * (Г53 + Г57) / (Г31 * П1 * Г1)"},
      {"per tonne fuel", &perTonne, &recorded, 47, "Г47 = Г26 * П22"},
      {"per tonne labour", &perTonne, &recorded, 50, "Г50 = Г26 * П15 * Г3"},
      {"per tonne wages", &perTonne, &recorded, 51, "Г51 = Г26 * П7*Г3"},
      {"per tonne wages, explicit price", &perTonnePriced, &priced, 51, "Г51 = Г30 * П7*Г3"},
      {"per tonne input", &perTonne, &recorded, 56, "Г56 = 1,0"},
      {"basic takes no trips input", &basic, &recorded, 56, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.job->GetFormulaText(c.number, nullptr, c.machine, false);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.symbols);
  }

  // The value lines put in the figures the results were computed from.
  EXPECT_EQ(basic.GetFormulaText(45, nullptr, &recorded, false),
            "Г45 = Г30 * П15\nГ45 = " + f(k7, basic.TRabot) + " * " + f(k7, 1));
  EXPECT_EQ(basic.GetFormulaText(49, nullptr, &recorded, false),
            "Г49 = Г30 * ВСЕГО\nГ49 = " + f(k7, basic.TRabot) + " * " + f(k7, 630));
  EXPECT_NEAR(basic.All, 630 * basic.TRabot, 1e-6);
  const auto n = [&](double v) { return f("0.00##", v); };
  EXPECT_EQ(basic.GetFormulaText(47, nullptr, &recorded, false),
            "Г47 = Г30 * П22\nГ47 = " + f("#,##0.0####", basic.TRabot) + " *( " + n(10) + "*" + n(1.1) + "*" +
                n(50) + ")");
  EXPECT_EQ(basic.GetFormulaText(48, nullptr, &recorded, false),
            "Г48 = Г30 * П37\nГ48 = " + f("#,##0.0####", basic.TRabot) + " * (" + n(0.5) + "*" + n(60) + ")");
  const std::string trips = basic.GetFormulaText(25, nullptr, &recorded, false);
  EXPECT_EQ(std::count(trips.begin(), trips.end(), '\n'), 3) << trips;
  EXPECT_NE(trips.find("*" + f("#,##0.00", 10) + " * 1.05))$"), std::string::npos) << trips;
  EXPECT_EQ(basic.GetFormulaText(29, nullptr, &recorded, false),
            "Г29 = Г5 * Г28\nГ29 = " + f(k7, 1) + " * " + f("#,##0", 4));
  EXPECT_EQ(perTonne.GetFormulaText(50, nullptr, &recorded, false),
            "Г50 = Г26 * П15 * Г3\nГ50 = " + f(k7, perTonne.Tperev) + " * " + f(k7, 1) + " * " + f(k7, 1.5));
  EXPECT_NEAR(perTonne.TrudE, perTonne.Tperev * 1 * 1.5, 1e-9);
  EXPECT_EQ(basic.GetFormulaText(45, nullptr, nullptr, false), "");
}

TEST(FreightCostTexts, AMachineWithoutRecordOrExplicitPriceIsComputedAsItsTextsSay) {
  // Neither a record nor an explicit price: the calculation and the texts
  // both take empty parameters; the price fields the resource happens to
  // hold count for nothing.
  TKvResursFull machine = ExplicitMachine();
  machine.Options &= ~resopt::ExplicitPrice;
  ASSERT_FALSE(machine.ParamMashStored);
  TStoimPerevoz basic = WorkedJob(0);
  TStoimPerevoz perTonne;
  perTonne.FTipPerevozki = 1;
  perTonne.FAvtodorTr = 10;
  perTonne.FAvtodorP1 = perTonne.FAvtodorP2 = 5;
  perTonne.KolGruza = 100;
  perTonne.MassaEdin = 1.5;
  perTonne.TProstoya = 3;
  for (TStoimPerevoz* t : {&basic, &perTonne}) {
    SCOPED_TRACE(t->FTipPerevozki);
    t->CalculateFor(nullptr, &machine);
    TParamMash empty;
    const THourCosts c = empty.BuildCalculationText(t->FAvtodorKi).Costs;
    const double hours = t->TRabot;
    EXPECT_NEAR(t->All, c.Cost * hours, 1e-6);
    EXPECT_NEAR(t->AllZp, c.Wages * hours, 1e-6);
    EXPECT_NEAR(t->AllTrud, c.Labour * hours, 1e-6);
    EXPECT_GT(hours, 0);
    EXPECT_NE(t->All, 500 * hours);
    // The cost's text names the same machine-hour figure.
    const int costText = t->FTipPerevozki == 1 ? 52 : 49;
    const std::string text = t->GetFormulaText(costText, nullptr, &machine, false);
    EXPECT_NE(text.find(FormatFloatLocale("#,##0.0######", c.Cost)), std::string::npos) << text;
    EXPECT_EQ(text.find(FormatFloatLocale("#,##0.0######", 500)), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace orven
