// A local estimate of 10,000 rate items with 10 resources each (100 sections
// of 100), written to and read back from its compressed LIST blob.
//
// BM_CollectionVersusZlib: the whole path (collection -> section stream ->
// zlib level 1, and back into a fresh collection, which is freed again)
// beside zlib's compress2 (level 1) + uncompress of the same section-stream
// bytes into buffers made beforehand; warm, in turn; ratio = collection /
// zlib (aim <= 1.3).
// The single benchmarks below show where the time goes (the section stream
// alone, the blob codec alone). Bytes processed are the uncompressed
// section-stream bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/alternate.h"
#include "bench/bench_estimate.h"
#include "core/util/heap_tuning.h"
#include "model/document/collection_store.h"
#include "model/section/collection_rasc.h"

namespace {

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);

using namespace orven;

constexpr int kSections = 100;
constexpr int kItemsPerSection = 100;

struct Fixture {
  std::unique_ptr<TCollectionRasc> estimate = bench::MakeSections(kSections, kItemsPerSection);
  std::string plain;
  std::string blob;
  Fixture() {
    TMemoryStream s;
    estimate->SaveToStream(s, false);
    plain = s.ToString();
    TMemoryStream b;
    DeflateBytes(plain, b);
    blob = b.ToString();
  }
};

const Fixture& Data() {
  static const Fixture f;
  return f;
}

// Built before any timing starts.
[[maybe_unused]] const Fixture& kWarm = Data();

void Report(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Data().plain.size()));
  state.counters["plain_MB"] = static_cast<double>(Data().plain.size()) / 1e6;
  state.counters["blob_MB"] = static_cast<double>(Data().blob.size()) / 1e6;
}

// zlib's one-shot calls on the section-stream bytes, into buffers kept warm.
class TZlibRoundTrip {
 public:
  TZlibRoundTrip()
      : packed_(compressBound(static_cast<uLong>(Data().plain.size())), '\0'),
        plain_(Data().plain.size(), '\0') {}
  double Run() {
    const std::string& plain = Data().plain;
    const auto start = bench::BenchClock::now();
    uLongf packed = static_cast<uLongf>(packed_.size());
    if (compress2(reinterpret_cast<Bytef*>(packed_.data()), &packed,
                  reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 1) != Z_OK)
      throw std::runtime_error("compress2 failed");
    uLongf n = static_cast<uLongf>(plain_.size());
    if (uncompress(reinterpret_cast<Bytef*>(plain_.data()), &n,
                   reinterpret_cast<const Bytef*>(packed_.data()), packed) != Z_OK)
      throw std::runtime_error("uncompress failed");
    benchmark::DoNotOptimize(plain_.data());
    return bench::SecondsSince(start);
  }

 private:
  std::string packed_, plain_;
};

void BM_CollectionVersusZlib(benchmark::State& state) {
  TMemoryStream out;
  TZlibRoundTrip zlib;
  auto collection = [&] {
    const auto start = bench::BenchClock::now();
    DeflateCollection(*Data().estimate, out, false);
    {
      TCollectionRasc c;
      InflateCollection(out, c);
      benchmark::DoNotOptimize(c.Count());
    }
    return bench::SecondsSince(start);
  };
  bench::RunAlternating(state, "collection write + read 10,000 x 10", {"collection", collection},
                        {"zlib", [&] { return zlib.Run(); }}, "<= 1.3");
  Report(state);
}
BENCHMARK(BM_CollectionVersusZlib)
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The parts alone.
void BM_CollectionWrite(benchmark::State& state) {
  TMemoryStream out;
  for (auto _ : state) {
    DeflateCollection(*Data().estimate, out, false);
    benchmark::DoNotOptimize(out.Memory());
  }
  Report(state);
}
BENCHMARK(BM_CollectionWrite)->Unit(benchmark::kMillisecond);

void BM_CollectionRead(benchmark::State& state) {
  TMemoryStream blob(Data().blob);
  for (auto _ : state) {
    TCollectionRasc c;
    InflateCollection(blob, c);
    benchmark::DoNotOptimize(c.Count());
  }
  Report(state);
}
BENCHMARK(BM_CollectionRead)->Unit(benchmark::kMillisecond);

void BM_SectionStreamWrite(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream s;
    Data().estimate->SaveToStream(s, false);
    benchmark::DoNotOptimize(s.Memory());
  }
  Report(state);
}
BENCHMARK(BM_SectionStreamWrite)->Unit(benchmark::kMillisecond);

void BM_SectionStreamRead(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream s(Data().plain);
    TCollectionRasc c;
    c.LoadFromStream(s);
    benchmark::DoNotOptimize(c.Count());
  }
  Report(state);
}
BENCHMARK(BM_SectionStreamRead)->Unit(benchmark::kMillisecond);

void BM_BlobDeflate(benchmark::State& state) {
  TMemoryStream out;
  for (auto _ : state) {
    DeflateBytes(Data().plain, out);
    benchmark::DoNotOptimize(out.Memory());
  }
  Report(state);
}
BENCHMARK(BM_BlobDeflate)->Unit(benchmark::kMillisecond);

void BM_BlobInflate(benchmark::State& state) {
  TMemoryStream out;
  for (auto _ : state) {
    InflateBytes(Data().blob, out);
    benchmark::DoNotOptimize(out.Memory());
  }
  Report(state);
}
BENCHMARK(BM_BlobInflate)->Unit(benchmark::kMillisecond);

}  // namespace
