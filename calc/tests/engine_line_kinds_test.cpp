// Single-resource lines priced through the price services: machine lines
// with catalog machine prices and an extra hour cost, freight lines with a
// transport model, equipment from its material calculation; and odd input.

#include <gtest/gtest.h>

#include <limits>

#include "calc/engine/accumulate.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"

namespace orven {
namespace {

void AllCoefficients(TKvRascenka& item, double v) {
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = v;
}

class StubPrices : public TPriceServices {
 public:
  double ExtraHourCost(const TKvRascenka&, const TPriceBlock&) const override { return extraHour; }
  bool CalculateEquipment(TKvRascenka&, TPriceBlock& price) const override {
    price[tprOpt] *= 2;
    return customer;
  }
  bool FreightModel(TKvRascenka&, double volume, TFreightModelResult& out) const override {
    if (!hasModel) return false;
    seenVolume = volume;
    out = model;
    return true;
  }
  double extraHour = 0;
  bool customer = false;
  bool hasModel = false;
  TFreightModelResult model;
  mutable double seenVolume = -1;
};

TEST(LineKinds, MachineLineWithCatalogMachinePricesAndExtraHourCost) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.TipRasc = kRascMachine;
  item.SetContractorCrew(true);
  item.Price = {500, 0, 60, 1.5, 4};
  item.Coefficients.Item(108).Value = 1.05;
  item.Coefficients.Item(10).Value = 1.2;
  item.Coefficients.Item(4).Value = 1.1;  // left out with catalog machine prices
  item.Coefficients.Item(5).Value = 1.3;
  StubPrices prices;
  prices.extraHour = 2;
  TCalcParams p;
  p.Prices = &prices;
  p.CatalogMachinePrices = true;
  EXPECT_EQ(ComputeUnitCosts(item, p, false), 0);
  const TCostRow& U = item.UnitCost;
  EXPECT_NEAR(U[2], (440 * 1.05 + 60 + 12) * 1.3, 1e-9);  // coef 10 raises the crew's wages
  EXPECT_NEAR(U[3], 72 * 1.3, 1e-9);
  EXPECT_NEAR(U[7], 1.5 * 1.3, 1e-9);
  EXPECT_NEAR(U[4], 2 * 1.3, 1e-9);
  EXPECT_NEAR(item.UnitCostAlt[4], 2, 1e-9);
  EXPECT_NEAR(item.CostLines[15][5], 72 * 1.3, 1e-9);
  EXPECT_NEAR(item.CostLines[15][7], 60, 1e-9);  // before price coefficients
  // A customer's machine without the contractor's crew keeps its all-in price only.
  item.SetCustomerSupplied(true);
  item.SetContractorCrew(false);
  ComputeUnitCosts(item, p, false);
  EXPECT_NEAR(item.UnitCost[2], 440 * 1.05 + 60, 1e-9);
  EXPECT_EQ(item.UnitCost[3], 0);
  EXPECT_EQ(item.CostLines[15][5], 0);
  item.Price = {};
  EXPECT_EQ(ComputeUnitCosts(item, p, false), kZeroPriceWarning);
}

TEST(LineKinds, EquipmentFromItsMaterialCalculation) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.TipRasc = kRascEquipment;
  item.Price = {0, 100, 0, 5, 3};
  StubPrices prices;
  prices.customer = true;
  TCalcParams p;
  p.Prices = &prices;
  ComputeUnitCosts(item, p, false);
  EXPECT_EQ(item.UnitCost[4], 200);
  EXPECT_EQ(item.UnitCost[0], 200);
  EXPECT_EQ(item.UnitCost[8], 5);
  EXPECT_EQ(item.ObTransport, 5);
  EXPECT_TRUE(item.IsCustomerSupplied());  // supplied by the customer
  EXPECT_EQ(item.Price[tprOpt], 100);      // the line's own prices stay
  item.SetExplicitPrice(true);
  item.Price[tprAll] = 150;
  ComputeUnitCosts(item, p, false);
  EXPECT_EQ(item.UnitCost[0], 150);
  item.SetGeneralContractorSupply(true);
  EXPECT_EQ(ComputeUnitCosts(item, p, false), 0);
  EXPECT_EQ(item.UnitCost[0], 0);
  EXPECT_EQ(item.ObTransport, 0);
}

TEST(LineKinds, FreightLineByItsTransportModel) {
  struct Case {
    bool vehicle;
    double total, wages, labour;
  };
  // With a vehicle the model's totals stand; without, the unit values times the volume.
  const Case cases[] = {{true, 10, 2, 0.05}, {false, 9.38, 2.22, 0.0494}};
  for (const auto& c : cases) {
    TKvRascenka item;
    AllCoefficients(item, 1.0);
    item.TipRasc = kRascTransport;
    item.VolumeUser = 4;
    item.Price[tprTara] = 12.5;
    item.Primechanie = "старое примечание";
    StubPrices prices;
    prices.hasModel = true;
    prices.model = {2.345, 0.555, 0.01234, 10, 2, 0.05, c.vehicle};
    TCalcParams p;
    p.Prices = &prices;
    p.OverheadMethod = 100;
    ComputeCost(item, p, TComputeCostArgs{});
    EXPECT_EQ(prices.seenVolume, 4);
    EXPECT_DOUBLE_EQ(item.UnitCost[0], 2.35);
    EXPECT_DOUBLE_EQ(item.UnitCost[2], 2.35);
    EXPECT_DOUBLE_EQ(item.UnitCost[3], 0.56);
    EXPECT_DOUBLE_EQ(item.UnitCost[7], 0.0123);
    EXPECT_DOUBLE_EQ(item.Vsego[0], c.total);
    EXPECT_DOUBLE_EQ(item.Vsego[2], c.total);
    EXPECT_DOUBLE_EQ(item.Vsego[3], c.wages);
    EXPECT_DOUBLE_EQ(item.Vsego[7], c.labour);
    EXPECT_EQ(item.Primechanie, "#[12.5 км]");  // the earlier note is not kept
  }
}

TEST(LineKinds, FreightLineVolumeFollowsTheSection) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.TipRasc = kRascTransport;
  item.Volume = 6;
  item.SetExplicitPrice(true);
  item.Price[tprAll] = 2;
  TCalcParams p;
  ComputeUnitCosts(item, p, false, nullptr, true);  // per section without a section: 1
  EXPECT_EQ(item.Vsego[0], 2);
  ComputeUnitCosts(item, p, false, nullptr, false);  // its own volume
  EXPECT_EQ(item.Vsego[0], 12);
  item.Volume = 0;  // no volume counts as 1
  ComputeUnitCosts(item, p, false, nullptr, false);
  EXPECT_EQ(item.Vsego[0], 2);
  item.State = kRascExcluded;
  ComputeUnitCosts(item, p, false, nullptr, false);
  EXPECT_EQ(item.Vsego[0], 0);
}

TEST(LineKinds, CommissioningNormsFillTheTechnicalReport) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.Obosnov = "ПН2-1-1";
  item.Coefficients.Item(141).Value = 20;  // percent of extra labour
  item.Coefficients.Item(142).Value = 0;   // rate from the grid 33 at grade 6
  item.Coefficients.Item(11).Value = 1.5;
  class Grades : public TWageGrades {
   public:
    double RateForTariffCode(std::string_view, int) const override { return 50; }
    double CoefficientForGrade(int, double) const override { return 1; }
    double RateForGrade(int kind, double grade) const override { return kind == 33 && grade == 6 ? 40 : 0; }
  } grades;
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode("ТСП1-130");
  r->TipR = 12;
  r->SourceKind = 1;
  r->Norma = 10;
  item.AddResource(std::move(r), false);
  TCalcParams p;
  p.Grades = &grades;
  ComputeUnitCosts(item, p, false);
  double labour = 0;
  for (int g : {7, 8, 28, 29, 30}) labour += item.CostLines[static_cast<std::size_t>(g - 1)][0];
  const _TKvTechReport& t = item.TechReport;
  EXPECT_DOUBLE_EQ(t.Key1, 20);
  EXPECT_DOUBLE_EQ(t.Key2, 60);  // 40 * coef 11
  EXPECT_DOUBLE_EQ(t.Value2, t.Value1 * 0.2);
  EXPECT_DOUBLE_EQ(t.Value3, t.Value2 * 60);
  EXPECT_DOUBLE_EQ(labour, t.Value1 + t.Value2);
}

TEST(LineKinds, OddAmountsNeverBreakTheCalculation) {
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -1e300, 1e300};
  for (double v : odd)
    for (const std::uint8_t tip : {0, 1, 2, 3, 4, 5, 6, 9}) {
      TKvRascenka item;
      AllCoefficients(item, v);
      item.TipRasc = tip;
      item.VolumeUser = v;
      item.Price = {v, v, v, v, v};
      item.Edinica.fill(v);
      item.VidZatrat = static_cast<std::uint8_t>(tip % 9);
      TCalcParams p;
      p.OverheadMethod = 0;
      p.CommercialIndex = true;
      TComputeCostArgs args;
      args.AllowZero = true;
      EXPECT_NO_THROW(ComputeCost(item, p, args));
      TZatratNakop acc;
      EXPECT_NO_THROW(AddRateItem(acc, item, p));
      acc.Blocks[7][nakop::ALLP] = v;
      EXPECT_NO_THROW(CalcDerivedBlock(acc, item.Coefficients, p));
      p.FiveDaySwitch = true;
      EXPECT_NO_THROW(ApplySurchargePercents(acc, p, item.Coefficients, v, v));
      EXPECT_NO_THROW(CalcGroupOverheads(acc, p, item.Coefficients));
    }
}

}  // namespace
}  // namespace orven
