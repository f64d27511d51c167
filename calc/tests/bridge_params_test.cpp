// The engine's narrow calculation parameters filled from the calculation
// parameters of a project window.

#include <gtest/gtest.h>

#include "calc/engine/cur_param_bridge.h"
#include "model/document/project_options.h"
#include "model/params/cur_param_prepare.h"

namespace orven {
namespace {

class TFixedGrades final : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view, int) const override { return 10; }
  double CoefficientForGrade(int, double) const override { return 2; }
  double RateForGrade(int, double) const override { return 3; }
};

TEST(BridgeParams, DigitsAndSwitches) {
  TCurParam p;
  p.DocumentLanguage = 1;
  p.RounderVartistEdinica = 3;
  p.RounderVartistVsego = 1;
  p.RounderTrudEdinica = 5;
  p.RounderTrudVsegoR = 6;
  p.RounderTransport = 2;
  p.OprMethod = 102;
  p.Mining = true;
  p.PerformedVolumes = true;
  p.CommercialIndex = true;
  p.ElectricityWithMobileStations = true;
  p.PricingMethod = 1;
  p.UsesGuidelineOption = true;
  p.MoneyFormat = "#,##0.00";
  const TFixedGrades grades;
  const TCalcParams c = MakeCalcParams(p, &grades);
  EXPECT_EQ(c.Grades, &grades);
  EXPECT_EQ(&c.WageGrades(), &grades);
  EXPECT_EQ(c.PrintLanguage, 1);
  EXPECT_EQ(c.UnitCostDigits, 3);
  EXPECT_EQ(c.TotalDigits, 1);
  EXPECT_EQ(c.UnitLabourDigits, 5);
  EXPECT_EQ(c.TotalLabourDigits, 6);
  EXPECT_EQ(c.TransportDigits, 2);
  EXPECT_EQ(c.OverheadMethod, 102);
  EXPECT_TRUE(c.MiningSwitch);
  EXPECT_TRUE(c.ByPerformedVolumes);
  EXPECT_TRUE(c.UseAlternativeVolume);
  EXPECT_TRUE(c.CommercialIndex);
  EXPECT_TRUE(c.CountElectricity);
  EXPECT_EQ(c.PricingMethod, 1);
  EXPECT_TRUE(c.GuidelineOption);
  EXPECT_EQ(c.MoneyMask, "#,##0.00");
}

TEST(BridgeParams, TemporaryDisabilityFromPreviousYear) {
  const struct {
    int calck;
    bool fiveDay;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.calck);
    TProjectOptions o;
    o.Calck = k.calck;
    o.PreviousZatrat = 100;
    o.PreviousTrud = 200;
    o.PreviousZp = 300;
    o.KSocStrah = 1.22;
    o.PreviousZatratPom = 50;
    TCurParam p;
    PrepareCurParam(p, o, nullptr);
    const TCalcParams c = MakeCalcParams(p, nullptr);
    EXPECT_EQ(c.FiveDaySwitch, k.fiveDay);
    EXPECT_EQ(c.FiveDay.Basis, k.calck);
    EXPECT_EQ(c.FiveDay.AmountA, 100);
    EXPECT_EQ(c.FiveDay.LabourBase, 200);
    EXPECT_EQ(c.FiveDay.WageBase, 300);
    EXPECT_DOUBLE_EQ(c.FiveDay.T, 1.22);
    EXPECT_EQ(c.FiveDay.AmountB, 50);
  }
}

TEST(BridgeParams, FromDefaultProjectOptions) {
  TProjectOptions o;
  TCurParam p;
  PrepareCurParam(p, o, nullptr);
  const TCalcParams c = MakeCalcParams(p, nullptr);
  EXPECT_EQ(c.Grades, nullptr);
  EXPECT_EQ(c.WageGrades().RateForGrade(1, 3), 0.0);
  EXPECT_EQ(c.UnitCostDigits, 2);
  EXPECT_EQ(c.TotalDigits, 0);
  EXPECT_EQ(c.UnitLabourDigits, 4);
  EXPECT_EQ(c.TotalLabourDigits, 2);
  EXPECT_EQ(c.TransportDigits, 3);
  EXPECT_EQ(c.OverheadMethod, 0);
  EXPECT_FALSE(c.MiningSwitch);
  EXPECT_FALSE(c.ByPerformedVolumes);
}

TEST(BridgeParams, FillKeepsInstalledServices) {
  TCalcParams c;
  bool asked = false;
  c.DefinitionNorms = [&](int, TOverheadNorms&) {
    asked = true;
    return true;
  };
  TCurParam p;
  FillCalcParams(c, p, nullptr);
  TOverheadNorms n;
  ASSERT_TRUE(c.DefinitionNorms);
  c.DefinitionNorms(1, n);
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace orven
