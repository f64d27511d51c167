// A local estimate of 10,000 rate items with 10 resources each, written to
// and read back from its compressed LIST blob; beside it zlib's own
// compress2/uncompress at level 1 on the same section-stream bytes, and the
// section stream alone, to show what the blob coding adds to zlib's time.
// Bytes processed are the uncompressed section-stream bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>

#include "core/util/heap_tuning.h"
#include "model/document/collection_store.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"

namespace {

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);


using namespace orven;

constexpr int kSections = 100;
constexpr int kItemsPerSection = 100;
constexpr int kResourcesPerItem = 10;

std::unique_ptr<TCollectionRasc> MakeEstimate() {
  auto root = std::make_unique<TCollectionRasc>();
  for (int s = 0; s < kSections; ++s) {
    auto section = std::make_unique<TCollectionRasc>();
    section->mName = "Розділ " + std::to_string(s + 1);
    for (int i = 0; i < kItemsPerSection; ++i) {
      auto item = std::make_unique<TKvRascenka>();
      item->Obosnov = "Е" + std::to_string(s + 1) + "-" + std::to_string(i + 1);
      item->Name = "Розробка ґрунту екскаватором, група ґрунту " + std::to_string(i % 4 + 1);
      item->BookType = 1;
      item->Volume = 1.5 + i;
      item->VolumeT = std::to_string(item->Volume);
      for (int r = 0; r < kResourcesPerItem; ++r) {
        auto res = std::make_unique<TKvResursFull>();
        res->Obosnov = "С" + std::to_string(100 + r) + "-" + std::to_string(i % 37);
        res->Name = "Матеріал " + std::to_string(r);
        res->Norma = 0.125 * (r + 1) + i * 0.001;
        res->TipR = static_cast<std::uint8_t>(r % 4 + 1);
        res->PriceR = {1.5 * r, 2.25, 3.0, 4.0, 5.0 + i};
        item->AddResource(std::move(res), false);
      }
      section->AddItem(std::move(item));
    }
    root->AddItem(std::move(section));
  }
  return root;
}

struct Fixture {
  std::unique_ptr<TCollectionRasc> estimate = MakeEstimate();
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

// The whole path: collection -> section stream -> zlib -> and back.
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

// The section stream alone, without compression.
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

// The blob codec on the same bytes, against zlib's one-shot calls.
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

void BM_ZlibCompress2Level1(benchmark::State& state) {
  const std::string& plain = Data().plain;
  std::string out(compressBound(static_cast<uLong>(plain.size())), '\0');
  for (auto _ : state) {
    uLongf n = static_cast<uLongf>(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(plain.data()),
              static_cast<uLong>(plain.size()), 1);
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}
BENCHMARK(BM_ZlibCompress2Level1)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
  const std::string& blob = Data().blob;
  std::string out(Data().plain.size(), '\0');
  for (auto _ : state) {
    uLongf n = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(blob.data()),
               static_cast<uLong>(blob.size()));
    benchmark::DoNotOptimize(n);
  }
  Report(state);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
