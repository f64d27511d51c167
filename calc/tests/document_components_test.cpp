// Component records of rate items grouped for the comparison and
// cost-composition windows.

#include <gtest/gtest.h>

#include <string>

#include "core/codes/resource_code_map.h"
#include "core/number/locale_state.h"
#include "model/document/rasc_components.h"

namespace orven {
namespace {

_TKvRascComp Record(const std::string& code, const std::string& unit, double volume, double cost,
                    std::int32_t marker = 0) {
  _TKvRascComp r;
  r.Obosnov = code;
  r.Size = unit;
  r.Name = " Name of " + code + " ";
  r.Volume = volume;
  r.Costs[0] = cost;
  r.SignMarker = marker;
  return r;
}

TEST(DocumentComponents, CaseAndTrailingBlanksDoNotSplitAGroup) {
  _TKvCollectionRascComp c;
  c.AddComponent(Record("Е1-1-1", "м3", 2, 10), 0);
  c.AddComponent(Record("е1-1-1  ", "М3 ", 3, 20), 7);
  ASSERT_EQ(c.Count(), 1);
  _TKvRascCompG& g = *c.GetGroup(0);
  EXPECT_EQ(g.Obosnov, "Е1-1-1");
  EXPECT_EQ(g.Count(), 2);
  EXPECT_EQ(g.LastFlag, 7);
  g.Recompute();
  EXPECT_EQ(g.Volumes[0], 5);
  EXPECT_EQ(g.Costs[0], 30);
  EXPECT_EQ(g.Name, "Name of Е1-1-1");
}

TEST(DocumentComponents, SignMarkerSeparatesGroupsAndOrdersThem) {
  _TKvCollectionRascComp c(1);
  c.AddComponent(Record("Б2", "т", 1, 1, 1), 0);
  c.AddComponent(Record("Б2", "т", 1, 1, 0), 0);
  c.AddComponent(Record("А1", "т", 1, 1, 0), 0);
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetGroup(0)->Obosnov, "А1");
  EXPECT_EQ(c.GetGroup(1)->SignMarker, 0);
  EXPECT_EQ(c.GetGroup(2)->SignMarker, 1);
  EXPECT_EQ(c.GetGroup(3), nullptr);
  EXPECT_EQ(c.GetGroup(-1), nullptr);
  EXPECT_EQ(c.FindGroup("б2", "Т", 1), c.GetGroup(2));
  EXPECT_EQ(c.FindGroup("Б2", "т", 2), nullptr);
}

TEST(DocumentComponents, FindGroupCrossesOldAndNewCodes) {
  const auto pairs = BuiltInResourceCodePairs();
  ASSERT_FALSE(pairs.empty());
  const TCodePair& pair = pairs.front();
  _TKvCollectionRascComp old;
  old.AddComponent(Record(pair.old_code, "т", 1, 1), 0);
  EXPECT_EQ(old.FindGroup(pair.new_code, "шт", 0), old.GetGroup(0));
  EXPECT_EQ(old.FindGroup(pair.new_code, "шт", 1), nullptr);
  _TKvCollectionRascComp fresh;
  fresh.AddComponent(Record(pair.new_code, "т", 1, 1), 0);
  EXPECT_EQ(fresh.FindGroup(pair.old_code, "кг", 0), fresh.GetGroup(0));
  EXPECT_EQ(fresh.FindGroup("НЕМАЄ", "кг", 0), nullptr);
}

TEST(DocumentComponents, WriteKeyValues) {
  ResetLocaleSeparators();
  _TKvRascCompG g;
  TStringList list{"stale"};
  g.WriteKeyValues(list, false, 1);
  EXPECT_EQ(list, TStringList{"COUNT=0"});

  _TKvRascComp r = Record("Е1", "м3", 4, 10);
  r.Volume2 = 0;
  r.GuidDudez = "D";
  r.GuidRasc = "R";
  r.Number = "3";
  r.NumberSmt = "02-01";
  g.AddMember(r, 0);
  g.WriteKeyValues(list, false, 1.5);
  const TStringList expected = {"GuidDudez0=D", "GuidRasc0=R",      "NumberSmt0=02-01", "Number0=3",
                                "Obosnov0=Е1",  "Name0=Name of Е1", "Size0=м3",         "Volume0=4",
                                "Stoimost0=15", "Cena0=3,75",       "COUNT=1"};
  EXPECT_EQ(list, expected);
  // A zero volume has no unit price.
  g.WriteKeyValues(list, true, 1);
  EXPECT_EQ(list[7], "Volume0=0");
  EXPECT_EQ(list[9], "Cena0=0");
}

TEST(DocumentComponents, AssignTurnsHashesIntoBreaks) {
  _TKvRascComp src = Record(" Е1 ", " м3 ", 1, 2);
  src.PriceText = "ціна#база";
  src.CorrectionsText = "#К=1,2";
  src.Sums.A[0] = 5;
  _TKvRascComp copy;
  copy.Assign(src);
  EXPECT_EQ(copy.PriceText, "ціна<br>база");
  EXPECT_EQ(copy.CorrectionsText, "<br>К=1,2");
  EXPECT_EQ(copy.Obosnov, " Е1 ");
  EXPECT_EQ(copy.Size, "м3");
  EXPECT_EQ(copy.Sums.A[0], 5);
}

TEST(DocumentComponents, SuperHoldsThirtyCollectionsWithOneMode) {
  _TKvCollectionRascCompSuper s(5);
  for (int i = 0; i < 30; ++i) {
    ASSERT_NE(s.GetCollection(i), nullptr);
    EXPECT_EQ(s.GetCollection(i)->SignMode, 1);
  }
  EXPECT_EQ(s.GetCollection(30), nullptr);
  EXPECT_EQ(s.GetCollection(-1), nullptr);
  s.GetCollection(29)->AddComponent(Record("Е1", "м3", 1, 2), 0);
  s.RecomputeAll();
  EXPECT_EQ(s.GetCollection(29)->GetGroup(0)->Costs[0], 2);
  s.Clear();
  EXPECT_EQ(s.GetCollection(29)->Count(), 0);
}

TEST(DocumentComponents, SvodColumnSumsArithmetic) {
  TSvodColumnSums a, b;
  a.A[0] = 1;
  a.C[1] = 10;
  a.SubRows[3].Amounts[1] = 2;
  a.SubRows[3].Digits = 2;
  b.A[0] = 4;
  b.SubRows[3].Digits = 5;
  a.Add(b);
  EXPECT_EQ(a.A[0], 5);
  EXPECT_EQ(a.SubRows[3].Digits, 5);
  a.Scale(2);
  EXPECT_EQ(a.A[0], 10);
  EXPECT_EQ(a.C[1], 10);  // not scaled
  EXPECT_EQ(a.SubRows[3].Amounts[1], 4);
  a.Subtract(b);
  EXPECT_EQ(a.A[0], 6);
}

}  // namespace
}  // namespace orven
