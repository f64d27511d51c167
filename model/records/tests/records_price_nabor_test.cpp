#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_nabor.h"
#include "model/records/resource_orders.h"

namespace orven {
namespace {

TKvResursFull Material(const std::string& code, double norma, double price = 10) {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode(code);
  r.Name = "Цемент";
  r.Size = "т";
  r.Norma = norma;
  r.PriceR = {price, price, 0, 0, 0};
  return r;
}

TEST(ResourceOrders, GroupingSteps) {
  TKvResursFull a = Material("С1-1", 1), b = a;
  EXPECT_EQ(CompareForGrouping(a, b, false), 0);
  b.SetIndividualPrice(true);
  EXPECT_EQ(CompareForGrouping(a, b, false), 0) << "bit 0x20 takes no part";
  b = a;
  b.SetCode("с1-1");
  EXPECT_NE(CompareForGrouping(a, b, false), 0) << "codes compare case-sensitively";
  b = a;
  b.Name = "Цeмeнт";  // Latin look-alike letters
  EXPECT_EQ(CompareForGrouping(a, b, false), 0) << "names compare in their normalised form";
  b.Name = "Пісок";
  EXPECT_NE(CompareForGrouping(a, b, false), 0);
  b = a;
  b.ChangeType = 1;
  EXPECT_EQ(CompareForGrouping(a, b, false), 0);
  EXPECT_LT(CompareForGrouping(a, b, true), 0);
  TKvResursFull s1 = Material("5", 1, 10), s2 = Material("5", 1, 99);
  s2.Name = "інше";
  EXPECT_EQ(CompareForGrouping(s1, s2, false), 0) << "service codes match whatever else differs";
  EXPECT_NE(CompareCodeNameUnit(s1, s2), 0);
}

TEST(PriceNabor, EqualResourcesOfTwoWorkCategoriesGiveOneEntry) {
  TPriceNabor set;
  set.AddOrMerge(Material("С1-1", 2), "doc", {}, 2, 0, 1, "1");
  const std::string id = set.AddOrMerge(Material("С1-1", 3), "doc", {}, 2, 3, 1, "2");
  ASSERT_EQ(set.Resources.size(), 1u);
  const TKvResursFull& e = set.Resources[0];
  EXPECT_EQ(e.EntryId, id);
  EXPECT_EQ(e.Norma, 5);
  EXPECT_EQ(e.WorkTotals9[0], 2);
  EXPECT_EQ(e.WorkTotals9[3], 3);
  EXPECT_EQ(set.AddedCount, 1);
}

TEST(PriceNabor, SecondQuantityRules) {
  TPriceNabor set;
  set.AddOrMerge(Material("С1-1", 10), "d", {true, false}, 2, 0, -1, "1");
  TKvResursFull withSecond = Material("С1-1", 4);
  withSecond.CustomerVolume = 5;
  set.AddOrMerge(withSecond, "d", {true, false}, 2, 0, -1, "2");
  const TKvResursFull& e = set.Resources[0];
  EXPECT_EQ(e.CustomerVolume, 15);  // the entry's own 10 and the 5
  EXPECT_EQ(e.Norma, 14);
  EXPECT_EQ(e.WorkTotals4[0], 14);
  EXPECT_EQ(e.WorkTotals4[1], 15);
  set.AddOrMerge(Material("С1-1", 1), "d", {true, false}, 2, 0, -1, "3");
  EXPECT_EQ(set.Resources[0].CustomerVolume, 16);

  TPriceNabor tiny;
  TKvResursFull r = Material("С1-2", 3);
  r.CustomerVolume = 0.00000005;
  tiny.AddOrMerge(r, "d", {}, 2, 2, -1, "1");
  EXPECT_EQ(tiny.Resources[0].WorkTotals9[2], 3) << "below 1e-7 the quantity counts";
  tiny.AddOrMerge(Material("С1-2", 1), "d", {}, 2, 2, -1, "2");
  EXPECT_DOUBLE_EQ(tiny.Resources[0].CustomerVolume, 0.00000005 + 1) << "a later merge takes it as set";
}

TEST(PriceNabor, GroupingModesDecideSameness) {
  struct Case {
    const char* name;
    std::int32_t mode;
    const char* code;
    void (*change)(TKvResursFull&);
    std::size_t entries;
  } cases[] = {
      {"service code, mode 0", groupmode::Grouping, "5", [](TKvResursFull& r) { r.Name = "інше"; }, 1},
      {"service code, mode 30", groupmode::CodeNameUnit, "5", [](TKvResursFull& r) { r.Name = "інше"; }, 2},
      {"change type, mode 0", groupmode::Grouping, "С1-1", [](TKvResursFull& r) { r.ChangeType = 2; }, 1},
      {"change type, mode 10", groupmode::GroupingWithChange, "С1-1",
       [](TKvResursFull& r) { r.ChangeType = 2; }, 2},
  };
  for (const auto& c : cases) {
    TPriceNabor set;
    set.GroupMode = c.mode;
    TKvResursFull a = Material(c.code, 1), b = a;
    c.change(b);
    set.AddOrMerge(a, "d", {}, 2, 0, -1, "1");
    set.AddOrMerge(b, "d", {}, 2, 0, -1, "2");
    EXPECT_EQ(set.Resources.size(), c.entries) << c.name;
  }
}

TEST(PriceNabor, FindResourceByIdAndAlias) {
  TPriceNabor set;
  set.AliasesOn = true;
  const std::string id = set.AddOrMerge(Material("С1-1", 1), "doc", {}, 2, 0, 4, "7");
  set.AddOrMerge(Material("С1-9", 1), "doc", {}, 2, 0, 5, "7");
  set.Sort();
  EXPECT_EQ(set.FindResource("", "doc", true, 4, "С1-1", "7"), nullptr) << "aliases not sorted yet";
  EXPECT_EQ(set.FindResource(id, "doc", true, 4, "С1-1", "7"), nullptr) << "nor the own id then";
  ASSERT_NE(set.FindResource(id, "", false, 0, "", ""), nullptr);
  set.SortAliases();
  const TKvResursFull* e = set.FindResource("", "doc", true, 4, "С1-1", "7");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EntryId, id);
  EXPECT_EQ(set.FindResource("  ", "doc", false, 4, "С1-1", "7"), nullptr);
}

TEST(PriceNabor, CostAmountsAndStatementTotals) {
  TPriceNabor amounts;
  amounts.GroupMode = groupmode::CodeNameUnit;
  amounts.AddCostAmounts(Material("С1-1", 2, 5));
  amounts.AddCostAmounts(Material("С1-1", 3, 7));
  ASSERT_EQ(amounts.Resources.size(), 1u);
  EXPECT_EQ(amounts.Resources[0].Norma, 5);
  EXPECT_EQ(amounts.Resources[0].PriceR[tprAll], 31);
  EXPECT_EQ(amounts.AddedCount, 0);

  TPriceNabor statement;
  TKvResursFull a = Material("С1-1", 2, 10), b = Material("с1-1", 3, 12);
  a.PriceC = {20, 20, 0, 0, 0};
  b.PriceC = {36, 36, 0, 0, 0};
  statement.MergeTotals(a);
  statement.MergeTotals(b);
  ASSERT_EQ(statement.Resources.size(), 1u);
  EXPECT_EQ(statement.Resources[0].PriceR[tprAll], 12);
  EXPECT_EQ(statement.Resources[0].PriceC[tprAll], 56);
  EXPECT_EQ(statement.Resources[0].Norma, 5);
}

// Every vehicle stands once in the set with the figures of all its
// transport work; its id is the one every material's transport refers to.
TEST(PriceNabor, LorryAccumulatesItsTransportWork) {
  TPriceNabor set;
  TKvResursFull lorry = Material("С1-100", 0, 50);
  lorry.TipR = 2;
  lorry.DocTotals = {9, 9, 9, 9, 9};
  const std::string id =
      set.MergeLorry(lorry, {.WorkTime = 1.5, .Cost = 10.004, .Labour = 2.006, .Wages = 3, .Factor = 1.2});
  const std::string again =
      set.MergeLorry(lorry, {.WorkTime = 0.5, .Cost = 5, .Labour = 1, .Wages = 1, .Factor = 1.1});
  EXPECT_EQ(again, id);
  ASSERT_EQ(set.AvtoG.size(), 1u);
  EXPECT_EQ(set.AvtoG[0].EntryId, id);
  EXPECT_EQ(set.AvtoG[0].DocTotals, (std::array<double, 5>{2, 15, 3.01, 4, 1.1}));
  EXPECT_EQ(set.AddedCount, 1);

  TKvResursFull dearer = lorry;
  dearer.PriceR[tprAll] = 60;
  TKvResursFull first = lorry;
  first.SetCode("С1-1");
  EXPECT_NE(set.MergeLorry(dearer, {}), id);
  set.MergeLorry(first, {});
  ASSERT_EQ(set.AvtoG.size(), 3u);
  EXPECT_EQ(set.AvtoG[0].Obosnov, "С1-1");
  EXPECT_EQ(set.IndexOfLorryByCode("с1-1"), 0);
  EXPECT_TRUE(set.AvtoG[1].EntryId == id || set.AvtoG[2].EntryId == id);
}

TEST(PriceNabor, ClearKeepsModeAndZeroesPrices) {
  TPriceNabor set;
  EXPECT_EQ(set.PLenta, 0);
  set.GroupMode = 10;
  set.AliasesOn = true;
  set.PLenta = 485;
  set.EnergosM[3] = 7;
  set.AddOrMerge(Material("С1-1", 1), "d", {}, 2, 0, -1, "1");
  set.ClearEntries();
  EXPECT_EQ(set.EnergosM[3], 7);
  set.Clear();
  EXPECT_TRUE(set.Resources.empty());
  EXPECT_EQ(set.PLenta, 0);
  EXPECT_EQ(set.EnergosM[3], 0);
  EXPECT_EQ(set.GroupMode, 10);
  EXPECT_TRUE(set.AliasesOn);
}

// A set filled from the same resources as the one whose figures were saved.
TPriceNabor Filled() {
  TPriceNabor set;
  set.AddOrMerge(Material("С1-1", 4), "d", {}, 2, 0, -1, "1");
  set.AddOrMerge(Material("С1-2", 6), "d", {}, 2, 0, -1, "2");
  set.AddOrMerge(Material("С1-3", 8), "d", {}, 2, 0, -1, "3");
  return set;
}

std::string Payload(const TPriceNabor& set, const std::string* compensation) {
  TMemoryStream s;
  set.WriteToStream(s, compensation);
  return s.ToString();
}

TEST(PriceNaborWriteOffs, RoundTripIsByteForByte) {
  TPriceNabor saved = Filled();
  saved.Resources[0].CustomerVolume = 3;
  saved.Resources[0].Perenos = 1;
  saved.Resources[1].Caption = "списано";
  const std::string compensation = "compensation list";
  const std::string payload = Payload(saved, &compensation);
  TPriceNabor loaded = saved;
  for (auto& e : loaded.Resources) {
    e.CustomerVolume = 0;
    e.Perenos = 0;
    e.Caption.clear();
  }
  std::string list = "old";
  TMemoryStream s(payload);
  loaded.ReadFromStream(s, &list);
  EXPECT_EQ(list, compensation);
  EXPECT_EQ(Payload(loaded, &list), payload);

  const std::string blob = saved.CompressedWriteOffs(&compensation);
  TPriceNabor again = loaded;
  again.Resources[0].CustomerVolume = 0;
  again.ApplyCompressedWriteOffs(blob, &list);
  EXPECT_EQ(Payload(again, &list), payload);
}

// Figures stored in any order, some of resources the set no longer holds,
// each reach their own entry.
TEST(PriceNaborWriteOffs, FiguresInAnyOrderReachTheirEntries) {
  TPriceNabor saved = Filled();
  saved.AddOrMerge(Material("С1-25", 1), "d", {}, 2, 0, -1, "4");
  for (std::size_t i = 0; i < saved.Resources.size(); ++i) {
    saved.Resources[i].CustomerVolume = 10.0 + static_cast<double>(i);
    saved.Resources[i].Caption = "к" + std::to_string(i);
  }
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "in order");
    TPriceNabor written = saved;
    if (reversed) std::reverse(written.Resources.begin(), written.Resources.end());
    TPriceNabor loaded = Filled();
    TMemoryStream s(Payload(written, nullptr));
    loaded.ReadFromStream(s, nullptr);
    ASSERT_EQ(loaded.Resources.size(), 3u);
    for (const TKvResursFull& e : loaded.Resources) {
      const TKvResursFull* from = saved.FindMatching(e);
      ASSERT_NE(from, nullptr);
      EXPECT_DOUBLE_EQ(e.CustomerVolume, from->CustomerVolume) << e.Obosnov;
      EXPECT_EQ(e.Caption, from->Caption);
    }
  }
}

TEST(PriceNaborWriteOffs, StoredFiguresMeetTheFreshSet) {
  TPriceNabor saved = Filled();
  saved.Resources[0].Perenos = 100;
  saved.Resources[0].CustomerVolume = 1;
  saved.Resources[1].Perenos = 5;
  saved.Resources[1].CustomerVolume = 2;
  saved.Resources[1].Caption = "взято";
  TPriceNabor fresh = Filled();
  fresh.Resources[0].Norma = 40;                       // quantities changed since
  fresh.Resources[1].CustomerVolume = 9;               // a second quantity of its own
  fresh.Resources.erase(fresh.Resources.begin() + 2);  // a resource gone
  TMemoryStream s(Payload(saved, nullptr));
  fresh.ReadFromStream(s, nullptr);
  EXPECT_EQ(fresh.Resources[0].CustomerVolume, 40) << "Perenos 100 takes the current quantity";
  EXPECT_EQ(fresh.Resources[0].Perenos, 100);
  EXPECT_EQ(fresh.Resources[1].CustomerVolume, 9);
  EXPECT_EQ(fresh.Resources[1].Perenos, 0);
  EXPECT_EQ(fresh.Resources[1].Caption, "взято");
  EXPECT_EQ(fresh.Resources.size(), 2u);
}

TEST(PriceNaborWriteOffs, VersionOneEmptiesTheCompensationList) {
  TMemoryStream s;
  s.WriteValue<std::int16_t>(1);
  s.WriteValue<std::int32_t>(0);
  s.SetPosition(0);
  TPriceNabor set = Filled();
  std::string list = "kept before";
  set.ReadFromStream(s, &list);
  EXPECT_TRUE(list.empty());
}

// A payload cut short, with a count beyond its bytes, or a blob that is no
// zlib stream or inflates past the cap, changes nothing.
TEST(PriceNaborWriteOffs, DamagedPayloadsChangeNothing) {
  TPriceNabor saved = Filled();
  for (auto& e : saved.Resources) e.CustomerVolume = 1;
  const std::string payload = Payload(saved, nullptr);
  std::string hugeCount = payload;
  hugeCount[2] = '\xFF';
  hugeCount[3] = '\xFF';
  hugeCount[4] = '\xFF';
  hugeCount[5] = '\x7F';
  const std::string cases[] = {payload.substr(0, payload.size() * 2 / 3), hugeCount};
  for (const auto& bytes : cases) {
    TPriceNabor fresh = Filled();
    TMemoryStream s(bytes);
    EXPECT_THROW(fresh.ReadFromStream(s, nullptr), EReadError);
    for (const auto& e : fresh.Resources) EXPECT_EQ(e.CustomerVolume, 0);
  }
  TPriceNabor fresh = Filled();
  std::string list = "kept";
  EXPECT_THROW(fresh.ApplyCompressedWriteOffs("not a zlib stream", &list), EReadError);
  const std::string blob = saved.CompressedWriteOffs(nullptr);
  EXPECT_THROW(fresh.ApplyCompressedWriteOffs(blob, &list, 100), EReadError);
  EXPECT_THROW(fresh.ApplyCompressedWriteOffs(blob.substr(0, blob.size() / 2), &list), EReadError);
  for (const auto& e : fresh.Resources) EXPECT_EQ(e.CustomerVolume, 0);
  EXPECT_EQ(list, "kept");
}

// Resources poured in any order stand in the set's order, each entry found
// where it stands; a copy of the set is a set of its own, and the order by
// entry id is a sort of the same records.
TEST(PriceNabor, EntriesStandInOrderAndCopiesAreTheirOwn) {
  TPriceNabor set;
  for (int n : {7, 3, 9, 1, 5, 3, 8, 2, 7})
    set.AddOrMerge(Material("С1-" + std::to_string(n), n), "doc", {}, 2, 0, 1, "1");
  ASSERT_EQ(set.Resources.size(), 7u);
  std::string codes;
  for (std::size_t i = 0; i < set.Resources.size(); ++i) {
    codes += std::string(set.Resources[i].Obosnov) + " ";
    EXPECT_EQ(set.IndexOfMatching(set.Resources[i]), static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(codes, "С1-1 С1-2 С1-3 С1-5 С1-7 С1-8 С1-9 ");
  EXPECT_EQ(set.Resources[2].Norma, 6);  // 3 twice

  TPriceNabor copy = set;
  copy.Resources[0].Norma = 100;
  copy.Resources.erase(copy.Resources.begin() + 1);
  EXPECT_EQ(set.Resources[0].Norma, 1);
  EXPECT_EQ(set.Resources.size(), 7u);

  TMemoryStream before;
  set.WriteToStream(before, nullptr);
  copy = set;
  copy.Sort();
  EXPECT_TRUE(
      std::is_sorted(copy.Resources.begin(), copy.Resources.end(),
                     [](const TKvResursFull& a, const TKvResursFull& b) { return a.EntryId < b.EntryId; }));
  TMemoryStream after;
  set.WriteToStream(after, nullptr);
  EXPECT_EQ(after.ToString(), before.ToString());
}

}  // namespace
}  // namespace orven
