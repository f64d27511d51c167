// 1,000,000 carriage fees of the project's price services (group look-up,
// distance cap, fee bands, rounding) beside a bare linear interpolation over
// the same seven fee columns: what the tariff rules cost over the table
// look-up itself (aim <= 2).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/alternate.h"
#include "prices/price_services.h"
#include "prices/transport/tarif_gruza.h"

namespace {

using namespace orven;

constexpr int kFees = 1000000;
constexpr int kGroups = 60;

TTarifGruza Tariffs() {
  TTarifGruza t;
  t.Edition = 20;
  for (int n = 1; n <= kGroups; ++n) {
    TTransGrup& g = t.Groups.emplace_back();
    g.Nomer = n;
    g.Tara = 0.5;
    g.Pogr = 1.5;
    g.V1 = 10 + n % 7;
    g.V2 = g.V1 + 2;
    g.V3 = g.V2 + 2;
    g.V4 = g.V3 + 2;
    g.V5 = g.V4 + 2;
    g.V6 = g.V5 + 2;
    g.V7 = g.V6 + 2;
    g.Adding71 = 1;
    g.Adding101 = 0.8;
    g.Adding201 = 0.5;
  }
  // As the readers of the stored tariffs leave them: groups indexed by number.
  t.IndexGroups();
  return t;
}

// Distances 1..69 km, where both sides interpolate between the columns.
double DistanceOf(int i) { return 1 + static_cast<double>((i * 7919LL) % 68) + (i % 10) / 10.0; }

void BM_CarriageFeesVersusInterpolation(benchmark::State& state) {
  const TTarifGruza tariffs = Tariffs();
  const TProjectPriceServices services(&tariffs);
  std::vector<std::array<double, 8>> columns;
  for (const TTransGrup& g : tariffs.Groups) columns.push_back({0, g.V1, g.V2, g.V3, g.V4, g.V5, g.V6, g.V7});
  auto fees = [&] {
    const auto start = bench::BenchClock::now();
    double sum = 0;
    for (int i = 0; i < kFees; ++i) sum += services.CarriageFeeForDistance(1 + i % kGroups, DistanceOf(i));
    benchmark::DoNotOptimize(sum);
    return bench::SecondsSince(start);
  };
  auto bare = [&] {
    const auto start = bench::BenchClock::now();
    double sum = 0;
    for (int i = 0; i < kFees; ++i) {
      const auto& v = columns[static_cast<std::size_t>(i % kGroups)];
      const double s = DistanceOf(i);
      const int k = static_cast<int>(s / 10);
      sum += v[static_cast<std::size_t>(k)] +
             (v[static_cast<std::size_t>(k + 1)] - v[static_cast<std::size_t>(k)]) / 10 * (s - 10 * k);
    }
    benchmark::DoNotOptimize(sum);
    return bench::SecondsSince(start);
  };
  bench::RunAlternating(state, "1,000,000 carriage fees", {"services", fees}, {"interpolation", bare},
                        "<= 2");
}
BENCHMARK(BM_CarriageFeesVersusInterpolation)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
