// Reading a local estimate's section stream (already inflated): 500 rate
// items with ten resources each, as the project benchmark generates them.
// BM_LoadSectionStream: the section read and freed; BM_LoadAndInherit adds
// the coefficient inheritance the loader runs next. Counter "lines/s":
// resource lines (items x 10) per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_estimate.h"
#include "core/stream/stream.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

using bench::kResourcesPerItem;
using bench::MakeItem;

constexpr int kItems = 500;

std::string SectionStream() {
  TCollectionRasc c;
  for (int n = 0; n < kItems; ++n) c.AddItem(MakeItem(n));
  TMemoryStream s;
  c.SaveToStream(s, false);
  return s.ToString();
}

void Report(benchmark::State& state, std::size_t bytes) {
  state.counters["lines/s"] =
      benchmark::Counter(kItems * kResourcesPerItem, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_LoadSectionStream(benchmark::State& state) {
  const std::string bytes = SectionStream();
  for (auto _ : state) {
    TMemoryStream s(bytes);
    TCollectionRasc c;
    c.LoadFromStream(s);
    benchmark::DoNotOptimize(c.HasEntries());
  }
  Report(state, bytes.size());
}
BENCHMARK(BM_LoadSectionStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndInherit(benchmark::State& state) {
  const std::string bytes = SectionStream();
  TCollectionRasc parent;
  for (auto _ : state) {
    TMemoryStream s(bytes);
    TCollectionRasc c;
    c.LoadFromStream(s);
    c.InheritCoefficients(&parent);
    benchmark::DoNotOptimize(c.HasEntries());
  }
  Report(state, bytes.size());
}
BENCHMARK(BM_LoadAndInherit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orven
