// Reading a local estimate's section stream (already inflated): 500 rate
// items with ten resources each, as the project benchmark generates them.
// BM_LoadSectionStream: the section read and freed; BM_LoadAndInherit adds
// the coefficient inheritance the loader runs next. Counter "lines/s":
// resource lines (items x 10) per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/stream/stream.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

constexpr int kItems = 500;
constexpr int kResourcesPerItem = 10;

void AddResource(TKvRascenka& item, const std::string& code, int kind, double quantity, TPriceBlock price) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = static_cast<std::uint8_t>(kind);
  r->SourceKind = 1;
  r->Norma = quantity;
  r->PriceR = price;
  item.AddResource(std::move(r), false);
}

std::unique_ptr<TKvRascenka> MakeItem(int n) {
  auto item = std::make_unique<TKvRascenka>();
  for (int k = 0; k < kKoeffCount; ++k) item->Coefficients.Item(k).Value = 1.0;
  item->BookType = 1;
  item->Obosnov = "Е" + std::to_string(1 + n % 40) + "-" + std::to_string(n);
  item->Name = "Позиція " + std::to_string(n);
  item->Size = "м3";
  item->VolumeT = std::to_string(1 + n % 17) + ".25";
  const double f = 1 + (n % 7) * 0.1;
  AddResource(*item, "ТСО-3-8", 12, 2.1 * f, {});
  AddResource(*item, "ТСО-4-2-1", 12, 0.7 * f, {});
  AddResource(*item, "С200-1", 2, 0.2 * f, {500, 0, 60, 1.5, 4});
  AddResource(*item, "С200-7", 2, 0.05 * f, {820.4, 0, 71.3, 1.1, 5});
  for (int m = 0; m < 5; ++m) AddResource(*item, "С111-" + std::to_string(m), 1, 0.3 * (m + 1) * f, {40.0 + m, 0, 0, 0, 0});
  AddResource(*item, "С300-1", 5, 1.5 * f, {3.2, 0, 0, 0, 0});
  return item;
}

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
