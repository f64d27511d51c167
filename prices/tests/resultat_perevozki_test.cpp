#include "prices/transport/resultat_perevozki.h"

#include <gtest/gtest.h>

#include "core/number/number_format.h"
#include "prices/transport/new_perevozka.h"

namespace orven {
namespace {

// The worked job: a 10 t flatbed lorry on diesel (20 l per 100 km at 50,
// 1 l per 100 t·km of transport work), motor oil 2 l per 100 l at 100; 50 km
// loaded at 50 km/h, no idle or zero run, 30 + 30 minutes at the ends, a
// shift of 8.5 − 0.5 hours; Квд 10 %.
//   Tнр = 1; Крейс = 1 + (8 − 1 − 1) / (1 + 1) = 4; Пзм = 200; S = 50;
//   Ve = 50·50 / (50 + 1·50) = 25; Тп = (1/25 + 2/1000)·50/10 = 0.21;
//   Ки = 1.1; Рд = 0.011·(20·50 + 1·50·10) = 16.5 l, Ве = 825;
//   Взм = 2·16.5/100·100 = 33; ЗП = 0.21·100·10 = 210;
//   А = 100000·50 / (2000·25) = 100; Вш = 6·1000·50/60000 = 5;
//   Врм = (100 + 50)·50/1000 = 7.5; ПВ = 1180.5/10 = 118.05;
//   Пзабр = 16.5·0.85/1000·1000/10 = 1.4025; В = 119.4525.
TNewPerevozka WorkedJob() {
  TNewPerevozka p;
  TAvtomobil& v = p.Avtomobil;
  v.Ga00 = 10;
  v.FIsSamosval = 1;
  v.Slot(2) = {20, 50, 0};
  v.HW[1] = 1;
  v.Slot(5) = {2, 100, 0};
  v.Tzm = 8.5;
  v.VVpz = 0.5;
  v.TVod = 1;
  v.T1000 = 2;
  v.TarifZp = 100;
  v.Np00 = 100000;
  v.Narabotka = 2000;
  v.ShinaPrice = 1000;
  v.ShinaKol = 6;
  v.ShinaNorma = 60000;
  v.Nzch = 100;
  v.Nm00 = 50;
  p.Gruz.Tpogr = 30;
  p.Gruz.TRazgr = 30;
  p.Marshrut.PGRG.Distance(1) = 50;
  p.Marshrut.PGRG.Speed(1) = 50;
  p.Marshrut.KVD = 10;
  p.Organizaciya.NalogGruazNsbD = 1000;
  return p;
}

TEST(TransportResult, WorkedJob) {
  TNewPerevozka p = WorkedJob();
  p.Calculate(false, 1.5);
  const TResultatPerevozki& r = p.Result;
  struct Figure {
    const char* name;
    double got, expected;
  };
  const Figure kFigures[] = {
      {"Tнр", r.Tnr, 1},
      {"Крейс", r.Kreis, 4},
      {"Пзм", r.Pzm, 200},
      {"S", r.S, 50},
      {"Sнп", r.Snp, 0},
      {"Ve", r.Ve, 25},
      {"Тп", r.LabourPerTonne, 0.21},
      {"Траб", r.WorkTimePerTonne, 0.2},
      {"Ки", r.Ki, 1.1},
      {"Ве", r.Energy, 825},
      {"Взм", r.Lubricants, 33},
      {"ЗП", r.SZp, 210},
      {"А", r.Depreciation, 100},
      {"Вш", r.Tyres, 5},
      {"Врм", r.Repair, 7.5},
      {"ПВ", r.Direct, 118.05},
      {"Пзабр", r.PollutionFee, 1.4025},
      {"НП", r.Taxes, 1.4025},
      {"В", r.TotalPerTonne, 119.4525},
      {"Ве/т", r.EnergyPerTonne, 82.5},
      {"Рд/т", r.CarrierUse[1].Quantity, 1.65},
      {"масло/т", r.CarrierUse[4].Quantity, 0.033},
      {"ЗП/т", r.WagesPerTonne, 21},
  };
  for (const Figure& f : kFigures) EXPECT_NEAR(f.got, f.expected, 1e-9) << f.name;

  ASSERT_NE(r.FindRow(100, "Vm"), nullptr);
  EXPECT_EQ(r.FindRow(100, "Vm")->Formula, "(50)/(50/50)");
  EXPECT_EQ(r.FindRow(100, "Kq")->UnitRu, "-");
  EXPECT_EQ(r.FindRow(2200, "Вод")->Value, "179,18");
  EXPECT_EQ(r.FindRow(2300, "Тпод")->Value, "0,315");
  EXPECT_EQ(r.FindRow(400, "Рд")->Value, "16,5");
  EXPECT_EQ(r.FindRow(402, "Ки")->Formula, "Ки = 1 + 0,01*(Кз+Квд+Кін) \n= 1 + 0,01*(0,0+10,0+0,0)");
  EXPECT_EQ(r.FindRow(400, "Рб"), nullptr);
  EXPECT_EQ(r.FindRow(1000, "Вшп"), nullptr);
  // Every row's code is a result or a detail of one.
  for (const TTipOfResult& row : r.Rows) EXPECT_LE(row.Code % 100, 2) << row.Symbol;
}

TEST(TransportResult, RowsAreRebuiltAndCarriersSharedPerTonne) {
  TNewPerevozka p = WorkedJob();
  p.Calculate(false, 1.5);
  const std::size_t rows = p.Result.Rows.size();
  p.Calculate(false, 0);
  // Without a unit mass the two per-unit rows go, nothing else.
  EXPECT_EQ(p.Result.Rows.size(), rows - 2);
  EXPECT_EQ(p.Result.FindRow(2200, "Вод"), nullptr);
  EXPECT_EQ(p.Result.FindRow(2300, "Тпод"), nullptr);
}

TEST(TransportResult, EdgeCases) {
  // A tyre coefficient product of 0.6 is raised to 0.75.
  {
    TNewPerevozka p = WorkedJob();
    p.Avtomobil.K200 = 0.6;
    p.Calculate(false, 0);
    EXPECT_NEAR(p.Result.Tyres, 6 * 1000 * 50 / (0.75 * 60000), 1e-9);
    EXPECT_NE(p.Result.FindRow(900, "Вш")->Formula.find("*0,6 * "), std::string::npos);
  }
  // A negative trips result gives 1 trip.
  {
    TNewPerevozka p = WorkedJob();
    p.Avtomobil.Tzm = 0;
    p.Avtomobil.VVpz = 0;
    p.Marshrut.BPG.Distance(1) = 100;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Result.Kreis, 1);
  }
  // Trips given as 0 are calculated; other given trips are taken.
  {
    TNewPerevozka p = WorkedJob();
    p.Gruz.CLCKR = false;
    p.Gruz.KReisov = 0;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Result.Kreis, 4);
    p.Gruz.KReisov = 2;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Result.Kreis, 2);
    EXPECT_TRUE(p.Result.FindRow(200, "Крейс")->Formula.empty());
  }
  // With a zero trip run Ки is 1.
  {
    TNewPerevozka p = WorkedJob();
    p.Marshrut.PGRG.Distance(1) = 0;
    p.Gruz.Tpogr = p.Gruz.TRazgr = 0;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Result.S, 0);
    EXPECT_EQ(p.Result.Ki, 1);
    EXPECT_EQ(p.Result.FindRow(402, "Ки")->Formula, "Ки = 1");
  }
  // A zero yearly running time becomes 1750 in the vehicle itself.
  {
    TNewPerevozka p = WorkedJob();
    p.Avtomobil.Narabotka = 0;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Avtomobil.Narabotka, 1750);
    EXPECT_NEAR(p.Result.Depreciation, 100000.0 * 50 / (1750 * 25), 1e-9);
  }
  // With W = 0 the carrier's shares are 0 but listed; the pollution fee stays.
  {
    TNewPerevozka p = WorkedJob();
    p.Organizaciya.NalogGAI = 5000;
    p.Calculate(false, 0);
    EXPECT_EQ(p.Result.TechInspection, 0);
    EXPECT_NE(p.Result.FindRow(1400, "Птк"), nullptr);
    EXPECT_NEAR(p.Result.PollutionFee, 1.4025, 1e-12);
    p.Organizaciya.GodovObTransportWork = 1e6;
    p.Organizaciya.AmotZdaniy = 2e6;
    p.Calculate(false, 0);
    EXPECT_NEAR(p.Result.TechInspection, 5000 / 1e6 * 50, 1e-12);
    EXPECT_NEAR(p.Result.OtherDirectPerTonne, 2e6 / 1e6 * 50, 1e-9);
  }
}

TEST(TransportResult, ExplicitHourCost) {
  for (const bool correction : {false, true}) {
    TNewPerevozka p = WorkedJob();
    p.Avtomobil.FABSBool = true;
    p.Avtomobil.FABSAll = 500;
    p.Avtomobil.FABSOzp = 120;
    p.Avtomobil.FABSTrud = 1.5;
    p.Calculate(correction, 1.5);
    const TResultatPerevozki& r = p.Result;
    // Траб = 50 / 10 / 25 = 0.2; with the correction × 25/25 once more.
    const double factor = correction ? 25.0 / 25 * 0.2 : 0.2;
    EXPECT_NEAR(r.TotalPerTonne, factor * 500, 1e-12);
    EXPECT_NEAR(r.WagesPerTonne, factor * 120, 1e-12);
    EXPECT_NEAR(r.LabourPerTonne, factor * 1.5, 1e-12);
    EXPECT_EQ(r.Direct, r.TotalPerTonne);
    for (const TResultCarrierUse& u : r.CarrierUse) EXPECT_EQ(u.Quantity, 0);
    for (const TTipOfResult& row : r.Rows)
      EXPECT_TRUE(row.Code == 100 || row.Code == 200 || row.Code == 2100);
  }
}

TEST(TransportResult, MainFuelAndPerTripAddition) {
  struct Case {
    const char* name;
    std::array<double, 4> norms;
    int fuel;
    double perTonneOfCapacity;
    const char* text;
  };
  const Case kCases[] = {
      {"compressed gas without petrol", {0, 0, 30, 0}, 3, 0.025, "1.25*0.02*10"},
      {"compressed gas beside petrol", {10, 0, 30, 0}, 3, 0.0184, "0.92*0.02*10"},
      {"equal norms: petrol first", {30, 30, 0, 0}, 1, 0.025, "1.25*0.02*10"},
      {"diesel", {0, 25, 0, 0}, 2, 0.02, "0.02*10"},
      {"liquefied gas", {0, 0, 0, 40}, 4, 0.03125, "1.25*1.25*0.02*10"},
  };
  for (const Case& c : kCases) {
    TNewPerevozka p = WorkedJob();
    p.Avtomobil.FIsSamosval = 0;
    p.Avtomobil.HW = {};
    for (int j = 1; j <= 4; ++j) p.Avtomobil.Slot(j).volume = c.norms[static_cast<std::size_t>(j - 1)];
    p.Calculate(false, 0);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(p.Result.PerTripAddOn[i],
                  i + 1 == static_cast<std::size_t>(c.fuel) ? c.perTonneOfCapacity * 10 : 0, 1e-12)
          << c.name;
    const char* const symbols[4] = {"Рб", "Рд", "Рсг", "Ржг"};
    const TTipOfResult* row = p.Result.FindRow(400, symbols[c.fuel - 1]);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_TRUE(row->Formula.ends_with(std::string("]) + ") + c.text)) << c.name << ": " << row->Formula;
  }
}

// The special-equipment coefficient Кsc takes no part in the fuel figures:
// its value changes nothing and no formula names it, so every text agrees
// with the value beside it.
TEST(TransportResult, SpecialEquipmentTermsAgreeWithTheirTexts) {
  for (const int method : {0, 1, 2}) {
    double first = 0;
    for (const double ksc : {1.0, 1.7}) {
      TNewPerevozka p = WorkedJob();
      p.Avtomobil.FIsSamosval = method;
      p.Avtomobil.Slot(8 + 2).volume = 3;  // diesel of the equipment per trip
      p.Marshrut.KSC = ksc;
      p.Calculate(false, 0);
      const TResultatPerevozki& r = p.Result;
      const TTipOfResult* row = r.FindRow(400, "Рд");
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Formula.find("Ksc"), std::string::npos) << method;
      EXPECT_EQ(row->Formula.find("Кsc"), std::string::npos) << method;
      for (const TTipOfResult& x : r.Rows) EXPECT_NE(x.Symbol, "Кsc");
      // Рд = 0.01·Ки·(Ел·S [+ add-on]) + Крейс·Ед, the hour term of method 2
      // outside the bracket.
      const double onTrip = method == 2 ? 0.011 * 20 * 50 + 50.0 / 25 * 1 : method == 1 ? 16.5 : 0.011 * 1000;
      const double perTrip = method == 0 ? 0.02 * 10 : 0;
      const double expected = onTrip + perTrip + 4 * 3;
      EXPECT_EQ(row->Value, FormatFloatLocale("#0.0######", expected)) << method;
      if (ksc == 1.0)
        first = r.TotalPerTonne;
      else
        EXPECT_EQ(r.TotalPerTonne, first) << method;
    }
  }
}

}  // namespace
}  // namespace orven
