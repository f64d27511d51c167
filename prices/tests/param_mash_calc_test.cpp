#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "calc/engine/machine_hour_costs.h"
#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/wages/tariff_grids.h"

namespace orven {
namespace {

// Grids whose machinists and service staff earn a flat rate at any grade.
_uTCollectionRaz FlatGrades(double machinists, double surface, double underground) {
  _uTCollectionRaz g;
  g.GridMachinists.ApplyAverageWage(true, machinists * 100, 3.8, 100);
  g.GridServiceSurface.ApplyAverageWage(true, surface * 100, 3.8, 100);
  g.GridServiceUnderground.ApplyAverageWage(true, underground * 100, 3.8, 100);
  return g;
}

// A machinist's machine worked out by hand: diesel 10 x 50 = 500, oil
// 0.5 x 60 = 30, air 1 x 10 (never in the cost), depreciation
// 1 200 000 / 2 / (10 x 2040) = 29.41, repair 20 400 / 2040 = 10.00,
// quick-wear parts 5; labour 1 + 0.2 repair + 0.1 relocation.
TParamMash WorkedMachine() {
  TParamMash m;
  m.RazriadC = 4;
  m.ZpTarif = 50;
  m.TrudMash = 1;
  m.TrudRem = 0.2;
  m.TrudBaza = 0.1;
  m.Slot(2) = {10, 50, 0};
  m.Slot(5) = {0.5, 60, 0};
  m.Slot(4) = {1, 10, 0};
  m.FTipAmort = 1;
  m.SBalans = 1200000;
  m.SKol = 2;
  m.AmorKoeff = 10;
  m.STimePred = 2040;
  m.flRemont = true;
  m.uRemont = 20400;
  m.Osnastka = 5;
  return m;
}

TEST(MachineHourCost, WorkedMachineByEveryRoute) {
  const _uTCollectionRaz grades = FlatGrades(50, 40, 60);
  struct Case {
    const char* name;
    bool keepRates;
    double coefficient;
    double cost, wages, labour;
  };
  // Energy 530; wages 50 + 10 + 5; the rest 29.41 + 5 + 10.
  const Case kCases[] = {
      {"kept rate", true, 1, 639.41, 65, 1.3},
      {"rate from the grids", false, 1, 639.41, 65, 1.3},
      // 55 an hour: 55 + 11 + 5.5 wages.
      {"machinists' coefficient", false, 1.1, 645.91, 71.5, 1.3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TParamMash m = WorkedMachine();
    const THourCosts r = m.GetHourCosts(c.keepRates, c.coefficient, &grades);
    EXPECT_DOUBLE_EQ(r.Cost, c.cost);
    EXPECT_DOUBLE_EQ(r.Wages, c.wages);
    EXPECT_DOUBLE_EQ(r.Labour, c.labour);
    EXPECT_DOUBLE_EQ(r.Grade, 4);
    EXPECT_DOUBLE_EQ(m.Amort, 29.41);
    EXPECT_DOUBLE_EQ(m.RemontMt, 10);
    EXPECT_DOUBLE_EQ(m.Slot(4).stoim, 10);
  }
}

TEST(MachineHourCost, DepreciationMethods) {
  struct Case {
    const char* name;
    int method;
    double timePred, before, amort;
  };
  const Case kCases[] = {
      {"life in years", 1, 2040, 0, 29.41},
      {"no hours keeps the value", 1, 0, 7.5, 7.5},
      // 600 000 x 10 / (2040 / 2) = 5882.35
      {"annual norm", 0, 2040, 0, 5882.35},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TParamMash m;
    m.RazriadC = 3;
    m.FTipAmort = c.method;
    m.SBalans = 1200000;
    m.SKol = 2;
    m.AmorKoeff = 10;
    m.STimePred = c.timePred;
    m.Amort = c.before;
    m.Calculate(nullptr, true, 1);
    EXPECT_DOUBLE_EQ(m.Amort, c.amort);
  }
}

TEST(MachineHourCost, AnnualAmountsSpreadOverTheHoursOfOneMachine) {
  struct Case {
    double machines, repair;
  };
  const Case kCases[] = {{4, 10}, {1, 2.5}};
  for (const Case& c : kCases) {
    TParamMash m;
    m.RazriadC = 3;
    m.SKol = c.machines;
    m.STimePred = 8000;
    m.flRemont = true;
    m.uRemont = 20000;
    m.Calculate(nullptr, true, 1);
    EXPECT_DOUBLE_EQ(m.RemontMt, c.repair) << c.machines;
  }
}

TEST(MachineHourCost, WithoutCrewOnlyEnergyCounts) {
  TParamMash m;
  m.Slot(1) = {2, 30, 0};  // 60
  m.Slot(4) = {1, 10, 0};  // air: 10
  m.Slot(12) = {1, 5, 0};  // 5
  m.Amort = 99;
  m.FLCheckArenda = true;
  m.Mark(1) = m.Mark(4) = m.Mark(12) = true;
  m.ArendnaPlata = 100;
  TParamMash byGrades = m;
  m.Calculate(nullptr, false, 1);
  EXPECT_DOUBLE_EQ(m.VAll, 165);  // no air, the rent rate added
  EXPECT_DOUBLE_EQ(m.Amort, 0);
  byGrades.CalculateByGrades(FlatGrades(1, 1, 1), 1);
  EXPECT_DOUBLE_EQ(byGrades.VAll, 75);  // every slot, no rent rate
}

TEST(MachineHourCost, RentedWithOnlyQuickWearParts) {
  TParamMash m = WorkedMachine();
  m.FLCheckArenda = true;
  m.FlCheckArendaOsnastka = true;
  m.ArendnaPlata = 300;
  m.Calculate(nullptr, true, 1);
  EXPECT_DOUBLE_EQ(m.VZp, 0);
  EXPECT_DOUBLE_EQ(m.VTrud, 0);
  EXPECT_DOUBLE_EQ(m.VAll, 305);
}

TEST(MachineHourCost, KeptRatesKeepTheirDecimals) {
  struct Case {
    double rate, wages;
  };
  const Case kCases[] = {{41.4937, 82.9874}, {41.5, 83}};
  for (const Case& c : kCases) {
    TParamMash m;
    m.RazriadC = 4;
    m.ZpTarif = c.rate;
    m.TrudMash = 2;
    m.Calculate(nullptr, true, 1);
    EXPECT_DOUBLE_EQ(m.ZpMash, c.wages) << c.rate;
  }
}

TEST(MachineHourCost, RelocationByTrips) {
  TParamMash m;
  m.RazriadC = 4;
  m.ZpTarif = 50;
  m.flPrm = 1;
  m.KolReis = 2;
  m.Dist = 100;
  m.Vsred = 0;  // no travel time, no towing
  m.TOzid = 1;
  m.TPogruzki = 1;
  m.PriceTyagach = 500;
  m.Sbor = 10;
  m.PriceSopr = 10;
  m.Calculate(nullptr, true, 1);
  EXPECT_DOUBLE_EQ(m.TEkspl, 2040);
  // (2 x 50 + 20) x 2 = 240 over 2040 hours
  EXPECT_DOUBLE_EQ(m.BazaMt, 0.12);
  m.Vsred = 50;  // 2 hours there: towing 2 x 2 x 500
  m.Calculate(nullptr, true, 1);
  EXPECT_DOUBLE_EQ(m.BazaMt, 2.18);  // (4 x 50 + 2000 + 20) x 2 / 2040
}

TEST(MachineHourCost, AddingAMachineWithSurfaceStaff) {
  TParamMash other;
  other.TrudMashPov = 2;
  other.ZpMashPov = 90;
  TParamMash sum;
  sum.ZpTarif = 33;
  sum.AddWeighted(other, 1);
  EXPECT_DOUBLE_EQ(sum.ZpTarifPov, 45);
  EXPECT_DOUBLE_EQ(sum.ZpTarif, 33);
}

TEST(MachineHourCost, PartsAccumulateForTheirHours) {
  TParamMash m = WorkedMachine();
  m.Calculate(nullptr, true, 1);
  TMachineCostTotals t;
  m.AccumulateCostParts(t, 10);
  m.AccumulateCostParts(t, 10);
  EXPECT_NEAR(t.DepreciationOrRent, 588.2, 1e-9);
  EXPECT_NEAR(t.Wages, 1300, 1e-9);
  EXPECT_NEAR(t.Labour, 26, 1e-9);
  EXPECT_NEAR(t.Fuel, 10000, 1e-9);
  EXPECT_NEAR(t.OtherEnergy, 600, 1e-9);
  EXPECT_NEAR(t.Repair, 200, 1e-9);
}

TEST(MachineHourCost, EnergyPerHourByScope) {
  TParamMash m;
  m.Slot(1) = {1, 10, 0};
  m.Slot(3) = {2, 1, 0};
  m.Slot(4) = {1, 5, 0};
  m.Slot(9) = {1, 7, 0};
  EXPECT_DOUBLE_EQ(m.EnergyCostPerHour({}, 2), 20);
  EXPECT_DOUBLE_EQ(m.EnergyCostPerHour({.Air = true, .Slot9 = true, .Electricity = true}, 2), 48);
  EXPECT_DOUBLE_EQ(m.AirCostForHours(3), 15);
}

TEST(MachineHourCostsFromRecords, EachRecordIsReadByItsOwnBytesAndADamagedOneAlwaysThrows) {
  // The engine asks by the stored bytes, item after item: records read
  // before must not answer for others, and a damaged one is never kept.
  const auto stored = [](double diesel, double price, double air) {
    TParamMash p;
    p.Slot(2) = {diesel, price, 0};
    p.Slot(4) = {air, 10, 0};
    TMemoryStream s;
    p.SaveToStream(s);
    return s.ToString();
  };
  const std::string a = stored(10, 50, 2), b = stored(8, 40, 0.5);
  const TMachineHourCosts costs = MachineHourCostsFromRecords();
  const TMachineCarrierSwitches fuelOnly{}, withAir{.Air = true};
  for (int round = 0; round < 2; ++round) {
    EXPECT_DOUBLE_EQ(costs.Figures(a).EnergyFor(fuelOnly), 500);
    EXPECT_DOUBLE_EQ(costs.Figures(b).EnergyFor(fuelOnly), 320);
    EXPECT_DOUBLE_EQ(costs.Figures(a).EnergyFor(withAir), 520);
    EXPECT_DOUBLE_EQ(costs.Figures(b).Extra, 5);
    EXPECT_DOUBLE_EQ(costs.Figures(a).Extra, 20);
  }
  const std::string damaged = a.substr(0, a.size() / 2);
  for (int round = 0; round < 2; ++round) {
    EXPECT_THROW(costs.Figures(damaged), EReadError);
  }
}

TEST(MachineHourCostsFromRecords, EveryRecordAndCarrierSetGivesTheRecordsOwnFiguresFromEveryThread) {
  // The costs keep what they read of a record; what they answer is what the
  // record's arithmetic gives, to the bit, for records that differ in any
  // slot, mark or rent flag and every set of counted carriers, asked in
  // turn and from several threads at once.
  std::vector<TParamMash> records;
  for (int i = 0; i < 48; ++i) {
    TParamMash& p = records.emplace_back();
    for (int n = 1; n <= kCarrierSlotCount; ++n)
      if ((i + n) % 3 != 0)
        p.Slot(n) = {0.1 * ((i * 7 + n) % 23) + 0.013 * n, 1.7 * ((i + 3 * n) % 11) + 0.3, 0};
    p.Mark(4) = i % 2 == 0;
    p.FLCheckArenda = i % 4 == 1;
  }
  std::vector<std::string> stored;
  for (const TParamMash& p : records) {
    TMemoryStream s;
    p.SaveToStream(s);
    stored.push_back(s.ToString());
  }
  const TMachineHourCosts costs = MachineHourCostsFromRecords();
  const auto check = [&](int offset) {
    int mismatches = 0;
    for (int round = 0; round < 3; ++round) {
      for (std::size_t k = 0; k < stored.size(); ++k) {
        const std::size_t i = (k * 5 + static_cast<std::size_t>(offset)) % stored.size();
        TParamMash read;
        TMemoryView view(stored[i].data(), stored[i].size());
        read.LoadFromStream(view);
        for (int set = 0; set < 8; ++set) {
          const TMachineCarrierSwitches counted{
              .Air = (set & 1) != 0, .Slot9 = (set & 2) != 0, .Electricity = (set & 4) != 0};
          const double expected = read.EnergyCostPerHour(
              {.Air = counted.Air, .Slot9 = counted.Slot9, .Electricity = counted.Electricity}, 1);
          if (std::bit_cast<std::uint64_t>(costs.Figures(stored[i]).EnergyFor(counted)) !=
              std::bit_cast<std::uint64_t>(expected))
            ++mismatches;
        }
        // A carrier the figure does not depend on may take either value.
        const TMachineHourFigures f = costs.Figures(stored[i]);
        for (unsigned bit : {1u, 2u, 4u})
          for (unsigned set = 0; set < 8; ++set)
            if ((f.Depends & bit) == 0 && std::bit_cast<std::uint64_t>(f.Energy[set]) !=
                                              std::bit_cast<std::uint64_t>(f.Energy[set ^ bit]))
              ++mismatches;
        if (std::bit_cast<std::uint64_t>(costs.Figures(stored[i]).Extra) !=
            std::bit_cast<std::uint64_t>(read.AirCostForHours(1)))
          ++mismatches;
      }
    }
    return mismatches;
  };
  EXPECT_EQ(check(0), 0);
  std::vector<std::future<int>> threads;
  for (int t = 0; t < 4; ++t) threads.push_back(std::async(std::launch::async, check, t + 1));
  for (auto& t : threads) EXPECT_EQ(t.get(), 0);
}

}  // namespace
}  // namespace orven
