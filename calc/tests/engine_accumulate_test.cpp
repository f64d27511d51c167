#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "calc/engine/accumulate.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/section_services.h"

namespace orven {
namespace {

using namespace nakop;

void AllCoefficients(THProperties& k, double v) {
  for (int n = 0; n < kKoeffCount; ++n) k.Item(n).Value = v;
}

TCalcParams Params(int method = 100) {
  TCalcParams p;
  p.OverheadMethod = method;
  return p;
}

TEST(Accumulate, TransportMachineLineBooksLogistics) {
  TKvRascenka item;
  item.TipRasc = kRascLorry;
  item.Vsego = {507, 0, 507, 94.5, 0, 0, 0, 3.15, 0};
  TZatratNakop acc;
  AddRateItem(acc, item, Params());
  const auto& b = acc.Blocks[0];
  EXPECT_EQ(b[LOGIS], 507);
  EXPECT_EQ(b[TransportDriversWages], 94.5);
  EXPECT_EQ(b[TransportDriversLabour], 3.15);
  EXPECT_EQ(b[EMM], 0);
  EXPECT_EQ(b[ZPEMM], 0);
  EXPECT_EQ(b[TREMM], 0);
  EXPECT_EQ(b[ALLP], 507);
}

TEST(Accumulate, BlocksByKindOfWork) {
  struct Case {
    std::uint8_t kind;
    bool ownObject;
    int block;
    bool alsoBlock6;
  };
  const Case cases[] = {{0, false, 0, false}, {1, false, 1, false}, {2, false, 3, false},
                        {3, false, 4, false}, {5, false, 2, false}, {6, false, 7, true},
                        {9, false, 2, false}, {0, true, 8, true}};
  for (const auto& c : cases) {
    TKvRascenka item;
    item.VidZatrat = c.kind;
    item.AuxObject = c.ownObject;
    item.Vsego[0] = 10;
    item.DerivedAmounts[16] = 1.005;  // overhead of the volume
    TZatratNakop acc;
    AddRateItem(acc, item, Params());
    for (int b = 0; b < TZatratNakop::kBlockCount; ++b) {
      const bool expected = b == c.block || (c.alsoBlock6 && b == 6);
      EXPECT_EQ(acc.Blocks[static_cast<std::size_t>(b)][ALLP], expected ? 10 : 0)
          << int(c.kind) << " block " << b;
      EXPECT_EQ(acc.Blocks[static_cast<std::size_t>(b)][OPRA], expected ? 1.01 : 0)
          << int(c.kind) << " block " << b;
    }
    EXPECT_EQ(acc.KindsPresent, 1u << c.kind);
  }
}

TEST(Accumulate, ItemOverheadPartsAddUpToTheirTotal) {
  TKvRascenka item;
  auto& d = item.DerivedAmounts;
  d[16] = 10;    // overhead
  d[7] = 6;      // wages in it
  d[5] = 0.5;    // labour in it
  d[12] = 3;     // social contributions
  d[14] = 0.99;  // other costs
  d[20] = 5;
  d[22] = 1;
  d[24] = 2;    // contribution on labour-contract wages
  d[26] = 0.5;  // contribution on civil-law wages
  item.PensionLevy = 0.25;
  TZatratNakop acc;
  AddRateItem(acc, item, Params());
  const auto& b = acc.Blocks[0];
  EXPECT_DOUBLE_EQ(b[OverheadBase], 10);
  EXPECT_DOUBLE_EQ(b[OPRZP], 6);
  EXPECT_DOUBLE_EQ(b[OPRTR], 0.5);
  EXPECT_DOUBLE_EQ(b[OPTOTH], 1.0);  // the remainder 0.01 goes to the other costs
  EXPECT_DOUBLE_EQ(b[OPRFSS], 3);
  EXPECT_DOUBLE_EQ(b[PensionLevy], 0.25);
  EXPECT_DOUBLE_EQ(b[558], 5);
  EXPECT_DOUBLE_EQ(b[559], 1);
  EXPECT_DOUBLE_EQ(b[560], 2);
  EXPECT_DOUBLE_EQ(b[561], 1.0);  // the contributions stay the sum of their parts
  EXPECT_DOUBLE_EQ(b[OPRA], 10);
}

TEST(Accumulate, ItemGridsGroupAmountsAndMasses) {
  TKvRascenka item;
  item.CostLines[0] = {2, 2, 1, 3.8, 50, 100, 100, 90, 1.5};
  item.CostLinePairs[15] = {0.4, 1};
  item.GroupALabour = 1.23456;
  item.GroupAWages = 10.005;
  item.GroupBLabour = 2;
  item.GroupBWages = 20;
  item.PriceFactor = 0.7;
  item.SoilVolume = 1.5;
  item.SoilMass = 2.5;
  TZatratNakop acc;
  AddRateItem(acc, item, Params());
  AddRateItem(acc, item, Params());
  const auto& b = acc.Blocks[0];
  EXPECT_EQ(b[GridCell(1, 0)], 4);
  EXPECT_EQ(b[GridCell(1, 2)], 2);
  EXPECT_EQ(b[GridCell(1, GAverageGrade)], 0);  // derived columns are not added
  EXPECT_EQ(b[GridCell(1, GHourlyRate)], 0);
  EXPECT_EQ(b[GridCell(1, 5)], 200);
  EXPECT_EQ(b[GridCell(1, 8)], 3);
  EXPECT_EQ(b[PairCoefCell(16)], 0.8);
  EXPECT_EQ(b[PairLabourCell(16)], 2);
  EXPECT_DOUBLE_EQ(acc.OverheadRows[0].Cells[1], 2 * 1.2346);
  EXPECT_DOUBLE_EQ(acc.OverheadRows[0].Cells[9], 2 * 10.01);
  EXPECT_DOUBLE_EQ(acc.OverheadRows[1].Cells[1], 4);
  EXPECT_DOUBLE_EQ(acc.OverheadRows[1].Cells[9], 40);
  EXPECT_DOUBLE_EQ(acc.DebrisMass, 1.4);
  EXPECT_DOUBLE_EQ(acc.ItemAmount1, 3);
  EXPECT_DOUBLE_EQ(acc.ItemAmount2, 5);
}

// The norm's summary lines "5", "6" and "7" are the debris mass and the two
// item amounts the accumulator adds up; they never reach the overhead rows
// that the group amounts feed.
TEST(Accumulate, NormSummaryLinesReachTheMassesNotTheGroupAmounts) {
  TKvRascenka item;
  for (const auto& [code, quantity] : {std::pair{"5", 0.7}, {"6", 1.5}, {"7", 2.5}}) {
    TKvResursFull line;
    line.Obosnov = code;
    line.Norma = quantity;
    AddSpecialResource(item, line);
  }
  TZatratNakop acc;
  AddRateItem(acc, item, Params());
  EXPECT_DOUBLE_EQ(acc.DebrisMass, 0.7);
  EXPECT_DOUBLE_EQ(acc.ItemAmount1, 1.5);
  EXPECT_DOUBLE_EQ(acc.ItemAmount2, 2.5);
  for (const auto& row : acc.OverheadRows) {
    EXPECT_EQ(row.Cells[1], 0);
    EXPECT_EQ(row.Cells[9], 0);
  }
}

TKvRascenka& Equipment(TKvRascenka& item, std::uint8_t kind, double cost, double c44) {
  item.VidZatrat = kind;
  item.TipRasc = kRascEquipment;
  item.Vsego[0] = cost;
  item.Vsego[1] = 10;
  item.Coefficients.Item(44).Value = c44;
  return item;
}

TEST(Accumulate, NonInstalledEquipmentTakesTheLastPercent) {
  TKvRascenka a;
  TKvRascenka b;
  TZatratNakop acc;
  AddRateItem(acc, Equipment(a, 8, 100, 5), Params());
  AddRateItem(acc, Equipment(b, 8, 200, 8), Params());
  EXPECT_DOUBLE_EQ(acc.ALLNO, 110 + 210);
  EXPECT_DOUBLE_EQ(acc.NNO, 8);
  EXPECT_DOUBLE_EQ(acc.ALLNOV, 0.08 * 320);
  EXPECT_DOUBLE_EQ(acc.Equipment[0][ALLOB], 300);
  EXPECT_DOUBLE_EQ(acc.Equipment[0][NOB], 20);
  EXPECT_DOUBLE_EQ(acc.Equipment[0][ALLOBV], 320);
  EXPECT_EQ(acc.Blocks[0][ALLP], 0);
  TKvRascenka c;
  AddRateItem(acc, Equipment(c, 7, 50, 1), Params());
  EXPECT_DOUBLE_EQ(acc.Equipment[1][ALLOBV], 60);
  EXPECT_DOUBLE_EQ(acc.ALLNO, 320);
}

TEST(Accumulate, ReturnableItemsAddOnlyTheirReturnables) {
  struct Case {
    std::uint8_t kind;
    int block;  // -1: left out
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {6, 7}, {8, 2}, {11, 2}, {4, -1}, {7, -1}};
  for (const auto& c : cases) {
    TKvRascenka item;
    item.VidZatrat = c.kind;
    item.FDefinition = 34;
    item.Num = 12;
    item.Vsego = {100, 10, 0, 0, 90, 7.5, 1, 0, 0};
    TZatratNakop acc;
    AddReturnableItem(acc, item);
    for (int b = 0; b < TZatratNakop::kBlockCount; ++b) {
      EXPECT_EQ(acc.Blocks[static_cast<std::size_t>(b)][RET], b == c.block ? 7.5 : 0)
          << int(c.kind) << " " << b;
      EXPECT_EQ(acc.Blocks[static_cast<std::size_t>(b)][ALLP], 0);
    }
    if (c.block < 0) {
      EXPECT_EQ(acc.PoVidam.Count(), 0);
      EXPECT_EQ(acc.KindsPresent, 0);
      continue;
    }
    EXPECT_EQ(acc.Totals2[RET], 7.5);
    ASSERT_EQ(acc.PoVidam.Count(), 1);
    EXPECT_EQ(acc.PoVidam[0].Code, 34);
    EXPECT_EQ(acc.PoVidam[0].Record[RET], 7.5);
    EXPECT_EQ(acc.PoVidam[0].Numbers.Count(), 1);
    EXPECT_TRUE(acc.DefinitionsPresent.test(34));
    EXPECT_EQ(acc.KindsPresent, 1u << c.kind);
  }
}

TEST(Accumulate, GroupOverheadsGoToConstructionWorks) {
  THProperties k;
  AllCoefficients(k, 1.0);
  k.Item(37).Value = 0.1;  // labour norm
  k.Item(38).Value = 2;    // other costs per man-hour
  k.Item(64).Value = 50;   // hourly rate of overhead wages
  k.Item(31).Value = 22;
  k.Item(63).Value = 0;
  TZatratNakop acc;
  acc.OverheadRows[0].Cells[1] = 10;    // labour of group a
  acc.OverheadRows[0].Cells[9] = 1000;  // wages of group a
  CalcGroupOverheads(acc, Params(0), k);
  const auto& b = acc.Blocks[0];
  EXPECT_DOUBLE_EQ(b[OPRTR], 1);
  EXPECT_DOUBLE_EQ(b[OPRZP], 50);
  EXPECT_DOUBLE_EQ(b[OPRFSS], 231);  // (1000 + 50) * 22%
  EXPECT_DOUBLE_EQ(b[OPTOTH], 20);
  EXPECT_DOUBLE_EQ(b[OverheadBase], 301);
  EXPECT_DOUBLE_EQ(b[OPRA], 301);
  TZatratNakop percentage;
  percentage.OverheadRows[0] = acc.OverheadRows[0];
  CalcGroupOverheads(percentage, Params(200), k);
  EXPECT_EQ(percentage.Blocks[0][OPRA], 0);
}

TEST(Accumulate, SectionExtraRecordGoesToInstallationWorks) {
  THProperties k;
  AllCoefficients(k, 1.0);
  TSectionExtraRecord r;
  r.Wages = 100;
  r.Labour = 10;
  r.DriversWages = 20.004;
  r.DriversLabour = 2;
  r.OtherMachineCost = 30;
  r.DirectCost = 500;
  r.DriversHourlyRate = 15;
  TZatratNakop acc;
  AddSectionExtraRecord(acc, r, Params(), k);
  EXPECT_EQ(acc.Blocks[1][ALLP], 0);  // gate 0: not counted
  r.Gate = 1;
  AddSectionExtraRecord(acc, r, Params(), k);
  const auto& b = acc.Blocks[1];
  EXPECT_DOUBLE_EQ(b[OZP], 100);
  EXPECT_DOUBLE_EQ(b[TRUD], 10);
  EXPECT_DOUBLE_EQ(b[EMM], 50.004);
  EXPECT_DOUBLE_EQ(b[ZPEMM], 20.004);
  EXPECT_DOUBLE_EQ(b[TREMM], 2);
  EXPECT_DOUBLE_EQ(b[ALLP], 500);
  EXPECT_DOUBLE_EQ(b[GridCell(16, 0)], 2);
  EXPECT_DOUBLE_EQ(b[GridCell(16, 2)], 2);
  EXPECT_DOUBLE_EQ(b[GridCell(16, 5)], 20.004);
  EXPECT_DOUBLE_EQ(b[GridCell(16, 6)], 20);
  EXPECT_DOUBLE_EQ(b[GridCell(19, 1)], 10);
  EXPECT_DOUBLE_EQ(b[GridCell(19, 5)], 100);
  EXPECT_EQ(b[GridCell(19, GHourlyRate)], 0);  // a derived column: not carried by the addition
  // Without overhead the record's row keeps its wages and labour only.
  EXPECT_DOUBLE_EQ(r.Row.Cells[1], 12);
  EXPECT_DOUBLE_EQ(r.Row.Cells[9], 120.004);
}

TEST(Accumulate, OnlyOverheadWhenNeitherSkipNorFiveDay) {
  THProperties k;
  TZatratNakop acc;
  acc.Blocks[0][OverheadBase] = 10.004;
  acc.Blocks[0][OPR5D] = 2;
  acc.Blocks[7][OverheadBase] = 3;
  acc.Blocks[0][OZP] = 1000;
  ApplySurchargePercents(acc, Params(0), k, 0.003739, 0.0078);
  EXPECT_DOUBLE_EQ(acc.Blocks[0][OPRA], 12.004);
  EXPECT_DOUBLE_EQ(acc.Blocks[0][OPR5D], 2);
  EXPECT_DOUBLE_EQ(acc.Blocks[0][562], 0);
  EXPECT_DOUBLE_EQ(acc.Blocks[7][OPRA], 3);
  EXPECT_DOUBLE_EQ(acc.Totals[OPRA], 12.004);  // blocks 0-6 only
  TCalcParams skip = Params(0);
  skip.SkipSurcharges = true;
  acc.Blocks[0][OverheadBase] = 20;
  ApplySurchargePercents(acc, skip, k, 0.003739, 0.0078);
  EXPECT_DOUBLE_EQ(acc.Blocks[0][OPRA], 12.004);
}

TCalcParams FiveDay() {
  TCalcParams p = Params(0);
  p.FiveDaySwitch = true;
  return p;
}

TEST(Accumulate, FiveDayPartByPercents) {
  THProperties k;
  k.Item(31).Value = 22;
  k.Item(99).Value = 22;
  TZatratNakop acc;
  acc.Blocks[0][OZP] = 1000;
  acc.Blocks[0][ZPEMM] = 200;
  acc.Blocks[0][OverheadBase] = 100;
  acc.RebuildTotals(2);
  ApplySurchargePercents(acc, FiveDay(), k, 0.003739, 0.0078);
  for (const auto* r : {&acc.Blocks[0], &acc.Totals}) {
    EXPECT_DOUBLE_EQ((*r)[562], 9.36);
    EXPECT_DOUBLE_EQ((*r)[563], 2.06);
    EXPECT_DOUBLE_EQ((*r)[556], 11.42);
    EXPECT_DOUBLE_EQ((*r)[557], 4.49);
    EXPECT_DOUBLE_EQ((*r)[OPR5D], 15.91);
  }
  EXPECT_DOUBLE_EQ(acc.Blocks[0][OPRA], 115.91);
  EXPECT_DOUBLE_EQ(acc.Totals[OPRA], 115.91);
  // Method 4 and above: no five-day part.
  TZatratNakop other;
  other.Blocks[0][OZP] = 1000;
  TCalcParams p = FiveDay();
  p.OverheadMethod = 100;
  ApplySurchargePercents(other, p, k, 0.003739, 0.0078);
  EXPECT_EQ(other.Blocks[0][OPR5D], 0);
}

TEST(Accumulate, FiveDayTotalWithItsOwnContributionRate) {
  THProperties k;
  k.Item(31).Value = 20;
  k.Item(99).Value = 22;
  TZatratNakop acc;
  acc.Blocks[0][OZP] = 1234;
  acc.RebuildTotals(2);
  ApplySurchargePercents(acc, FiveDay(), k, 0, 0.0078);
  // 9.63 + 2.12 against the payment with its contribution, 11.74.
  EXPECT_DOUBLE_EQ(acc.Totals[556], 11.74);
  EXPECT_DOUBLE_EQ(acc.Totals[562], 9.62);
  EXPECT_DOUBLE_EQ(acc.Totals[563], 2.12);
  EXPECT_DOUBLE_EQ(acc.Blocks[0][556], 11.75);
}

TEST(Accumulate, FiveDayByItsParameters) {
  THProperties k;
  TCalcParams p = FiveDay();
  p.FiveDay.Basis = 1;
  p.FiveDay.AmountA = 100;
  p.FiveDay.LabourBase = 50;
  p.FiveDay.T = 1.5;
  p.FiveDay.AmountB = 10;
  TZatratNakop acc;
  acc.Blocks[1][TRUD] = 20;
  acc.RebuildTotals(2);
  ApplySurchargePercents(acc, p, k, 0, 0);
  for (const auto* r : {&acc.Blocks[1], &acc.Totals}) {
    EXPECT_DOUBLE_EQ((*r)[562], 40);
    EXPECT_DOUBLE_EQ((*r)[563], 20);
    EXPECT_DOUBLE_EQ((*r)[556], 60);
    EXPECT_DOUBLE_EQ((*r)[557], 2);
    EXPECT_DOUBLE_EQ((*r)[OPR5D], 62);
  }
  p.FiveDay.LabourBase = 0;  // no base: nothing to pay
  ApplySurchargePercents(acc, p, k, 0, 0);
  EXPECT_EQ(acc.Totals[OPR5D], 0);
}

TEST(Accumulate, FiveDayRemainderOverTheBlocks) {
  THProperties k;
  k.Item(31).Value = 0;
  k.Item(99).Value = 0;
  struct Case {
    double totalWages;
    double block0, block1;
  };
  // Blocks of 30 each give 0.3 each. A total of 1.6 leaves 1.0 of its own sign and
  // no block large enough: block 0 takes it. A total of 0.1 leaves -0.5 of the
  // other sign and no block large enough: it is dropped. A total of 0.5 leaves
  // -0.1: the first block large enough takes it.
  const Case cases[] = {{160, 1.3, 0.3}, {10, 0.3, 0.3}, {50, 0.2, 0.3}};
  for (const auto& c : cases) {
    TZatratNakop acc;
    acc.Blocks[0][OZP] = 30;
    acc.Blocks[1][OZP] = 30;
    acc.Totals[OZP] = c.totalWages;
    ApplySurchargePercents(acc, FiveDay(), k, 0, 0.01);
    EXPECT_NEAR(acc.Blocks[0][OPR5D], c.block0, 1e-12) << c.totalWages;
    EXPECT_NEAR(acc.Blocks[1][OPR5D], c.block1, 1e-12) << c.totalWages;
  }
}

TEST(Accumulate, DerivedBlockNeedsMiningWorks) {
  THProperties k;
  TZatratNakop acc;
  acc.Blocks[8][ALLP] = 5;
  acc.Blocks[8][GridCell(11, 0)] = 1;
  acc.Blocks[8][PairLabourCell(3)] = 1;
  acc.Blocks[8][OPRFSS] = 1;
  acc.Blocks[8][FiveDayTotal] = 4;  // not one of the cells the derivation clears
  acc.Texts[3] = "x";
  CalcDerivedBlock(acc, k, Params(0));
  EXPECT_EQ(acc.Blocks[8][ALLP], 0);
  EXPECT_EQ(acc.Blocks[8][GridCell(11, 0)], 0);
  EXPECT_EQ(acc.Blocks[8][PairLabourCell(3)], 0);
  EXPECT_EQ(acc.Blocks[8][OPRFSS], 0);
  EXPECT_EQ(acc.Blocks[8][FiveDayTotal], 4);
  for (const auto& t : acc.Texts) EXPECT_TRUE(t.empty());
}

TEST(Accumulate, DerivedMineWideCosts) {
  THProperties k;
  AllCoefficients(k, 1.0);
  k.Item(55).Value = 0.1;  // share of the mining works
  k.Item(56).Value = 2;    // labour per unit of that cost
  k.Item(57).Value = 30;   // hourly rate
  k.Item(58).Value = 0;
  k.Item(72).Value = 0;  // work-kind code: 19 by default
  k.Item(64).Value = 40;
  k.Item(31).Value = 22;
  k.Item(91).Value = 0;
  TCalcParams p = Params(0);
  int askedKind = 0;
  p.DefinitionFactorsOfKind = [&askedKind](int kind, TDefinitionFactors& f) {
    askedKind = kind;
    f.Labour = 0.5;
    f.Other = 0.2;
    return true;
  };
  TZatratNakop acc;
  acc.Blocks[7][ALLP] = 1000;
  CalcDerivedBlock(acc, k, p);
  const auto& b = acc.Blocks[8];
  EXPECT_EQ(askedKind, 19);
  EXPECT_DOUBLE_EQ(b[ALLP], 100);
  EXPECT_DOUBLE_EQ(b[TRUD], 200);
  EXPECT_DOUBLE_EQ(b[OZP], 6000);
  EXPECT_DOUBLE_EQ(b[OPRZP], 4000);  // 200 * 0.5 * 40
  EXPECT_DOUBLE_EQ(b[OPRTR], 100);
  EXPECT_DOUBLE_EQ(b[558], 6000);
  EXPECT_DOUBLE_EQ(b[559], 0);
  EXPECT_DOUBLE_EQ(b[560], 2400);  // (6000 + 4000) * 22% + 200 * 1
  EXPECT_DOUBLE_EQ(b[PensionLevy], 200);
  EXPECT_DOUBLE_EQ(b[OPRFSS], 2400);
  EXPECT_DOUBLE_EQ(b[OPTOTH], 40);
  EXPECT_DOUBLE_EQ(b[OverheadBase], 6440);
  EXPECT_DOUBLE_EQ(b[OPRA], 6440);
  for (int j : {10, 11}) {
    EXPECT_DOUBLE_EQ(b[GridCell(j, 0)], 200) << j;
    EXPECT_DOUBLE_EQ(b[GridCell(j, 2)], 1.0) << j;
    EXPECT_DOUBLE_EQ(b[GridCell(j, 4)], 30) << j;
    EXPECT_DOUBLE_EQ(b[GridCell(j, 6)], 6000) << j;
  }
  EXPECT_EQ(acc.Texts[0], "1,000.00*0.1");
  EXPECT_EQ(acc.Texts[1], "200.00*30.0");
  EXPECT_EQ(acc.Texts[2], "100.00*2.0");
  EXPECT_EQ(acc.Texts[3], "4,000.00 + (6,000.0+4,000.00)*0.22 + 200.0*1.00+200.00*0.2*1.0*1.0");
  EXPECT_EQ(acc.Texts[4], "200.00*0.5*1.0*1.0");
  EXPECT_EQ(acc.Texts[5], "200.00*0.5*40.00*1.0*1.0*1.0");
}

TEST(Accumulate, DerivedMineWideCostsGivenAbsolutely) {
  THProperties k;
  AllCoefficients(k, 1.0);
  k.Item(58).Value = 500.004;
  k.Item(59).Value = 300;
  k.Item(60).Value = 7;
  k.Item(64).Value = 10;
  TZatratNakop acc;
  acc.Blocks[7][ALLP] = 1;
  CalcDerivedBlock(acc, k, Params(0));
  EXPECT_DOUBLE_EQ(acc.Blocks[8][ALLP], 500);
  EXPECT_DOUBLE_EQ(acc.Blocks[8][TRUD], 7);
  EXPECT_DOUBLE_EQ(acc.Blocks[8][GridCell(11, 4)], 42.86);  // 300 / 7
  EXPECT_TRUE(acc.Texts[0].empty());
  EXPECT_FALSE(acc.Texts[3].empty());
}

}  // namespace
}  // namespace orven
