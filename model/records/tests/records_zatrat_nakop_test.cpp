#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/records/record_io.h"
#include "model/records/zatrat_nakop.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using namespace nakop;

// Every cell of a record set to a value of its own.
void Fill(TZatratNakopWorkItem& r, double base) {
  for (int c = 0; c < kCellCount; ++c) r[c] = base + c;
}

TEST(NakopCells, NumberingOfRowsAndPairs) {
  EXPECT_EQ(GridCell(1, 0), 116);
  EXPECT_EQ(GridCell(40, 8), 475);
  EXPECT_EQ(PairCoefCell(1), 476);
  EXPECT_EQ(PairLabourCell(40), 555);
  EXPECT_EQ(GridDriversLabour, 261);
  EXPECT_EQ(GridDriversWages, 266);
}

TEST(NakopWorkItem, AddTouchesOnlyTheAdditiveCells) {
  TZatratNakopWorkItem target, source;
  Fill(target, 1000);
  Fill(source, 1);
  target.Naklad.resize(2);
  AddWorkItem(target, source);
  std::set<int> added;
  for (int c = 0; c <= 16; ++c) added.insert(c);
  for (int c = 556; c <= 566; ++c) added.insert(c);
  for (int c : {111, 112, 113}) added.insert(c);
  for (int j = 1; j <= 40; ++j) {
    for (int col : {0, 1, 2, 5, 6, 7, 8}) added.insert(GridCell(j, col));
    added.insert(PairCoefCell(j));
    added.insert(PairLabourCell(j));
  }
  for (int c = 0; c < kCellCount; ++c) {
    const double expected = added.count(c) ? 1000 + c + 1 + c : 1000 + c;
    ASSERT_DOUBLE_EQ(target[c], expected) << "cell " << c;
  }
  EXPECT_EQ(target.Naklad.size(), 2u);
}

TEST(NakopWorkItem, ScaleRoundsToMoneyDigits) {
  TZatratNakopWorkItem r;
  r[OZP] = 10.005;
  r[GridCell(3, GAverageGrade)] = 3.333;
  r[SecondFirst] = 7.777;
  ScaleWorkItem(r, 2, 1.5);
  EXPECT_DOUBLE_EQ(r[OZP], 15.01);
  EXPECT_DOUBLE_EQ(r[GridCell(3, GAverageGrade)], 3.333);
  EXPECT_DOUBLE_EQ(r[SecondFirst], 7.777);
  r[OverheadBase] = 2.345;
  RoundOverhead(r, 2);
  EXPECT_DOUBLE_EQ(r[OPRA], 2.35);
}

TEST(NakopWorkItem, ClearEmptiesCellsAndLists) {
  TZatratNakopWorkItem r;
  Fill(r, 1);
  r.Pribul.resize(3);
  ClearWorkItem(r);
  for (int c = 0; c < kCellCount; ++c) ASSERT_EQ(r[c], 0.0) << c;
  EXPECT_TRUE(r.Pribul.empty());
}

TEST(NakopLazy, ReadAsZerosUntilWrittenThenKeptUntilReleased) {
  TLazyZatratNakop lazy;
  EXPECT_EQ(&lazy.Get(), &TZatratNakop::Empty());
  EXPECT_EQ(lazy.Get().Totals[ALLP], 0.0);
  lazy.Clear();
  EXPECT_FALSE(lazy.IsMade());  // neither reading nor clearing makes it
  lazy.Edit().Totals[ALLP] = 5;
  ASSERT_TRUE(lazy.IsMade());
  EXPECT_EQ(lazy.Get().Totals[ALLP], 5.0);
  EXPECT_EQ(TZatratNakop::Empty().Totals[ALLP], 0.0);  // the shared one stays clear
  const TZatratNakop* made = &lazy.Get();
  lazy.Clear();
  EXPECT_EQ(&lazy.Get(), made);  // kept for the next pass
  EXPECT_EQ(lazy.Get().Totals[ALLP], 0.0);
  lazy.Release();
  EXPECT_FALSE(lazy.IsMade());
  EXPECT_EQ(lazy.Get().Totals[ALLP], 0.0);
}

TEST(NakopOverheadRow, AddSumsAndCopies) {
  OverheadCalcRow a, b;
  for (int i = 0; i < 27; ++i) {
    a.Cells[static_cast<std::size_t>(i)] = 100;
    b.Cells[static_cast<std::size_t>(i)] = i;
  }
  b.Words = {1, 2, 3, 4};
  AddOverheadRow(a, b);
  for (int i = 0; i < 27; ++i) {
    const bool summed =
        i == 1 || i == 5 || i == 7 || i == 9 || i == 12 || i == 14 || i == 16 || (i >= 19 && i <= 26);
    const bool copied = i == 2 || i == 3 || i == 10;
    const double expected = summed ? 100 + i : copied ? i : 100;
    EXPECT_DOUBLE_EQ(a.Cells[static_cast<std::size_t>(i)], expected) << i;
  }
  EXPECT_EQ(a.Words, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
}

TEST(NakopBlocks, KindMappings) {
  const int item[][2] = {{0, 0}, {1, 1},  {2, 3},  {3, 4}, {4, -1}, {5, 2},
                         {6, 7}, {7, -1}, {8, -1}, {9, 2}, {77, 2}};
  for (auto [kind, block] : item) EXPECT_EQ(TZatratNakop::BlockOfItemKind(kind), block) << kind;
  const int getter[][2] = {{0, 0}, {1, 1}, {2, 3},  {3, 4},  {4, -1},
                           {5, 2}, {6, 6}, {7, -1}, {8, -1}, {9, -1}};
  for (auto [code, block] : getter) EXPECT_EQ(TZatratNakop::BlockOfGetterCode(code), block) << code;
}

// A kind-6 item lands in blocks 7 and 6; an item with its own calculation in
// blocks 8 and 6. Code 6 reads block 6; the summing getters count block 7
// once and never block 8; the totals hold both.
TEST(NakopBlocks, MiningBlocksAndSummingGetters) {
  TZatratNakop n;
  n.Blocks[7][ALLP] = 100;
  n.Blocks[8][ALLP] = 30;
  n.Blocks[0][ALLP] = 5;
  n.RebuildCombinedBlock(2);
  EXPECT_DOUBLE_EQ(n.Blocks[6][ALLP], 130);
  EXPECT_DOUBLE_EQ(n.GetKindDirectCost(6), 130);
  EXPECT_DOUBLE_EQ(n.GetDirectCostTotal(), 105);
  EXPECT_DOUBLE_EQ(n.Totals[ALLP], 135);
  EXPECT_DOUBLE_EQ(n.GetCostWithOverhead(), 135);
}

TEST(NakopBlocks, SeveralKinds) {
  TZatratNakop n;
  EXPECT_FALSE(n.HasSeveralKinds());
  n.Blocks[0][ALLP] = 0.0001;
  n.Blocks[1][OPRA] = 0.0001;
  EXPECT_FALSE(n.HasSeveralKinds());
  n.Blocks[3][ALLP] = 1;
  EXPECT_FALSE(n.HasSeveralKinds());
  n.Blocks[8][ALLP] = 1;  // block 8 does not count
  EXPECT_FALSE(n.HasSeveralKinds());
  n.Blocks[6][OPRA] = -1;
  EXPECT_TRUE(n.HasSeveralKinds());
}

struct GetterCase {
  const char* name;
  double (*get)(const TZatratNakop&);
  double expected;
};

// Block k holds cell c as 1000*(k+1) + c; the totals block holds 100000 + c.
TEST(NakopGetters, Formulas) {
  TZatratNakop n;
  for (int k = 0; k < 9; ++k)
    for (int c = 0; c < kCellCount; ++c) n.Blocks[static_cast<std::size_t>(k)][c] = 1000.0 * (k + 1) + c;
  for (int c = 0; c < kCellCount; ++c) n.Totals[c] = 100000.0 + c;
  for (int c = 0; c < kCellCount; ++c) n.Totals2[c] = 200000.0 + c;
  for (int c = 0; c < 10; ++c) {
    n.EquipmentTotal[static_cast<std::size_t>(c)] = 300 + c;
    n.Equipment2[static_cast<std::size_t>(c)] = 400 + c;
  }
  n.ALLNOV = 7;
  // Summed over blocks 0-5 and 7: sum of 1000*(k+1) is 1000*(1+2+3+4+5+6+8) = 29000.
  auto summed = [](int cell) { return 29000.0 + 7 * cell; };
  auto total = [](int cell) { return 100000.0 + cell; };
  const GetterCase cases[] = {
      {"direct", [](const TZatratNakop& z) { return z.GetDirectCostTotal(); }, summed(13)},
      {"wages", [](const TZatratNakop& z) { return z.GetWagesTotal(); }, summed(0)},
      {"materials", [](const TZatratNakop& z) { return z.GetMaterialsTotal(); }, summed(2)},
      {"machines", [](const TZatratNakop& z) { return z.GetMachinesTotal(); }, summed(3) + summed(9)},
      {"drivers wages", [](const TZatratNakop& z) { return z.GetDriversWagesTotal(); },
       summed(4) + summed(10)},
      {"drivers wages full", [](const TZatratNakop& z) { return z.GetDriversWagesTotalFull(); },
       summed(4) + summed(10) + summed(266)},
      {"labour", [](const TZatratNakop& z) { return z.GetLabourTotal(); }, summed(1)},
      {"drivers labour full", [](const TZatratNakop& z) { return z.GetDriversLabourTotalFull(); },
       summed(5) + summed(11) + summed(261)},
      {"second direct", [](const TZatratNakop& z) { return z.GetSecondDirectCostTotal(); }, summed(30)},
      {"kinds with extra", [](const TZatratNakop& z) { return z.GetKindsAmountWithExtra(true); },
       summed(13) + 308},
      {"all wages", [](const TZatratNakop& z) { return z.GetAllWages(); },
       summed(0) + summed(4) + summed(10) + total(7) + total(266)},
      {"all labour", [](const TZatratNakop& z) { return z.GetAllLabour(); },
       summed(1) + summed(5) + summed(11) + total(8) + total(261)},
      {"with equipment", [](const TZatratNakop& z) { return z.GetTotalWithEquipment(); },
       total(13) + total(6) + 308},
      {"total cost", [](const TZatratNakop& z) { return z.GetTotalCost(true); },
       total(13) + total(6) + 7 + 308},
      {"overhead 5d", [](const TZatratNakop& z) { return z.GetOverhead5dTotal(); }, total(15) + total(14)},
      {"overhead social", [](const TZatratNakop& z) { return z.GetOverheadSocialTotal(); },
       total(111) + total(14)},
      {"labour with drivers", [](const TZatratNakop& z) { return z.GetLabourWithDrivers(true); },
       total(1) + total(5) + total(11) + total(261) + total(8)},
      {"wages with drivers", [](const TZatratNakop& z) { return z.GetWagesWithDrivers(false); },
       total(0) + total(4) + total(10) + total(266)},
      {"labour parts", [](const TZatratNakop& z) { return z.GetTotalLabourParts(); },
       total(1) + total(5) + total(8) + total(11)},
      {"second with overhead", [](const TZatratNakop& z) { return z.GetSecondTotalWithOverhead(true); },
       total(30) + total(23) + total(31) + total(42) + 408},
      {"second wage parts", [](const TZatratNakop& z) { return z.GetSecondTotalWageParts(); },
       total(17) + total(21) + total(24) + total(27)},
      {"second machines", [](const TZatratNakop& z) { return z.GetSecondMachines(); }, 400003.0 + 9},
      {"block all", [](const TZatratNakop& z) { return z.GetBlockAll(2); }, 3013.0 + 3006},
      {"by code materials 2", [](const TZatratNakop& z) { return z.GetKindMaterials(2); }, 4002},
      {"by code direct 7", [](const TZatratNakop& z) { return z.GetKindDirectCost(7); }, 308},
      {"by code direct 9", [](const TZatratNakop& z) { return z.GetKindDirectCost(9); }, 0},
      {"by code social all", [](const TZatratNakop& z) { return z.GetKindSocialAll(1); },
       2111.0 + 2557 + 2556},
      {"by code drivers full", [](const TZatratNakop& z) { return z.GetKindDriversLabourFull(6); },
       7005.0 + 7011 + 7261},
      {"by code overhead 5d", [](const TZatratNakop& z) { return z.GetKindOverhead5d(0); }, 1015.0 + 1014},
  };
  for (const GetterCase& c : cases) EXPECT_DOUBLE_EQ(c.get(n), c.expected) << c.name;
}

TEST(NakopGetters, GridLabourAndKindFlags) {
  TZatratNakop n;
  for (int j = 1; j <= 40; ++j) n.Totals[GridCell(j, GLabour)] = j;
  double workers = 0;
  for (int j = 1; j <= 40; ++j)
    if (j <= 10 || (j >= 18 && j <= 22) || (j >= 25 && j <= 33)) workers += j;
  EXPECT_DOUBLE_EQ(n.GetGridLabourWorkers(), workers);
  EXPECT_DOUBLE_EQ(n.GetGridLabourOther(), 16 + 17 + 23 + 24);
  n.KindsPresent = (1 << 1) | (1 << 6);
  n.DefinitionsPresent.set(3);
  const auto flags = n.GetKindFlags();
  EXPECT_TRUE(flags.test(3) && flags.test(17) && flags.test(19));
  EXPECT_FALSE(flags.test(16) || flags.test(18));
}

TEST(NakopCombine, AddTakesPercentAndMerges) {
  TZatratNakop a, b, c;
  b.ALLNO = 100;
  b.ALLNOV = 0.7;
  b.NNO = 0.7;
  c.ALLNO = 50;
  c.ALLNOV = 0.5;
  c.NNO = 1.0;
  b.Texts[0] = "x";
  a.Texts[0] = "y";
  b.Integers1.Add(5);
  b.KindsPresent = 2;
  b.DefinitionsPresent.set(150);
  b.PoVidam.FindOrAdd(4).Record[OZP] = 10;
  c.PoVidam.FindOrAdd(4).Record[OZP] = 5;
  b.EquipmentTotal[ALLOBV] = 3;
  a.Add(b, 2, false);
  a.Add(c, 2, true);
  EXPECT_DOUBLE_EQ(a.ALLNO, 150);
  EXPECT_DOUBLE_EQ(a.ALLNOV, 1.2);
  EXPECT_DOUBLE_EQ(a.NNO, 1.0);
  EXPECT_TRUE(a.Texts[0].empty());
  EXPECT_TRUE(a.Integers1.Contains(5));
  EXPECT_EQ(a.KindsPresent, 2);
  EXPECT_TRUE(a.DefinitionsPresent.test(150));
  ASSERT_EQ(a.PoVidam.Count(), 1);
  EXPECT_DOUBLE_EQ(a.PoVidam[0].Record[OZP], 15);
  EXPECT_DOUBLE_EQ(a.EquipmentTotal[ALLOBV], 0);  // the first add was without equipment
}

TEST(NakopCombine, ReturnablesOnlyAndOverheadRows) {
  TZatratNakop a, b;
  b.Blocks[3][RET] = 2;
  b.Blocks[3][SecondFirst + RET] = 3;
  b.Blocks[3][OZP] = 9;
  b.PoVidam.FindOrAdd(12).Record[RET] = 4;
  a.AddReturnablesOnly(b);
  EXPECT_DOUBLE_EQ(a.Blocks[3][RET], 2);
  EXPECT_DOUBLE_EQ(a.Blocks[3][SecondFirst + RET], 3);
  EXPECT_DOUBLE_EQ(a.Blocks[3][OZP], 0);
  ASSERT_EQ(a.PoVidam.Count(), 1);
  EXPECT_DOUBLE_EQ(a.PoVidam[0].Record[RET], 4);

  b.OverheadRows[0].Cells[1] = 5;
  a.AddWithOverheadRows(b, 2);
  EXPECT_DOUBLE_EQ(a.OverheadRows[0].Cells[1], 5);
  EXPECT_DOUBLE_EQ(a.Blocks[3][OZP], 9);
}

TEST(NakopCombine, RoundOverheads) {
  TZatratNakop n;
  n.Blocks[2][OPRA] = 1.234;
  n.Totals2[SecondFirst + OverheadBase] = 2.345;
  n.RoundOverheads(2);
  EXPECT_DOUBLE_EQ(n.Blocks[2][OPRA], 1.23);
  EXPECT_DOUBLE_EQ(n.Totals2[32], 2.35);
}

// ---- work-kind lists and technical reports --------------------------------------

TEST(NakopPoVidam, SortedUniqueAndMerge) {
  TCollectionPoVidamRabot list;
  for (int code : {5, 2, 9, 5}) list.FindOrAdd(code);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0].Code, 2);
  EXPECT_EQ(list[1].Code, 5);
  EXPECT_EQ(list[2].Code, 9);
  EXPECT_EQ(list.IndexOf(6), -3);
  EXPECT_EQ(list.IndexOf(1), -1);

  TCollectionPoVidamRabot other;
  auto& e = other.FindOrAdd(-1);
  e.Name = "итого";
  for (int c : {ALLP, 30, OPRA, 23, OZP}) e.Record[c] = 7;
  e.AddNumber(3);
  TCollectionPoVidamRabot target;
  target.FindOrAdd(-1).Record[ALLP] = 100;
  target.FindOrAdd(-1).Record[OZP] = 1;
  target.Merge(other);
  const auto& m = target[target.IndexOf(-1)];
  EXPECT_EQ(m.Name, "итого");
  EXPECT_DOUBLE_EQ(m.Record[ALLP], 7);  // copied, not added
  EXPECT_DOUBLE_EQ(m.Record[OZP], 1);   // not touched
  EXPECT_TRUE(m.Numbers.Contains(3));
}

TEST(NakopTechReport, RangesOfItemNumbers) {
  _TKvTechReportColl coll;
  _TKvTechReport r;
  r.Key1 = 1;
  r.Key2 = 2;
  r.AmountC = 10;
  r.AmountL = 1;
  for (int num : {3, 4, 5, 9}) coll.AddRateItem(r, "ПН2-1-1", 0, num);
  _TKvTechReport other = r;
  other.Key1 = 5;
  coll.AddRateItem(other, "ПН3-4", 0, 7);
  coll.AddRateItem(r, "Е1-1", 0, 11);     // not a commissioning code
  coll.AddRateItem(r, "ПН2-1-1", 7, 12);  // text line
  _TKvTechReport tiny = r;
  tiny.AmountC = 0.00005;
  coll.AddRateItem(tiny, "ПН2-1-1", 0, 13);
  coll.Finish();
  ASSERT_EQ(coll.Count(), 2);
  EXPECT_EQ(coll.Items[0].Numbers, "3-5, 9");
  EXPECT_EQ(coll.Items[1].Numbers, "7");
  EXPECT_DOUBLE_EQ(coll.TotalC, 50);
  EXPECT_DOUBLE_EQ(coll.TotalL, 5);
}

TEST(NakopTechReport, MergeRoundsAndStreamRoundTrip) {
  _TKvTechReportColl a, b;
  _TKvTechReport r;
  r.Key1 = 1;
  r.AmountL = 1.23456;
  r.AmountC = 2.345;
  b.Items.push_back(r);
  a.Merge(b, TNakopDigits{2, 3});
  a.Merge(b, TNakopDigits{2, 3});
  ASSERT_EQ(a.Count(), 1);
  EXPECT_DOUBLE_EQ(a.Items[0].AmountL, 2.47);
  EXPECT_DOUBLE_EQ(a.Items[0].AmountC, 4.7);

  _TKvTechReport t;
  t.Numbers = "1-3";
  t.FirstNumber = 4;
  t.LastNumber = 6;
  t.Key1 = 1.5;
  t.Value1 = 2;
  t.AmountP = 3;
  t.Value2 = 4;
  t.AmountL = 5;
  t.AmountC = 6;
  t.Value3 = 7;
  t.Key2 = 8;
  TMemoryStream s;
  t.SaveToStream(s);
  EXPECT_EQ(s.Size(), 6 + (2 + 3) + 8 * 8 + 4 * 2 + 2);
  s.SetPosition(0);
  _TKvTechReport back;
  back.LoadFromStream(s);
  EXPECT_EQ(back, t);
}

// ---- stored forms -------------------------------------------------------------

TZatratNakop Sample() {
  TZatratNakop n;
  for (int k = 0; k < 9; ++k) Fill(n.Blocks[static_cast<std::size_t>(k)], 10000.0 * (k + 1));
  Fill(n.Totals, 500000);
  Fill(n.Totals2, 600000);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 10; ++c)
      n.Equipment[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 100 * r + c + 0.5;
  for (int c = 0; c < 10; ++c) {
    n.EquipmentTotal[static_cast<std::size_t>(c)] = 900 + c;
    n.Equipment2[static_cast<std::size_t>(c)] = 800 + c;
  }
  for (int t = 0; t < 6; ++t) n.Texts[static_cast<std::size_t>(t)] = "текст " + std::to_string(t);
  n.DocAmount = 12.5;
  n.DocAmount2 = 3;
  n.ALLNO = 4;
  n.DebrisMass = 5;
  n.PoVidam.FindOrAdd(3);
  TKvNaklad nk;
  nk.D = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  nk.Texts = {"a", "б", "c"};
  n.Blocks[2].Naklad.push_back(nk);
  TKvPribul pr;
  pr.D = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  n.Totals.Pribul.push_back(pr);
  return n;
}

bool StoredCell(int c) {
  return c <= 16 || (c >= 43 && c <= 110) || (c >= 111 && c <= 115) || (c >= 556 && c <= 566);
}

TEST(NakopStream, RoundTripKeepsWhatIsStored) {
  const TZatratNakop n = Sample();
  TMemoryStream s;
  n.SaveToStream(s);
  s.SetPosition(0);
  TZatratNakop back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  for (int k = 0; k < 9; ++k)
    for (int c = 0; c < kCellCount; ++c) {
      const double expected = StoredCell(c) ? n.Blocks[static_cast<std::size_t>(k)][c] : 0.0;
      ASSERT_DOUBLE_EQ(back.Blocks[static_cast<std::size_t>(k)][c], expected) << k << " " << c;
    }
  for (int c = 0; c < kCellCount; ++c)
    ASSERT_DOUBLE_EQ(back.Totals[c], StoredCell(c) ? n.Totals[c] : 0.0) << c;
  EXPECT_EQ(back.Equipment, n.Equipment);
  EXPECT_EQ(back.EquipmentTotal, n.EquipmentTotal);
  EXPECT_DOUBLE_EQ(back.Equipment2[9], 809);
  EXPECT_DOUBLE_EQ(back.Equipment2[8], 0);
  EXPECT_EQ(back.Texts, n.Texts);
  EXPECT_DOUBLE_EQ(back.DocAmount, 12.5);
  EXPECT_DOUBLE_EQ(back.DocAmount2, 0);
  EXPECT_DOUBLE_EQ(back.ALLNO, 0);
  EXPECT_DOUBLE_EQ(back.DebrisMass, 0);
  EXPECT_EQ(back.PoVidam.Count(), 0);
  EXPECT_DOUBLE_EQ(back.Totals2[0], 0);
  ASSERT_EQ(back.Blocks[2].Naklad.size(), 1u);
  TKvNaklad expected = n.Blocks[2].Naklad[0];
  expected.D[3] = expected.D[15] = expected.D[16] = 0;  // never stored
  EXPECT_EQ(back.Blocks[2].Naklad[0], expected);
  ASSERT_EQ(back.Totals.Pribul.size(), 1u);
  EXPECT_DOUBLE_EQ(back.Totals.Pribul[0].D[8], 0);
  EXPECT_DOUBLE_EQ(back.Totals.Pribul[0].D[6], 7);
  TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.ToString(), s.ToString());
}

TEST(NakopStream, BlockSizesAndLegacyRecords) {
  const TZatratNakop n = Sample();
  TMemoryStream s;
  n.SaveToStream(s);
  s.SetPosition(0);
  TMemoryStream b;
  std::vector<std::pair<int, std::int64_t>> blocks;
  for (std::int16_t t; (t = ReadTaggedBlock(s, b)) != -1;) blocks.emplace_back(t, b.Size());
  std::int64_t texts = 0;
  for (const auto& t : n.Texts) texts += 2 + static_cast<std::int64_t>(Cp1251Length(t));
  // Tag 1: ten records of 17 doubles and two counts, one 40-byte and one
  // 24-byte legacy norm record, three equipment rows of nine doubles, texts.
  const std::int64_t tag1 = 10 * (17 * 8 + 8) + 40 + 24 + 3 * 9 * 8 + texts;
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_EQ(blocks[0], std::make_pair(1, tag1));
  EXPECT_EQ(blocks[1].first, 2);
  EXPECT_EQ(blocks[2], std::make_pair(3, std::int64_t{10 * 17 * 16}));
  EXPECT_EQ(blocks[3], std::make_pair(4, std::int64_t{3 * 9 * 8 + 10 * 17 * 16}));
  EXPECT_EQ(blocks[4], std::make_pair(5, std::int64_t{10 * 16 * 8 + 8}));
  EXPECT_EQ(blocks[5], std::make_pair(7, std::int64_t{6 * 8}));
  // The legacy record of block 2's overhead norm: doubles 1, 2, 3, 5, 6.
  s.SetPosition(6 + 2 * (17 * 8 + 8) + 17 * 8 + 4);
  for (double v : {1.0, 2.0, 3.0, 5.0, 6.0}) EXPECT_DOUBLE_EQ(s.ReadValue<double>(), v);
}

TEST(NakopStream, ShortXmlAndFutureStreams) {
  TZatratNakop n = Sample();
  TMemoryStream five("abcde");
  n.LoadFromStream(five);
  EXPECT_DOUBLE_EQ(n.Blocks[0][0], 0);
  n = Sample();
  TMemoryStream xml("<?xml version=\"1.0\"?><a/>");
  n.LoadFromStream(xml);
  EXPECT_DOUBLE_EQ(n.Totals[0], 0);

  TMemoryStream future, payload;
  payload.WriteValue<double>(1);
  WriteTaggedBlock(payload, future, 8);
  WriteTaggedBlock(payload, future, 6);
  payload.Clear();
  recio::WriteDouble(payload, 1.5);  // cell 43 of block 0, then the block ends
  WriteTaggedBlock(payload, future, 3);
  WriteTaggedEndMark(future);
  future.SetPosition(0);
  n.LoadFromStream(future);
  EXPECT_DOUBLE_EQ(n.Blocks[0][43], 1.5);
  EXPECT_DOUBLE_EQ(n.Blocks[0][60], 0);
}

TEST(NakopStream, DamagedCountsAndTruncation) {
  TMemoryStream s;
  Sample().SaveToStream(s);
  const std::string bytes = s.ToString();
  for (std::size_t cut : {std::size_t{8}, std::size_t{500}, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream t(bytes.substr(0, cut));
    TZatratNakop n;
    EXPECT_THROW(n.LoadFromStream(t), EReadError) << cut;
  }
  // Tag 2 announcing two billion norm objects in a few bytes.
  TMemoryStream payload, bad;
  payload.WriteValue<std::int32_t>(0x7FFFFFFF);
  payload.WriteValue<std::int32_t>(0);
  WriteTaggedBlock(payload, bad, 2);
  WriteTaggedEndMark(bad);
  bad.SetPosition(0);
  TZatratNakop n;
  EXPECT_THROW(n.LoadFromStream(bad), EReadError);
  // A negative count reads no objects; the next count follows.
  TMemoryStream neg;
  payload.Clear();
  payload.WriteValue<std::int32_t>(-5);
  for (int i = 0; i < 19; ++i) payload.WriteValue<std::int32_t>(0);
  WriteTaggedBlock(payload, neg, 2);
  WriteTaggedEndMark(neg);
  neg.SetPosition(0);
  EXPECT_NO_THROW(n.LoadFromStream(neg));
}

TEST(NakopLazy, AStoredFormIsProvedWhenTakenAndReadsAsItsAccumulator) {
  TMemoryStream s;
  Sample().SaveToStream(s);
  const std::string bytes = s.ToString();
  TLazyZatratNakop lazy;
  lazy.LoadStored(bytes);
  ASSERT_TRUE(lazy.IsMade());
  TMemoryStream again;
  lazy.Get().SaveToStream(again);
  EXPECT_EQ(again.ToString(), bytes);
  EXPECT_EQ(&lazy.Get(), &lazy.Get());  // made once
  EXPECT_DOUBLE_EQ(lazy.Edit().DocAmount, 12.5);

  // A damaged form fails on taking and leaves what was held.
  lazy.Edit().DocAmount = 3;
  EXPECT_THROW(lazy.LoadStored(bytes.substr(0, bytes.size() / 2)), EReadError);
  EXPECT_DOUBLE_EQ(lazy.Get().DocAmount, 3);

  // Cleared before it was ever read: zeros, and still made.
  TLazyZatratNakop cleared;
  cleared.LoadStored(bytes);
  cleared.Clear();
  EXPECT_TRUE(cleared.IsMade());
  EXPECT_DOUBLE_EQ(cleared.Get().DocAmount, 0);
  cleared.LoadStored(bytes);
  cleared.Release();
  EXPECT_FALSE(cleared.IsMade());
  EXPECT_EQ(&cleared.Get(), &TZatratNakop::Empty());

  // Moved before it was read, it reads the same.
  TLazyZatratNakop source;
  source.LoadStored(bytes);
  TLazyZatratNakop moved(std::move(source));
  EXPECT_DOUBLE_EQ(moved.Get().DocAmount, 12.5);
}

TEST(NakopLazy, ThreadsReadingAStoredFormShareOneAccumulator) {
  TMemoryStream s;
  Sample().SaveToStream(s);
  TLazyZatratNakop lazy;
  lazy.LoadStored(s.ToString());
  std::vector<const TZatratNakop*> seen(8, nullptr);
  {
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = &lazy.Get(); });
    for (std::thread& t : readers) t.join();
  }
  for (const TZatratNakop* p : seen) EXPECT_EQ(p, &lazy.Get());
  EXPECT_DOUBLE_EQ(lazy.Get().DocAmount, 12.5);
}

TEST(NakopStream, CopyDropsWhatIsNotStored) {
  TZatratNakop n;
  n.Blocks[1][GridCell(5, GLabour)] = 3;
  n.Blocks[1][OZP] = 4;
  TZatratNakop copy(n);
  EXPECT_DOUBLE_EQ(copy.Blocks[1][GridCell(5, GLabour)], 0);
  EXPECT_DOUBLE_EQ(copy.Blocks[1][OZP], 4);
  copy = copy;
  EXPECT_DOUBLE_EQ(copy.Blocks[1][OZP], 4);
}

TEST(NakopXml, RowsAndWorth) {
  TZatratNakop n;
  n.Blocks[0][ALLP] = 0.00005;
  pugi::xml_document doc;
  pugi::xml_node e = doc.append_child("R");
  EXPECT_FALSE(n.WriteXmlRow(e, 0, 2));
  EXPECT_EQ(std::string(e.attribute("ALLP").value()), "0.00");
  n.Blocks[1][ALLP] = 12.345;
  n.Blocks[1][OPRA] = 1;
  n.Blocks[1][EMM] = 1;
  n.Blocks[1][LOGIS] = 2;
  pugi::xml_node b = doc.append_child("B");
  EXPECT_TRUE(n.WriteXmlRow(b, 1, 3));
  const char* order[] = {"ALLP",  "OZP",  "TRUD",  "EMM",   "MT",     "LOGIS",  "RET",   "ZPEMM",
                         "TREMM", "OPRA", "OPRZP", "OPRTR", "OPRFSS", "OPTOTH", "OPR5D", "All"};
  int i = 0;
  for (pugi::xml_attribute a = b.first_attribute(); a; a = a.next_attribute(), ++i)
    EXPECT_STREQ(a.name(), order[i]);
  EXPECT_EQ(i, 16);
  EXPECT_EQ(std::string(b.attribute("EMM").value()), "3.000");
  EXPECT_EQ(std::string(b.attribute("All").value()), "13.345");
  pugi::xml_node t = doc.append_child("T");
  EXPECT_TRUE(n.WriteXmlRow(t, TZatratNakop::kPartTotals, 1));
  EXPECT_EQ(std::string(t.attribute("ALLOBV").value()), "0.0");
  EXPECT_FALSE(n.WriteXmlRow(doc.append_child("E"), TZatratNakop::kPartEquipment, 2));
  n.NNO = 0.7;
  EXPECT_TRUE(n.WriteXmlRow(doc.append_child("K"), TZatratNakop::kPartKind8Equipment, 2));
  EXPECT_FALSE(n.WriteXmlRow(doc.append_child("X"), 12, 2));
}

TEST(NakopXml, SummaryText) {
  TZatratNakop n;
  n.Totals[ALLP] = 100.5;
  n.Totals[OPRA] = 10;
  const std::string text = n.GetSummaryText(TZatratNakop::kPartTotals, 2);
  EXPECT_EQ(text, "100,50#0,00#0,00#0,00#0,00#0,00#0,00#10,00#0,00#0,00#0,00#0,00#0,00#0,00#110,50#");
  EXPECT_EQ(n.GetSummaryText(3, 0), "0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#");
  EXPECT_EQ(n.GetSummaryText(-5, 2), "");
}

}  // namespace
}  // namespace orven
