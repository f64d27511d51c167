// A price set filled from 1,000,000 resource lines of 5,000 distinct
// resources by AddOrMerge, beside a std::map keyed by the same grouping
// comparison that adds the quantities; in turn, warm; ratio = set / map
// (aim <= 3). The set also copies each new entry with its build-up and gives
// it an id, which the map does not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_nabor.h"
#include "model/records/resource_orders.h"

namespace {

using namespace orven;

constexpr int kDistinct = 5000;
constexpr int kLines = 1000000;

const std::vector<TKvResursFull>& Lines() {
  static const std::vector<TKvResursFull> lines = [] {
    std::vector<TKvResursFull> distinct;
    distinct.reserve(kDistinct);
    for (int i = 0; i < kDistinct; ++i) {
      TKvResursFull r;
      r.TipR = static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1);
      r.SetCode("С" + std::to_string(100 + i % 97) + "-" + std::to_string(i));
      r.Name = "Ресурс " + std::to_string(i);
      r.Size = "т";
      r.PriceR = {10.0 + i, 10.0 + i, 0, 0, 0};
      distinct.push_back(r);
    }
    std::vector<TKvResursFull> all;
    all.reserve(kLines);
    // The spreading product is taken in 64 bits: an int overflows past
    // 271,183 lines, and the index then fell before the vector's start.
    for (std::int64_t n = 0; n < kLines; ++n) {
      TKvResursFull r = distinct[static_cast<std::size_t>((n * 7919) % kDistinct)];
      r.Norma = 1.0 + static_cast<double>(n % 5);
      all.push_back(std::move(r));
    }
    return all;
  }();
  return lines;
}

[[maybe_unused]] const auto& kWarm = Lines();

struct GroupingLess {
  bool operator()(const TKvResursFull* a, const TKvResursFull* b) const {
    return CompareForGrouping(*a, *b, false) < 0;
  }
};

void BM_PriceSetVersusMap(benchmark::State& state) {
  auto set = [] {
    const auto start = bench::BenchClock::now();
    TPriceNabor nabor;
    for (const TKvResursFull& r : Lines()) nabor.AddOrMerge(r, "doc", {}, 2, 0, -1, "1");
    benchmark::DoNotOptimize(nabor.Resources.size());
    return bench::SecondsSince(start);
  };
  auto map = [] {
    const auto start = bench::BenchClock::now();
    std::map<const TKvResursFull*, double, GroupingLess> totals;
    for (const TKvResursFull& r : Lines()) totals[&r] += r.Norma;
    benchmark::DoNotOptimize(totals.size());
    return bench::SecondsSince(start);
  };
  bench::RunAlternating(state, "price set of 1,000,000 lines into 5,000 entries", {"AddOrMerge", set},
                        {"std::map", map}, "<= 3");
}
BENCHMARK(BM_PriceSetVersusMap)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
