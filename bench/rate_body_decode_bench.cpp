// 10,000 rate bodies of a normative base read as the program reads them
// (the rows through the platform layer, each body deciphered under its
// code and decoded into a rate with its resources) beside bare reads of the
// same blobs (one statement, one transaction, each blob read by its known
// length), in turn. ratio = reading time / bare time: what decoding adds
// (aim <= 1.5).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_isc.h"
#include "bench/bench_projects_db.h"
#include "core/stream/stream.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

constexpr int kRates = 10000;
constexpr std::int32_t kCatalog = 801;

// A normative base in a temporary folder with rates of eight resources
// each, names and units in both languages, bodies enciphered as stored.
class TNormBase {
 public:
  TNormBase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orven_rates_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    FbEngine::PrepareEmbeddedEngine(root_ / "conf", root_ / "lock");
    params_.location = (root_ / "norms.fdb").string();
    params_.user = "SYSDBA";
    const std::int32_t catalogs[] = {kCatalog};
    FbDatabase db = CreateNormBaseDatabase(params_, 1, catalogs);
    {
      FbTransaction tr(db);
      FbStatement put(tr, "INSERT INTO " + CatalogTableName('S', kCatalog) +
                              " (OBOSNOV, TPBOOK, RS) VALUES (:CODE, 5, :RS)");
      for (int i = 0; i < kRates; ++i) {
        TIBRascenka rate;
        rate.SetCode(std::to_string(1 + i / 1000) + "-" + std::to_string(1 + i / 100 % 10) + "-" +
                     std::to_string(1 + i % 100));
        rate.SetNameText(0, "Устройство бетонной подготовки, вариант " + std::to_string(i));
        rate.SetNameText(1, "Улаштування бетонної підготовки, варіант " + std::to_string(i));
        rate.SetUnitText(0, "100 м3");
        rate.SetUnitText(1, "100 м3");
        rate.SetWorkText(0, "1. Подача бетона. 2. Укладка. 3. Уход за бетоном.");
        rate.definition = 3;
        rate.book_type = 5;
        for (int k = 0; k < 8; ++k) {
          TIBResurs item;
          item.code = k == 0 ? "1" : "С" + std::to_string(100 + k) + "-" + std::to_string(i % 50);
          item.type = k == 0 ? kResBuiltin : kResFromBase;
          item.quantity = 0.5 + k + i % 7;
          rate.Items().push_back(item);
        }
        TMemoryStream body;
        rate.SaveToStream(body, true);
        put.Param("CODE").SetString(rate.Code());
        put.Param("RS").SetBytes(body.View());
        put.Execute();
      }
      tr.Commit();
    }
    db.Detach();
    if (!bench::KeepForcedWrites()) bench::SetForcedWrites(params_.location, false);
  }
  ~TNormBase() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  const FbConnectParams& Params() const { return params_; }
  const std::string& Location() const { return params_.location; }

 private:
  std::filesystem::path root_;
  FbConnectParams params_;
};

void BM_RateBodiesVersusBareBlobs(benchmark::State& state) {
  static TNormBase base;
  FbDatabase db = FbDatabase::Attach(base.Params());
  bench::BareIsc bare(base.Location());
  const std::string table = CatalogTableName('S', kCatalog);
  const std::string select = "SELECT OBOSNOV, RS FROM " + table;
  std::int64_t checksum = 0;
  const bench::TSide decoding{"read and decode", [&] {
                                const auto start = bench::BenchClock::now();
                                FbTransaction tr(db);
                                FbStatement st(tr, select);
                                st.Execute();
                                int rows = 0;
                                while (st.Fetch()) {
                                  TMemoryStream body(st.Column(1).AsBytes());
                                  TIBRascenka rate;
                                  rate.SetCode(FormatRateCode(st.Column(0).AsString()));
                                  rate.LoadFromStream(body, {});
                                  checksum += static_cast<std::int64_t>(rate.Items().size());
                                  ++rows;
                                }
                                tr.Commit();
                                if (rows != kRates) throw std::runtime_error("rows missing");
                                return bench::SecondsSince(start);
                              }};
  const bench::TSide bareReads{"bare blob reads", [&] {
                                 const auto start = bench::BenchClock::now();
                                 isc_tr_handle tr = bare.Start();
                                 {
                                   bench::BareIsc::Statement st(bare, &tr, select.c_str());
                                   st.Execute();
                                   while (st.Fetch()) {
                                     checksum += static_cast<std::int64_t>(st.Text(0).size());
                                     checksum += static_cast<std::int64_t>(st.ReadBlob(1).size());
                                   }
                                 }
                                 bare.Commit(&tr);
                                 return bench::SecondsSince(start);
                               }};
  bench::RunAlternating(state, "10,000 rate bodies", decoding, bareReads, "<= 1.5");
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_RateBodiesVersusBareBlobs)
    ->Iterations(bench::Repetitions(7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven
