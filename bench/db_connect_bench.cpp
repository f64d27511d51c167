// Connecting the projects-database module to an up-to-date database (one
// attempt, schema check, search-index version step) on the embedded engine,
// and the system-table look-ups that decide the schema steps: through the
// layer (TSchemaCatalog::Load) beside the same statements on the bare client
// API, prepared once.
//
// BM_PrgConnectUpToDate reports connect_ms (one Connect) and lookup_share,
// the part of it spent reading the system tables. BM_CatalogLayerVersusBare
// runs both look-up variants in turn after a warm-up (bench/alternate.h);
// the ratio is bare time / layer time (aim 0.9 or more).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_isc.h"
#include "bench/bench_projects_db.h"
#include "db/dm_prg.h"
#include "db/prg_schema_catalog.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_transaction.h"

namespace {

using namespace orven;
using Clock = std::chrono::steady_clock;

struct BenchDatabase : bench::TempProjectsDatabase {
  BenchDatabase() : TempProjectsDatabase("orven_db_bench") {}
};

BenchDatabase& Bench() {
  static BenchDatabase bench;
  return bench;
}

using bench::QuietServices;

void BM_PrgConnectUpToDate(benchmark::State& state) {
  BenchDatabase& b = Bench();
  TdmPrg dm(QuietServices());
  double connect_seconds = 0;
  double lookup_seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    dm.Connect(b.params.location, false);
    connect_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (!dm.IsConnected() || dm.LastSchemaReport().Changed()) {
      state.SkipWithError("the database was not up to date");
      break;
    }
    lookup_seconds += dm.LastSchemaReport().catalog_seconds;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["connect_ms"] = connect_seconds * 1000 / n;
  state.counters["lookup_ms"] = lookup_seconds * 1000 / n;
  state.counters["lookup_share"] = lookup_seconds / connect_seconds;
}

// The catalogue read through the layer, in a transaction of its own.
double LayerLookups(FbDatabase& db) {
  const auto start = Clock::now();
  FbTransaction tr(db);
  TSchemaCatalog catalog;
  catalog.Load(tr);
  tr.Commit();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same five statements on the bare client API: prepared once,
// described, fetched row by row into buffers, blobs read whole.
class BareLookups : public orven::bench::BareIsc {
 public:
  BareLookups() : BareIsc(Bench().params.location) {
    tr_ = Start();
    for (const char* sql :
         {TSchemaCatalog::kRelationsSql, TSchemaCatalog::kFieldsSql, TSchemaCatalog::kIndicesSql,
          TSchemaCatalog::kTriggersSql, TSchemaCatalog::kDomainsSql}) {
      statements_.push_back(std::make_unique<Statement>(*this, &tr_, sql));
    }
    Commit(&tr_);
  }

  double Run() {
    const auto start = Clock::now();
    tr_ = Start();
    for (const auto& st : statements_) {
      st->Execute();
      while (st->Fetch()) {
        ++rows_;
        for (int i = 0; i < st->Columns(); ++i)
          if (st->IsBlob(i)) st->ReadBlob(i);
      }
    }
    Commit(&tr_);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  std::size_t rows() const { return rows_; }

 private:
  isc_tr_handle tr_ = 0;
  std::vector<std::unique_ptr<Statement>> statements_;
  std::size_t rows_ = 0;
};

void BM_CatalogLayer(benchmark::State& state) {
  FbDatabase db = FbDatabase::Attach(Bench().params);
  double seconds = 0;
  for (auto _ : state) seconds += LayerLookups(db);
  state.counters["lookups_ms"] = seconds * 1000 / static_cast<double>(state.iterations());
}

void BM_CatalogBare(benchmark::State& state) {
  BareLookups bare;
  double seconds = 0;
  for (auto _ : state) seconds += bare.Run();
  state.counters["lookups_ms"] = seconds * 1000 / static_cast<double>(state.iterations());
}

void BM_CatalogLayerVersusBare(benchmark::State& state) {
  FbDatabase db = FbDatabase::Attach(Bench().params);
  BareLookups bare;
  bench::RunAlternating(state, "system-table look-ups", {"bare", [&] { return bare.Run(); }},
                        {"layer", [&] { return LayerLookups(db); }}, ">= 0.9", 3);
}

BENCHMARK(BM_PrgConnectUpToDate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CatalogLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CatalogBare)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CatalogLayerVersusBare)
    ->Iterations(bench::Repetitions(31))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
