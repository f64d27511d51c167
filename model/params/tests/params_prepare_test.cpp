// Filling the calculation parameters from the project options of a project
// window's root document.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/params/cur_param_prepare.h"

namespace orven {
namespace {

TEST(CurParamPrepare, FromDefaultOptions) {
  TProjectOptions o;
  TCurParam p;
  PrepareCurParam(p, o, nullptr);
  EXPECT_EQ(p.PricingMethod, 0);
  EXPECT_FALSE(p.UsesGuidelineOption);
  EXPECT_FALSE(p.CostRulesLevelSet);
  EXPECT_FALSE(p.FRaschetLetnih);  // the project's default, not the parameters' own
  EXPECT_FALSE(p.FRaschetZimnih);
  EXPECT_FALSE(p.RoadRepair);
  EXPECT_DOUBLE_EQ(p.Dist, 30.0);
  EXPECT_DOUBLE_EQ(p.Zagot, 2.0);
  EXPECT_DOUBLE_EQ(p.ZagotMet, 0.75);
  EXPECT_EQ(p.StateNumber, 2);
  EXPECT_EQ(p.InvertedSwitches, (std::array<bool, 3>{true, true, true}));
  EXPECT_TRUE(p.PairSwitch);
  EXPECT_TRUE(p.AutoNumbering);
  EXPECT_EQ(p.PriceVariant, 13);
  EXPECT_EQ(p.RounderVartistEdinica, 2);
  EXPECT_EQ(p.RounderVartistVsego, 0);
  EXPECT_EQ(p.RounderTrudEdinica, 4);
  EXPECT_EQ(p.RounderTrudVsegoR, 2);
  EXPECT_EQ(p.RounderTrudTotals, 2);
  EXPECT_EQ(p.RounderPrice, 2);
  EXPECT_EQ(p.RounderTransport, 3);
  EXPECT_EQ(p.RoundVolMt, 9);
  EXPECT_EQ(p.FRounderTrudVsegoDopZt, 2);
  EXPECT_EQ(p.TemporaryDisability, 1);
  EXPECT_DOUBLE_EQ(p.VatRate, 20.0);
  EXPECT_EQ(p.SummaryKindNumber, 0);
  EXPECT_EQ(p.SummaryChapterLimit, 7);
  EXPECT_DOUBLE_EQ(p.DefaultRazriadPerevozki, 4.7);
  EXPECT_DOUBLE_EQ(p.KSalesMt1, 1.0);
  EXPECT_FALSE(p.Uranium);
  EXPECT_FALSE(p.Mining);
  EXPECT_EQ(p.ProfitRate, 0.0);
  EXPECT_EQ(p.AdminRate, 0.0);
  EXPECT_EQ(p.MoneyFormat, o.GetMoneyFormat(true));
  EXPECT_FALSE(p.IsProjectDocument);
  EXPECT_FALSE(p.ActMode);
}

struct TPrepareCase {
  const char* title;
  std::function<void(TProjectOptions&)> change;
  std::function<void(const TCurParam&)> check;
};

TEST(CurParamPrepare, ChangedOptions) {
  const std::vector<TPrepareCase> cases = {
      {"digits",
       [](TProjectOptions& o) {
         o.RounderVartistEdinica = 3;
         o.RounderVartistVsego = 1;
         o.RounderTrudEdinica = 5;
         o.RounderTrudVsegoR = 6;
       },
       [](const TCurParam& p) {
         EXPECT_EQ(p.RounderVartistEdinica, 3);
         EXPECT_EQ(p.RounderVartistVsego, 1);
         EXPECT_EQ(p.RounderTrudEdinica, 5);
         EXPECT_EQ(p.RounderTrudVsegoR, 6);
         EXPECT_EQ(p.RounderTrudTotals, 6);
         EXPECT_EQ(p.RounderPrice, 3);
       }},
      {"block 24 takes the total-cost digits for labour totals",
       [](TProjectOptions& o) {
         o.RounderVartistVsego = 1;
         o.LabourRoundedAsCost = true;
       },
       [](const TCurParam& p) { EXPECT_EQ(p.RounderTrudTotals, 1); }},
      {"rises and switches",
       [](TProjectOptions& o) {
         o.FRaschetZimnih = true;
         o.FRaschetLetnih = true;
         o.FShowIndividual = true;
         o.CommercialIndex = true;
         o.Version7Compatible = true;
         o.Block33Switch = true;
         o.FollowsKNU = true;
         o.ElectroWithMobileStations = true;
         o.FRecalculateMashinaEnergy = true;
         o.ContractPriceSwitches = {true, false, true};
       },
       [](const TCurParam& p) {
         EXPECT_TRUE(p.FRaschetZimnih);
         EXPECT_TRUE(p.FRaschetLetnih);
         EXPECT_TRUE(p.FShowIndividual);
         EXPECT_TRUE(p.CommercialIndex);
         EXPECT_TRUE(p.Version7Compatible);
         EXPECT_TRUE(p.Block33Switch);
         EXPECT_TRUE(p.FollowsKNU);
         EXPECT_TRUE(p.ElectricityWithMobileStations);
         EXPECT_TRUE(p.chAutoCalckMashin);
         EXPECT_EQ(p.ContractPriceSwitches, (std::array<bool, 3>{true, false, true}));
       }},
      {"inverted switches are on while their integers are 0",
       [](TProjectOptions& o) {
         o.InvertedSwitchInts = {0, 5, 0};
         o.ParamInvertedInt = 1;
         o.ParamInt = 7;
         o.AutoNumbering = 0;
         o.ModeByte = 3;
       },
       [](const TCurParam& p) {
         EXPECT_EQ(p.InvertedSwitches, (std::array<bool, 3>{true, false, true}));
         EXPECT_FALSE(p.PairSwitch);
         EXPECT_EQ(p.PairSecond, 7);
         EXPECT_FALSE(p.AutoNumbering);
         EXPECT_EQ(p.ModeByte, 3);
       }},
      {"uranium mining", [](TProjectOptions& o) { o.ObjectKind = 4; },
       [](const TCurParam& p) {
         EXPECT_TRUE(p.Uranium);
         EXPECT_TRUE(p.Mining);
       }},
      {"coal mining", [](TProjectOptions& o) { o.ObjectKind = 3; },
       [](const TCurParam& p) {
         EXPECT_FALSE(p.Uranium);
         EXPECT_TRUE(p.Mining);
       }},
      {"railway summary kind", [](TProjectOptions& o) { o.TipSvodChN = 1; },
       [](const TCurParam& p) {
         EXPECT_EQ(p.SummaryKindNumber, 1);
         EXPECT_EQ(p.SummaryChapterLimit, 9);
       }},
      {"unknown summary kind is capital construction", [](TProjectOptions& o) { o.TipSvodChN = 4; },
       [](const TCurParam& p) {
         EXPECT_EQ(p.TipSvodChN, 4);
         EXPECT_EQ(p.SummaryKindNumber, 0);
       }},
      {"pricing method 2 fixes profit and administrative rates",
       [](TProjectOptions& o) { o.PricingMethod = 2; },
       [](const TCurParam& p) {
         EXPECT_EQ(p.PricingMethod, 2);
         EXPECT_DOUBLE_EQ(p.ProfitRate, 0.15);
         EXPECT_DOUBLE_EQ(p.AdminRate, 0.05);
       }},
      {"guideline option",
       [](TProjectOptions& o) {
         o.PricingMethod = 1;
         o.GuidelineOption = true;
         o.AggregateMode = 3;
       },
       [](const TCurParam& p) {
         EXPECT_TRUE(p.UsesGuidelineOption);
         EXPECT_TRUE(p.GroupedMode);
       }},
      {"taxation systems", [](TProjectOptions& o) { o.FSystemNalog = 6; },
       [](const TCurParam& p) { EXPECT_EQ(p.VatRate, 0.0); }},
      {"temporary disability off", [](TProjectOptions& o) { o.Block35Bits = 1; },
       [](const TCurParam& p) { EXPECT_EQ(p.TemporaryDisability, 0); }},
      {"previous-year values and own forces",
       [](TProjectOptions& o) {
         o.PreviousZatrat = 1;
         o.PreviousTrud = 2;
         o.PreviousZp = 3;
         o.KSocStrah = 4;
         o.Calck = 2;
         o.PreviousZatratPom = 5;
         o.HozSposobA = 0b101;
         o.HozSposobP = 0b10;
       },
       [](const TCurParam& p) {
         EXPECT_EQ(p.PreviousZatrat, 1);
         EXPECT_EQ(p.PreviousTrud, 2);
         EXPECT_EQ(p.PreviousZp, 3);
         EXPECT_EQ(p.KSocStrah, 4);
         EXPECT_EQ(p.Calck, 2);
         EXPECT_EQ(p.PreviousZatratPom, 5);
         EXPECT_TRUE(p.CalcVariant1Or2);
         EXPECT_TRUE(p.IsHozSposobA(2));
         EXPECT_FALSE(p.IsHozSposobA(1));
         EXPECT_TRUE(p.IsHozSposobP(1));
       }},
      {"energy tables",
       [](TProjectOptions& o) {
         o.MachineEnergyPrices[0] = 11;
         o.MachineEnergyPrices2[23] = 24;
         o.EnergyPrices[7] = 8;
         o.PLenta = 0.5;
       },
       [](const TCurParam& p) {
         EXPECT_EQ(p.Prices.EnergosI[0], 11);
         EXPECT_EQ(p.Prices.EnergosM[0], 11);
         EXPECT_EQ(p.Prices.EnergosGM[23], 24);
         EXPECT_EQ(p.Prices.Energos[7], 8);
         EXPECT_EQ(p.Prices.PLenta, 0.5);
       }},
      {"regions and coefficients",
       [](TProjectOptions& o) {
         o.BaseRegions[0].FRegion = 101;
         o.BaseRegions[1].FRegion = 102;
         o.CalcRegions[kSalesEN1].FRegion = 107;
         o.KSalesOB2 = 1.2;
         o.DefMashinGora26 = 1.3;
         o.Distance = 45;
         o.KMtTransport = 0.03;
       },
       [](const TCurParam& p) {
         EXPECT_EQ(p.SupplierRegion.FRegion, 101);
         EXPECT_EQ(p.SecondRegion.FRegion, 102);
         EXPECT_EQ(p.SalesRegions[6].FRegion, 107);
         EXPECT_DOUBLE_EQ(p.KSalesOB2, 1.2);
         EXPECT_DOUBLE_EQ(p.DefMashinGora26, 1.3);
         EXPECT_DOUBLE_EQ(p.Dist, 45);
         EXPECT_DOUBLE_EQ(p.KMtTransport, 0.03);
       }},
  };
  for (const TPrepareCase& c : cases) {
    SCOPED_TRACE(c.title);
    TProjectOptions o;
    c.change(o);
    TCurParam p;
    PrepareCurParam(p, o, nullptr);
    c.check(p);
  }
}

TEST(CurParamPrepare, RoadRepairNeedsRoadNorms) {
  TProjectOptions o;
  o.ObjectKind = 5;
  o.ConstructionKind = 2;
  TCurParam p;
  PrepareCurParam(p, o, nullptr);
  EXPECT_FALSE(p.RoadRepair);  // no norms known
  TCurParamServices services;
  TCurParamServicesScope installed(services);
  services.RoadNormsKind = [](const TProjectOptions&) { return 3; };
  PrepareCurParam(p, o, nullptr);
  EXPECT_TRUE(p.RoadRepair);
  services.RoadNormsKind = [](const TProjectOptions&) { return 0; };
  PrepareCurParam(p, o, nullptr);
  EXPECT_FALSE(p.RoadRepair);
}

TEST(CurParamPrepare, DocumentKindFlags) {
  const struct {
    int kind;
    bool project, contractOrAct, act;
  } cases[] = {{kDocProject, true, false, false},
               {kDocContractPrice, false, true, false},
               {kDocAct, false, true, true},
               {kDocLocalEstimate, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TProject project;
    TKvDocument& root = project.Root();
    root.Kind = static_cast<std::uint8_t>(c.kind);
    root.Name = "Корінь";
    root.SetStatusBit1(true);
    TCurParam p;
    p.FOnlyOtklon = false;  // the caller's own switch survives
    ASSERT_TRUE(PrepareCurParam(p, root));
    EXPECT_EQ(p.IsProjectDocument, c.project);
    EXPECT_EQ(p.IsContractOrAct, c.contractOrAct);
    EXPECT_EQ(p.IsContractOrActWithState, c.contractOrAct);  // state number 2
    EXPECT_EQ(p.ActMode, c.act);
    EXPECT_TRUE(p.ActualConsumption);
    EXPECT_EQ(p.DocumentText, "Корінь");
    EXPECT_FALSE(p.FOnlyOtklon);
  }
}

TEST(CurParamPrepare, RootWithoutOptionsLeavesParameters) {
  TKvDocument root;
  TCurParam p;
  p.RounderVartistVsego = 5;
  EXPECT_FALSE(PrepareCurParam(p, root));
  EXPECT_EQ(p.RounderVartistVsego, 5);
}

}  // namespace
}  // namespace orven
