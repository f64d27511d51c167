// Prepared inserts through platform/fb beside the same inserts through the
// bare client API, on an embedded database in a temporary folder. Each batch
// inserts kRows rows (integer, text, double) in one transaction; only the
// inserts are timed (not the start, the prepare or the rollback), and the
// rates are rows per second of that time. BM_FbLayerVersusBare runs both in
// turn after a warm-up (bench/alternate.h); the ratio is bare time / layer
// time: the layer should keep 0.9 of the bare rate.

#include <benchmark/benchmark.h>
#include <ibase.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_isc.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace {

using namespace orven;

using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;
constexpr const char* kInsert = "INSERT INTO R (ID, NAME, PRICE) VALUES (?, ?, ?)";

struct BenchDatabase {
  BenchDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orven_fb_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    FbEngine::PrepareEmbeddedEngine(root / "conf", root / "lock");
    params.location = (root / "bench.fdb").string();
    db.emplace(FbDatabase::Create(params));
    db->ExecuteImmediate("CREATE TABLE R (ID INTEGER, NAME VARCHAR(60), PRICE DOUBLE PRECISION)");
    for (int i = 0; i < kRows; ++i) {
      names_utf8.push_back("Розчин цементний М" + std::to_string(100 + i % 400) + " ґ");
      names_ascii.push_back("Cement mortar M" + std::to_string(100 + i % 400));
      names_cp1251.push_back(Utf8ToCp1251(names_utf8.back()));
    }
  }
  ~BenchDatabase() {
    db.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  std::filesystem::path root;
  FbConnectParams params;
  std::optional<FbDatabase> db;
  std::vector<std::string> names_utf8;
  std::vector<std::string> names_ascii;
  std::vector<std::string> names_cp1251;
};

BenchDatabase& Bench() {
  static BenchDatabase bench;
  return bench;
}

// kRows inserts through the layer; returns the seconds they took.
double LayerBatch(const std::vector<std::string>& names) {
  BenchDatabase& b = Bench();
  FbTransaction tr(*b.db);
  FbStatement st(tr, kInsert);
  const auto start = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    st.Param(0).SetInt32(i);
    st.Param(1).SetString(names[static_cast<std::size_t>(i)]);
    st.Param(2).SetDouble(i * 1.25);
    st.Execute();
  }
  const std::chrono::duration<double> took = Clock::now() - start;
  tr.Rollback();
  return took.count();
}

// The same inserts as an ISC programmer writes them: the described types,
// windows-1251 texts prepared beforehand, an attachment of its own.
class BareInserter : public orven::bench::BareIsc {
 public:
  BareInserter() : BareIsc(Bench().params.location) {
    mem_.resize(XSQLDA_LENGTH(3) / sizeof(std::max_align_t) + 1);
    in_ = reinterpret_cast<XSQLDA*>(mem_.data());
    in_->version = SQLDA_VERSION1;
    in_->sqln = 3;
  }

  double Batch() {
    const std::vector<std::string>& names = Bench().names_cp1251;
    isc_tr_handle tr = Start();
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(status_, &db_, &stmt);
    orven::bench::Check(status_);
    isc_dsql_prepare(status_, &tr, &stmt, 0, kInsert, 1, nullptr);
    orven::bench::Check(status_);
    isc_dsql_describe_bind(status_, &stmt, 1, in_);
    orven::bench::Check(status_);
    ISC_LONG id = 0;
    double price = 0;
    char name[2 + 60];
    short ind[3] = {0, 0, 0};
    in_->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
    in_->sqlvar[1].sqldata = name;
    in_->sqlvar[2].sqldata = reinterpret_cast<char*>(&price);
    for (int k = 0; k < 3; ++k) in_->sqlvar[k].sqlind = &ind[k];
    const auto start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
      id = i;
      const std::string& text = names[static_cast<std::size_t>(i)];
      const auto len = static_cast<short>(text.size());
      std::memcpy(name, &len, 2);
      std::copy(text.begin(), text.end(), name + 2);
      price = i * 1.25;
      isc_dsql_execute(status_, &tr, &stmt, 1, in_);
      orven::bench::Check(status_);
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    isc_dsql_free_statement(status_, &stmt, DSQL_drop);
    isc_rollback_transaction(status_, &tr);
    orven::bench::Check(status_);
    return took.count();
  }

 private:
  std::vector<std::max_align_t> mem_;
  XSQLDA* in_ = nullptr;
};

void SetRate(benchmark::State& state, const char* name, double seconds) {
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows / seconds);
}

void BM_BareApiInsert(benchmark::State& state) {
  BareInserter bare;
  double seconds = 0;
  for (auto _ : state) seconds += bare.Batch();
  SetRate(state, "rows_per_second", seconds);
}

void BM_FbLayerInsertCyrillic(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) seconds += LayerBatch(Bench().names_utf8);
  SetRate(state, "rows_per_second", seconds);
}

void BM_FbLayerInsertAscii(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) seconds += LayerBatch(Bench().names_ascii);
  SetRate(state, "rows_per_second", seconds);
}

void BM_FbLayerVersusBare(benchmark::State& state) {
  BareInserter bare;
  bench::RunAlternating(state, "10,000 prepared inserts", {"bare", [&] { return bare.Batch(); }},
                        {"layer", [] { return LayerBatch(Bench().names_utf8); }}, ">= 0.9");
}

BENCHMARK(BM_BareApiInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FbLayerInsertCyrillic)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FbLayerInsertAscii)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FbLayerVersusBare)
    ->Iterations(bench::Repetitions(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
