// Calculation of a whole generated project by the document driver: local
// estimates of rate items with ten resources each (two labour grades, two
// machines with their crews, five materials, one energy line).
//
// BM_CalculateProject: 200 estimates x 500 items, collections kept
// compressed and inflated, read, calculated and freed one estimate at a time
// (the unload switch on), beside zlib's uncompress of the same 200 blobs
// alone, in turn; ratio = calculation / uncompress (aim <= 2).
// BM_CalculateLoaded: 20 estimates whose collections stay loaded, the
// calculation alone, in M resource lines (items x 10) per second on one core
// (aim >= 2).
// BM_CalculateWithProjectPrices: 20 loaded estimates whose machines carry
// their operating-cost records and whose every fifth item is a freight line
// (60 cargo groups, distances 5..99 km), calculated with the project's price
// services (carriage tariffs, machine-hour costs from the records) beside
// the engine's defaults (the prices the items carry), in turn; ratio =
// project services / defaults (aim <= 1.25).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/alternate.h"
#include "bench/bench_estimate.h"
#include "calc/document/document_calc.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/engine/machine_hour_costs.h"
#include "calc/engine/wage_grades.h"
#include "core/util/heap_tuning.h"
#include "model/document/collection_store.h"
#include "model/document/document_services.h"
#include "model/document/kv_document.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/price_services.h"
#include "prices/transport/tarif_gruza.h"

namespace orven {
namespace {

using bench::AllCoefficients;
using bench::kResourcesPerItem;
using bench::MakeItem;

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);

class BenchGrades : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view code, int) const override {
    return code.size() > 6 ? 95.5 : 87.25;
  }
  double CoefficientForGrade(int, double grade) const override { return grade / 10; }
  double RateForGrade(int, double grade) const override { return 10 * grade; }
};

using TItemMaker = std::function<std::unique_ptr<TKvRascenka>(int)>;

// One estimate as read from the database: the blob, numbers given, nothing
// waiting to be written.
void GenerateBlob(int items, const TItemMaker& make, TMemoryStream& blob, std::int32_t& counter) {
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  AllCoefficients(doc.Coefficients);
  TCollectionRasc collection;
  for (int n = 0; n < items; ++n) collection.AddItem(make(n));
  DeflateCollection(collection, doc.RawList, false);
  LoadCollection(doc, false);  // gives the unique numbers
  StoreCollection(doc, {.force = true});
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

  TBenchProject(int estimates, int items, const TItemMaker& make = MakeItem) {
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
    GenerateBlob(items, make, blob, counter);
    for (int e = 0; e < estimates; ++e) {
      auto d = std::make_unique<TKvDocument>();
      d->Kind = kDocLocalEstimate;
      d->Id = "EST-" + std::to_string(e);
      d->SetNumber("02-" + std::to_string(e));
      TKvDocument* doc = root.AddChild(std::move(d));
      AllCoefficients(doc->Coefficients);
      blob.SetPosition(0);
      doc->RawList.CopyFrom(blob, blob.Size());
      doc->RawList.SetPosition(0);
      doc->UniqueCounter = counter;
    }
    root.SetDirtyFlags(false, kAllDirtyFlags);
  }
};

void Report(benchmark::State& state, int estimates, int items, const TKvDocument& root) {
  state.counters["lines"] = static_cast<double>(estimates) * items * kResourcesPerItem;
  state.counters["total"] = root.Options().ColumnTotals[0];
  int rewritten = 0;
  for (int i = 0; i < root.Count(); ++i) rewritten += root.GetChild(i)->ListDirty() ? 1 : 0;
  state.counters["rewritten"] = rewritten;
}

// zlib alone on every blob of the project, into one buffer of the plain size.
class TBareInflate {
 public:
  explicit TBareInflate(const TKvDocument& root) : root_(root) {
    TMemoryStream plain;
    const TMemoryStream& blob = root_.GetChild(0)->RawList;
    InflateBytes(
        std::string_view(reinterpret_cast<const char*>(blob.Memory()), static_cast<std::size_t>(blob.Size())),
        plain);
    out_.resize(static_cast<std::size_t>(plain.Size()));
  }
  double Run() {
    const auto start = bench::BenchClock::now();
    for (int i = 0; i < root_.Count(); ++i) {
      const TMemoryStream& blob = root_.GetChild(i)->RawList;
      uLongf n = static_cast<uLongf>(out_.size());
      if (uncompress(reinterpret_cast<Bytef*>(out_.data()), &n, blob.Memory(),
                     static_cast<uLong>(blob.Size())) != Z_OK)
        throw std::runtime_error("uncompress failed");
      benchmark::DoNotOptimize(out_.data());
    }
    return bench::SecondsSince(start);
  }

 private:
  const TKvDocument& root_;
  std::string out_;
};

void BM_CalculateProject(benchmark::State& state) {
  const int estimates = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  TBenchProject p(estimates, items);
  TBareInflate bare(p.root);
  TDocumentServices unload;
  unload.UnloadCollections = true;
  std::optional<TDocumentServicesScope> unloadScope(unload);
  bench::RunAlternating(
      state, "calculation from storage " + std::to_string(estimates) + " x " + std::to_string(items),
      {"calc", [&] { return bench::TimeIt([&] { CalculateDocument(p.root, p.params, p.run); }); }},
      {"uncompress", [&] { return bare.Run(); }}, "<= 2");
  unloadScope.reset();
  Report(state, estimates, items, p.root);
}
BENCHMARK(BM_CalculateProject)
    ->Args({200, 500})
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CalculateLoaded(benchmark::State& state) {
  const int estimates = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  TBenchProject p(estimates, items);
  CalculateDocument(p.root, p.params, p.run);  // loads every collection once
  const double lines = static_cast<double>(estimates) * items * kResourcesPerItem;
  bench::RunRepeated(
      state, "calculation of loaded estimates " + std::to_string(estimates) + " x " + std::to_string(items),
      "Mlines_per_s",
      [&] { return lines / 1e6 / bench::TimeIt([&] { CalculateDocument(p.root, p.params, p.run); }); },
      "M lines/s", ">= 2");
  Report(state, estimates, items, p.root);
}
BENCHMARK(BM_CalculateLoaded)
    ->Args({20, 500})
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same loaded estimates priced with both seasonal-rise passes (winter
// and summer, each over every item before the main pass) beside the main
// pass alone, in turn; ratio = with the rises / main pass only (aim <= 3.5).
void BM_CalculateWithSeasonalRises(benchmark::State& state) {
  const int estimates = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  TBenchProject p(estimates, items);
  CalculateDocument(p.root, p.params, p.run);  // loads every collection once
  const auto pricing = [&p](bool rises) {
    return bench::TSide{rises ? "with both rises" : "main pass only", [&p, rises] {
                          p.params.FRaschetZimnih = rises;
                          p.params.FRaschetLetnih = rises;
                          return bench::TimeIt([&] { CalculateDocument(p.root, p.params, p.run); });
                        }};
  };
  bench::RunAlternating(state, "seasonal rises " + std::to_string(estimates) + " x " + std::to_string(items),
                        pricing(true), pricing(false), "<= 3.5");
  Report(state, estimates, items, p.root);
}
BENCHMARK(BM_CalculateWithSeasonalRises)
    ->Args({20, 500})
    ->Iterations(bench::Repetitions(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A machine's operating-cost record: diesel 10 at 50, lubricants 0.5 at
// 60, a machinist of grade 4 for an hour at 50.
std::string MachineRecord() {
  TParamMash p;
  p.RazriadC = 4;
  p.ZpMash = 50;
  p.TrudMash = 1;
  p.Slot(2) = {10, 50, 0};
  p.Slot(5) = {0.5, 60, 0};
  TMemoryStream s;
  p.SaveToStream(s);
  return s.ToString();
}

// The benchmark's items with their machines' records, every fifth one a
// freight line of a cargo group over a distance.
std::unique_ptr<TKvRascenka> MakePricedItem(int n) {
  static const std::string record = MachineRecord();
  if (n % 5 == 4) {
    auto item = std::make_unique<TKvRascenka>();
    AllCoefficients(item->Coefficients);
    item->TipRasc = kRascTransport;
    item->Obosnov = "ПЕРЕВЕЗЕННЯ-" + std::to_string(n);
    item->Name = "Перевезення вантажу " + std::to_string(n);
    item->Size = "т";
    item->VolumeT = std::to_string(1 + n % 17) + ".5";
    item->GruppaTr = 1 + n % 60;
    item->Price[tprTara] = 5 + n % 95;  // the distance, km
    return item;
  }
  auto item = MakeItem(n);
  for (int i = 0; i < item->ResourceCount(); ++i) {
    TKvResursFull* r = item->GetResource(i);
    if (r->TipR == 2) r->ParamMashStored = TLeanString(record);
  }
  return item;
}

// Edition 20 of 60 groups, as the project's stored tariffs are read.
TTarifGruza ProjectTariffs() {
  TTarifGruza t;
  t.Edition = 20;
  for (int n = 1; n <= 60; ++n) {
    TTransGrup& g = t.Groups.emplace_back();
    g.Nomer = n;
    g.Tara = 0.5;
    g.Pogr = 1.5;
    double* cols[] = {&g.V1, &g.V2, &g.V3, &g.V4, &g.V5, &g.V6, &g.V7};
    for (int c = 0; c < 7; ++c) *cols[c] = 10 + n % 7 + 2 * c;
    g.Adding71 = 1;
    g.Adding101 = 0.8;
    g.Adding201 = 0.5;
  }
  t.IndexGroups();
  return t;
}

void BM_CalculateWithProjectPrices(benchmark::State& state) {
  const int estimates = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  TBenchProject p(estimates, items, MakePricedItem);
  const TTarifGruza tariffs = ProjectTariffs();
  const TProjectPriceServices services(&tariffs);
  TMachineHourCosts hourCosts = MachineHourCostsFromRecords();
  CalculateDocument(p.root, p.params, p.run);  // loads every collection once
  const bench::TSide project{"project prices", [&] {
                               const TMachineHourCostsScope scope(hourCosts);
                               p.engine.Prices = &services;
                               const double seconds =
                                   bench::TimeIt([&] { CalculateDocument(p.root, p.params, p.run); });
                               p.engine.Prices = nullptr;
                               return seconds;
                             }};
  const bench::TSide defaults{
      "defaults", [&] { return bench::TimeIt([&] { CalculateDocument(p.root, p.params, p.run); }); }};
  bench::RunAlternating(
      state,
      "calculation with the project's prices " + std::to_string(estimates) + " x " + std::to_string(items),
      project, defaults, "<= 1.25");
  Report(state, estimates, items, p.root);
}
BENCHMARK(BM_CalculateWithProjectPrices)
    ->Args({20, 500})
    ->Iterations(bench::Repetitions(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven
