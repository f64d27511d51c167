// The summary's totals of a filled price set of 5,000 entries (materials,
// machines, equipment and freight lines, some customer-supplied, some with
// VAT-exempt parts): CalcSupplyTotals with CalcStatementTotals, beside a
// bare loop over the same entries that adds each entry's quantity times its
// price components into one array per kind; in turn, warm; ratio = totals /
// loop (aim <= 5). The totals also read each entry's material calculation
// and name every total, which the loop does not.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/alternate.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"
#include "prices/resources/price_set_passes.h"

namespace {

using namespace orven;

constexpr int kEntries = 5000;

TPriceNabor FilledSet() {
  TPriceNabor set;
  for (int i = 0; i < kEntries; ++i) {
    TKvResursFull r;
    static constexpr std::uint8_t kKinds[] = {1, 1, 1, 2, 3, 4, 9};
    r.TipR = kKinds[i % 7];
    r.SetCode("С" + std::to_string(100 + i % 97) + "-" + std::to_string(i));
    r.Name = "Ресурс " + std::to_string(i);
    r.Norma = 1.0 + i % 13;
    r.PriceR = {12.0 + i % 50, 10.0 + i % 50, 0.5, 1.5, 0.5};
    r.Customer = i % 5 == 0;
    if (i % 4 == 0) {
      TCalckMaterial calc;
      calc.VatFreeOpt = i % 8 == 0;
      calc.chCustOpt = r.Customer;
      StoreMaterial(r, calc);
    }
    set.AddOrMerge(r, "doc", {}, 2, i % 9, -1, "1");
  }
  return set;
}

const TPriceNabor& Set() {
  static const TPriceNabor set = FilledSet();
  return set;
}

[[maybe_unused]] const auto& kWarm = Set();

void BM_SupplyAndStatementTotalsVersusLoop(benchmark::State& state) {
  const TPriceSetEnergy energy;
  auto totals = [&energy] {
    // The passes prepare customer blocks and round in place: each run gets
    // its own copy, made outside the timing.
    TPriceNabor set = Set();
    const auto start = bench::BenchClock::now();
    const TSupplyTotals supply = CalcSupplyTotals(set, energy, true, false);
    const TStatementTotals statement = CalcStatementTotals(set, energy, 2);
    benchmark::DoNotOptimize(supply.size());
    benchmark::DoNotOptimize(statement.Materials);
    return bench::SecondsSince(start);
  };
  auto loop = [] {
    TPriceNabor set = Set();
    const auto start = bench::BenchClock::now();
    std::array<std::array<double, 5>, 10> sums{};
    for (const TKvResursFull& r : set.Resources) {
      auto& s = sums[r.TipR % 10];
      for (std::size_t c = 0; c < 5; ++c) s[c] += r.Norma * r.PriceR[c];
    }
    benchmark::DoNotOptimize(sums);
    return bench::SecondsSince(start);
  };
  bench::RunAlternating(state, "supply and statement totals of 5,000 entries", {"totals", totals},
                        {"bare loop", loop}, "<= 5");
}
BENCHMARK(BM_SupplyAndStatementTotalsVersusLoop)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
