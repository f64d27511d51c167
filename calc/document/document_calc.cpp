#include "calc/document/document_calc.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/engine/accumulate.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "core/collections/collection_of_double.h"
#include "core/expr/evaluate_formula.h"
#include "core/expr/parametr.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/document/collection_store.h"
#include "model/document/document_titles.h"
#include "model/document/global_variables.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/document/rasc_components.h"
#include "model/dopz/itogo_user_input_pred.h"
#include "model/params/cur_param.h"
#include "model/section/collection_rasc.h"
#include "model/services/classifiers.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

constexpr int kCells = nakop::kCellCount;

// Cost lines of the options and their work-kind blocks.
constexpr int kLineBlocks[kCostLineCount] = {0, 1, -1, 2, 6, 3, 4, -1, 7, 8, -1};
constexpr int kEquipmentLine = 2;

bool IsLabourColumn(int column) { return column == 2 || column == 5 || column == 9; }

// What stays the same through one recursion.
struct TDriver {
  const TCurParam& params;
  TDocumentCalcRun& run;
  const TDocumentCalcContext& ctx;
  // The run's one change event: the options and every accumulator it writes
  // are written inside it.
  TDocumentChangeScope& scope;
  TCalcParams engine;
  int costDigits;
  int labourDigits;

  TDriver(const TCurParam& p, TDocumentCalcRun& r, TDocumentChangeScope& s)
      : params(p),
        run(r),
        ctx(r.Context),
        scope(s),
        engine(r.Engine != nullptr ? *r.Engine : MakeCalcParams(p, nullptr)),
        costDigits(p.RounderVartistVsego),
        labourDigits(p.RounderTrudVsegoR) {}

  bool EcologyPasses(const TKvDocument& d) const {
    return !(ctx.EcologyOnly && !ctx.EcologyAll) || d.Options().PriznakEkologii > 0;
  }
  bool SummerRolledUp() const { return params.FRaschetLetnih || params.AccumulateSummer; }
  TJobContext& Job() const { return ctx.Job != nullptr ? *ctx.Job : NoJob(); }
  TOptions& OptionsOf(TKvDocument& d) const { return d.OptionsIn(scope); }

  void Calculate(TKvDocument& d);
  void OwnRateItems(TKvDocument& d);
  struct TPassOptions {
    bool gather = false;        // the price set gathers the materials of the pass
    bool roundMethod2 = false;  // overheads rounded under pricing method 2
  };
  void Pass(TKvDocument& d, TCollectionRasc& c, int pass, const TSectionCalcContext& section,
            bool proportional, TResourceSink* priceSet, const TPassOptions& options);
  void PassTail(TKvDocument& d, TCollectionRasc& c);
  void FinishAccumulators(TKvDocument& d);
  void HandSetCosts(TKvDocument& d);
  void ColumnTotals(TKvDocument& d);
  void KindValues(TKvDocument& d);
  void AddComponentRecord(TKvDocument& d);
};

// ---- accumulator as an array ---------------------------------------------------

double* NakopSlot(TZatratNakop& a, int block, int value) {
  if (block < 0 || value < 0) return nullptr;
  const long f = static_cast<long>(block) * kCells + value;
  const long blocksEnd = static_cast<long>(TZatratNakop::kBlockCount) * kCells;  // 5103
  if (f < blocksEnd) {
    if (f % kCells == nakop::NormLists) return nullptr;
    return &a.Blocks[static_cast<std::size_t>(f / kCells)][static_cast<int>(f % kCells)];
  }
  long r = f - blocksEnd;
  if (r == 0) return &a.DocAmount;
  if (r == 1) return nullptr;  // the two work-kind lists
  r -= 2;
  if (r < 40) return &a.Equipment[static_cast<std::size_t>(r / 10)][static_cast<std::size_t>(r % 10)];
  r -= 40;
  if (r == 0) return &a.DocAmount2;
  if (r == 1) return &a.DocAmount3;
  r -= 2;
  if (r < kCells) return r == nakop::NormLists ? nullptr : &a.Totals[static_cast<int>(r)];
  r -= kCells;
  if (r < kCells) return r == nakop::NormLists ? nullptr : &a.Totals2[static_cast<int>(r)];
  r -= kCells;
  if (r < 10) return &a.EquipmentTotal[static_cast<std::size_t>(r)];
  r -= 10;
  if (r < 10) return &a.Equipment2[static_cast<std::size_t>(r)];
  r -= 10;
  if (r < TZatratNakop::kBlockCount) return &a.BlockAmounts[static_cast<std::size_t>(r)];
  return nullptr;
}

// ---- previous-period helpers ----------------------------------------------------

double CellDigitsRound(int column, double v, int costDigits, int labourDigits) {
  return RoundToDecimals(IsLabourColumn(column) ? labourDigits : costDigits, v);
}

void AddChildPreviousPeriod(TDocumentChangeScope& scope, TKvDocument& d, TKvDocument& c, int costDigits,
                            int labourDigits) {
  if (d.Options().PreviousPeriod.IsExplicit())
    c.OptionsIn(scope).PreviousPeriod.ClearResults();
  else
    AddPreviousPeriod(d.OptionsIn(scope).PreviousPeriod, c.Options().PreviousPeriod, costDigits,
                      labourDigits);
}

// ---- the recursion --------------------------------------------------------------------

void TDriver::Calculate(TKvDocument& d) {
  // A cancelled job stops before the next document and leaves it as it was.
  if (run.Cancelled || Job().Cancelled()) {
    run.Cancelled = true;
    return;
  }
  // Fixed totals: neither the document nor its subtree is touched.
  if (d.IsStatusBit0Set()) return;
  d.ClearTotals();
  d.SetOwnDirtyFlags({.results = true}, true);
  if (d.Options().IsExcludedFromCalculation()) {
    for (int i = 0; i < d.Count(); ++i) d.GetChild(i)->ClearTotals();
    return;
  }
  if (d.ChangeState() == kDocDeleted) return;
  if (d.Kind == kDocEquipmentEstimate && !ctx.WithEquipmentEstimates) return;

  Job().ShowText(T("Документ") + "  " + GetTitle(d));
  bool calculatedMark = false;
  const bool complexPasses = ctx.ComplexFilter == 0 || ctx.ComplexFilter == d.Options().Complecs;
  if (complexPasses && EcologyPasses(d) && d.Options().Calculated) {
    calculatedMark = true;
    if (d.Kind >= kDocLocalEstimate) OwnRateItems(d);
  }

  // Previous-period input of the document itself.
  ComputePreviousPeriod(OptionsOf(d).PreviousPeriod, costDigits, labourDigits);

  TIndividualTablesBuilder* tables = ctx.IndividualTables;
  if (d.Count() > 0) {
    if (!d.Options().PreviousPeriod.IsExplicit()) OptionsOf(d).PreviousPeriod.ClearResults();
    if (tables != nullptr) {
      if (d.Options().GLAVA <= ctx.ChapterLimitSurcharges)
        tables->StartIndividualItem(d, d.Options().GLAVA == ctx.ChapterLimitSurcharges);
      if (d.Options().GLAVA < ctx.ChapterLimitProfit) tables->StartProfitItems(d);
    }
    if (d.Options().Calculated) calculatedMark = true;
    const TNakopDigits digits{costDigits, labourDigits};
    for (int i = 0; i < d.Count(); ++i) {
      TKvDocument& c = *d.GetChild(i);
      try {
        Calculate(c);
      } catch (const std::exception& e) {
        // A child that fails keeps what it reached and the parent rolls that
        // up, so that the other documents still show; the failure is kept so
        // that these totals are never stored as if whole.
        run.Failures.push_back({&c, e.what()});
      }
      AddChildPreviousPeriod(scope, d, c, costDigits, labourDigits);
      if (tables != nullptr) {
        if (c.Options().GLAVA < ctx.ChapterLimitProfit) tables->MergeProfitItems(d, c);
        if (c.Options().GLAVA <= ctx.ChapterLimitSurcharges) tables->MergeIndividualItem(d, c);
      }
      // A deleted child keeps totals only when they were fixed; they must not
      // count in the parent.
      if (c.ChangeState() == kDocDeleted) continue;
      if (c.Options().GLAVA < ctx.ChapterLimitSurcharges - 1 || c.Options().GLAVA == d.Options().GLAVA) {
        d.EditTotals(scope).Add(c.Totals(), costDigits, true);
        if (SummerRolledUp()) d.EditSummerTotals().Add(c.SummerTotals(), costDigits, true);
        if (params.FRaschetZimnih) d.EditWinterTotals().Add(c.WinterTotals(), costDigits, true);
      }
      d.EditTotals(scope).TechReports.Merge(c.Totals().TechReports, digits);
    }
    if (tables != nullptr) {
      if (d.Options().GLAVA < ctx.ChapterLimitProfit) tables->AppendProfitItems(d);
      if (d.Options().GLAVA < ctx.ChapterLimitSurcharges + 1) tables->AppendIndividualItem(d);
    }
  }

  Job().Advance();
  if (calculatedMark) {
    FinishAccumulators(d);
    RefreshCostLineTableNow(d, &params);
  } else {
    HandSetCosts(d);
  }
  ColumnTotals(d);
  KindValues(d);
  if (tables != nullptr && d.Count() == 0 && d.Options().GLAVA <= ctx.ChapterLimitSurcharges)
    tables->AppendFromDocument(d, costDigits, d.Options().GLAVA == ctx.ChapterLimitSurcharges);
}

void TDriver::OwnRateItems(TKvDocument& d) {
  const bool hadNoCollection = d.Collection == nullptr;
  if (!LoadCollection(d, false)) return;
  TCollectionRasc& c = *d.Collection;
  if (!ctx.KeepNumbering) NumberRateItems(c, params.InvertedSwitches[1], RateItemActMode(d));
  TSectionCalcContext section = run.Section;
  // The document's global formula variables are gathered again from its
  // rate items; the volume formulas of the passes read them.
  TGlobalVarCollect variables;
  Parametr table;
  if (d.Options().GlobalVariables.Present) {
    variables.Collect(c);
    TMemoryStream stored;
    variables.SaveToStream(stored);
    OptionsOf(d).GlobalVariables.Payload.assign(stored.View());
    if (section.Variables == nullptr) {
      table.Assign(variables.Table());
      section.Variables = &table;
    }
  }
  const int passes = run.PriceSetPasses;
  if (params.FRaschetZimnih)
    Pass(d, c, 2, section, section.Proportional, run.PriceSet,
         {.gather = passes == 1 || passes == 3, .roundMethod2 = true});
  if (params.FRaschetLetnih)
    Pass(d, c, 1, section, section.Proportional, run.PriceSet,
         {.gather = passes == 2 || passes == 3, .roundMethod2 = true});
  Pass(d, c, 0, section, section.Proportional, run.PriceSet,
       {.gather = passes == 0 || passes == 3, .roundMethod2 = true});
  if (run.EstimateCalculated) run.EstimateCalculated(d, c, engine);
  if (ctx.IndividualTables != nullptr && d.Options().GLAVA < ctx.ChapterLimitProfit)
    ctx.IndividualTables->AppendFromCollection(d, c, params);
  TZatratNakop& totals = d.EditTotals(scope);
  totals.Blocks[0][nakop::ALLP] += totals.ALLNOV;
  if (hadNoCollection && ctx.FreeLoadedCollections && UnloadCollections() && !d.CommonDirty()) {
    // What loading changed (purged entries, new unique numbers) is kept in
    // the blob before the working form goes.
    if (d.ListDirty()) StoreCollection(d);
    d.Collection.reset();
  }
}

// pass: 2 winter, 1 summer, 0 main.
void TDriver::Pass(TKvDocument& d, TCollectionRasc& c, int pass, const TSectionCalcContext& section,
                   bool proportional, TResourceSink* priceSet, const TPassOptions& options) {
  TSectionCalcContext sc = section;
  sc.Proportional = proportional;
  if (pass == 2)
    CalculateTotalsPass2(c, engine, sc);
  else if (pass == 1)
    CalculateTotalsPass1(c, engine, sc);
  else {
    TZatratNakop& totals = d.EditTotals(scope);
    totals.TechReports.Clear();
    CalculateTotals(c, engine, sc, &totals.TechReports);
  }
  if (options.roundMethod2 && params.PricingMethod == 2) c.EditTotals().RoundOverheads(costDigits);
  if (params.RoadRepair) {
    const double labour = c.Totals().GetLabourTotal() + c.Totals().GetDriversLabourTotal();
    const double direct = c.Totals().GetDirectCostTotal();
    double n1 = 0, n2 = 0;
    if (DocumentCalcServices().RoadNorms(params, labour, direct, n1, n2)) {
      TQuickContext quick;
      quick.UseExplicitNorms = true;
      quick.ExplicitNorm1 = n1;
      quick.ExplicitNorm2 = n2;
      TItemPredicate only;
      if (pass == 2)
        only = [](const TKvRascenka& item) { return item.CoefficientFlag2(); };
      else if (pass == 1)
        only = [](const TKvRascenka& item) { return item.CoefficientFlag1(); };
      CalculateTotalsQuick(c, engine, sc, quick, only);
      if (ctx.RoadNormShares != nullptr) {
        const char* suffix = pass == 2 ? "ZIMA" : (pass == 1 ? "LETO" : "");
        ctx.RoadNormShares->AddItem(d.Id + suffix, "", n1, n2, 0, 0);
      }
    }
  }
  if (priceSet != nullptr && options.gather) {
    if (pass == 2)
      GatherMaterialsAlt(c, *priceSet, params);
    else if (pass == 1)
      GatherMaterials(c, *priceSet, params);
    else
      GatherResources(c, *priceSet, params, run.Gathering);
  }
  PassTail(d, c);
  if (pass == 2) {
    d.EditWinterTotals().Add(c.Totals(), costDigits, true);
  } else if (pass == 1) {
    d.EditSummerTotals().Add(c.Totals(), costDigits, true);
  } else {
    TZatratNakop& sectionTotals = c.EditTotals();
    sectionTotals.ALLNOV = RoundToDecimals(costDigits, sectionTotals.ALLNOV);
    d.EditTotals(scope).Add(sectionTotals, costDigits, true);
  }
}

void TDriver::PassTail(TKvDocument& d, TCollectionRasc& c) {
  if (params.BuildFormulaTexts && d.Kind != 13 && d.Kind != 14)
    DocumentCalcServices().BuildFormulaTexts(c.EditTotals(), d.Coefficients, params);
  c.EditTotals().RebuildCombinedBlock(costDigits);
  // The engine's surcharge step takes the disability-benefit percent (93)
  // and the five-day percent (32); coefficient 44 is booked per item.
  ApplySurchargePercents(c.EditTotals(), engine, d.Coefficients, d.Coefficients.Koef(93) / 100,
                         d.Coefficients.Koef(32) / 100);
}

void TDriver::FinishAccumulators(TKvDocument& d) {
  d.EditTotals(scope).RebuildTotals(costDigits);
  if (SummerRolledUp()) d.EditSummerTotals().RebuildTotals(costDigits);
  if (params.FRaschetZimnih) d.EditWinterTotals().RebuildTotals(costDigits);
}

void TDriver::HandSetCosts(TKvDocument& d) {
  TOptions& o = OptionsOf(d);
  std::array<double, kCostLineCount> k{};
  for (int line = 0; line < kCostLineCount; ++line) {
    _RecordKUserInput2& input = o.InputK[static_cast<std::size_t>(line)];
    if (!IsEmptyOrSpaces(input.Text)) {
      double v = input.Value;
      std::string error;
      if (EvaluateFormula(input.Text, v, error)) input.Value = RoundToDecimals(4, v);
    }
    k[static_cast<std::size_t>(line)] = input.Value;
    const auto& p = o.InputP[static_cast<std::size_t>(line)];
    const double kl = input.Value;
    o.VolumeShares[static_cast<std::size_t>(line)][2] = RoundToDecimals(costDigits, p[0] * kl) +
                                                        RoundToDecimals(costDigits, p[7] * kl) +
                                                        RoundToDecimals(costDigits, p[10] * kl);
  }

  double s = 1.0;
  const bool filterGiven = params.ClassifierFilterCount > 0 && params.ClassifierFilter1 != nullptr;
  if (filterGiven) {
    const int mode = d.GetRoot().Classifiers().Mode();
    if (mode == 1 || mode == 2) s = DocumentCalcServices().ClassifierShare(d, mode, params);
    const std::string first = DocumentCalcServices().FirstFilterItem(params);
    const bool noEquipment = o.InputP[kEquipmentLine][0] == 0;
    if (first == "**" && noEquipment) s = 0;
    if (first == "*" && !noEquipment) s = 0;
  }

  auto w = o.InputP;
  for (int line = 0; line < kCostLineCount; ++line) {
    const auto L = static_cast<std::size_t>(line);
    double f = s;
    if (params.ApplyVolumeShares && o.VolumeShares[L][0] < 100) f = o.VolumeShares[L][0] / 100 * s;
    for (int col = 0; col < 13; ++col) {
      const auto C = static_cast<std::size_t>(col);
      w[L][C] = IsLabourColumn(col) ? RoundToDecimals(labourDigits, o.InputP[L][C] * f)
                                    : RoundToDecimals(costDigits, o.InputP[L][C] * f * k[L]);
    }
    if (!params.ApplyVolumeShares && costDigits < 0) {
      w[L][0] = RoundToDecimals(costDigits, w[L][0]);
      w[L][7] = RoundToDecimals(costDigits, w[L][7]);
      w[L][10] = RoundToDecimals(costDigits, w[L][10]);
      const double sum = RoundToDecimals(costDigits, w[L][0] + w[L][7] + w[L][10]);
      SpreadRoundingRemainder(w[L][0], w[L][7], w[L][10], sum);
    }
    o.VolumeShares[L][1] = w[L][0] + w[L][7] + w[L][10];
  }

  const bool complexRule = (o.Complecs > 0 && o.Complecs == ctx.ComplexFilter) || ctx.ComplexFilter == 0;
  if (!complexRule || !EcologyPasses(d)) return;
  TZatratNakop& t = d.EditTotals(scope);
  for (int line = 0; line < kCostLineCount; ++line) {
    const int b = kLineBlocks[line];
    if (b < 0) continue;
    const auto& r = w[static_cast<std::size_t>(line)];
    auto& v = t.Blocks[static_cast<std::size_t>(b)];
    v[nakop::ALLP] = r[0];
    v[nakop::OZP] = r[1];
    v[nakop::TRUD] = r[2];
    v[nakop::EMM] = r[3];
    v[nakop::ZPEMM] = r[4];
    v[nakop::TREMM] = r[5];
    v[nakop::MT] = r[6];
    v[nakop::OPRA] = r[7];
    v[nakop::OPRZP] = r[8];
    v[nakop::OPRTR] = r[9];
    v[nakop::RET] = r[11];
    v[nakop::OverheadBase] = v[nakop::OPRA];
  }
  for (int cell = 0; cell <= 16; ++cell) t.Blocks[6][cell] = t.Blocks[7][cell] + t.Blocks[8][cell];
  for (int col = 0; col < 13; ++col)
    o.InputP[4][static_cast<std::size_t>(col)] =
        o.InputP[8][static_cast<std::size_t>(col)] + o.InputP[9][static_cast<std::size_t>(col)];
  const double equipment = w[kEquipmentLine][0];
  t.EquipmentTotal[nakop::ALLOBV] = equipment;
  t.Equipment[0][nakop::ALLOBV] = equipment;
  t.Equipment[0][nakop::ALLOB] = equipment;
  t.RebuildTotals(costDigits);
  if (ctx.Components != nullptr && ctx.Components->GetCollection(1) != nullptr && std::fabs(s) > 1e-9 &&
      !(filterGiven && DocumentCalcServices().FirstFilterItem(params) == "**"))
    AddComponentRecord(d);
  if (ctx.IndividualTables != nullptr && d.Count() == 0 && o.GLAVA < ctx.ChapterLimitProfit)
    ctx.IndividualTables->AppendFromNorms(d, params);
}

void TDriver::AddComponentRecord(TKvDocument& d) {
  _TKvRascComp r;
  r.Obosnov = d.GetNumber();
  r.Name = d.Name;
  const TKvDocument& root = d.GetRoot();
  if (root.ProjectOptions() != nullptr) r.Size = root.ProjectOptions()->Currency;
  r.Volume = 1.0;
  const double total = d.Totals().GetCostWithOverhead();
  r.Costs[0] = total;
  r.UnitCosts[0] = total;
  r.NumberSmt = d.GetNumber();
  r.GuidDudez = d.Id;
  r.GuidRasc = d.Id;
  ctx.Components->GetCollection(1)->AddComponent(r, 0);
}

void TDriver::ColumnTotals(TKvDocument& d) {
  TOptions& o = OptionsOf(d);
  const TZatratNakop& t = d.Totals();
  auto v = [&](int b, int k) { return NakopValue(t, b, k); };
  auto& c = o.ColumnTotals;
  c[0] = v(0, 13);
  c[1] = v(1, 13);
  if (ctx.WithEquipmentColumn) c[2] = v(11, 52);
  c[3] = v(2, 13);
  c[4] = v(6, 13);
  c[5] = v(3, 13);
  c[6] = v(4, 13);
  c[7] = v(0, 0);
  c[8] = v(0, 1);
  c[9] = v(1, 0);
  c[10] = v(1, 1);
  c[11] = v(6, 0);
  c[12] = v(6, 1);
  c[13] = v(3, 0);
  c[14] = v(3, 1);
  c[15] = v(4, 0);
  c[16] = v(4, 1);
  c[17] = v(9, 47) + v(9, 53);
  c[18] = v(9, 48) + v(9, 54) + v(9, 310);
  c[19] = v(9, 49) + v(9, 55) + v(9, 305);
  c[20] = v(9, 46);
  c[21] = v(9, 56);
  if (ctx.WithOverheadColumns || params.SummaryChapterLimit < o.GLAVA) {
    c[22] = v(9, 50);
    c[23] = v(9, 52);
    c[24] = v(9, 51);
  }
  o.MiningFaceTotals = {v(7, 13), v(7, 0), v(7, 1)};
  for (int i = 0; i < kSummaryColumnCount; ++i) {
    const bool labour = i == 8 || i == 10 || i == 12 || i == 14 || i == 16 || i == 19 || i == 23;
    c[static_cast<std::size_t>(i)] =
        RoundToDecimals(labour ? labourDigits : costDigits, c[static_cast<std::size_t>(i)]);
  }
}

void TDriver::KindValues(TKvDocument& d) {
  TOptions& o = OptionsOf(d);
  for (int line = 0; line < kCostLineCount; ++line) {
    const int b = kLineBlocks[line];
    if (b < 0) continue;
    const auto& blk = d.Totals().Blocks[static_cast<std::size_t>(b)];
    auto& kv = o.KindValues[static_cast<std::size_t>(line)];
    for (int col = 0; col < 12; ++col) {
      const bool labour = col == 1 || col == 5 || col == 8 || col == 11;
      kv[static_cast<std::size_t>(col)] = RoundToDecimals(labour ? labourDigits : costDigits, blk[col]);
    }
    kv[11] += RoundToDecimals(labourDigits, blk[nakop::GridDriversLabour]);
    kv[10] += RoundToDecimals(costDigits, blk[nakop::GridDriversWages]);
  }
  if (ctx.WithOverheadColumns || o.GLAVA > params.SummaryChapterLimit) {
    // СР, МР, ОБ, ПР, ГОР, ПНР, ПИР take the overhead of their cost line.
    constexpr int kLineOfColumn[7] = {0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
      o.ColumnTotals[static_cast<std::size_t>(i)] =
          RoundToDecimals(costDigits, o.ColumnTotals[static_cast<std::size_t>(i)] +
                                          o.KindValues[static_cast<std::size_t>(kLineOfColumn[i])][6]);
  }
}

// ---- the hook ----------------------------------------------------------------------

class TDriverHook : public TDocumentCalcHook {
 public:
  void Calculate(TKvDocument& doc, const TCurParam& params, const TDocumentCalcContext& context) override {
    CalculateDocument(doc, params, context);
  }
  void RefreshCostLineTable(TKvDocument& doc, const TCurParam* params) override {
    RefreshCostLineTableNow(doc, params);
  }
  void RecalcUserTotals(TKvDocument& doc, const TCurParam& params) override {
    RecalcUserTotalsNow(doc, params);
  }
};

}  // namespace

// ---- public ----------------------------------------------------------------------------

TServiceSlot<TDocumentCalcServices>& DocumentCalcServicesSlot() {
  static TServiceSlot<TDocumentCalcServices> slot;
  return slot;
}

TDocumentCalcHook& DocumentCalculation() {
  static TDriverHook hook;
  return hook;
}

double& NakopValue(TZatratNakop& totals, int block, int value) {
  double* p = NakopSlot(totals, block, value);
  if (p == nullptr)
    throw std::out_of_range("no amount at accumulator block " + std::to_string(block) + " value " +
                            std::to_string(value));
  return *p;
}

double NakopValue(const TZatratNakop& totals, int block, int value) {
  return NakopValue(const_cast<TZatratNakop&>(totals), block, value);
}

int CostLineBlock(int line) { return line >= 0 && line < kCostLineCount ? kLineBlocks[line] : -1; }

std::string DocumentCalcFailureText(const std::vector<TDocumentCalcFailure>& failures) {
  std::string text;
  for (const TDocumentCalcFailure& f : failures) {
    if (!text.empty()) text += "\n";
    text += T("Документ не рассчитан") + ": ";
    if (f.Document != nullptr) {
      const TKvDocument& d = *f.Document;
      std::string label = GetTitle(d);
      if (!d.Name.empty()) label += label.empty() ? d.Name : " " + d.Name;
      text += label.empty() ? d.Id : label + " (" + d.Id + ")";
      text += ": ";
    }
    text += f.Error;
  }
  return text;
}

void CalculateDocument(TKvDocument& doc, const TCurParam& params, TDocumentCalcRun& run) {
  // One event for the recalculated subtree, not one per document.
  TDocumentChangeScope scope(doc, TDocumentEventKind::Changed, true);
  run.Failures.clear();
  run.Cancelled = false;
  TDriver driver(params, run, scope);
  try {
    driver.Calculate(doc);
  } catch (...) {
    if (!run.Failures.empty()) driver.Job().Message(DocumentCalcFailureText(run.Failures));
    throw;
  }
  if (!run.Failures.empty()) driver.Job().Message(DocumentCalcFailureText(run.Failures));
}

void CalculateWithCollection(TKvDocument& doc, TCollectionRasc& collection, const TCurParam& params,
                             const TCollectionCalcArgs& args) {
  TDocumentChangeScope scope(doc, TDocumentEventKind::Changed, true);
  TDocumentCalcRun run;
  run.Context.IndividualTables = args.Tables;
  run.Context.ChapterLimitSurcharges = args.ChapterLimit;
  run.Context.ChapterLimitProfit = args.ChapterLimit;
  run.Context.RoadNormShares = args.RoadNormShares;
  run.Context.WithEquipmentColumn = args.WithEquipmentColumn;
  run.Context.WithOverheadColumns = args.WithOverheadColumns;
  run.Gathering = args.Gathering;
  run.Section = args.Section;
  run.Engine = args.Engine;
  TDriver driver(params, run, scope);
  doc.ClearTotals();
  if (doc.Options().IsExcludedFromCalculation() || doc.ChangeState() == kDocDeleted) return;
  const bool gather = args.PriceSet != nullptr;
  if (params.FRaschetZimnih)
    driver.Pass(doc, collection, 2, args.Section, args.Proportional, args.PriceSet, {.gather = gather});
  if (params.FRaschetLetnih)
    driver.Pass(doc, collection, 1, args.Section, args.Proportional, args.PriceSet, {.gather = gather});
  driver.Pass(doc, collection, 0, args.Section, args.Proportional, args.PriceSet, {.gather = gather});
  if (args.Tables != nullptr) args.Tables->AppendFromCollection(doc, collection, params);
  TZatratNakop& totals = doc.EditTotals(scope);
  totals.Blocks[0][nakop::ALLP] += totals.ALLNOV;
  driver.FinishAccumulators(doc);
  RefreshCostLineTableNow(doc, &params);
  driver.ColumnTotals(doc);
  driver.KindValues(doc);
  if (doc.Count() == 0 && args.Tables != nullptr)
    args.Tables->AppendFromDocument(doc, params.RounderVartistVsego,
                                    doc.Options().GLAVA == args.ChapterLimit);
}

void RefreshCostLineTableNow(TKvDocument& doc, const TCurParam* params) {
  if (params == nullptr) return;
  const TOptions& stored = doc.Options();
  if (stored.IsExcludedFromCalculation() || doc.ChangeState() == kDocDeleted || !stored.Calculated) return;
  // Inside a calculation this adds no event of its own.
  TDocumentChangeScope scope(doc);
  TOptions& o = doc.OptionsIn(scope);
  const int costDigits = params->RounderVartistVsego;
  const int labourDigits = params->RounderTrudVsegoR;
  for (auto& row : o.InputP) row.fill(0);
  for (auto& row : o.VolumeShares) row.fill(0);
  for (auto& k : o.InputK) k = _RecordKUserInput2{};
  const TZatratNakop& t = doc.Totals();
  for (int line = 0; line < kCostLineCount; ++line) {
    const int b = kLineBlocks[line];
    if (b < 0) continue;
    const auto& v = t.Blocks[static_cast<std::size_t>(b)];
    auto& p = o.InputP[static_cast<std::size_t>(line)];
    p[0] = v[13];
    p[1] = v[0];
    p[2] = v[1];
    p[3] = v[3] + v[9];
    p[4] = v[4] + v[10] + v[266];
    p[5] = v[5] + v[11] + v[261];
    p[6] = v[2];
    p[7] = v[6];
    p[8] = v[7];
    p[9] = v[8];
    p[11] = v[12];
  }
  o.InputP[kEquipmentLine][0] = NakopValue(t, 11, 52);
  for (auto& row : o.InputP)
    for (int col = 0; col < 13; ++col)
      row[static_cast<std::size_t>(col)] =
          CellDigitsRound(col, row[static_cast<std::size_t>(col)], costDigits, labourDigits);
  for (int line = 0; line < kCostLineCount; ++line) {
    const auto& p = o.InputP[static_cast<std::size_t>(line)];
    o.VolumeShares[static_cast<std::size_t>(line)][2] = p[0] + p[7] + p[10];
  }
}

void RecalcUserTotalsNow(TKvDocument& doc, const TCurParam& params) {
  if (doc.IsStatusBit0Set()) return;
  TDocumentChangeScope scope(doc, TDocumentEventKind::Changed, true);
  const int costDigits = params.RounderVartistVsego;
  const int labourDigits = params.RounderTrudVsegoR;
  TItogoUserInputPred& input = doc.OptionsIn(scope).PreviousPeriod;
  input.ClearResults();
  if (doc.Options().IsExcludedFromCalculation()) {
    for (int i = 0; i < doc.Count(); ++i) RecalcUserTotalsNow(*doc.GetChild(i), params);
    return;
  }
  if (doc.ChangeState() == kDocDeleted) return;
  ComputePreviousPeriod(input, costDigits, labourDigits);
  if (doc.Count() == 0) return;
  if (!input.IsExplicit()) input.ClearResults();
  for (int i = 0; i < doc.Count(); ++i) {
    TKvDocument& c = *doc.GetChild(i);
    RecalcUserTotalsNow(c, params);
    AddChildPreviousPeriod(scope, doc, c, costDigits, labourDigits);
  }
}

void ComputePreviousPeriod(TItogoUserInputPred& input, int costDigits, int labourDigits) {
  for (int row = 0; row < TItogoUserInputPred::kRows; ++row) {
    _RecordKUserInput2& k = input.Coefficients[static_cast<std::size_t>(row)];
    if (!IsEmptyOrSpaces(k.Text)) {
      double v = k.Value;
      std::string error;
      if (EvaluateFormula(k.Text, v, error)) k.Value = RoundToDecimals(4, v);
    }
    for (int col = 0; col < TItogoUserInputPred::kColumns; ++col) {
      const auto R = static_cast<std::size_t>(row);
      const auto C = static_cast<std::size_t>(col);
      input.Results[R][C] = CellDigitsRound(col, input.Entered[R][C] * k.Value, costDigits, labourDigits);
    }
  }
}

void AddPreviousPeriod(TItogoUserInputPred& target, const TItogoUserInputPred& source, int costDigits,
                       int labourDigits) {
  for (int row = 0; row < TItogoUserInputPred::kRows; ++row)
    for (int col = 0; col < TItogoUserInputPred::kColumns; ++col) {
      const auto R = static_cast<std::size_t>(row);
      const auto C = static_cast<std::size_t>(col);
      target.Results[R][C] =
          CellDigitsRound(col, target.Results[R][C] + source.Results[R][C], costDigits, labourDigits);
    }
}

void SpreadRoundingRemainder(double& a, double& b, double& c, double roundedSum) {
  const double diff = roundedSum - (a + b + c);
  if (diff == 0) return;
  double* target = &a;
  if (std::fabs(b) > std::fabs(*target)) target = &b;
  if (std::fabs(c) > std::fabs(*target)) target = &c;
  *target += diff;
}

}  // namespace orven
