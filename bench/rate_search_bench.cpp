// The search of rates in a user catalog of 50,000 rates (SearchRatesInBooks:
// the catalogs the user may read, one statement over the search rows with
// the word as a parameter, the found rows grouped, named and priced) beside
// one bare statement with the same conditions fetching the same columns,
// in turn. One rate in fifty holds the word. ratio = bare time / search
// time, the search's rate as a share of the bare one (aim >= 0.7).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_isc.h"
#include "bench/bench_projects_db.h"
#include "core/crypto/builtin_keys.h"
#include "core/stream/stream.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/schema/norm_base_schema.h"
#include "normbase/search/user_search.h"
#include "normbase/search/user_search_base.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr int kRates = 50000;
constexpr std::int32_t kCatalog = 450;

// A user-catalog base in a temporary folder with one catalog of rates and
// its search rows built.
class TUserBase {
 public:
  TUserBase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orven_search_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    FbEngine::PrepareEmbeddedEngine(root_ / "conf", root_ / "lock");
    FbConnectParams params;
    params.location = (root_ / "user.fdb").string();
    params.user = "SYSDBA";
    const std::int32_t catalogs[] = {kCatalog};
    {
      FbDatabase db = CreateNormBaseDatabase(params, 30, catalogs);
      db.ExecuteImmediate(
          "INSERT INTO PRICECATALOG (ID, NAME, TPBOOK, DELETED_ON) VALUES (45000000, 'Мій', 1, 0)");
      {
        FbTransaction tr(db);
        FbStatement put(tr, "INSERT INTO S0450 (OBOSNOV, RS, ID_BOOK) VALUES (:CODE, :RS, :BOOK)");
        for (int i = 0; i < kRates; ++i) {
          TIBRascenka r;
          r.catalog_id = kCatalog;
          r.SetCode("ВЛ" + std::to_string(1 + i / 1000) + "-" + std::to_string(i % 1000));
          const std::string name = i % 50 == 0 ? "Бетонування фундаментів, варіант " + std::to_string(i)
                                               : "Мурування стін з цегли, варіант " + std::to_string(i);
          r.SetNameText(0, name);
          r.SetNameText(1, name);
          r.SetUnitText(0, "м3");
          r.SetUnitText(1, "м3");
          TMemoryStream s;
          r.SaveToStream(s, true);
          put.Param("CODE").SetString(r.Code());
          put.Param("RS").SetBytes(s.View());
          put.Param("BOOK").SetInt32(1 + i % 20);
          put.Execute();
        }
        tr.Commit();
      }
      std::vector<std::string> unreadable;
      if (EnsureUserSearchBase(db, [&](FbDatabase& d, std::int32_t id) {
            FillCatalogSearchRows(d, id, unreadable);
          }) != kUserSearchBaseReady)
        throw std::runtime_error("the search rows were not built");
      db.Detach();
    }
    if (!bench::KeepForcedWrites()) bench::SetForcedWrites(params.location, false);
    location_ = params.location;
    base_ = std::make_unique<TdmNDI>();
    base_->database_name = params.location;
    base_->user_name = params.user;
    base_->kind = 30;
    base_->SetWritable(true);
    base_->Connect();
    base_->PriceCipher().Init(kNormBasePriceKey);
    base_->RateCipher().Init(kNormBaseRateKey);
  }
  ~TUserBase() {
    base_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  TdmNDI& Base() { return *base_; }
  const std::string& Location() const { return location_; }

 private:
  std::filesystem::path root_;
  std::string location_;
  std::unique_ptr<TdmNDI> base_;
};

void BM_SearchVersusBareStatement(benchmark::State& state) {
  static TUserBase base;
  bench::BareIsc bare(base.Location());
  const TRightsUser user{.key = "U1", .name = "U1"};
  std::int64_t checksum = 0;
  std::size_t found = 0;
  const bench::TSide search{
      "SearchRatesInBooks", [&] {
        const auto start = bench::BenchClock::now();
        TSearchParam p;
        p.text = "бетонування";
        std::vector<std::string> words;
        found = 0;
        for (const TSearchResult& g : SearchRatesInBooks(base.Base(), p, user, 1, words))
          found += g.items.size();
        checksum += static_cast<std::int64_t>(found);
        return bench::SecondsSince(start);
      }};
  const std::string pattern = Utf8ToCp1251("%БЕТОНУВАННЯ%");
  const bench::TSide bareStatement{
      "bare statement", [&] {
        const auto start = bench::BenchClock::now();
        isc_tr_handle tr = bare.Start();
        {
          bench::BareIsc::Statement st(
              bare, &tr,
              "SELECT TPBASE, TPBOOK, ID_BOOK, OBOSNOV, RS, RES, RSIZE FROM SEARCHBASE "
              "WHERE ((UPPER(RS) LIKE ? ESCAPE '\\')) AND TPBASE IN (?) AND RVAL = ? "
              "ORDER BY TPBASE");
          st.Bind(0, pattern);
          st.Int(1, kCatalog);
          st.Int(2, 1);
          st.Execute();
          std::size_t rows = 0;
          while (st.Fetch()) {
            ++rows;
            for (int c = 3; c < st.Columns(); ++c)
              checksum += static_cast<std::int64_t>(st.IsBlob(c) ? st.ReadBlob(c).size() : st.Text(c).size());
          }
          if (rows != static_cast<std::size_t>(kRates / 50)) throw std::runtime_error("bare rows missing");
        }
        bare.Commit(&tr);
        return bench::SecondsSince(start);
      }};
  // The bare side first: the ratio is taken pair by pair as bare time /
  // search time.
  bench::RunAlternating(state, "search over 50,000 rows", bareStatement, search, ">= 0.7");
  state.counters["found"] = static_cast<double>(found);
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_SearchVersusBareStatement)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven
