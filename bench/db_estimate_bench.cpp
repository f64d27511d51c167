// A local estimate of 5,000 rate items with ten resources each (200 sections
// of 25) on the embedded engine.
//
// BM_SaveEstimateVersusBare: saved as a new document through the program's
// save path (SaveWithOwnTransaction: the collection written into its
// compressed LIST blob, the row, the search row, one transaction) beside
// zlib's compress2 (level 1) of its section stream, made beforehand, plus a
// bare insert of that blob and the rows (bench/bare_documents.h).
// BM_OpenEstimateVersusBare: the document opened as the program does it
// (LoadFromDatabase, then LoadCollection fetching and unpacking LIST) beside
// a bare fetch of the row with its blobs plus zlib's uncompress of LIST into
// a buffer of the known plain size.
// Both in turn after a warm-up; ratio = program / bare (aim <= 1.3 each).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_documents.h"
#include "bench/bench_estimate.h"
#include "bench/bench_projects_db.h"
#include "core/ids/new_id.h"
#include "core/util/heap_tuning.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/section/collection_rasc.h"
#include "model/services/document_list_source.h"

namespace {

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);

using namespace orven;

constexpr int kSections = 200;
constexpr int kItemsPerSection = 25;

std::unique_ptr<TKvDocument> NewEstimate(std::int32_t counter) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kDocLocalEstimate;
  d->SetId(GetNewId());
  d->Name = "Локальний кошторис 02-01-01 на загальнобудівельні роботи";
  d->ChangeOptions([](TOptions& o) {
    o.Number = "02-01-01";
    o.ArhivNumber = "АРХ-1";
  });
  bench::AllCoefficients(d->Coefficients);
  d->UniqueCounter = counter;
  return d;
}

struct Fixture {
  bench::TempProjectsDatabase database{"orven_estimate_bench"};
  TdmPrg dm{bench::QuietServices()};
  TPrgDocumentListSource source{dm};
  TDocumentListSourceScope sourceScope{source};
  std::unique_ptr<bench::BareDocuments> bare;
  // The estimate's collection, numbered as after its first save.
  std::unique_ptr<TCollectionRasc> collection;
  std::int32_t counter = 0;
  std::string plain;  // its section stream
  std::string saved;  // id of the row the open benchmark reads
  std::size_t blobBytes = 0;

  Fixture() {
    dm.Connect(database.params.location, false);
    if (!dm.IsConnected()) return;
    bare = std::make_unique<bench::BareDocuments>(database.params.location);
    auto doc = NewEstimate(0);
    doc->Collection = bench::MakeSections(kSections, kItemsPerSection);
    SaveWithOwnTransaction(dm, *doc);
    saved = doc->Id;
    counter = doc->UniqueCounter;
    blobBytes = static_cast<std::size_t>(doc->RawList.Size());
    collection = std::move(doc->Collection);
    TMemoryStream s;
    collection->SaveToStream(s, false);
    plain = s.ToString();
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void Report(benchmark::State& state, const Fixture& f) {
  state.counters["lines"] = kSections * kItemsPerSection * bench::kResourcesPerItem;
  state.counters["plain_MB"] = static_cast<double>(f.plain.size()) / 1e6;
  state.counters["blob_MB"] = static_cast<double>(f.blobBytes) / 1e6;
}

void BM_SaveEstimateVersusBare(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.dm.IsConnected()) {
    state.SkipWithError("no connection");
    return;
  }
  std::vector<char> packed(compressBound(static_cast<uLong>(f.plain.size())));
  // Removed only at the end, so that no side meets the other's garbage.
  std::vector<std::string> written;
  auto program = [&] {
    auto doc = NewEstimate(f.counter);
    doc->Collection = std::move(f.collection);
    const double seconds = bench::TimeIt([&] { SaveWithOwnTransaction(f.dm, *doc); });
    f.collection = std::move(doc->Collection);
    written.push_back(doc->Id);
    return seconds;
  };
  auto bare = [&] {
    auto doc = NewEstimate(f.counter);
    const bench::BareRow row = bench::MakeBareRow(*doc);
    const double seconds = bench::TimeIt([&] {
      uLongf n = static_cast<uLongf>(packed.size());
      if (compress2(reinterpret_cast<Bytef*>(packed.data()), &n,
                    reinterpret_cast<const Bytef*>(f.plain.data()), static_cast<uLong>(f.plain.size()),
                    1) != Z_OK)
        throw std::runtime_error("compress2 failed");
      f.bare->Begin();
      f.bare->Insert(row.id, row, std::string_view(packed.data(), n));
      f.bare->End();
    });
    written.push_back(row.id);
    return seconds;
  };
  bench::RunAlternating(state, "estimate 5,000 x 10 saved as new", {"program", program}, {"bare", bare},
                        "<= 1.3");
  for (const std::string& id : written) bench::DropProjectRows(f.dm.dbProjects(), id);
  Report(state, f);
}
BENCHMARK(BM_SaveEstimateVersusBare)
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenEstimateVersusBare(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.dm.IsConnected()) {
    state.SkipWithError("no connection");
    return;
  }
  std::string plain(f.plain.size(), '\0');
  auto program = [&] {
    auto doc = std::make_unique<TKvDocument>();
    bool loaded = false;
    const double seconds = bench::TimeIt(
        [&] { loaded = LoadFromDatabase(f.dm, *doc, f.saved, {}) && LoadCollection(*doc, false); });
    if (!loaded || doc->Collection->Count() != kSections)
      throw std::runtime_error("the estimate was not read");
    return seconds;
  };
  auto bare = [&] {
    return bench::TimeIt([&] {
      const bench::BareRow row = f.bare->LoadOne(f.saved);
      uLongf n = static_cast<uLongf>(plain.size());
      if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &n,
                     reinterpret_cast<const Bytef*>(row.list.data()),
                     static_cast<uLong>(row.list.size())) != Z_OK ||
          n != plain.size())
        throw std::runtime_error("uncompress failed");
      benchmark::DoNotOptimize(plain.data());
    });
  };
  bench::RunAlternating(state, "estimate 5,000 x 10 opened", {"program", program}, {"bare", bare}, "<= 1.3");
  Report(state, f);
}
BENCHMARK(BM_OpenEstimateVersusBare)
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
