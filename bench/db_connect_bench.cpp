// Connecting the projects-database module to an up-to-date database (one
// attempt, schema check, search-index version step) on the embedded engine,
// and the system-table look-ups that decide the schema steps: through the
// layer (TSchemaCatalog::Load) beside the same statements on the bare client
// API.
//
// BM_PrgConnectUpToDate reports connect_ms (one Connect) and lookup_share,
// the part of it spent reading the system tables. BM_CatalogLayerVersusBare
// runs both look-up variants in turn and reports layer_ratio = bare time /
// layer time (aim 0.9 or more).

#include <benchmark/benchmark.h>

#include "bench/bench_projects_db.h"
#include <ibase.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_schema.h"
#include "db/prg_schema_catalog.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"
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

TPrgServices QuietServices() {
  TPrgServices s;
  s.connect_settings = [] {
    TPrgConnectSettings c;
    c.user_name = "SYSDBA";
    c.attempts = 1;
    c.pause_ms = 0;
    return c;
  };
  return s;
}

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

void Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] != 0) {
    char text[512];
    const ISC_STATUS* p = status;
    fb_interpret(text, sizeof text, &p);
    throw std::runtime_error(text);
  }
}

// The same five statements as an ISC programmer writes them: prepared,
// described, fetched row by row into buffers, blobs read whole.
class BareLookups {
 public:
  BareLookups() {
    const std::string& location = Bench().params.location;
    const char dpb[] = {isc_dpb_version1,
                        isc_dpb_user_name,
                        6,
                        'S',
                        'Y',
                        'S',
                        'D',
                        'B',
                        'A',
                        isc_dpb_lc_ctype,
                        7,
                        'W',
                        'I',
                        'N',
                        '1',
                        '2',
                        '5',
                        '1'};
    isc_attach_database(status_, 0, location.c_str(), &db_, sizeof dpb, dpb);
    Check(status_);
  }
  ~BareLookups() { isc_detach_database(status_, &db_); }

  double Run() {
    const auto start = Clock::now();
    isc_tr_handle tr = 0;
    const char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait,
                        isc_tpb_write};
    isc_start_transaction(status_, &tr, 1, &db_, static_cast<unsigned short>(sizeof tpb), tpb);
    Check(status_);
    for (const char* sql :
         {TSchemaCatalog::kRelationsSql, TSchemaCatalog::kFieldsSql, TSchemaCatalog::kIndicesSql,
          TSchemaCatalog::kTriggersSql, TSchemaCatalog::kDomainsSql}) {
      Query(&tr, sql);
    }
    isc_commit_transaction(status_, &tr);
    Check(status_);
    return std::chrono::duration<double>(Clock::now() - start).count();
  }

  std::size_t rows() const { return rows_; }

 private:
  void Query(isc_tr_handle* tr, const char* sql) {
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status_, &db_, &stmt);
    Check(status_);
    std::vector<std::max_align_t> mem(XSQLDA_LENGTH(16) / sizeof(std::max_align_t) + 1);
    auto* out = reinterpret_cast<XSQLDA*>(mem.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 16;
    isc_dsql_prepare(status_, tr, &stmt, 0, sql, 1, out);
    Check(status_);
    std::vector<std::vector<char>> buffers(static_cast<std::size_t>(out->sqld));
    std::vector<short> nulls(static_cast<std::size_t>(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
      XSQLVAR& v = out->sqlvar[i];
      buffers[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(v.sqllen) + 2);
      v.sqldata = buffers[static_cast<std::size_t>(i)].data();
      v.sqlind = &nulls[static_cast<std::size_t>(i)];
    }
    isc_dsql_execute(status_, tr, &stmt, 1, nullptr);
    Check(status_);
    while (isc_dsql_fetch(status_, &stmt, 1, out) == 0) {
      ++rows_;
      for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR& v = out->sqlvar[i];
        if ((v.sqltype & ~1) == SQL_BLOB && nulls[static_cast<std::size_t>(i)] == 0) {
          ReadBlob(tr, *reinterpret_cast<ISC_QUAD*>(v.sqldata));
        }
      }
    }
    isc_dsql_free_statement(status_, &stmt, DSQL_drop);
  }

  void ReadBlob(isc_tr_handle* tr, ISC_QUAD id) {
    isc_blob_handle blob = 0;
    isc_open_blob2(status_, &db_, tr, &blob, &id, 0, nullptr);
    Check(status_);
    char segment[4096];
    unsigned short length = 0;
    for (;;) {
      const ISC_STATUS rc = isc_get_segment(status_, &blob, &length, sizeof segment, segment);
      if (rc != 0 && rc != isc_segment) break;
      text_.append(segment, length);
    }
    isc_close_blob(status_, &blob);
    text_.clear();
  }

  ISC_STATUS_ARRAY status_;
  isc_db_handle db_ = 0;
  std::size_t rows_ = 0;
  std::string text_;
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

// Both in turn within each iteration, so that the load of the machine falls
// on both alike.
void BM_CatalogLayerVersusBare(benchmark::State& state) {
  FbDatabase db = FbDatabase::Attach(Bench().params);
  BareLookups bare;
  double layer_seconds = 0;
  double bare_seconds = 0;
  for (auto _ : state) {
    bare_seconds += bare.Run();
    layer_seconds += LayerLookups(db);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare_seconds * 1000 / n;
  state.counters["layer_ms"] = layer_seconds * 1000 / n;
  state.counters["layer_ratio"] = bare_seconds / layer_seconds;
}

BENCHMARK(BM_PrgConnectUpToDate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CatalogLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CatalogBare)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CatalogLayerVersusBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
