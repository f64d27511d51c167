// Calculation of a whole generated project by the document driver: local
// estimates of rate items with ten resources each (two labour grades, two
// machines with their crews, five materials, one energy line).
//
// BM_CalculateProject: 200 estimates x 500 items, collections kept
// compressed and inflated, calculated and freed one estimate at a time (the
// unload switch on), so the figure includes inflating. BM_CalculateLoaded:
// 20 estimates whose collections stay loaded, the calculation alone.
// Counter "lines/s": resource lines (items x 10) per second on one core.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "calc/document/document_calc.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/engine/wage_grades.h"
#include "core/util/heap_tuning.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);


constexpr int kResourcesPerItem = 10;

class BenchGrades : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view code, int) const override { return code.size() > 6 ? 95.5 : 87.25; }
  double CoefficientForGrade(int, double grade) const override { return grade / 10; }
  double RateForGrade(int, double grade) const override { return 10 * grade; }
};

void AllCoefficients(THProperties& set) {
  for (int n = 0; n < kKoeffCount; ++n) set.Item(n).Value = 1.0;
}

void AddResource(TKvRascenka& item, const std::string& code, int kind, double quantity, TPriceBlock price,
                 bool crew = false) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = static_cast<std::uint8_t>(kind);
  r->SourceKind = 1;
  r->Norma = quantity;
  r->PriceR = price;
  if (crew) r->SetContractorCrew(true);
  item.AddResource(std::move(r), false);
}

std::unique_ptr<TKvRascenka> MakeItem(int n) {
  auto item = std::make_unique<TKvRascenka>();
  AllCoefficients(item->Coefficients);
  item->TipRasc = kRascNorm;
  item->BookType = 1;
  item->VidZatrat = static_cast<std::uint8_t>(n % 3 == 2 ? 1 : 0);
  item->Obosnov = "Е" + std::to_string(1 + n % 40) + "-" + std::to_string(n);
  item->Name = "Позиція " + std::to_string(n);
  item->Size = "м3";
  item->VolumeT = std::to_string(1 + n % 17) + ".25";
  const double f = 1 + (n % 7) * 0.1;
  AddResource(*item, "ТСО-3-8", 12, 2.1 * f, {});
  AddResource(*item, "ТСО-4-2-1", 12, 0.7 * f, {});
  AddResource(*item, "С200-1", 2, 0.2 * f, {500, 0, 60, 1.5, 4}, true);
  AddResource(*item, "С200-7", 2, 0.05 * f, {820.4, 0, 71.3, 1.1, 5}, true);
  for (int m = 0; m < 5; ++m) AddResource(*item, "С111-" + std::to_string(m), 1, 0.3 * (m + 1) * f, {40.0 + m, 0, 0, 0, 0});
  AddResource(*item, "С300-1", 5, 1.5 * f, {3.2, 0, 0, 0, 0});
  return item;
}

// One estimate as read from the database: the blob, numbers given, nothing
// waiting to be written.
void GenerateBlob(int items, TMemoryStream& blob, std::int32_t& counter) {
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  AllCoefficients(doc.Coefficients);
  TCollectionRasc collection;
  for (int n = 0; n < items; ++n) collection.AddItem(MakeItem(n));
  DeflateCollection(collection, doc.RawList, false);
  LoadCollection(doc, false);  // gives the unique numbers
  StoreCollection(doc, true, false);
  blob.Clear();
  doc.RawList.SetPosition(0);
  blob.CopyFrom(doc.RawList, doc.RawList.Size());
  blob.SetPosition(0);
  counter = doc.UniqueCounter;
}

struct TBenchProject {
  TKvDocument root;
  TCurParam params;
  BenchGrades grades;
  TCalcParams engine;
  TDocumentCalcRun run;

  TBenchProject(int estimates, int items) {
    params.RounderVartistEdinica = 2;
    params.RounderVartistVsego = 2;
    params.RounderTrudEdinica = 4;
    params.RounderTrudVsegoR = 2;
    params.FRaschetLetnih = false;
    params.FRaschetZimnih = false;
    engine = MakeCalcParams(params, &grades);
    run.Engine = &engine;
    run.Context.FreeLoadedCollections = true;
    root.Kind = kDocProject;
    root.Id = "PROJECT";
    AllCoefficients(root.Coefficients);
    TMemoryStream blob;
    std::int32_t counter = 0;
    GenerateBlob(items, blob, counter);
    for (int e = 0; e < estimates; ++e) {
      auto d = std::make_unique<TKvDocument>();
      d->Kind = kDocLocalEstimate;
      d->Id = "EST-" + std::to_string(e);
      d->Options.Number = "02-" + std::to_string(e);
      TKvDocument* doc = root.AddChild(std::move(d));
      AllCoefficients(doc->Coefficients);
      blob.SetPosition(0);
      doc->RawList.CopyFrom(blob, blob.Size());
      doc->RawList.SetPosition(0);
      doc->UniqueCounter = counter;
    }
    root.SetDirtyFlags(false, true, true, true, true);
  }
};

void Report(benchmark::State& state, int estimates, int items, const TKvDocument& root) {
  const double lines = static_cast<double>(estimates) * items * kResourcesPerItem;
  state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["total"] = root.Options.ColumnTotals[0];
  int rewritten = 0;
  for (int i = 0; i < root.Count(); ++i) rewritten += root.GetChild(i)->ListDirty ? 1 : 0;
  state.counters["rewritten"] = rewritten;
}

void BM_CalculateProject(benchmark::State& state) {
  const int estimates = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  TBenchProject p(estimates, items);
  SetUnloadCollections(true);
  for (auto _ : state) {
    CalculateDocument(p.root, p.params, p.run);
    benchmark::DoNotOptimize(p.root.Totals.Blocks[0][13]);
  }
  SetUnloadCollections(false);
  Report(state, estimates, items, p.root);
}
BENCHMARK(BM_CalculateProject)->Args({200, 500})->Args({20, 500})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalculateLoaded(benchmark::State& state) {
  const int estimates = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  TBenchProject p(estimates, items);
  SetUnloadCollections(false);
  CalculateDocument(p.root, p.params, p.run);  // loads every collection once
  for (auto _ : state) {
    CalculateDocument(p.root, p.params, p.run);
    benchmark::DoNotOptimize(p.root.Totals.Blocks[0][13]);
  }
  Report(state, estimates, items, p.root);
}
BENCHMARK(BM_CalculateLoaded)->Args({20, 500})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orven
