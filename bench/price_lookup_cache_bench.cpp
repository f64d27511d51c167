// 100,000 price look-ups of 2,000 codes in a region base, as a pricing run
// asks them (LookupResourcePrice: the region checked, the row read and
// deciphered, the price text parsed), with the recalculation cache on
// beside the same look-ups without it, in turn, both in the base's read
// transaction. ratio = without / with the cache (aim >= 10).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bench_projects_db.h"
#include "core/crypto/builtin_keys.h"
#include "model/records/region_type.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/recalc_cache.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"

namespace orven {
namespace {

constexpr int kCodes = 2000;
constexpr int kLookups = 100000;
constexpr std::int32_t kRegion = 89900011;

// A region base in a temporary folder with one price per code.
class TPricedBase {
 public:
  TPricedBase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orven_prices_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    FbEngine::PrepareEmbeddedEngine(root_ / "conf", root_ / "lock");
    FbConnectParams params;
    params.location = (root_ / "region.fdb").string();
    params.user = "SYSDBA";
    {
      FbDatabase db = CreateNormBaseDatabase(params, 17);
      db.ExecuteImmediate(
          "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900011, 11, 'ДЕМО: регіон')");
      db.Detach();
    }
    if (!bench::KeepForcedWrites()) bench::SetForcedWrites(params.location, false);
    base_ = std::make_unique<TdmNDI>();
    base_->database_name = params.location;
    base_->user_name = params.user;
    base_->kind = 17;
    base_->code = "899000";
    base_->SetWritable(true);
    base_->PriceCipher().Init(kNormBasePriceKey);
    base_->RateCipher().Init(kNormBaseRateKey);
    base_->Connect();
    for (int i = 0; i < kCodes; ++i) {
      codes_.push_back("С" + std::to_string(100 + i / 100) + "-" + std::to_string(i % 100));
      TPriceRowWrite row;
      row.breakdown = "2#" + std::to_string(10 + i % 90) + ".25#" + std::to_string(8 + i % 70) + ".5#0.5#1#";
      row.comment = "ціна кварталу";
      SavePriceToCatalog(*base_, codes_.back(), kRegion, row);
    }
  }
  ~TPricedBase() {
    base_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  TdmNDI& Base() { return *base_; }
  const std::vector<std::string>& Codes() const { return codes_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<TdmNDI> base_;
  std::vector<std::string> codes_;
};

void BM_PriceLookupsWithAndWithoutCache(benchmark::State& state) {
  static TPricedBase base;
  double checksum = 0;
  const auto lookups = [&](bool cached) {
    return bench::TSide{cached ? "with the cache" : "without the cache", [&, cached] {
                          const auto start = bench::BenchClock::now();
                          if (!base.Base().StartReadTransaction())
                            throw std::runtime_error("no read transaction");
                          {
                            // A fresh cache per run: each code is read once.
                            std::unique_ptr<TRecalcCacheScope> cache;
                            if (cached) cache = std::make_unique<TRecalcCacheScope>();
                            const std::vector<std::string>& codes = base.Codes();
                            for (int n = 0; n < kLookups; ++n) {
                              _TRegionType region;
                              region.FRegion = kRegion;
                              TPriceBreakdown price;
                              // Codes in a scattered order, as items ask them.
                              const std::string& code = codes[static_cast<std::size_t>(n * 7919LL % kCodes)];
                              if (!LookupResourcePrice(base.Base(), code, price, region))
                                throw std::runtime_error("no price of " + code);
                              checksum += price.estimate;
                            }
                          }
                          base.Base().EndReadTransaction();
                          return bench::SecondsSince(start);
                        }};
  };
  // Without first: the ratio is taken pair by pair as without / with.
  bench::RunAlternating(state, "100,000 price look-ups of 2,000 codes", lookups(false), lookups(true),
                        ">= 10");
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_PriceLookupsWithAndWithoutCache)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven
