// The document calculation driver over trees whose costs are set by hand or
// whose collections must not be touched: the walk, the filters, the roll-up,
// the summary values and the side products.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "calc/document/document_calc.h"
#include "core/collections/collection_of_double.h"
#include "core/errors.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/rasc_components.h"
#include "model/params/cur_param.h"
#include "model/services/shell_services.h"
#include "model/services/testing/counting_shell.h"

namespace orven {
namespace {

// Column indexes of the column totals.
enum { kSR = 0, kMR = 1, kOB = 2, kPR = 3, kZPS = 7, kTRUDS = 8, kMT = 20, kNR = 22 };

TKvDocument* AddDoc(TKvDocument& parent, std::uint8_t kind, std::int32_t chapter = 2) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kind;
  d->Id = "ID" + std::to_string(parent.Count()) + "-" + parent.Id;
  SetUpOptions(*d, [&](TOptions& o) { o.GLAVA = chapter; });
  return parent.AddChild(std::move(d));
}

// A local estimate whose costs are set by hand: line 0 construction.
TKvDocument* AddHandSet(TKvDocument& parent, double total, std::int32_t chapter = 2,
                        std::uint8_t kind = kDocLocalEstimate) {
  TKvDocument* d = AddDoc(parent, kind, chapter);
  SetUpOptions(*d, [&](TOptions& o) {
    o.Calculated = false;
    o.GLAVA = chapter;
    auto& p = o.InputP[0];
    p[0] = total;
    p[1] = total * 0.3;  // wages
    p[2] = total / 100;  // labour
    p[6] = total * 0.5;  // materials
  });
  return d;
}

// Blob bytes that are no zlib stream: loading the collection fails.
void DamageBlob(TKvDocument& d) {
  const std::string junk(32, 'x');
  d.RawList.Clear();
  d.RawList.WriteBuffer(junk.data(), static_cast<std::int64_t>(junk.size()));
  d.RawList.SetPosition(0);
}

class DocumentDriver : public ::testing::Test {
 protected:
  DocumentDriver() {
    params.RounderVartistVsego = 2;
    params.RounderTrudVsegoR = 2;
    params.FRaschetLetnih = false;
    params.FRaschetZimnih = false;
    root.Kind = kDocProject;
    root.Id = "ROOT";
  }
  void Run(TKvDocument& d) { CalculateDocument(d, params, run); }
  double Col(const TKvDocument& d, int c) const {
    return d.Options().ColumnTotals[static_cast<std::size_t>(c)];
  }

  TCurParam params;
  TDocumentCalcRun run;
  TKvDocument root;
};

TEST_F(DocumentDriver, StatusBit0KeepsTotalsAndSkipsSubtree) {
  SetUpOptions(root, [&](TOptions& o) { o.FStatus = 1; });
  root.ChangeTotals([&](TZatratNakop& t) { t.Blocks[0][nakop::ALLP] = 77; });
  SetUpOptions(root, [&](TOptions& o) { o.ColumnTotals[kSR] = 77; });
  TKvDocument* child = AddHandSet(root, 500);
  child->ChangeTotals([&](TZatratNakop& t) { t.Blocks[0][nakop::ALLP] = 5; });
  root.SetOwnDirtyFlags({.results = true}, false);
  Run(root);
  EXPECT_EQ(root.Totals().Blocks[0][nakop::ALLP], 77);
  EXPECT_EQ(Col(root, kSR), 77);
  EXPECT_EQ(child->Totals().Blocks[0][nakop::ALLP], 5);
  EXPECT_EQ(Col(*child, kSR), 0);
  EXPECT_FALSE(root.ResultsDirty());
}

TEST_F(DocumentDriver, ExcludedDocumentClearsItsOwnAndChildrensTotals) {
  TKvDocument* object = AddDoc(root, kDocObjectEstimate);
  SetUpOptions(*object, [&](TOptions& o) { o.FCalculateDoc = 1; });
  object->ChangeTotals([&](TZatratNakop& t) { t.Blocks[0][nakop::ALLP] = 10; });
  TKvDocument* child = AddHandSet(*object, 500);
  child->ChangeTotals([&](TZatratNakop& t) { t.Blocks[0][nakop::ALLP] = 20; });
  SetUpOptions(*child, [&](TOptions& o) { o.ColumnTotals[kSR] = 20; });
  TKvDocument* sibling = AddHandSet(root, 300);
  Run(root);
  EXPECT_EQ(object->Totals().Blocks[0][nakop::ALLP], 0);
  EXPECT_EQ(child->Totals().Blocks[0][nakop::ALLP], 0);
  EXPECT_EQ(Col(*child, kSR), 0);
  EXPECT_TRUE(object->ResultsDirty());
  EXPECT_DOUBLE_EQ(Col(*sibling, kSR), 300);
  EXPECT_DOUBLE_EQ(Col(root, kSR), 300);
}

TEST_F(DocumentDriver, DeletedChildWithFixedTotalsDoesNotCount) {
  TKvDocument* kept = AddHandSet(root, 100);
  TKvDocument* gone = AddDoc(root, kDocLocalEstimate);
  SetUpOptions(*gone, [&](TOptions& o) { o.FStatus = 1; });
  gone->ChangeTotals([&](TZatratNakop& t) { t.Blocks[0][nakop::ALLP] = 5000; });
  gone->SetStoredState(kDocDeleted);
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*kept, kSR), 100);
  EXPECT_DOUBLE_EQ(Col(root, kSR), 100);
  EXPECT_EQ(gone->Totals().Blocks[0][nakop::ALLP], 5000);
  // Fixed totals of a live child do count.
  gone->SetStoredState(kDocUnchanged);
  Run(root);
  EXPECT_DOUBLE_EQ(Col(root, kSR), 5100);
}

TEST_F(DocumentDriver, CalculatedOffTakesInputPTimesInputK) {
  TKvDocument* d = AddHandSet(root, 1000);
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[0][7] = 80; });  // overhead
  SetUpOptions(*d, [&](TOptions& o) { o.InputK[0].Text = "1,1"; });
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[3][0] = 200; });  // other works, coefficient 1
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[2][0] = 150; });  // equipment
  // A blob that cannot be read proves the rate items are never looked at.
  DamageBlob(*d);
  Run(root);
  const TZatratNakop& t = d->Totals();
  EXPECT_DOUBLE_EQ(t.Blocks[0][nakop::ALLP], 1100);  // 1000 * 1.1
  EXPECT_DOUBLE_EQ(t.Blocks[0][nakop::OZP], 330);    // 300 * 1.1
  EXPECT_DOUBLE_EQ(t.Blocks[0][nakop::TRUD], 10);    // labour takes no coefficient
  EXPECT_DOUBLE_EQ(t.Blocks[0][nakop::MT], 550);
  EXPECT_DOUBLE_EQ(t.Blocks[0][nakop::OPRA], 88);
  EXPECT_DOUBLE_EQ(t.Blocks[0][nakop::OverheadBase], 88);
  EXPECT_DOUBLE_EQ(t.Blocks[2][nakop::ALLP], 200);
  EXPECT_DOUBLE_EQ(t.EquipmentTotal[nakop::ALLOBV], 150);
  EXPECT_DOUBLE_EQ(t.Equipment[0][nakop::ALLOB], 150);
  EXPECT_DOUBLE_EQ(d->Options().InputK[0].Value, 1.1);
  EXPECT_DOUBLE_EQ(d->Options().VolumeShares[0][2], 1100 + 88);
  EXPECT_DOUBLE_EQ(d->Options().VolumeShares[0][1], 1100 + 88);
  EXPECT_DOUBLE_EQ(Col(*d, kSR), 1100);
  EXPECT_DOUBLE_EQ(Col(*d, kPR), 200);
  EXPECT_DOUBLE_EQ(Col(*d, kOB), 150);
  EXPECT_DOUBLE_EQ(Col(*d, kZPS), 330);
  EXPECT_DOUBLE_EQ(Col(*d, kTRUDS), 10);
  // The parent is calculated: its cost-line table mirrors the rolled-up totals.
  EXPECT_DOUBLE_EQ(Col(root, kSR), 1100);
  EXPECT_DOUBLE_EQ(root.Options().InputP[0][0], 1100);
  EXPECT_DOUBLE_EQ(root.Options().InputP[0][7], 88);
  EXPECT_DOUBLE_EQ(root.Options().InputP[2][0], 150);
  EXPECT_DOUBLE_EQ(root.Options().VolumeShares[0][2], 1188);
}

TEST_F(DocumentDriver, VolumeShareScalesHandSetLinesWhenSwitchedOn) {
  TKvDocument* d = AddHandSet(root, 1000);
  SetUpOptions(*d, [&](TOptions& o) { o.VolumeShares[0][0] = 40; });
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*d, kSR), 1000);
  params.ApplyVolumeShares = true;
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*d, kSR), 400);
  EXPECT_DOUBLE_EQ(Col(*d, kTRUDS), 4);
}

TEST_F(DocumentDriver, ChapterTenChildIsCalculatedButNotRolledUp) {
  TKvDocument* parent = AddDoc(root, kDocObjectEstimate, 2);
  TKvDocument* ch10 = AddHandSet(*parent, 1000, 10);
  TKvDocument* ch2 = AddHandSet(*parent, 300, 2);
  run.Context.ChapterLimitSurcharges = 9;
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*ch10, kSR), 1000);
  EXPECT_DOUBLE_EQ(Col(*ch2, kSR), 300);
  EXPECT_DOUBLE_EQ(Col(*parent, kSR), 300);
  // Chapter 7 is below 9 - 1: rolled up.
  SetUpOptions(*ch10, [&](TOptions& o) { o.GLAVA = 7; });
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*parent, kSR), 1300);
}

TEST_F(DocumentDriver, ComplexFilterSkipsOtherLaunchComplexes) {
  TKvDocument* d = AddDoc(root, kDocLocalEstimate);
  SetUpOptions(*d, [&](TOptions& o) { o.Complecs = 2; });
  DamageBlob(*d);  // reading its rate items would fail
  run.Context.ComplexFilter = 3;
  EXPECT_NO_THROW(Run(*d));
  EXPECT_EQ(Col(*d, kSR), 0);
  EXPECT_EQ(d->Collection, nullptr);
  // Its own complex: the rate items are read, and the failure of the
  // document given to the driver reaches the caller.
  run.Context.ComplexFilter = 2;
  EXPECT_THROW(Run(*d), EReadError);
}

// What the driver tells the user, through the job's message sink.
class TRecordingJob : public TJobContext {
 public:
  void Message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// The others are still shown, but the failure is named and handed back, so
// that no caller stores totals that leave a document out.
TEST_F(DocumentDriver, FailingChildIsNamedAndSiblingsGoOn) {
  TRecordingJob job;
  run.Context.Job = &job;
  TKvDocument* object = AddDoc(root, kDocObjectEstimate);
  TKvDocument* bad = AddDoc(*object, kDocLocalEstimate);
  bad->Name = "Фундаменти";
  SetUpOptions(*bad, [&](TOptions& o) { o.Number = "02-07"; });
  DamageBlob(*bad);
  TKvDocument* good = AddHandSet(root, 400);
  EXPECT_NO_THROW(Run(root));
  EXPECT_DOUBLE_EQ(Col(*good, kSR), 400);
  EXPECT_DOUBLE_EQ(Col(root, kSR), 400);
  // Met once, where it failed, not again at its parent.
  ASSERT_EQ(run.Failures.size(), 1u);
  EXPECT_EQ(run.Failures[0].Document, bad);
  EXPECT_NE(run.Failures[0].Error.find("zlib"), std::string::npos) << run.Failures[0].Error;
  ASSERT_EQ(job.messages.size(), 1u);
  EXPECT_EQ(job.messages[0], DocumentCalcFailureText(run.Failures));
  EXPECT_TRUE(job.messages[0].starts_with("Документ не рассчитан: 02-07 Фундаменти (" + bad->Id + "): "))
      << job.messages[0];

  // A run that goes well hands back no failure and says nothing.
  object->DeleteChild(0);
  Run(root);
  EXPECT_TRUE(run.Failures.empty());
  EXPECT_EQ(job.messages.size(), 1u);
}

TEST_F(DocumentDriver, EquipmentEstimateOnlyWithItsSwitch) {
  TKvDocument* eq = AddDoc(root, kDocEquipmentEstimate);
  SetUpOptions(*eq, [&](TOptions& o) { o.Calculated = false; });
  SetUpOptions(*eq, [&](TOptions& o) { o.InputP[2][0] = 5000; });
  run.Context.WithEquipmentEstimates = false;
  Run(root);
  EXPECT_EQ(Col(*eq, kOB), 0);
  EXPECT_EQ(Col(root, kOB), 0);
  EXPECT_EQ(root.Totals().GetTotalCost(true), 0);
  run.Context.WithEquipmentEstimates = true;
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*eq, kOB), 5000);
  EXPECT_DOUBLE_EQ(Col(root, kOB), 5000);
  run.Context.WithEquipmentColumn = false;
  Run(root);
  EXPECT_EQ(Col(root, kOB), 0);
}

TEST_F(DocumentDriver, LabourAndCostColumnsRoundToTheirOwnDigits) {
  params.RounderVartistVsego = 0;
  params.RounderTrudVsegoR = 3;
  TKvDocument* d = AddHandSet(root, 0);
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[0][0] = 1234.5678; });
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[0][1] = 330.4567; });
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[0][2] = 25.45678; });
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*d, kSR), 1235);
  EXPECT_DOUBLE_EQ(Col(*d, kZPS), 330);
  EXPECT_DOUBLE_EQ(Col(*d, kTRUDS), 25.457);
  EXPECT_DOUBLE_EQ(d->Options().KindValues[0][1], 25.457);
  EXPECT_DOUBLE_EQ(d->Options().KindValues[0][0], 330);
}

TEST_F(DocumentDriver, OverheadColumnsOnlyWhenAskedOrAboveTheSummaryChapterLimit) {
  TKvDocument* d = AddHandSet(root, 1000);
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[0][7] = 80; });
  params.SummaryChapterLimit = 7;
  Run(root);
  EXPECT_EQ(Col(*d, kNR), 0);
  run.Context.WithOverheadColumns = true;
  Run(root);
  EXPECT_DOUBLE_EQ(Col(*d, kNR), 80);
  // The first seven columns take the overhead of their line as well.
  EXPECT_DOUBLE_EQ(Col(*d, kSR), 1080);
}

TEST_F(DocumentDriver, ProgressShowsEveryDocument) {
  struct Recorder : TJobContext {
    void ShowText(const std::string& text) override { texts.push_back(text); }
    void Advance() override { ++steps; }
    std::vector<std::string> texts;
    int steps = 0;
  } progress;
  TKvDocument* d = AddHandSet(root, 1);
  SetUpOptions(*d, [&](TOptions& o) { o.Number = "02-01"; });
  run.Context.Job = &progress;
  Run(root);
  EXPECT_EQ(progress.steps, 2);
  ASSERT_EQ(progress.texts.size(), 2u);
  EXPECT_EQ(progress.texts[1].rfind("Документ  ", 0), 0u) << progress.texts[1];
}

TEST_F(DocumentDriver, HandSetDocumentGivesAComponentRecord) {
  _TKvCollectionRascCompSuper components;
  run.Context.Components = &components;
  TKvDocument* d = AddHandSet(root, 1000);
  SetUpOptions(*d, [&](TOptions& o) { o.Number = "02-01"; });
  d->Name = "Кошторис";
  SetUpOptions(*d, [&](TOptions& o) { o.InputP[0][7] = 50; });
  Run(root);
  const _TKvCollectionRascComp& c1 = *components.GetCollection(1);
  ASSERT_EQ(c1.Count(), 1);
  const _TKvRascCompG& g = *c1.GetGroup(0);
  ASSERT_EQ(g.Count(), 1);
  EXPECT_EQ(g.Obosnov, "02-01");
  EXPECT_EQ(g.Members[0]->GuidDudez, d->Id);
  EXPECT_EQ(g.Members[0]->Volume, 1.0);
  EXPECT_DOUBLE_EQ(g.Members[0]->Costs[0], 1050);  // direct costs with overhead
  EXPECT_EQ(components.GetCollection(0)->Count(), 0);
}

TEST_F(DocumentDriver, IndividualTablesFollowTheChapterBounds) {
  struct Log : TIndividualTablesBuilder {
    void StartIndividualItem(TKvDocument& d, bool flagged) override { add("start-ind " + d.Id, flagged); }
    void StartProfitItems(TKvDocument& d) override { add("start-prof " + d.Id); }
    void MergeProfitItems(TKvDocument& p, TKvDocument& c) override { add("merge-prof " + p.Id + "<" + c.Id); }
    void MergeIndividualItem(TKvDocument& p, TKvDocument& c) override {
      add("merge-ind " + p.Id + "<" + c.Id);
    }
    void AppendProfitItems(TKvDocument& d) override { add("append-prof " + d.Id); }
    void AppendIndividualItem(TKvDocument& d) override { add("append-ind " + d.Id); }
    void AppendFromNorms(TKvDocument& d, const TCurParam&) override { add("norms " + d.Id); }
    void AppendFromDocument(TKvDocument& d, int, bool flagged) override { add("doc " + d.Id, flagged); }
    void add(std::string s, bool flag = false) { lines.push_back(s + (flag ? " *" : "")); }
    std::vector<std::string> lines;
  } log;
  run.Context.IndividualTables = &log;
  run.Context.ChapterLimitSurcharges = 9;
  run.Context.ChapterLimitProfit = 8;
  SetUpOptions(root, [&](TOptions& o) { o.GLAVA = 9; });
  TKvDocument* a = AddHandSet(root, 10, 2);
  a->Id = "A";
  TKvDocument* b = AddHandSet(root, 10, 8);
  b->Id = "B";
  Run(root);
  const std::vector<std::string> expected = {
      "start-ind ROOT *", "norms A",         "doc A", "merge-prof ROOT<A", "merge-ind ROOT<A", "doc B",
      "merge-ind ROOT<B", "append-ind ROOT",
  };
  EXPECT_EQ(log.lines, expected);
}

TEST_F(DocumentDriver, RoadNormSharesAndServicesDefaultToNothing) {
  _TCollectionOfDouble shares;
  run.Context.RoadNormShares = &shares;
  params.RoadRepair = true;
  AddHandSet(root, 10);
  Run(root);
  EXPECT_EQ(shares.Count(), 0);
}

// ---- previous-period input -------------------------------------------------------

TEST_F(DocumentDriver, RecalcUserTotalsRollsUpUnlessTheParentIsExplicit) {
  TKvDocument* a = AddDoc(root, kDocLocalEstimate);
  TKvDocument* b = AddDoc(root, kDocLocalEstimate);
  for (TKvDocument* d : {a, b}) {
    SetUpOptions(*d, [&](TOptions& o) { o.PreviousPeriod.Entered[0][0] = 100.004; });
    SetUpOptions(*d, [&](TOptions& o) { o.PreviousPeriod.Entered[0][2] = 1.23456; });  // labour
    SetUpOptions(*d, [&](TOptions& o) { o.PreviousPeriod.Coefficients[0].Text = "1.5"; });
  }
  RecalcUserTotalsNow(root, params);
  EXPECT_DOUBLE_EQ(a->Options().PreviousPeriod.Results[0][0], 150.01);
  EXPECT_DOUBLE_EQ(a->Options().PreviousPeriod.Results[0][2], 1.85);
  EXPECT_DOUBLE_EQ(root.Options().PreviousPeriod.Results[0][0], 300.02);
  EXPECT_DOUBLE_EQ(root.Options().PreviousPeriod.Results[0][2], 3.7);

  SetUpOptions(root, [&](TOptions& o) {
    o.PreviousPeriod.SetExplicit(true);
    o.PreviousPeriod.Entered[0][0] = 7;
  });
  RecalcUserTotalsNow(root, params);
  EXPECT_DOUBLE_EQ(root.Options().PreviousPeriod.Results[0][0], 7);
  EXPECT_EQ(a->Options().PreviousPeriod.Results[0][0], 0);
}

TEST_F(DocumentDriver, CalculateRollsUpPreviousPeriodToo) {
  TKvDocument* a = AddHandSet(root, 10);
  SetUpOptions(*a, [&](TOptions& o) { o.PreviousPeriod.Entered[1][0] = 40; });
  TKvDocument* b = AddHandSet(root, 10);
  SetUpOptions(*b, [&](TOptions& o) { o.PreviousPeriod.Entered[1][0] = 2; });
  Run(root);
  EXPECT_DOUBLE_EQ(root.Options().PreviousPeriod.Results[1][0], 42);
}

// ---- cost-line table --------------------------------------------------------------

TEST_F(DocumentDriver, RefreshCostLineTableFromTotals) {
  TKvDocument& d = root;
  d.ChangeTotals([&](TZatratNakop& t) {
    auto& b0 = t.Blocks[0];
    b0[nakop::ALLP] = 100.005;
    b0[nakop::OZP] = 30;
    b0[nakop::TRUD] = 2.345;
    b0[nakop::EMM] = 10;
    b0[nakop::LOGIS] = 5;
    b0[nakop::ZPEMM] = 1;
    b0[nakop::TransportDriversWages] = 2;
    b0[nakop::GridDriversWages] = 4;
    b0[nakop::TREMM] = 0.1;
    b0[nakop::TransportDriversLabour] = 0.2;
    b0[nakop::GridDriversLabour] = 0.3;
    b0[nakop::MT] = 40;
    b0[nakop::OPRA] = 12;
    b0[nakop::RET] = 3;
    t.Blocks[8][nakop::ALLP] = 9;
    t.EquipmentTotal[nakop::ALLOBV] = 70;
  });
  SetUpOptions(d, [&](TOptions& o) { o.InputK[3].Text = "2"; });
  RefreshCostLineTable(d, &params);  // the model's entry: default hook does nothing
  EXPECT_EQ(d.Options().InputP[0][0], 0);
  {
    TDocumentCalcHookScope driver(DocumentCalculation());
    RefreshCostLineTable(d, nullptr);
    EXPECT_EQ(d.Options().InputP[0][0], 0);
    RefreshCostLineTable(d, &params);
  }
  const auto& p = d.Options().InputP[0];
  EXPECT_DOUBLE_EQ(p[0], 100.01);
  EXPECT_DOUBLE_EQ(p[1], 30);
  EXPECT_DOUBLE_EQ(p[2], 2.35);  // labour digits
  EXPECT_DOUBLE_EQ(p[3], 15);
  EXPECT_DOUBLE_EQ(p[4], 7);
  EXPECT_DOUBLE_EQ(p[5], 0.6);
  EXPECT_DOUBLE_EQ(p[6], 40);
  EXPECT_DOUBLE_EQ(p[7], 12);
  EXPECT_DOUBLE_EQ(p[11], 3);
  EXPECT_DOUBLE_EQ(d.Options().InputP[9][0], 9);  // mining general works: block 8
  EXPECT_DOUBLE_EQ(d.Options().InputP[2][0], 70);
  EXPECT_DOUBLE_EQ(d.Options().VolumeShares[0][2], 112.01);
  EXPECT_TRUE(d.Options().InputK[3].Text.empty());
  EXPECT_EQ(d.Options().InputK[3].Value, 1.0);
}

// ---- pieces ----------------------------------------------------------------------

TEST(DocumentDriverPieces, AccumulatorReadAsOneArray) {
  TZatratNakop t;
  t.Totals[nakop::MT] = 1;
  t.Totals[nakop::EMM] = 2;
  t.Totals[nakop::GridDriversLabour] = 3;
  t.Totals[nakop::GridDriversWages] = 4;
  t.Equipment[0][nakop::ALLOB] = 5;
  t.Equipment[0][nakop::ALLOBV] = 6;
  t.EquipmentTotal[nakop::ALLOBV] = 7;
  t.Blocks[3][nakop::ALLP] = 8;
  t.Totals[nakop::RET] = 9;
  EXPECT_EQ(NakopValue(t, 9, 46), 1);
  EXPECT_EQ(NakopValue(t, 9, 47), 2);
  EXPECT_EQ(NakopValue(t, 9, 305), 3);
  EXPECT_EQ(NakopValue(t, 9, 310), 4);
  EXPECT_EQ(NakopValue(t, 9, 8), 5);
  EXPECT_EQ(NakopValue(t, 9, 10), 6);
  EXPECT_EQ(NakopValue(t, 11, 52), 7);
  EXPECT_EQ(NakopValue(t, 3, 13), 8);
  EXPECT_EQ(NakopValue(t, 9, 56), 9);
  EXPECT_THROW(NakopValue(t, 0, nakop::NormLists), std::out_of_range);
  EXPECT_THROW(NakopValue(t, 9, 1), std::out_of_range);
  EXPECT_THROW(NakopValue(t, 40, 0), std::out_of_range);
  EXPECT_THROW(NakopValue(t, -1, 0), std::out_of_range);
}

TEST(DocumentDriverPieces, CostLineBlocks) {
  const int expected[] = {0, 1, -1, 2, 6, 3, 4, -1, 7, 8, -1};
  for (int line = 0; line < 11; ++line) EXPECT_EQ(CostLineBlock(line), expected[line]) << line;
  EXPECT_EQ(CostLineBlock(11), -1);
}

TEST(DocumentDriverPieces, RoadNormLookup) {
  const std::vector<TRoadNormRow> table = {{10, 1, 2}, {20, 3, 4}, {30, 5, 6}};
  struct Case {
    double labour, direct, n1, n2;
  };
  const Case cases[] = {
      {5, 1000, 1, 2},   // ratio 5
      {10, 1000, 1, 2},  // ratio 10: the bound is not below it
      {15, 1000, 3, 4},  // ratio 15
      {99, 1000, 5, 6},  // above every bound: the last row
      {1, 0, 3, 4},      // no direct costs: ratio 17
  };
  for (const Case& c : cases) {
    double n1 = -1, n2 = -1;
    ASSERT_TRUE(LookupAvtoDorNorms(table, c.labour, c.direct, n1, n2));
    EXPECT_EQ(n1, c.n1) << c.labour;
    EXPECT_EQ(n2, c.n2) << c.labour;
  }
  double n1 = 0, n2 = 0;
  EXPECT_FALSE(LookupAvtoDorNorms({}, 1, 1, n1, n2));
}

TEST(DocumentDriverPieces, SpreadRoundingRemainderGoesToTheLargestPart) {
  double a = 10, b = -30, c = 20;
  SpreadRoundingRemainder(a, b, c, 10);
  EXPECT_EQ(a + b + c, 10);
  EXPECT_EQ(b, -20);
}

// A recalculation of a project's subtree is one change for the views that
// listen to the project, however many documents it touches.
TEST(DocumentDriverEvents, ARecalculationRaisesOneEvent) {
  TProject project;
  TKvDocument& top = project.Root();
  top.Kind = kDocProject;
  top.Id = "ROOT";
  TKvDocument* object = AddDoc(top, kDocObjectEstimate);
  AddHandSet(*object, 500);
  AddHandSet(*object, 300);
  AddHandSet(top, 200);
  top.SetDirtyFlags(false, kAllDirtyFlags);
  std::vector<TDocumentEvent> seen;
  project.AddListener([&](const TDocumentEvent& e) { seen.push_back(e); });
  TCurParam params;
  params.RounderVartistVsego = 2;
  params.RounderTrudVsegoR = 2;
  params.FRaschetLetnih = false;
  params.FRaschetZimnih = false;
  TDocumentCalcRun run;
  CalculateDocument(top, params, run);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, TDocumentEventKind::Changed);
  EXPECT_EQ(seen[0].document, &top);
  EXPECT_TRUE(seen[0].wholeSubtree);
  EXPECT_DOUBLE_EQ(top.Options().ColumnTotals[kSR], 1000);
  EXPECT_TRUE(top.ResultsDirty());
}

// ---- calculations as jobs -----------------------------------------------------

// A job's own progress and messages; it asks to stop once `stopAfter`
// documents are done (never when negative).
class TStoppingJob : public TJobContext {
 public:
  explicit TStoppingJob(int stopAfter) : stopAfter_(stopAfter) {}
  void ShowText(const std::string& text) override { texts.push_back(text); }
  void Advance() override { ++advanced; }
  bool Cancelled() const override { return stopAfter_ >= 0 && advanced >= stopAfter_; }
  void Message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> texts;
  std::vector<std::string> messages;
  int advanced = 0;

 private:
  int stopAfter_;
};

struct TProjectJob {
  TProjectJob(const std::string& id, int stopAfter) : job(stopAfter) {
    root.Kind = kDocProject;
    root.Id = id;
    params.RounderVartistVsego = 2;
    params.RounderTrudVsegoR = 2;
    params.FRaschetLetnih = false;
    params.FRaschetZimnih = false;
    run.Context.Job = &job;
  }
  TKvDocument root;
  TCurParam params;
  TDocumentCalcRun run;
  TStoppingJob job;
};

TEST(DocumentCalcJobs, TwoJobsOnTwoThreadsSeeOnlyTheirOwnProgressCancelAndMessages) {
  // Job A stops after its second document; job B runs to the end and meets
  // a damaged estimate.
  TProjectJob a("A", 2);
  std::vector<TKvDocument*> aDocs;
  for (double total : {100.0, 200.0, 400.0, 800.0}) aDocs.push_back(AddHandSet(a.root, total));
  TProjectJob b("B", -1);
  for (double total : {10.0, 20.0, 40.0}) AddHandSet(b.root, total);
  TKvDocument* bad = AddDoc(b.root, kDocLocalEstimate);
  DamageBlob(*bad);

  TShellServices* before = &ShellServices();
  TCountingShell shell;
  {
    TShellServicesScope scope(shell);
    std::thread ta([&] { CalculateDocument(a.root, a.params, a.run); });
    std::thread tb([&] { CalculateDocument(b.root, b.params, b.run); });
    ta.join();
    tb.join();
  }
  EXPECT_EQ(&ShellServices(), before);
  EXPECT_EQ(shell.calls.load(), 0);

  // A: the root, two estimates, then nothing more; the documents not reached
  // keep what they had and count in no total.
  EXPECT_TRUE(a.run.Cancelled);
  EXPECT_EQ(a.job.texts.size(), 3u);
  EXPECT_EQ(a.job.advanced, 3);
  EXPECT_TRUE(a.job.messages.empty());
  EXPECT_TRUE(a.run.Failures.empty());
  EXPECT_DOUBLE_EQ(a.root.Options().ColumnTotals[kSR], 300);
  EXPECT_DOUBLE_EQ(aDocs[1]->Options().ColumnTotals[kSR], 200);
  EXPECT_DOUBLE_EQ(aDocs[2]->Options().ColumnTotals[kSR], 0);
  EXPECT_DOUBLE_EQ(aDocs[3]->Options().ColumnTotals[kSR], 0);

  // B: every document, the failure named to B alone.
  EXPECT_FALSE(b.run.Cancelled);
  EXPECT_EQ(b.job.advanced, 4);  // the root and three estimates; the damaged one fails first
  ASSERT_EQ(b.run.Failures.size(), 1u);
  EXPECT_EQ(b.run.Failures[0].Document, bad);
  ASSERT_EQ(b.job.messages.size(), 1u);
  EXPECT_EQ(b.job.messages[0], DocumentCalcFailureText(b.run.Failures));
  EXPECT_DOUBLE_EQ(b.root.Options().ColumnTotals[kSR], 70);
}

TEST(DocumentCalcJobs, JobCancelledBeforeTheStartLeavesTheDocumentAsItWas) {
  TProjectJob p("P", 0);
  TKvDocument* d = AddHandSet(p.root, 100);
  p.root.SetDirtyFlags(false, {.results = true});
  SetUpOptions(p.root, [&](TOptions& o) { o.ColumnTotals[kSR] = 5; });
  CalculateDocument(p.root, p.params, p.run);
  EXPECT_TRUE(p.run.Cancelled);
  EXPECT_EQ(p.job.advanced, 0);
  EXPECT_FALSE(p.root.ResultsDirty());
  EXPECT_DOUBLE_EQ(p.root.Options().ColumnTotals[kSR], 5);
  EXPECT_DOUBLE_EQ(d->Options().ColumnTotals[kSR], 0);
}

}  // namespace
}  // namespace orven
