#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "calc/engine/accumulate.h"
#include "calc/engine/machine_hour_costs.h"
#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "core/expr/parametr.h"
#include "core/number/rounding.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_calc_hook.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

void AllCoefficients(TKvRascenka& item, double v) {
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = v;
}

// A material line priced 10 per unit (release price).
std::unique_ptr<TKvRascenka> MaterialLine(double volume) {
  auto item = std::make_unique<TKvRascenka>();
  AllCoefficients(*item, 1.0);
  item->TipRasc = kRascMaterial;
  item->Price = {0, 10, 0, 0, 0};
  item->VolumeUser = volume;
  return item;
}

TCalcParams NoOverhead() {
  TCalcParams p;
  p.OverheadMethod = 100;
  return p;
}

TEST(ItemCost, NoCostItemKeepsItsAmounts) {
  TKvRascenka item;
  item.TipRasc = kRascNoCost;
  item.UnitCost[1] = 5;
  item.Vsego[0] = 7;
  EXPECT_EQ(ComputeCost(item, NoOverhead(), TComputeCostArgs{}), 0);
  EXPECT_DOUBLE_EQ(item.UnitCost[1], 5);
  EXPECT_DOUBLE_EQ(item.Vsego[0], 7);
}

struct VolumeCase {
  int mode;
  double user, rest, done, c15;
  double volume;
};

TEST(ItemCost, QuantityByVolumeMode) {
  const VolumeCase cases[] = {
      {kVolumeModeRemaining, 10, 4, 3, 1.0, 3}, {kVolumeModeRemaining, 10, 8, 3, 1.0, 0},
      {kVolumeModeRemaining, 10, 4, 3, 2.0, 6}, {kVolumeModeDoneBefore, 10, 4, 3, 1.0, 7},
      {kVolumeModePlain, 10, 4, 3, 1.15, 11.5}, {kVolumeModeRemaining, -10, -4, -3, 1.0, -3},
  };
  for (const auto& c : cases) {
    auto item = MaterialLine(c.user);
    item->Ostatok = c.rest;
    item->VipUser = c.done;
    item->Coefficients.Item(15).Value = c.c15;
    TComputeCostArgs args;
    args.VolumeMode = c.mode;
    ComputeCost(*item, NoOverhead(), args);
    EXPECT_NEAR(item->Volume, c.volume, 1e-12) << c.mode << " " << c.rest << " " << c.c15;
    EXPECT_NEAR(item->Vsego[0], RoundToDecimals(2, 10 * c.volume), 1e-9) << c.mode << " " << c.rest;
  }
}

TEST(ItemCost, PerformedVolumesTakeThePlaceOfPlannedOnes) {
  auto item = MaterialLine(10);
  item->VipUser = 4;
  TCalcParams p = NoOverhead();
  p.ByPerformedVolumes = true;
  ComputeCost(*item, p, TComputeCostArgs{});
  EXPECT_DOUBLE_EQ(item->VolumeFactor, 4);
  EXPECT_DOUBLE_EQ(item->Vsego[0], 40);
}

TEST(ItemCost, DeletedOrExcludedItemIsClearedAndAddsNothing) {
  for (const std::int32_t state : {kRascDeleted, kRascExcluded}) {
    auto item = MaterialLine(3);
    item->Vsego = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    item->UnitCost[4] = 11;
    item->CostLines[0][0] = 2;
    item->State = state;
    EXPECT_EQ(ComputeCost(*item, NoOverhead(), TComputeCostArgs{}), 0);
    for (double v : item->Vsego) EXPECT_EQ(v, 0);
    EXPECT_EQ(item->UnitCost[4], 0);
    EXPECT_EQ(item->CostLines[0][0], 0);
    TZatratNakop acc;
    AddRateItem(acc, *item, NoOverhead());
    acc.RebuildTotals(2);
    EXPECT_EQ(acc.Totals[nakop::ALLP], 0);
    EXPECT_EQ(acc.Totals[nakop::MT], 0);
  }
}

// Cost lines are made by the pass that writes them: clearing, scaling and
// adding up an item that has none leaves them unmade.
TEST(ItemCost, AnItemWithoutCostsMakesNoCostLines) {
  for (const std::int32_t state : {kRascDeleted, kRascExcluded, 0}) {
    auto item = MaterialLine(state == 0 ? 0 : 3);
    item->State = state;
    ComputeCost(*item, NoOverhead(), TComputeCostArgs{});
    TZatratNakop acc;
    AddRateItem(acc, *item, NoOverhead());
    EXPECT_FALSE(item->CostLines.IsMade()) << state;
    EXPECT_FALSE(item->CostLinePairs.IsMade()) << state;
  }
}

TEST(ItemCost, ZeroQuantityClearsUnlessAllowed) {
  auto item = MaterialLine(0);
  item->Vsego[0] = 5;
  EXPECT_EQ(ComputeCost(*item, NoOverhead(), TComputeCostArgs{}), 0);
  EXPECT_EQ(item->Vsego[0], 0);
  EXPECT_EQ(item->UnitCost[4], 0);
  TComputeCostArgs allow;
  allow.AllowZero = true;
  // Priced per unit, flagged as having no quantity.
  EXPECT_EQ(ComputeCost(*item, NoOverhead(), allow), kCostNoQuantity);
  EXPECT_EQ(item->UnitCost[4], 10);
  EXPECT_EQ(item->Vsego[0], 0);
  TCalcParams performed = NoOverhead();
  performed.ByPerformedVolumes = true;
  EXPECT_EQ(ComputeCost(*item, performed, allow), 0);
}

TEST(ItemCost, OwnCalculationObjectIsNeitherPricedNorCleared) {
  auto item = MaterialLine(3);
  item->AuxObject = true;
  item->UnitCost[4] = 7;
  item->CostLines[0][0] = 2;
  ComputeCost(*item, NoOverhead(), TComputeCostArgs{});
  EXPECT_EQ(item->UnitCost[4], 7);  // not priced from the line's price
  EXPECT_EQ(item->CostLines[0][2], 2);
  EXPECT_EQ(item->Vsego[4], 0);  // quantity 0
}

TEST(ItemCost, ProportionalRuleOfASection) {
  TCollectionRasc section;
  EXPECT_DOUBLE_EQ(ProportionalQuantity(TKvRascenka(), nullptr), 1.0);
  EXPECT_DOUBLE_EQ(ProportionalQuantity(TKvRascenka(), &section), 1.0);  // empty section
  auto first = MaterialLine(4);
  auto second = MaterialLine(10);
  TKvRascenka* a = first.get();
  TKvRascenka* b = second.get();
  section.AppendRaw(std::move(first));
  section.AppendRaw(std::move(second));
  TComputeCostArgs args;
  args.Section = &section;
  args.Proportional = true;
  ComputeCost(*a, NoOverhead(), args);
  ComputeCost(*b, NoOverhead(), args);
  EXPECT_DOUBLE_EQ(section.FirstItemRatio, 0.25);
  EXPECT_DOUBLE_EQ(a->Vsego[0], 10);  // quantity 1
  EXPECT_DOUBLE_EQ(b->Vsego[0], 25);  // quantity 2.5
  EXPECT_DOUBLE_EQ(b->Vsego[4], 25);
  section.OwnVolumes = true;
  EXPECT_DOUBLE_EQ(ProportionalQuantity(*b, &section), 10);
}

TEST(ItemCost, CommercialIndexLeavesEquipmentKindsNeutral) {
  for (const std::uint8_t kind : {4, 7, 8}) {
    auto item = MaterialLine(2);
    item->VidZatrat = kind;
    item->Coefficients.Item(147).Value = 2;
    item->PensionLevy = 3;
    TCalcParams p = NoOverhead();
    p.CommercialIndex = true;
    ComputeCost(*item, p, TComputeCostArgs{});
    for (std::size_t i = 0; i < item->DerivedAmounts.size(); ++i)
      EXPECT_EQ(item->DerivedAmounts[i], i == 2 || i == 3 ? 1.0 : 0.0) << int(kind) << " " << i;
    EXPECT_EQ(item->PensionLevy, 0);
    EXPECT_EQ(item->K1Nk, 0);
  }
}

struct IndexCase {
  double unitCost, labour, c147, q, total;
  double unitIndex, totalIndex;
};

TEST(ItemCost, CommercialIndexAmounts) {
  const IndexCase cases[] = {
      {100, 2, 1.2345, 3, 300, 2.47, 7.41},
      // The total follows the rounded grand total when the item's total was settled apart.
      {100, 2, 1.2345, 3, 300.01, 2.47, 7.40},
      {0, 1.5, 0.333, 7, 0, 0.5, 3.5},
      {50, 0, 5, 2, 100, 0, 0},
  };
  for (const auto& c : cases) {
    TKvRascenka item;
    item.UnitCost[0] = c.unitCost;
    item.UnitCost[6] = c.labour * 0.75;
    item.UnitCost[7] = c.labour * 0.25;
    item.Coefficients.Item(147).Value = c.c147;
    item.Vsego[0] = c.total;
    CommercialIndexAmounts(item, TCalcParams{}, c.q);
    EXPECT_DOUBLE_EQ(item.DerivedAmounts[15], c.unitIndex) << c.total;
    EXPECT_DOUBLE_EQ(item.DerivedAmounts[16], c.totalIndex) << c.total;
  }
}

TEST(ItemCost, ClearUnflaggedModeZeroesTheItemsVariable) {
  auto item = MaterialLine(5);
  item->VarName = "V1";
  item->Vsego[0] = 9;
  Parametr vars;
  vars.SetValue("V1", 5);
  TComputeCostArgs args;
  args.Mode = kCostModeClearUnflagged;
  args.Variables = &vars;
  EXPECT_EQ(ComputeCost(*item, NoOverhead(), args), 0);
  double v = -1;
  ASSERT_TRUE(vars.GetValue("V1", v));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(item->Vsego[0], 0);
  item->SetCoefficientFlag1(true);
  ComputeCost(*item, NoOverhead(), args);
  EXPECT_EQ(item->Vsego[0], 50);
}

TEST(ItemCost, UnitAmountsRoundedBeforeScaling) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.TipRasc = kRascSpecial;
  item.Edinica = {0, 10.004, 0, 0, 0.333, 0, 1.23456, 0, 0};
  item.VolumeUser = 3;
  ComputeCost(item, NoOverhead(), TComputeCostArgs{});
  EXPECT_DOUBLE_EQ(item.UnitCost[1], 10);
  EXPECT_DOUBLE_EQ(item.UnitCost[4], 0.33);
  EXPECT_DOUBLE_EQ(item.UnitCost[6], 1.2346);
  EXPECT_DOUBLE_EQ(item.UnitCost[0], 10.34);  // a text line keeps its own direct cost
  EXPECT_DOUBLE_EQ(item.Vsego[1], 30);
  EXPECT_DOUBLE_EQ(item.Vsego[0], 31.02);
  EXPECT_DOUBLE_EQ(item.Vsego[4], 1.02);  // 0.99 and the remainder of the rounded total
  EXPECT_DOUBLE_EQ(item.Vsego[6], 3.7038);
}

TEST(ItemCost, ScaleByVolumeKeepsUnitAmountsAsTheyAre) {
  TKvRascenka item;
  item.TipRasc = kRascSpecial;
  item.UnitCost = {10.004, 10.004, 0, 0, 0, 0, 0, 0, 0};
  ScaleByVolume(item, NoOverhead(), 2);
  EXPECT_DOUBLE_EQ(item.UnitCost[1], 10.004);
  EXPECT_DOUBLE_EQ(item.Vsego[1], 20.01);
  EXPECT_DOUBLE_EQ(item.VolumeFactor, 2);
  item.State = kRascExcluded;
  ScaleByVolume(item, NoOverhead(), 2);
  EXPECT_DOUBLE_EQ(item.Vsego[1], 0);
  EXPECT_FALSE(item.AuxBool3);
}

TEST(ItemCost, RoundingRemainderOfTheOtherSignGoesToWages) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.TipRasc = kRascSpecial;
  // 0.005 + 0.005 + 0.005 rounds to 0.02 while each part rounds to 0.01.
  item.Edinica = {0, 0.005, 0.005, 0, 0.005, 0, 0, 0, 0};
  item.VolumeUser = 1;
  TCalcParams p = NoOverhead();
  p.UnitCostDigits = 3;
  ComputeCost(item, p, TComputeCostArgs{});
  EXPECT_DOUBLE_EQ(item.Vsego[0], 0.02);
  EXPECT_NEAR(item.Vsego[1] + item.Vsego[2] + item.Vsego[4], item.Vsego[0], 1e-12);
  EXPECT_NEAR(item.Vsego[1], 0.0, 1e-12);  // no part reaches 1: the wages take it
  EXPECT_DOUBLE_EQ(item.Vsego[4], 0.01);
}

TEST(ItemCost, BalancesGridTotalsAgainstRoundedTotals) {
  TKvRascenka item;
  item.Vsego[6] = 10;
  item.Vsego[1] = 100;
  item.Vsego[7] = 2;
  item.Vsego[3] = 20;
  item.CostLines[0][1] = 6;     // block 1
  item.CostLines[2][1] = 3.99;  // block 3
  item.CostLines[0][6] = 100.01;
  item.CostLines[15][1] = 1.5;   // block 16
  item.CostLines[22][1] = 0.49;  // block 23
  item.CostLines[15][6] = 20;
  BalanceGridTotals(item);
  EXPECT_NEAR(item.CostLines[0][1], 6.01, 1e-12);   // same sign: the first non-zero block
  EXPECT_NEAR(item.CostLines[0][6], 100, 1e-12);    // other sign: the first block large enough
  EXPECT_NEAR(item.CostLines[15][1], 1.51, 1e-12);  // drivers: block 16
  EXPECT_NEAR(item.CostLines[15][6], 20, 1e-12);
}

TEST(ItemCost, BalanceDropsADifferenceNoBlockCanTake) {
  TKvRascenka item;
  item.Vsego[6] = 1;
  item.CostLines[0][1] = 0.5;
  item.CostLines[1][1] = 0.6;  // sum 1.1: -0.1 of the other sign, each block large enough
  BalanceGridTotals(item);
  EXPECT_NEAR(item.CostLines[0][1], 0.4, 1e-12);
  TKvRascenka small;
  small.Vsego[6] = -1;  // a difference of 0.3 against a negative total
  for (int b = 0; b < 5; ++b) small.CostLines[static_cast<std::size_t>(b)][1] = -0.26;
  BalanceGridTotals(small);
  for (int b = 0; b < 5; ++b) EXPECT_DOUBLE_EQ(small.CostLines[static_cast<std::size_t>(b)][1], -0.26) << b;
}

TKvResursFull& AddMaterial(TKvRascenka& item, const char* code, double norm, std::uint8_t group = 1,
                           std::uint8_t state = 0) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = 1;
  r->SourceKind = group;
  r->Norma = norm;
  r->ChangeType = state;
  item.AddResource(std::move(r), false);
  return *item.GetResource(item.ResourceCount() - 1);
}

struct MaterialTestCase {
  const char* code;
  double norm;
  std::uint8_t group;
  std::uint8_t state;
  bool g205, l112, m204;
};

TEST(ItemCost, MaterialTestsOfTheEngine) {
  const MaterialTestCase cases[] = {
      {"С205-1-1", 1, 1, 0, true, false, false},      {"СН205-77", 1, 4, 6, true, false, false},
      {"С210-101", 1, 1, 0, true, false, false},      {"С210-103", 1, 1, 0, false, false, false},
      {"СН280-20-2-ЖК", 1, 1, 0, true, false, false}, {"С205-1", 0, 1, 0, false, false, false},
      {"С205-1", 1, 2, 0, false, false, false},       {"С205-1", 1, 1, 1, false, false, false},
      {"С112-243", 1, 1, 0, false, true, false},      {"С112-249", 1, 1, 0, false, false, false},
      {"СН204-101-2", 1, 1, 0, false, false, true},   {"СН204-108", 0.001, 1, 0, false, false, true},
      {"СН204-109", 1, 1, 0, false, false, false},    {"СН204-101", 0.000001, 1, 0, false, false, false},
      {"ХС205-3", 1, 1, 0, true, false, false},       {"Х205-3", 1, 1, 0, false, false, false},
  };
  for (const auto& c : cases) {
    TKvRascenka item;
    AddMaterial(item, c.code, c.norm, c.group, c.state);
    EXPECT_EQ(HasMaterialsOfGroup205(item), c.g205) << c.code;
    EXPECT_EQ(HasListedMaterial112(item), c.l112) << c.code;
    EXPECT_EQ(HasMaterials204(item, TCalcParams{}), c.m204) << c.code;
  }
}

// A pass's machine lines share the item's first answer: the materials are
// looked through once, whatever the pass does to the lines afterwards.
TEST(ItemCost, APassAsksTheGroup205TestOnce) {
  for (const bool has : {false, true}) {
    TKvRascenka item;
    TKvResursFull& material = AddMaterial(item, "С205-1-1", has ? 1 : 0);
    TGroup205Answer answer;
    EXPECT_EQ(answer.Has(item), has);
    material.Norma = has ? 0 : 1;
    EXPECT_EQ(answer.Has(item), has);
    EXPECT_NE(HasMaterialsOfGroup205(item), has);
  }
}

TEST(ItemCost, MaterialTestsNeedAnActiveRateOrTextLine) {
  TKvRascenka item;
  AddMaterial(item, "СН204-101", 1);
  TCalcParams electricity;
  electricity.CountElectricity = true;
  EXPECT_FALSE(HasMaterials204(item, electricity));
  item.Obosnov = "КЕ1-1-1";
  EXPECT_TRUE(HasMaterials204(item, electricity));
  item.TipRasc = kRascMaterial;
  EXPECT_FALSE(HasMaterials204(item, TCalcParams{}));
  item.TipRasc = kRascSpecial;
  item.State = kRascExcluded;
  EXPECT_FALSE(HasMaterials204(item, TCalcParams{}));
}

TEST(ItemCost, ClassifierShareRules) {
  struct ShareCase {
    const char* code;
    int method;
    std::uint8_t tip;
    double expected;
  };
  const ShareCase cases[] = {
      {"**", 0, kRascMaterial, 0}, {"**", 0, kRascEquipment, 5}, {"*", 0, kRascEquipment, 0},
      {"*", 0, kRascMaterial, 5},  {"1", 0, kRascMaterial, 5},   {"**", 2, kRascEquipment, 10},
      {"**", 2, kRascMaterial, 0}, {"7", 2, kRascEquipment, 0},  {"7", 2, kRascMaterial, 5},
  };
  for (const auto& c : cases) {
    auto item = MaterialLine(10);
    item->TipRasc = c.tip;
    item->Price = {0, 1, 0, 0, 0};
    TCalcParams p = NoOverhead();
    p.PricingMethod = c.method;
    p.ClassifierFirstCode = c.code;
    p.ClassifierShare = [](const TKvRascenka&, double& share) {
      share = 0.5;
      return true;
    };
    TComputeCostArgs args;
    args.AllowZero = true;
    ComputeCost(*item, p, args);
    EXPECT_DOUBLE_EQ(item->Volume, c.expected) << c.code << " " << c.method << " " << int(c.tip);
  }
}

TEST(ItemCost, QuickPassDerivesOnlyTheOverheadRow) {
  TKvRascenka item;
  AllCoefficients(item, 1.0);
  item.Coefficients.Item(153).Value = 10;
  item.Volume = 2;
  item.UnitCost[0] = 50;
  item.Vsego[0] = 100;
  item.PensionLevy = 9;
  TCalcParams p = NoOverhead();
  p.OverheadMethod = 200;  // overhead as a percentage of the direct cost
  TQuickCostArgs args;
  ComputeCostQuick(item, p, args);
  EXPECT_DOUBLE_EQ(item.DerivedAmounts[16], 10);
  EXPECT_DOUBLE_EQ(item.DerivedAmounts[15], 5);
  EXPECT_EQ(item.PensionLevy, 0);
  EXPECT_DOUBLE_EQ(item.Vsego[0], 100);  // totals stay
  // Only the requested flags take part; equipment lines keep their row.
  item.DerivedAmounts.fill(0);
  args.OnlyFlag1 = true;
  ComputeCostQuick(item, p, args);
  EXPECT_EQ(item.DerivedAmounts[16], 0);
  item.SetCoefficientFlag1(true);
  item.TipRasc = kRascEquipment;
  ComputeCostQuick(item, p, args);
  EXPECT_EQ(item.DerivedAmounts[16], 0);
  item.TipRasc = kRascNorm;
  ComputeCostQuick(item, p, args);
  EXPECT_DOUBLE_EQ(item.DerivedAmounts[16], 10);
}

TEST(ItemCost, SectionTotalsScaledWithMoneyRounding) {
  TCollectionRasc section;
  section.EditTotals().Blocks[0][nakop::OZP] = 10.005;
  section.EditTotals().Blocks[0][nakop::TRUD] = 1.111;
  section.EditTotals().Equipment[0][nakop::ALLOB] = 3.333;
  section.EditTotals().BlockAmounts[2] = 4;
  TCalcParams p;
  ScaleSectionTotals(section, p, 3);
  EXPECT_DOUBLE_EQ(section.Totals().Blocks[0][nakop::OZP], 30.02);
  EXPECT_DOUBLE_EQ(section.Totals().Blocks[0][nakop::TRUD], 3.33);
  EXPECT_DOUBLE_EQ(section.Totals().Equipment[0][nakop::ALLOB], 10);
  EXPECT_DOUBLE_EQ(section.Totals().BlockAmounts[2], 12);
}

TEST(ItemCostHook, DefaultLeavesTheItemAndTheEngineInstallsItself) {
  TCurParam params;
  auto item = MaterialLine(2);
  EXPECT_EQ(ComputeRascenkaCost(*item, params, TRascenkaCostArgs{}), 0);
  EXPECT_EQ(item->Vsego[0], 0);
  TRascenkaCalcEngine bridged([](const TCurParam&, TCalcParams& p) { p.OverheadMethod = 100; });
  TRascenkaCalcHookScope scope(bridged);
  ComputeRascenkaCost(*item, params, TRascenkaCostArgs{});
  EXPECT_DOUBLE_EQ(item->Vsego[0], 20);
  RascenkaCalcHook().ScaleByVolume(*item, params, 3);
  EXPECT_DOUBLE_EQ(item->Vsego[0], 30);
  TRascenkaCalcEngine standard(static_cast<const TWageGrades*>(nullptr));
  TRascenkaCalcHookScope inner(standard);
  ComputeRascenkaCost(*item, params, TRascenkaCostArgs{});
  EXPECT_DOUBLE_EQ(item->Vsego[4], 20);
}

}  // namespace
}  // namespace orven
