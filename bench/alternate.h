#pragma once
// Fair comparisons for the benchmarks: both sides run in one process, in
// turn (A, B, A, B, ...), after a warm-up, so that the load of a shared
// machine, the caches and the growth of a database fall on both alike. Each
// benchmark iteration is one pair; the figures are the min and median over
// the pairs, and the ratio is taken pair by pair (A / B) before its min and
// median, which cancels slow drifts of the machine.
//
// A side returns the seconds it timed itself, so that set-up and clean-up
// that belong to neither side (fresh ids, deleting rows written) stay out.
//
// Usage: register with
//   BENCHMARK(BM_X)->Iterations(Repetitions())->UseManualTime()->Unit(...)
// and call RunAlternating (or RunRepeated for a single figure) in the body.
// The summary is printed as a line "title: A min X / median Y ms; B min .. /
// median .. ms; A/B min R / median S (aim ...)" and the same figures are set
// as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orven::bench {

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Seconds one call of `work` takes.
template <typename Work>
double TimeIt(Work&& work) {
  const auto start = BenchClock::now();
  work();
  return SecondsSince(start);
}

struct TSummary {
  double min = 0;
  double median = 0;
};

inline TSummary Summarize(std::vector<double> values) {
  TSummary s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  const std::size_t n = values.size();
  s.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return s;
}

// Pairs (or runs) per benchmark: at least 5; ORVEN_BENCH_REPS raises it.
inline int Repetitions(int wanted = 7) {
  int n = std::max(wanted, 5);
  if (const char* env = std::getenv("ORVEN_BENCH_REPS")) n = std::max(n, std::atoi(env));
  return n;
}

struct TSide {
  std::string name;
  std::function<double()> run;  // returns the seconds it timed
};

struct TAlternateResult {
  TSummary a, b, ratio;  // a and b in seconds; ratio = a / b per pair
};

inline void PrintSummaryLine(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

inline std::string Ms(const TSummary& s) {
  char text[96];
  std::snprintf(text, sizeof text, "min %.2f / median %.2f ms", s.min * 1e3, s.median * 1e3);
  return text;
}

// Warm-up runs of both sides, then one pair per benchmark iteration. The
// ratio is A / B; `aim` is printed beside it (for example "<= 1.3").
inline TAlternateResult RunAlternating(benchmark::State& state, const std::string& title, const TSide& a,
                                       const TSide& b, const std::string& aim, int warmups = 1) {
  for (int i = 0; i < warmups; ++i) {
    a.run();
    b.run();
  }
  std::vector<double> as, bs, ratios;
  for (auto _ : state) {
    const double ta = a.run();
    const double tb = b.run();
    as.push_back(ta);
    bs.push_back(tb);
    ratios.push_back(tb > 0 ? ta / tb : 0);
    state.SetIterationTime(ta + tb);
  }
  TAlternateResult r{Summarize(as), Summarize(bs), Summarize(ratios)};
  state.counters[a.name + "_med_ms"] = r.a.median * 1e3;
  state.counters[a.name + "_min_ms"] = r.a.min * 1e3;
  state.counters[b.name + "_med_ms"] = r.b.median * 1e3;
  state.counters[b.name + "_min_ms"] = r.b.min * 1e3;
  state.counters["ratio_med"] = r.ratio.median;
  state.counters["ratio_min"] = r.ratio.min;
  char ratio[128];
  std::snprintf(ratio, sizeof ratio, "%s/%s min %.3f / median %.3f (aim %s)", a.name.c_str(), b.name.c_str(),
                r.ratio.min, r.ratio.median, aim.c_str());
  PrintSummaryLine(title + ": " + a.name + " " + Ms(r.a) + "; " + b.name + " " + Ms(r.b) + "; " + ratio +
                   "; " + std::to_string(as.size()) + " pairs");
  return r;
}

// One figure alone (a rate, bytes per line): warm-up, then one measurement
// per iteration; `measure` returns the value reported, whose min and median
// are printed in `unit`.
inline TSummary RunRepeated(benchmark::State& state, const std::string& title, const std::string& name,
                            const std::function<double()>& measure, const std::string& unit,
                            const std::string& aim, int warmups = 1) {
  for (int i = 0; i < warmups; ++i) measure();
  std::vector<double> values;
  for (auto _ : state) {
    const auto start = BenchClock::now();
    values.push_back(measure());
    state.SetIterationTime(SecondsSince(start));
  }
  const TSummary s = Summarize(values);
  state.counters[name + "_min"] = s.min;
  state.counters[name + "_med"] = s.median;
  char text[256];
  std::snprintf(text, sizeof text, "%s: %s min %.3f / median %.3f %s (aim %s); %zu runs", title.c_str(),
                name.c_str(), s.min, s.median, unit.c_str(), aim.c_str(), values.size());
  PrintSummaryLine(text);
  return s;
}

}  // namespace orven::bench
