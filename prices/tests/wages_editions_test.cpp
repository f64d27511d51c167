#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "prices/wages/wage_editions.h"

namespace orven {
namespace {

void ExpectFigures(const TWageFigures& f, double grade, double wage, double hours) {
  EXPECT_DOUBLE_EQ(f.Grade, grade);
  EXPECT_DOUBLE_EQ(f.Wage, wage);
  EXPECT_DOUBLE_EQ(f.Hours, hours);
}

// --- The newest edition, slot by slot ---------------------------------------

struct SlotCase {
  int slot;
  double grade, wage, hours;
};

constexpr SlotCase kNewestSlots[] = {
    {0, 3.8, 23812.34, 166.83},      {1, 3.8, 16226.06, 166.83},    {2, 3.8, 18332.46, 166.83},
    {3, 3.8, 20412.45, 166.83},      {4, 3.8, 16226.06, 166.83},    {5, 3.8, 21838.55, 166.83},
    {6, 3.8, 21838.55, 166.83},      {7, 3.8, 48772.85, 125.5},     {8, 3.8, 53557.8, 125.5},
    {9, 3.8, 57504.92, 125.5},       {10, 3.0, 20218.13, 166.83},   {11, 3.8, 23812.34, 166.83},
    {12, 3.8, 23812.34, 166.83},     {13, 4.0, 10994.82, 166.83},   {14, 3.8, 10446.89, 166.83},
    {15, 3.8, 23812.34, 166.83},     {16, 4.0, 25244.56, 166.83},   {17, 3.8, 29289.1782, 166.83},
    {18, 3.8, 47503.237066, 166.83}, {19, 3.8, 29289.1782, 166.83}, {20, 3.8, 47503.237066, 166.83},
    {21, 3.8, 34289.7696, 166.83},   {22, 3.8, 23794.25, 166.83},   {23, 3.8, 38465.04, 150.6},
    {24, 3.8, 6057.43, 166.83},      {25, 3.8, 11639.17, 125.5},    {26, 3.8, 5060.18, 166.83},
};

TEST(WageEditionNewest, EverySlotOfEdition44AndOf1000) {
  for (int number : {44, 1000}) {
    const TWageEdition& ed = BuiltInWageEdition(number);
    EXPECT_EQ(ed.Number, 44);
    for (const SlotCase& c : kNewestSlots) {
      SCOPED_TRACE("edition " + std::to_string(number) + " slot " + std::to_string(c.slot));
      ExpectFigures(ed.Slots[static_cast<std::size_t>(c.slot)], c.grade, c.wage, c.hours);
    }
  }
  EXPECT_EQ(&BuiltInWageEdition(1000), &BuiltInWageEdition(44));
  EXPECT_EQ(StoredWageEditionNumber(1000), 44);
  EXPECT_EQ(StoredWageEditionNumber(12), 12);
}

TEST(WageEditionNewest, CommissioningGroupsAreSlots0_13_16_24_25_26) {
  const auto groups = CommissioningGroups(BuiltInWageEdition(1000));
  ExpectFigures(groups[0], 3.8, 23812.34, 166.83);
  ExpectFigures(groups[1], 4.0, 10994.82, 166.83);
  ExpectFigures(groups[2], 4.0, 25244.56, 166.83);
  ExpectFigures(groups[3], 3.8, 6057.43, 166.83);
  ExpectFigures(groups[4], 3.8, 11639.17, 125.5);
  ExpectFigures(groups[5], 3.8, 5060.18, 166.83);
}

TEST(WageEditionFirst, FiguresTheWageNormsStateForEdition1) {
  const TWageEdition& ed = BuiltInWageEdition(1);
  ExpectFigures(ed.Slots[0], 3.8, 800, 167.67);
  for (int s : {4, 13, 16}) {
    SCOPED_TRACE(s);
    ExpectFigures(ed.Slots[static_cast<std::size_t>(s)], 4.0, 394, 167.67);
  }
  ExpectFigures(ed.Slots[10], 2.0, 1303.49, 167.67);
  for (int s : {24, 25, 26}) EXPECT_EQ(ed.Slots[static_cast<std::size_t>(s)].Wage, 0) << s;
  EXPECT_FALSE(ed.MiningFlag);
  EXPECT_FALSE(ed.MachinistsFlag);
}

// --- Texts ---------------------------------------------------------------------

const char* const kTextsRu[44] = {
    "по состоянию на 01.01.2004 - 800 грн. за  167.67  часа по разряду 3.8",
    "по состоянию на 01.01.2005 - 1000 грн. за 167.00 часа по разряду 3.8",
    "по состоянию на 01.01.2006 - 1500 грн. за 166.25 часа по разряду 3.8",
    "по состоянию на 01.01.2007 - 1500 грн. за 166.83 часа по разряду 3.8",
    "по состоянию на 01.08.2007 - 1800 грн. за 166.83 часа по разряду 3.8",
    "по состоянию на 01.10.2007 - 1800 грн. за 166.83 часа по разряду 3.8",
    "по состоянию на 01.03.2008 - 2300 грн. за 167.58 часа по разряду 3.8",
    "по состоянию на 01.10.2008 - 2300 грн. за 167.58 часа по разряду 3.8",
    "по состоянию на 01.01.2009 - 2300 грн. за 167.00 часа по разряду 3.8",
    "по состоянию на 01.10.2009 - 2300 грн. за 167.00 часа по разряду 3.8",
    "по состоянию на 01.07.2010 - 2300 грн. за 167.00 часа по разряду 3.8 (Минуглепром)",
    "по состоянию на 01.01.2011 - 2300 грн. за 166.33 часа по разряду 3.8",
    "по состоянию на 01.04.2011 - 2300 грн. за 166.33 часа по разряду 3.8 (Минимальная ЗП - 960грн.)",
    "по состоянию на 01.01.2012 - 3400 грн. за 166.75 часа по разряду 3.8 (Минимальная ЗП - 1073грн.)",
    "по состоянию на 01.01.2013 - 3400 грн. за 166.83 часа по разряду 3.8",
    "по состоянию на 01.01.2013 - 3400 грн. за 166.83 часа по разряду 3.8 (Минимальная ЗП - 1147грн.)",
    "по состоянию на 01.01.2015 - 3400 грн. за 167.00 часа по разряду 3.8",
    "по состоянию на 01.01.2016 - 3400 грн. за 166.92 часа по разряду 3.8",
    "по состоянию на 01.01.2017 - 3590 грн. за 165.5 часа по разряду 3.8",
    "по состоянию на 01.01.2018 - 5500 грн. за 166.08 часа по разряду 3.8",
    "по состоянию на 04.09.2018 - 6932.36 грн. за 166.08 часа по разряду 3.8",
    "по состоянию на 01.01.2019 - 8527.52 грн. за 166.08 часа по разряду 3.8",
    "по состоянию на 01.03.2019 - 8527.52 грн. за 166.08 часа по разряду 3.8 (Минпром - 8382.56)",
    "по состоянию на 01.01.2020 - 9954.78 грн. за 166.83 часа по разряду 3.8",
    "по состоянию на 01.01.2021 - 10 628,39 грн. за 166,17 часа по разряду 3.8",
    "по состоянию на 01.01.2022 - 12 101,81 грн. за 165,58 часа по разряду 3.8",
    "по состоянию на 01.01.2023 - 12 101,81 грн. за 166,17 часа по разряду 3.8",
    "по состоянию на 1.03.2023 - 12 558,80 грн. за 169 часа по разряду 3.8",
    "по состоянию на 20.05.2023 - 12 558,80 грн. за 171.17 часа по разряду 3.8",
    "по состоянию на 18.08.2023 - 12 558,80 грн. за 172.67 часа по разряду 3.8",
    "по состоянию на 16.11.2023 - 12 558,80 грн. за 173.33 часа по разряду 3.8",
    "по состоянию на 01.01.2024 - 12 558,80 грн. за 167.33 часа по разряду 3.8",
    "по состоянию на 14.02.2024 - 12 558,80 грн. за 170.25 часа по разряду 3.8",
    "по состоянию на 15.03.2024 - 13 707,89 грн. за 170.25 часа по разряду 3.8",
    "по состоянию на 14.05.2024 - 13 707,89 грн. за 172.33 часа по разряду 3.8",
    "по состоянию на 12.08.2024 - 13 707,89 грн. за 173.83 часа по разряду 3.8",
    "по состоянию на 10.11.2024 - 13 707,89 грн. за 174.67 часа по разряду 3.8",
    "по состоянию на 01.01.2025 - 13 707,89 грн. за 166.67 часа по разряду 3.8",
    "по состоянию на 08.02.2025 - 13 707,89 грн. за 169.58 часа по разряду 3.8",
    "по состоянию на 01.03.2025 - 18 570,02 грн. за 169.58 часа по разряду 3.8",
    "по состоянию на 19.04.2025 - 18 570,02 грн. за 171.75 часа по разряду 3.8",
    "по состоянию на 07.08.2025 - 18 570,02 грн. за 173.17 часа по разряду 3.8",
    "по состоянию на 05.11.2025 - 20 329,09 грн. за 174.00 часа по разряду 3.8",
    "по состоянию на 01.01.2026 - 23 812,34 грн за 166.83 часа по разряду 3.8",
};

TEST(WageEditionText, RussianTextOfEveryEdition) {
  for (int e = 1; e <= 44; ++e) EXPECT_EQ(BuiltInWageEdition(e).TextRu, kTextsRu[e - 1]) << e;
  EXPECT_EQ(EditionText(1000, 0), "по состоянию на 01.01.2026 - 23 812,34 грн за 166.83 часа по разряду 3.8");
}

TEST(WageEditionText, UkrainianTextsFromEdition25) {
  for (int e = 1; e <= 24; ++e) EXPECT_EQ(BuiltInWageEdition(e).TextUa, "") << e;
  for (int e = 25; e <= 44; ++e) {
    std::string expected = kTextsRu[e - 1];
    expected.replace(expected.find("по состоянию на"), std::string("по состоянию на").size(), "станом на");
    expected.replace(expected.find("часа"), std::string("часа").size(), "годин");
    expected.replace(expected.find("по разряду"), std::string("по разряду").size(), "за розрядом");
    EXPECT_EQ(BuiltInWageEdition(e).TextUa, expected) << e;
  }
  EXPECT_EQ(EditionText(44, 1), "станом на 01.01.2026 - 23 812,34 грн за 166.83 годин за розрядом 3.8");
  EXPECT_EQ(EditionText(25, 1), "станом на 01.01.2021 - 10 628,39 грн. за 166,17 годин за розрядом 3.8");
  EXPECT_EQ(EditionText(1000, 7), EditionText(44, 1)) << "any language above 0 is Ukrainian";
}

class MarkingTranslator : public TShellServices {
 public:
  std::string TranslateUiText(std::string_view text) const override { return "[" + std::string(text) + "]"; }
};

TEST(WageEditionText, OnlyEditionsUpTo24GoThroughTheTranslation) {
  {
    MarkingTranslator translator;
    const TShellServicesScope shell(translator);
    EXPECT_EQ(EditionText(11, 0), std::string("[") + kTextsRu[10] + "]");
    EXPECT_EQ(EditionText(24, 1), std::string("[") + kTextsRu[23] + "]");
    EXPECT_EQ(EditionText(25, 0), kTextsRu[24]);
    EXPECT_EQ(EditionText(25, 1), BuiltInWageEdition(25).TextUa);
  }
  EXPECT_EQ(EditionText(11, 1), kTextsRu[10]) << "without a dictionary the text stays Russian";
}

TEST(WageEditionText, UnknownNumbersGiveNoText) {
  for (int e : {0, -1, 45, 999, 1001}) {
    EXPECT_EQ(EditionText(e, 0), "") << e;
    EXPECT_EQ(FindWageEdition(e), nullptr) << e;
    EXPECT_THROW(BuiltInWageEdition(e), EInvalid) << e;
  }
}

// The wage and hours the text states, read back from it: "<wage> грн... за <hours> ...".
TWageFigures StatedFigures(const std::string& text) {
  auto number = [](std::string s) {
    std::string digits;
    for (char c : s) {
      if (c == ',') c = '.';
      if (c != ' ') digits += c;
    }
    return std::stod(digits);
  };
  const std::size_t dash = text.find(" - ") + 3;
  const std::size_t grn = text.find(" грн", dash);
  const std::size_t za = text.find("за ", grn) + std::string("за ").size();
  const std::size_t chasa = text.find(" часа", za);
  return {3.8, number(text.substr(dash, grn - dash)), number(text.substr(za, chasa - za))};
}

TEST(WageEditionSlots, SlotZeroCarriesTheFiguresOfItsText) {
  for (int e = 1; e <= 44; ++e) {
    SCOPED_TRACE(e);
    const TWageEdition& ed = BuiltInWageEdition(e);
    const TWageFigures stated = StatedFigures(ed.TextRu);
    ExpectFigures(ed.Slots[0], 3.8, stated.Wage, stated.Hours);
  }
}

// --- Per-edition items -------------------------------------------------------

struct ItemsCase {
  int first, last;
  double c7Wage, c7Grade, c7Hours;  // 0 wage: the slot-0 figures
  TMiningFigures m1, m2, m3;
  int lvovRow, vodolazyRow;
};

constexpr int kNone = kNoSpecialRow;
constexpr TMiningFigures kM0{0, 0};
constexpr TMiningFigures kM15{52.59, 72.51};
constexpr TMiningFigures kM15c3{35.19, 40.5};

constexpr ItemsCase kItems[] = {
    {1, 3, 0, 0, 0, kM0, kM0, kM0, kNone, kNone},
    {4, 4, 4626.2, 3.8, 166.83, kM0, kM0, kM0, kNone, kNone},
    {5, 5, 4851.41, 3.8, 166.83, kM0, kM0, kM0, kNone, kNone},
    {6, 7, 5051.61, 3.8, 166.83, kM0, kM0, kM0, kNone, kNone},
    {8, 8, 7247.84, 3.8, 167.58, kM0, kM0, kM0, kNone, kNone},
    {9, 9, 7247.84, 3.8, 167.0, {39.04, 53.39}, {39.04, 53.39}, {39.04, 53.39}, kNone, kNone},
    {10, 11, 8517, 3.8, 167.0, {41.43, 56.57}, {41.43, 56.57}, {41.43, 56.57}, kNone, kNone},
    {12, 12, 8517, 3.8, 166.33, {44.8, 61.2}, {44.8, 61.2}, {44.8, 61.2}, kNone, kNone},
    {13, 13, 9580.61, 3.8, 166.33, {44.8, 61.2}, {44.8, 61.2}, {44.8, 61.2}, kNone, kNone},
    {14, 14, 9580.61, 3.8, 166.75, {50.6, 69.32}, {39.04, 54.98}, {35.19, 40.5}, 34, kNone},
    {15, 16, 9580.61, 3.8, 166.83, kM15, kM15, kM15c3, 34, kNone},
    {17, 17, 9580.61, 3.8, 167.0, kM15, kM15, kM15c3, 34, kNone},
    {18, 18, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, kNone, kNone},
    {19, 19, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, kNone, kNone},
    {20, 25, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, 21, kNone},
    {26, 27, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, kNone, kNone},
    {28, 28, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, 1, 28},
    {29, 29, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, kNone, kNone},
    {30, 30, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, 1, 24},
    {31, 44, 9999.84, 3.8, 125.5, kM15, kM15, kM15c3, kNone, kNone},
};

TEST(WageEditionItems, CategorySevenMiningFiguresAndSpecialRows) {
  int covered = 0;
  for (const ItemsCase& c : kItems) {
    for (int e = c.first; e <= c.last; ++e, ++covered) {
      SCOPED_TRACE(e);
      const TWageEdition& ed = BuiltInWageEdition(e);
      if (c.c7Wage == 0)
        ExpectFigures(ed.Category7, ed.Slots[0].Grade, ed.Slots[0].Wage, ed.Slots[0].Hours);
      else
        ExpectFigures(ed.Category7, c.c7Grade, c.c7Wage, c.c7Hours);
      const TMiningFigures expected[3] = {c.m1, c.m2, c.m3};
      for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(ed.Mining[static_cast<std::size_t>(k)].First, expected[k].First) << k;
        EXPECT_DOUBLE_EQ(ed.Mining[static_cast<std::size_t>(k)].Second, expected[k].Second) << k;
      }
      EXPECT_EQ(ed.LvovSpecialRow, c.lvovRow);
      EXPECT_EQ(ed.VodolazySpecialRow, c.vodolazyRow);
      EXPECT_EQ(ed.MiningFlag, e != 1);
      EXPECT_EQ(ed.MachinistsFlag, e >= 14);
    }
  }
  EXPECT_EQ(covered, 44);
}

TEST(WageEditionItems, MineCategorySelectsTheMiningPair) {
  const TWageEdition& ed = BuiltInWageEdition(20);
  EXPECT_DOUBLE_EQ(MiningFiguresFor(ed, 3).First, 35.19);
  EXPECT_DOUBLE_EQ(MiningFiguresFor(ed, 3).Second, 40.5);
  const TWageEdition& ed14 = BuiltInWageEdition(14);
  EXPECT_DOUBLE_EQ(MiningFiguresFor(ed14, 2).First, 39.04);
  EXPECT_DOUBLE_EQ(MiningFiguresFor(ed14, 2).Second, 54.98);
  for (int other : {0, 4, -1, 100}) {
    EXPECT_DOUBLE_EQ(MiningFiguresFor(ed14, other).First, 50.6) << other;
    EXPECT_DOUBLE_EQ(MiningFiguresFor(ed14, other).Second, 69.32) << other;
  }
}

// --- Slots of the older editions ---------------------------------------------

TEST(WageEditionSlots, DiversFiguresMatchTheDiversRowsOfTheirDates) {
  // The divers' special rows of 1.03.2023 (169 h) and 05.11.2025 (174 h).
  ExpectFigures(BuiltInWageEdition(28).Slots[kSlotVodolazy], 3.0, 20481.11, 169.0);
  ExpectFigures(BuiltInWageEdition(43).Slots[kSlotVodolazy], 3.0, 21087.06, 174.0);
  for (int e = 28; e <= 44; ++e) {
    const TWageFigures& f = BuiltInWageEdition(e).Slots[kSlotVodolazy];
    EXPECT_NEAR(f.Wage / f.Hours, 121.19, 0.00005) << e;
  }
}

TEST(WageEditionSlots, EveryFigureIsUsable) {
  for (int e = 1; e <= 44; ++e) {
    const TWageEdition& ed = BuiltInWageEdition(e);
    for (int s = 0; s < kWageSlotCount; ++s) {
      SCOPED_TRACE("edition " + std::to_string(e) + " slot " + std::to_string(s));
      const TWageFigures& f = ed.Slots[static_cast<std::size_t>(s)];
      EXPECT_GE(f.Grade, 1.0);
      EXPECT_LE(f.Grade, 8.0);
      EXPECT_GT(f.Hours, 100.0);
      if (e == 1 && s >= kSlotPnrMining1) continue;
      EXPECT_GT(f.Wage, 0.0);
      // Money figures are kept to the kopeck, the newest edition's products aside.
      if (e < 44) {
        EXPECT_DOUBLE_EQ(f.Wage, std::round(f.Wage * 100) / 100);
      }
    }
  }
}

TEST(WageEditionSlots, UndergroundGridsKeepTheirShorterHours) {
  for (int e : {2, 20, 43}) {
    const TWageEdition& ed = BuiltInWageEdition(e);
    for (int s : {7, 8, 9, 25}) EXPECT_DOUBLE_EQ(ed.Slots[static_cast<std::size_t>(s)].Hours, 125.5) << e;
    EXPECT_DOUBLE_EQ(ed.Slots[23].Hours, 150.6) << e;
    EXPECT_DOUBLE_EQ(ed.Slots[3].Hours, ed.Slots[0].Hours) << e;
  }
}

// --- Helpers of the loading algorithm -------------------------------------------

TEST(WageEditionScale, FiguresByScaleKind) {
  const TWageEdition& ed = BuiltInWageEdition(44);
  struct Case {
    int kind;
    bool harmful;
    double wage;
  };
  const Case cases[] = {{2, false, 23812.34}, {8, false, 23812.34}, {3, false, 16226.06},
                        {3, true, 18332.46},  {4, false, 21838.55}, {4, true, 21838.55},
                        {5, false, 23812.34}, {6, false, 23812.34}, {7, false, 9999.84},
                        {2, true, 23812.34}};
  for (const Case& c : cases) {
    const auto f = FiguresForScaleKind(ed, c.kind, c.harmful);
    ASSERT_TRUE(f.has_value()) << c.kind;
    EXPECT_DOUBLE_EQ(f->Wage, c.wage) << c.kind << " " << c.harmful;
  }
  EXPECT_DOUBLE_EQ(FiguresForScaleKind(ed, 7, false)->Hours, 125.5);
  for (int other : {0, 1, 9, 10, 11, -3}) EXPECT_FALSE(FiguresForScaleKind(ed, other, false)) << other;
}

TEST(WageEditionFilter, MatchesEmptyOrTheExactDecimalText) {
  EXPECT_TRUE(WorkKindFilterMatches("", 13));
  EXPECT_TRUE(WorkKindFilterMatches("13", 13));
  EXPECT_FALSE(WorkKindFilterMatches("013", 13));
  EXPECT_FALSE(WorkKindFilterMatches("13 ", 13));
  EXPECT_FALSE(WorkKindFilterMatches("1", 13));
  EXPECT_TRUE(WorkKindFilterMatches("72", 72));
}

TEST(WageEditionFilter, CommissioningPartByFilter) {
  const std::pair<const char*, int> parts[] = {{"", 0},   {"9", 1},  {"19", 2}, {"22", 3},
                                               {"33", 4}, {"34", 5}, {"35", 6}};
  for (const auto& [filter, part] : parts) EXPECT_EQ(CommissioningPartForFilter(filter), part) << filter;
  for (const char* other : {"1", "16", "09", "36"}) EXPECT_FALSE(CommissioningPartForFilter(other)) << other;
}

TEST(WageEditionFilter, BaseGridTableSwitchByEdition) {
  for (int e = 1; e <= 6; ++e) {
    EXPECT_EQ(BaseGridTableForEdition(e, 8), 1) << e;
    EXPECT_FALSE(BaseGridTableForEdition(e, 2)) << e;
  }
  for (int e : {7, 20, 44, 1000}) {
    EXPECT_EQ(BaseGridTableForEdition(e, 2), 17) << e;
    EXPECT_FALSE(BaseGridTableForEdition(e, 8)) << "a grid on table 17 stays there: " << e;
  }
  for (int e : {0, 45, 999}) {
    EXPECT_FALSE(BaseGridTableForEdition(e, 2)) << e;
    EXPECT_FALSE(BaseGridTableForEdition(e, 8)) << e;
  }
}

}  // namespace
}  // namespace orven
