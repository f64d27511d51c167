#include "prices/transport/stoim_perevoz.h"

#include <gtest/gtest.h>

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
