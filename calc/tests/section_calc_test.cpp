#include "calc/section/section_calc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "calc/engine/calc_params.h"
#include "calc/engine/rascenka_cost.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_tech_report.h"
#include "model/records/zatrat_nakop.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

using namespace nakop;

// Every coefficient 1 so that the amounts below follow by hand; overhead
// is taken as a percentage of the direct cost (coefficient 153 = 10 %).
void Neutral(THProperties& k) {
  for (int n = 0; n < k.Count(); ++n) k.Item(n).Value = 1;
  k.Item(153).Value = 10;
  k.Item(37).Value = 0;
  k.Item(38).Value = 0;
}

void NeutralTree(TCollectionRasc& s) {
  Neutral(s.Coefficients);
  for (const auto& e : s.Entries()) {
    if (const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      NeutralTree(**ps);
    } else {
      Neutral(std::get<std::unique_ptr<TKvRascenka>>(e)->Coefficients);
    }
  }
}

TCalcParams Params() {
  TCalcParams p;
  p.OverheadMethod = 250;
  p.UnitCostDigits = 2;
  p.TotalDigits = 2;
  p.UnitLabourDigits = 4;
  p.TotalLabourDigits = 4;
  return p;
}

// A special position (kind 6) takes its unit amounts from Edinica:
// wages [1], machines [2], materials [4], labour [6].
TKvRascenka* Special(TCollectionRasc& s, const char* name, std::uint8_t vid, double volume, double wages,
                     double machines, double materials, double labour) {
  auto i = std::make_unique<TKvRascenka>();
  i->Name = name;
  i->TipRasc = kRascSpecial;
  i->VidZatrat = vid;
  i->VolumeUser = volume;
  i->Edinica[1] = wages;
  i->Edinica[2] = machines;
  i->Edinica[4] = materials;
  i->Edinica[6] = labour;
  TKvRascenka* raw = i.get();
  s.AddItem(std::move(i));
  return raw;
}

TKvRascenka* Material(TCollectionRasc& s, const char* name, std::uint8_t vid, double volume, double price) {
  auto i = std::make_unique<TKvRascenka>();
  i->Name = name;
  i->TipRasc = kRascMaterial;
  i->VidZatrat = vid;
  i->VolumeUser = volume;
  i->Price[tprAll] = price;
  TKvRascenka* raw = i.get();
  s.AddItem(std::move(i));
  return raw;
}

TKvRascenka* Equipment(TCollectionRasc& s, const char* name, std::uint8_t vid, double volume, double price) {
  auto i = std::make_unique<TKvRascenka>();
  i->Name = name;
  i->TipRasc = kRascEquipment;
  i->VidZatrat = vid;
  i->VolumeUser = volume;
  i->Price[tprOpt] = price;
  TKvRascenka* raw = i.get();
  s.AddItem(std::move(i));
  return raw;
}

TCollectionRasc* Nested(TCollectionRasc& s, const char* name) {
  auto n = std::make_unique<TCollectionRasc>();
  n->mName = name;
  TCollectionRasc* raw = n.get();
  s.AddItem(std::move(n));
  return raw;
}

// ---- one item into its cell ---------------------------------------------------------

struct OneItemCase {
  const char* what;
  std::uint8_t tip;
  std::uint8_t vid;
  double volume;
  double amount;  // unit wages of a special position, price of a material or equipment
  int block;      // -1: equipment row `row`
  int row;
  double allp;    // ALLP of the block, or ALLOB of the row
  double opra;    // OPRA of the block
  double allnov;  // ALLNOV of the accumulator
};

class SectionOneItem : public ::testing::TestWithParam<OneItemCase> {};

TEST_P(SectionOneItem, LandsInTheBlockOfItsKindOfWorks) {
  const OneItemCase& c = GetParam();
  TCollectionRasc s;
  TKvRascenka* item = nullptr;
  if (c.tip == kRascSpecial) item = Special(s, "x", c.vid, c.volume, c.amount, 0, 0, 0);
  if (c.tip == kRascMaterial) item = Material(s, "x", c.vid, c.volume, c.amount);
  if (c.tip == kRascEquipment) item = Equipment(s, "x", c.vid, c.volume, c.amount);
  if (c.tip == kRascNorm) {
    // A rate priced from its resources: two materials, 2 × amount and 0.5 × 10.
    item = Special(s, "x", c.vid, c.volume, 0, 0, 0, 0);
    item->TipRasc = kRascNorm;
    item->BookType = 1;
    for (const auto& [code, norma, price] :
         {std::tuple{"С111-1", 2.0, c.amount}, std::tuple{"С111-2", 0.5, 10.0}}) {
      auto res = std::make_unique<TKvResursFull>();
      res->Obosnov = code;
      res->TipR = 1;
      res->SourceKind = 1;
      res->Norma = norma;
      res->PriceR[tprAll] = price;
      item->AddResource(std::move(res), false);
    }
  }
  ASSERT_NE(item, nullptr);
  NeutralTree(s);
  s.Coefficients.Item(44).Value = 5;
  item->Coefficients.Item(44).Value = 5;
  TSectionCalcContext ctx;
  CalculateTotals(s, Params(), ctx);
  const TZatratNakop& t = s.Totals();
  if (c.block >= 0) {
    EXPECT_DOUBLE_EQ(t.Blocks[static_cast<std::size_t>(c.block)][ALLP], c.allp) << c.what;
    EXPECT_DOUBLE_EQ(t.Blocks[static_cast<std::size_t>(c.block)][OPRA], c.opra) << c.what;
    // The totals block sums blocks 0-6; mining (block 7) reaches it through block 6.
    EXPECT_DOUBLE_EQ(t.Totals[ALLP], c.allp) << c.what;
    if (c.block == 7) {
      EXPECT_DOUBLE_EQ(t.Blocks[6][ALLP], c.allp);
    }
  } else {
    EXPECT_DOUBLE_EQ(t.Equipment[static_cast<std::size_t>(c.row)][ALLOB], c.allp) << c.what;
    EXPECT_DOUBLE_EQ(t.Equipment[static_cast<std::size_t>(c.row)][ALLOBV], c.allp) << c.what;
    EXPECT_DOUBLE_EQ(t.Totals[ALLP], 0) << c.what;
  }
  EXPECT_DOUBLE_EQ(t.ALLNOV, c.allnov) << c.what;
}

// Overhead 10 % of the direct cost; equipment takes none.
void PrintTo(const OneItemCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionOneItem,
    ::testing::Values(OneItemCase{"rate", kRascNorm, 0, 2, 40, 0, 0, 170, 17, 0},  // (80 + 5) × 2
                      OneItemCase{"construction", kRascSpecial, 0, 2, 10, 0, 0, 20, 2, 0},
                      OneItemCase{"installation", kRascSpecial, 1, 3, 10, 1, 0, 30, 3, 0},
                      OneItemCase{"commissioning", kRascSpecial, 2, 1, 45.5, 3, 0, 45.5, 4.55, 0},
                      OneItemCase{"design", kRascSpecial, 3, 4, 2.5, 4, 0, 10, 1, 0},
                      OneItemCase{"other", kRascSpecial, 5, 1, 7, 2, 0, 7, 0.7, 0},
                      OneItemCase{"mining", kRascSpecial, 6, 1, 100, 7, 0, 100, 10, 0},
                      OneItemCase{"material", kRascMaterial, 0, 3, 12.5, 0, 0, 37.5, 3.75, 0},
                      OneItemCase{"equipment", kRascEquipment, 4, 2, 100, -1, 0, 200, 0, 0},
                      OneItemCase{"equipment 7", kRascEquipment, 7, 1, 80, -1, 1, 80, 0, 0},
                      // non-installed equipment: ALLNOV = coefficient 44 % of ALLNO
                      OneItemCase{"equipment 8", kRascEquipment, 8, 2, 100, -1, 0, 200, 0, 10}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) ch = '_';
      }
      return name;
    });

// ---- a section tree ---------------------------------------------------------------------

class SectionTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root.VolumeUser = 3;
    a = Special(root, "A", 0, 2, 10, 5, 20, 1.5);  // 70 = 20 + 10 + 40; labour 3
    b = Material(root, "B", 1, 3, 12.5);           // 37.5 into installation
    c = Equipment(root, "C", 4, 2, 100);           // 200 into equipment row 0
    d = Special(root, "D", 0, 1, 1000, 0, 0, 0);
    d->SetDeleted(true);
    e = Special(root, "E", 0, 1, 1000, 0, 0, 0);
    e->SetIncluded(false);
    n = Nested(root, "N");
    f = Special(*n, "F", 0, 1, 8, 0, 2, 1);  // 10 into construction
    x = Nested(root, "X");
    h = Special(*x, "H", 0, 1, 50, 0, 0, 0);
    x->State = kSectionExcluded;  // excluded section, its item still marked active
    y = Nested(root, "Y");
    y->FNadzem = kSectionNotCounted;
    r = Special(*y, "R", 0, 2, 30, 0, 0, 0);
    r->MatVStr = "4";  // returnable 4 per unit
    NeutralTree(root);
  }

  TCollectionRasc root;
  TCollectionRasc *n = nullptr, *x = nullptr, *y = nullptr;
  TKvRascenka *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr,
              *h = nullptr, *r = nullptr;
};

TEST_F(SectionTree, FullCalculationSumsItemsAndNestedSections) {
  root.EditTotals().Blocks[5][ALLP] = 12345;  // stale amounts go
  TSectionCalcContext ctx;
  _TKvTechReportColl report;
  CalculateTotals(root, Params(), ctx, &report);

  // Items.
  EXPECT_DOUBLE_EQ(a->Vsego[0], 70);
  EXPECT_DOUBLE_EQ(b->Vsego[0], 37.5);
  EXPECT_DOUBLE_EQ(c->Vsego[0], 200);
  EXPECT_DOUBLE_EQ(d->Vsego[0], 0);  // deleted: results cleared
  EXPECT_DOUBLE_EQ(e->Vsego[0], 0);  // excluded
  EXPECT_FALSE(h->IsIncluded());     // the excluded section excluded its item
  EXPECT_DOUBLE_EQ(h->Vsego[0], 0);
  EXPECT_DOUBLE_EQ(r->Vsego[5], 8);

  const TZatratNakop& t = root.Totals();
  // Construction: A (70, overhead 7) + F from N (10, overhead 1) + Y's returnable 8.
  EXPECT_DOUBLE_EQ(t.Blocks[0][OZP], 28);
  EXPECT_DOUBLE_EQ(t.Blocks[0][TRUD], 4);
  EXPECT_DOUBLE_EQ(t.Blocks[0][MT], 42);
  EXPECT_DOUBLE_EQ(t.Blocks[0][EMM], 10);
  EXPECT_DOUBLE_EQ(t.Blocks[0][ALLP], 80);
  EXPECT_DOUBLE_EQ(t.Blocks[0][OPRA], 8);
  EXPECT_DOUBLE_EQ(t.Blocks[0][RET], 8);
  // Installation: B.
  EXPECT_DOUBLE_EQ(t.Blocks[1][MT], 37.5);
  EXPECT_DOUBLE_EQ(t.Blocks[1][ALLP], 37.5);
  EXPECT_DOUBLE_EQ(t.Blocks[1][OPRA], 3.75);
  EXPECT_DOUBLE_EQ(t.Blocks[5][ALLP], 0);
  // Equipment: C.
  EXPECT_DOUBLE_EQ(t.Equipment[0][ALLOB], 200);
  // Totals block.
  EXPECT_DOUBLE_EQ(t.Totals[ALLP], 117.5);
  EXPECT_DOUBLE_EQ(t.Totals[OPRA], 11.75);
  EXPECT_DOUBLE_EQ(t.Totals[MT], 79.5);

  // Nested accumulators.
  EXPECT_DOUBLE_EQ(n->Totals().Blocks[0][ALLP], 10);
  EXPECT_DOUBLE_EQ(n->Totals().Blocks[0][OPRA], 1);
  EXPECT_DOUBLE_EQ(x->Totals().Totals[ALLP], 0);
  EXPECT_DOUBLE_EQ(x->Totals().Blocks[0][OZP], 0);
  EXPECT_DOUBLE_EQ(y->Totals().Blocks[0][RET], 8);
  EXPECT_DOUBLE_EQ(y->Totals().Blocks[0][ALLP], 0);  // a section that does not count gives only returnables

  // Factors: volume × coefficient 15.
  EXPECT_DOUBLE_EQ(root.Factor, 3);
  EXPECT_DOUBLE_EQ(root.FactorCopy, 3);
}

TEST_F(SectionTree, AccumulatorsAreMadeByThePassThatWritesThem) {
  // Read before any pass: zeros, and nothing made by reading.
  EXPECT_DOUBLE_EQ(n->Totals().Totals[ALLP], 0);
  EXPECT_DOUBLE_EQ(root.Accumulator(3).Blocks[0][ALLP], 0);
  for (const TCollectionRasc* s : {&root, n, x, y})
    for (int k = 0; k < TCollectionRasc::kAccumulatorCount; ++k) EXPECT_FALSE(s->IsAccumulatorMade(k)) << k;
  TSectionCalcContext ctx;
  CalculateTotals(root, Params(), ctx);
  for (const TCollectionRasc* s : {&root, n, x, y}) {
    EXPECT_TRUE(s->IsAccumulatorMade(0));
    for (int k = 1; k < TCollectionRasc::kAccumulatorCount; ++k) EXPECT_FALSE(s->IsAccumulatorMade(k)) << k;
  }
  EXPECT_DOUBLE_EQ(n->Totals().Blocks[0][ALLP], 10);
}

TEST_F(SectionTree, RecalculationGivesTheSameTotals) {
  TSectionCalcContext ctx;
  CalculateTotals(root, Params(), ctx);
  const double first = root.Totals().Totals[ALLP];
  CalculateTotals(root, Params(), ctx);
  EXPECT_DOUBLE_EQ(root.Totals().Totals[ALLP], first);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][OPRA], 8);
}

TEST_F(SectionTree, ExcludedSectionLeavesTotalsClearedAndExcludesItsItems) {
  root.State = kSectionExcluded;
  TSectionCalcContext ctx;
  CalculateTotals(root, Params(), ctx);
  EXPECT_DOUBLE_EQ(root.Totals().Totals[ALLP], 0);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][ALLP], 0);
  EXPECT_DOUBLE_EQ(root.Totals().Equipment[0][ALLOB], 0);
  for (TKvRascenka* i : {a, b, c, f, r}) {
    EXPECT_FALSE(i->IsIncluded()) << i->Name;
    EXPECT_DOUBLE_EQ(i->Vsego[0], 0) << i->Name;
  }
  EXPECT_FALSE(n->IsIncluded());
  EXPECT_TRUE(d->IsDeleted());
}

TEST_F(SectionTree, DeletedNestedSectionAddsNothing) {
  n->SetDeleted(true);
  TSectionCalcContext ctx;
  CalculateTotals(root, Params(), ctx);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][ALLP], 70);
  EXPECT_DOUBLE_EQ(f->Vsego[0], 0);
  EXPECT_TRUE(f->IsIncluded());  // deleted, not excluded: its own state stays
}

TEST_F(SectionTree, GroupedSectionCountsOnlyWithTheCommercialIndex) {
  n->Grouping = std::make_unique<_TGrouppedRasc>();
  TSectionCalcContext ctx;
  CalculateTotals(root, Params(), ctx);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][ALLP], 70);
  EXPECT_DOUBLE_EQ(n->Totals().Blocks[0][ALLP], 10);
  TCalcParams p = Params();
  p.CommercialIndex = true;
  CalculateTotals(root, p, ctx);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][ALLP], 80);
  n->Grouping.reset();
}

// The season passes price the rises of the items whose season switch is on
// (a text line with a price takes no rise, a material its winter percent)
// and never those of a section that does not count.
TEST_F(SectionTree, SeasonPassesPriceTheRisesOfTheirFlaggedItems) {
  class Groups : public TPriceServices {
   public:
    std::string CargoGroupName(int group) const override { return group == 5 ? "П34.1" : ""; }
  } groups;
  TCalcParams p = Params();
  p.Prices = &groups;
  TSectionCalcContext ctx;
  for (TKvRascenka* i : {a, b, f, r}) {
    i->Coefficients.SetFirstKindOn(true);
    i->Coefficients.SetSecondKindOn(true);
  }
  b->GruppaTr = 5;                        // winter type 22: coef 78 percent
  b->Coefficients.Item(78).Value = 4;     // 3 × 4 % × 12.5 = 1.5
  f->Coefficients.Item(53).Value = 1.1;   // no summer rise of a text line either
  r->Coefficients.Item(77).Value = 1.05;  // in a section that does not count

  CalculateTotalsPass2(root, p, ctx);  // winter
  EXPECT_DOUBLE_EQ(b->Volume, 3 * 0.04);
  EXPECT_DOUBLE_EQ(b->Vsego[0], 1.5);
  for (TKvRascenka* i : {a, c, f, r}) EXPECT_DOUBLE_EQ(i->Vsego[0], 0) << i->Name;
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[1][ALLP], 1.5);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][ALLP], 0);

  b->Coefficients.SetSecondKindOn(false);
  CalculateTotalsPass2(root, p, ctx);  // winter switched off for B
  EXPECT_DOUBLE_EQ(b->Vsego[0], 0);

  CalculateTotalsPass1(root, p, ctx);  // summer: materials take none
  for (TKvRascenka* i : {a, b, c, f, r}) EXPECT_DOUBLE_EQ(i->Vsego[0], 0) << i->Name;
  EXPECT_DOUBLE_EQ(root.Totals().Totals[ALLP], 0);
}

TEST_F(SectionTree, QuickTotalTakesOnlyTheChosenItems) {
  TSectionCalcContext ctx;
  CalculateTotals(root, Params(), ctx);
  TQuickContext quick;
  const TItemPredicate onlyA = [](const TKvRascenka& i) { return i.Name == "A"; };
  CalculateTotalsQuick(root, Params(), ctx, quick, onlyA);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][ALLP], 70);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[1][ALLP], 0);
  CalculateTotalsQuick(root, Params(), ctx, quick);
  EXPECT_DOUBLE_EQ(root.Totals().Totals[ALLP], 117.5);

  TCalcParams p = Params();
  p.CommercialIndex = true;
  root.EditTotals().Clear();
  EXPECT_EQ(CalculateTotalsQuick(root, p, ctx, quick), 0);
  EXPECT_DOUBLE_EQ(root.Totals().Totals[ALLP], 0);  // nothing done
}

TEST_F(SectionTree, TechnicalReportReceivesTheItems) {
  TSectionCalcContext ctx;
  _TKvTechReportColl report;
  report.TotalC = 5;  // not cleared by the section: the driver clears the list
  CalculateTotals(root, Params(), ctx, &report);
  EXPECT_DOUBLE_EQ(report.TotalC, 5);
}

// ---- gathering ------------------------------------------------------------------------------

class RecordingSink : public TResourceSink {
 public:
  std::vector<std::string> resources, materials;
  std::vector<TComparisonRecord> records;
  void AddItemResources(const TKvRascenka& item, const TCurParam&) override {
    resources.push_back(item.Name);
  }
  void AddItemMaterials(const TKvRascenka& item, const TCurParam&, bool alt) override {
    materials.push_back(item.Name + (alt ? "*" : ""));
  }
  void AddComparisonRecord(const TComparisonRecord& record) override { records.push_back(record); }
};

TEST_F(SectionTree, GatheringSkipsInactiveEntries) {
  TCurParam params;
  RecordingSink sink;
  GatherResources(root, sink, params);
  EXPECT_EQ(sink.resources, (std::vector<std::string>{"A", "B", "C", "F", "R"}));
  EXPECT_TRUE(sink.records.empty());
  GatherMaterials(root, sink, params);
  GatherMaterialsAlt(root, sink, params);  // Y does not count: left out
  EXPECT_EQ(sink.materials, (std::vector<std::string>{"A", "B", "C", "F", "A*", "B*", "C*", "F*"}));
  root.State = kSectionDeleted;
  RecordingSink none;
  GatherResources(root, none, params);
  GatherMaterials(root, none, params);
  EXPECT_TRUE(none.resources.empty());
  EXPECT_TRUE(none.materials.empty());
}

TEST(SectionComparison, ConsecutiveLinesMergeIntoTheirPosition) {
  TCollectionRasc s;
  auto add = [&s](const char* name, std::uint8_t tip, std::uint8_t vid, double total) {
    auto i = std::make_unique<TKvRascenka>();
    i->Name = name;
    i->TipRasc = tip;
    i->VidZatrat = vid;
    i->Vsego[0] = total;
    i->UnitCost[0] = total / 2;
    i->Volume = -1;
    TKvRascenka* raw = i.get();
    s.AddItem(std::move(i));
    return raw;
  };
  add("N1", kRascNorm, 0, 100);
  add("M1", kRascMaterial, 0, 10);
  add("M2", kRascMaterial, 0, 5);
  add("gone", kRascMaterial, 0, 1000)->SetDeleted(true);
  add("Q", kRascEquipment, 4, 70);  // equipment kind of works: left out without the switch
  auto nested = std::make_unique<TCollectionRasc>();
  auto m3 = std::make_unique<TKvRascenka>();
  m3->Name = "M3";
  m3->TipRasc = kRascMaterial;
  m3->Vsego[0] = 7;
  nested->AddItem(std::move(m3));
  s.AddItem(std::move(nested));
  add("M4", kRascMaterial, 0, 1);  // a nested section closed the record: M4 opens one
  add("N2", kRascMachine, 0, 3);

  TCurParam params;
  RecordingSink sink;
  TGatherOptions options;
  options.StatementMode = 2;
  options.ComparisonMode = 1;
  options.DocumentText = "Смета 1";
  GatherResources(s, sink, params, options);
  ASSERT_EQ(sink.records.size(), 4u);
  EXPECT_EQ(sink.records[0].Name, "N1");
  EXPECT_DOUBLE_EQ(sink.records[0].Vsego[0], 115);
  EXPECT_DOUBLE_EQ(sink.records[0].UnitCost[0], 57.5);
  EXPECT_TRUE(sink.records[0].NegativeQuantity);
  EXPECT_EQ(sink.records[0].DocumentText, "Смета 1");
  EXPECT_EQ(sink.records[1].Name, "M3");
  EXPECT_FALSE(sink.records[1].NegativeQuantity);
  EXPECT_EQ(sink.records[2].Name, "M4");
  EXPECT_DOUBLE_EQ(sink.records[2].Vsego[0], 1);
  EXPECT_EQ(sink.records[3].Name, "N2");

  options.WithEquipment = true;
  RecordingSink withEquipment;
  GatherResources(s, withEquipment, params, options);
  EXPECT_DOUBLE_EQ(withEquipment.records[0].Vsego[0], 185);

  options.StatementMode = 4;  // statement modes 0, 1 and 4 build no records
  RecordingSink plain;
  GatherResources(s, plain, params, options);
  EXPECT_TRUE(plain.records.empty());
}

// ---- rounded section totals ------------------------------------------------------------------

struct RoundedCase {
  const char* what;
  double k31;
  double own;  // this section's stored amount
  double want[3];
};

class SectionRounded : public ::testing::TestWithParam<RoundedCase> {};

TEST_P(SectionRounded, NestedAmountsAndTheRemainder) {
  const RoundedCase& c = GetParam();
  TCollectionRasc s;
  s.Coefficients.Item(32).Value = 10;  // share of the wages, percent
  s.Coefficients.Item(99).Value = 22;
  s.Coefficients.Item(31).Value = c.k31;
  const double wages[] = {1000, 333.33, 50};
  std::vector<TCollectionRasc*> nested;
  for (double w : wages) {
    TCollectionRasc* t = Nested(s, "n");
    t->EditTotals().Totals[OZP] = w * 0.6;
    t->EditTotals().Totals[ZPEMM] = w * 0.4;  // the base is all wages
    nested.push_back(t);
  }
  TCollectionRasc* grouped = Nested(s, "g");
  grouped->Grouping = std::make_unique<_TGrouppedRasc>();
  grouped->EditTotals().Totals[OZP] = 10000;
  SectionRoundedAmount(s.EditTotals()) = c.own;
  SectionRoundedTotal(s, 2);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(SectionRoundedAmount(nested[i]->EditTotals()), c.want[i], 1e-9) << c.what << i;
  }
  EXPECT_NEAR(SectionRoundedAmount(grouped->EditTotals()), 1220, 1e-9);  // computed, not in the running total
  ClearSectionRoundedTotals(s);
  EXPECT_DOUBLE_EQ(SectionRoundedAmount(nested[0]->EditTotals()), 0);
}

// Equal rates: round(base × 10 %) + round(that × 22 %): 100 + 22; 33.33 + 7.33; 5 + 1.1.
// Different rates: round(sum × 1.22): 122; 40.67; 6.1.
void PrintTo(const RoundedCase& c, std::ostream* os) { *os << c.what; }

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionRounded,
    ::testing::Values(RoundedCase{"equal rates, no remainder", 22, 168.76, {122, 40.66, 6.1}},
                      RoundedCase{"equal rates, remainder to the first", 22, 168.80, {122.04, 40.66, 6.1}},
                      RoundedCase{"different rates", 30, 168.77, {122, 40.67, 6.1}},
                      // 200 is larger than any single amount: nobody takes it
                      RoundedCase{"remainder too large", 22, 368.76, {122, 40.66, 6.1}}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace orven
