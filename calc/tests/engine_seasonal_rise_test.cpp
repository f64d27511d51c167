// Seasonal rises of one item: the shares and winter types, which items take
// no rise, the volume modes and the line kinds the summer leaves alone.
// Worked rate cases are data (tests/data/engine/rise_*.json).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/engine/rascenka_calc.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/seasonal_rise.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

void Neutral(TKvRascenka& item) {
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = 1.0;
  item.Coefficients.SetFirstKindOn(true);
  item.Coefficients.SetSecondKindOn(true);
}

TEST(SeasonalRise, WinterSharesAreRoundedToSixDecimals) {
  TKvRascenka item;
  Neutral(item);
  item.Coefficients.Item(76).Value = 1.0123456789;
  item.Coefficients.Item(77).Value = 1.05;
  const TWinterShares w = WinterShares(item.Coefficients);
  EXPECT_DOUBLE_EQ(w.Labour, 0.012346);
  EXPECT_DOUBLE_EQ(w.Machines, 0.05);
}

TEST(SeasonalRise, WinterTypesOfCargoGroupsAndTheirPercents) {
  struct Case {
    const char* group;
    int type;
  };
  const Case cases[] = {{"П34.1", 22}, {"П23", 22}, {"П40.2", 22}, {"П25", 23}, {"П43", 23},
                        {"П34.3", 24}, {"П21", 24}, {"П34", 25},   {"", 25},    {"П1", 25}};
  for (const Case& c : cases) EXPECT_EQ(WinterTypeOfCargoGroup(c.group), c.type) << c.group;

  TKvRascenka item;
  Neutral(item);
  item.Coefficients.Item(78).Value = 3;
  item.Coefficients.Item(79).Value = 4;
  item.Coefficients.Item(80).Value = 5;
  const std::pair<int, double> percents[] = {{1, 0.03}, {22, 0.03}, {2, 0.04}, {23, 0.04},
                                             {3, 0.05}, {24, 0.05}, {25, 0.0}, {0, 0.0}};
  for (const auto& [type, percent] : percents)
    EXPECT_DOUBLE_EQ(WinterPercentOfType(item.Coefficients, type), percent) << type;
}

// A text line with a price: the ordinary pass prices it from Edinica, a
// rise gives it nothing.
std::unique_ptr<TKvRascenka> PricedLine() {
  auto item = std::make_unique<TKvRascenka>();
  Neutral(*item);
  item->TipRasc = kRascSpecial;
  item->VolumeUser = 2;
  item->Edinica = {0, 10, 5, 0, 3, 0, 1, 0, 0};
  item->Coefficients.Item(77).Value = 1.1;
  item->Coefficients.Item(76).Value = 1.1;
  return item;
}

TEST(SeasonalRise, ItemsThatTakeNoRiseEndAtZero) {
  struct Case {
    const char* name;
    void (*prepare)(TKvRascenka&, TRiseArgs&);
  };
  const Case cases[] = {
      {"text line without cost", [](TKvRascenka& i, TRiseArgs&) { i.TipRasc = kRascNoCost; }},
      {"excluded", [](TKvRascenka& i, TRiseArgs&) { i.State = kRascExcluded; }},
      {"deleted", [](TKvRascenka& i, TRiseArgs&) { i.State = kRascDeleted; }},
      {"section skips rises", [](TKvRascenka&, TRiseArgs& a) { a.Skip = true; }},
      {"season switched off",
       [](TKvRascenka& i, TRiseArgs&) {
         i.Coefficients.SetFirstKindOn(false);
         i.Coefficients.SetSecondKindOn(false);
       }},
      {"priced text line", [](TKvRascenka&, TRiseArgs&) {}},
  };
  TCalcParams p;
  for (const Case& c : cases) {
    for (bool winter : {true, false}) {
      auto item = PricedLine();
      item->Vsego = {9, 9, 9, 9, 9, 9, 9, 9, 9};
      item->UnitCost = item->Vsego;
      TRiseArgs args;
      c.prepare(*item, args);
      EXPECT_EQ(winter ? CalcWinterRise(*item, p, args) : CalcSummerRise(*item, p, args), 0);
      for (int k = 0; k < kCostComponents; ++k) {
        EXPECT_EQ(item->Vsego[k], 0) << c.name << (winter ? " winter " : " summer ") << k;
        EXPECT_EQ(item->UnitCost[k], 0) << c.name << (winter ? " winter " : " summer ") << k;
      }
    }
  }
}

TEST(SeasonalRise, RemainingVolumeModeTakesWhatIsLeft) {
  struct Case {
    double volume;
    double expected;
  };
  for (const Case c : {Case{10, 3 * 1.5}, Case{5, 0}}) {
    TKvRascenka item;
    Neutral(item);
    item.TipRasc = kRascMaterial;
    item.Coefficients.Item(15).Value = 1.5;
    item.VolumeUser = c.volume;
    item.Ostatok = 3;
    item.VipUser = 4;
    TRiseArgs args;
    args.VolumeMode = kVolumeModeRemaining;
    CalcSummerRise(item, TCalcParams{}, args);
    EXPECT_DOUBLE_EQ(item.Volume, c.expected) << c.volume;
    EXPECT_DOUBLE_EQ(item.VolumePerformed, c.expected) << c.volume;
  }
}

TEST(SeasonalRise, SummerWithoutShareLeavesMachineAndEnergyLinesAlone) {
  for (std::uint8_t kind : {kRascMachine, kRascLorry, kRascMachine2}) {
    TKvRascenka item;
    Neutral(item);
    item.TipRasc = kind;
    item.VolumeUser = 3;
    item.Price = {100, 80, 20, 1, 4};
    item.SetContractorCrew(true);
    item.Coefficients.Item(54).Value = 0;  // L = 1: no wage rise either
    CalcSummerRise(item, TCalcParams{}, TRiseArgs{});
    for (int k = 0; k < kCostComponents; ++k) EXPECT_EQ(item.Vsego[k], 0) << int(kind) << " " << k;

    // With a summer share the same line is priced.
    item.Coefficients.Item(53).Value = 1.1;
    CalcSummerRise(item, TCalcParams{}, TRiseArgs{});
    EXPECT_NE(item.Vsego[0], 0) << int(kind);
  }
}

TEST(SeasonalRise, WinterMachineLineTakesItsShareOnTheVolume) {
  TKvRascenka item;
  Neutral(item);
  item.TipRasc = kRascMachine;
  item.VolumeUser = 4;
  item.Price = {100, 0, 0, 0, 0};
  item.Coefficients.Item(77).Value = 1.05;
  CalcWinterRise(item, TCalcParams{}, TRiseArgs{});
  EXPECT_DOUBLE_EQ(item.Volume, 4 * 0.05);
  EXPECT_DOUBLE_EQ(item.UnitCost[2], 100);
  EXPECT_DOUBLE_EQ(item.Vsego[0], 20);
  EXPECT_DOUBLE_EQ(item.Vsego[1] + item.Vsego[2] + item.Vsego[4], item.Vsego[0]);
}

TEST(SeasonalRise, EquipmentKeepsNoRoundedAmounts) {
  TKvRascenka item;
  Neutral(item);
  item.TipRasc = kRascEquipment;
  item.VolumeUser = 2;
  item.Price = {100, 100, 0, 0, 0};
  CalcWinterRise(item, TCalcParams{}, TRiseArgs{});
  for (int k = 0; k < kCostComponents; ++k) EXPECT_EQ(item.Vsego[k], 0) << k;
  for (double v : item.DerivedAmounts) EXPECT_EQ(v, 0);
}

TEST(SeasonalRise, FreightLineNoteEndsBySeason) {
  class Fee : public TPriceServices {
   public:
    double CarriageFeeForDistance(int, double) const override { return 40; }
  } fee;
  TCalcParams p;
  p.Prices = &fee;
  for (bool winter : {true, false}) {
    TKvRascenka item;
    Neutral(item);
    item.TipRasc = kRascTransport;
    item.VolumeUser = 2;
    item.Price = {0, 0, 12.5, 0, 0};
    item.MaterialCalc = std::string();
    item.Coefficients.Item(77).Value = 1.05;
    item.Coefficients.Item(53).Value = 1.1;
    winter ? CalcWinterRise(item, p, TRiseArgs{}) : CalcSummerRise(item, p, TRiseArgs{});
    EXPECT_EQ(item.Primechanie, winter ? "#[12.5 км]" : "#[12.5]");
    // 40 times the share, on the volume before the share.
    EXPECT_DOUBLE_EQ(item.UnitCost[0], winter ? 2 : 4);
    EXPECT_DOUBLE_EQ(item.Vsego[0], winter ? 4 : 8);
  }
}

TEST(SeasonalRise, RelativeVolumeFixesTheBaseOnTheFirstItem) {
  TCollectionRasc section;
  for (double v : {4.0, 6.0}) {
    auto item = std::make_unique<TKvRascenka>();
    Neutral(*item);
    item->TipRasc = kRascMachine;
    item->VolumeUser = v;
    item->Volume = v;
    item->Price = {100, 0, 0, 0, 0};
    item->Coefficients.Item(77).Value = 1.05;
    section.AddItem(std::move(item));
  }
  TRiseArgs args;
  args.Section = &section;
  args.RelativeVolume = true;
  CalcWinterRise(*section.ItemAt(0), TCalcParams{}, args);
  EXPECT_DOUBLE_EQ(section.ItemAt(0)->VolumeFactor, 1.0);
  EXPECT_DOUBLE_EQ(section.FirstItemRatio, 0.25);
  CalcWinterRise(*section.ItemAt(1), TCalcParams{}, args);
  EXPECT_DOUBLE_EQ(section.ItemAt(1)->VolumeFactor, 1.5);
}

}  // namespace
}  // namespace orven
