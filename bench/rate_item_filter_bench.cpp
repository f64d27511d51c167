// The project window's rate-item filter over a local estimate of 100,000
// rate items (1,000 sections of 100; every position kind, user-catalog,
// text and other sources mixed).
//
// BM_FilterVersusBareLoop: the walk through the sections asking the filter
// (_TFilterKVB::Admits) for each item, beside a bare loop over the same items
// held in a flat list with the same predicate written out; warm, in turn;
// ratio = filter / bare (aim <= 1.5).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "bench/alternate.h"
#include "model/rascenka/filter_kvb.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace {

using namespace orven;

constexpr int kSections = 1000;
constexpr int kItemsPerSection = 100;
constexpr std::uint8_t kTextSource = 31;

struct Fixture {
  TCollectionRasc estimate;
  std::vector<const TKvRascenka*> flat;
  _TFilterKVB filter;
  Fixture() {
    filter.ShowWork = filter.ShowMaterial = filter.ShowTransport = true;
    filter.ShowUserNorms = filter.ShowText = true;
    int n = 0;
    for (int s = 0; s < kSections; ++s) {
      auto section = std::make_unique<TCollectionRasc>();
      for (int i = 0; i < kItemsPerSection; ++i, ++n) {
        auto item = std::make_unique<TKvRascenka>();
        item->TipRasc = static_cast<std::uint8_t>(n % 10);
        item->BookType = n % 7 == 0 ? kTextSource : 1;
        item->Region.FRegion = n % 3 == 0 ? 45000000 + n % 1000 : 89900000;
        flat.push_back(item.get());
        section->AddItem(std::move(item));
      }
      estimate.AddItem(std::move(section));
    }
  }
};

const Fixture& Data() {
  static const Fixture f;
  return f;
}

[[maybe_unused]] const Fixture& kWarm = Data();

int CountAdmitted(const TCollectionRasc& section, const _TFilterKVB& filter) {
  int count = 0;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e))
      count += filter.Admits(**item) ? 1 : 0;
    else
      count += CountAdmitted(*std::get<std::unique_ptr<TCollectionRasc>>(e), filter);
  }
  return count;
}

// The same predicate for regions with a code (every region here has one).
bool BareAdmits(const TKvRascenka& item, const _TFilterKVB& f) {
  bool kind = false;
  switch (item.TipRasc) {
    case 0:
      kind = f.ShowWork;
      break;
    case 1:
      kind = f.ShowMaterial;
      break;
    case 4:
      kind = f.ShowEquipment;
      break;
    case 2:
    case 5:
      kind = f.ShowMachine;
      break;
    case 3:
    case 9:
    case 11:
      kind = f.ShowTransport;
      break;
    default:
      break;
  }
  if (!kind) return false;
  const std::int32_t code = item.Region.FRegion;
  const bool user = code >= 40000000 && code <= 69999999;
  const bool text = item.BookType == kTextSource;
  return (f.ShowUserNorms && user) || (f.ShowText && text) || (f.ShowSnbNorms && !user && !text);
}

void BM_FilterVersusBareLoop(benchmark::State& state) {
  const Fixture& d = Data();
  int a = 0;
  int b = 0;
  auto filtered = [&] { return bench::TimeIt([&] { a = CountAdmitted(d.estimate, d.filter); }); };
  auto bare = [&] {
    return bench::TimeIt([&] {
      int count = 0;
      for (const TKvRascenka* item : d.flat) count += BareAdmits(*item, d.filter) ? 1 : 0;
      b = count;
    });
  };
  bench::RunAlternating(state, "rate-item filter 100,000 items", {"filter", filtered}, {"bare", bare},
                        "<= 1.5");
  benchmark::DoNotOptimize(a);
  benchmark::DoNotOptimize(b);
  if (a != b) state.SkipWithError("the filter and the bare loop disagree");
  state.counters["admitted"] = a;
}
BENCHMARK(BM_FilterVersusBareLoop)
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
