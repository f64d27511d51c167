// 10,000 machine calculations of a region base read and parsed as a bulk
// pricing pass reads them (the PRMASH row of a code and region through the
// base module in its read transaction, the statement kept prepared,
// deciphered, the operating-cost record read from its run) beside
// bare reads of the same blobs (one statement prepared once, one
// transaction, each blob read by its known length), in turn. ratio = bare
// time / reading time, the reading's rate as a share of the bare rate
// (aim >= 0.5).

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
#include "core/crypto/builtin_keys.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/machine_calc.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_engine.h"
#include "platform/text/cp1251.h"
#include "prices/machines/param_mash.h"

namespace orven {
namespace {

constexpr int kCalculations = 10000;
constexpr std::int32_t kRegion = 89900011;

// A region base (kind 17) in a temporary folder with one calculation per
// code, each a machine's record of its own.
class TRegionBase {
 public:
  TRegionBase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orven_prmash_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    FbEngine::PrepareEmbeddedEngine(root_ / "conf", root_ / "lock");
    params_.location = (root_ / "region.fdb").string();
    params_.user = "SYSDBA";
    {
      FbDatabase db = CreateNormBaseDatabase(params_, 17);
      // The bases the program makes index PRMASH by code and region; both
      // sides look their rows up through it. ORVEN_BENCH_PRMASH_SCAN=1
      // drops it, as in a base of an older installation, where every
      // look-up walks the table.
      const char* scan = std::getenv("ORVEN_BENCH_PRMASH_SCAN");
      if (scan != nullptr && std::string(scan) == "1") db.ExecuteImmediate("DROP INDEX PRMASH_CODE_REGION");
    }
    if (!bench::KeepForcedWrites()) bench::SetForcedWrites(params_.location, false);
    base_ = std::make_unique<TdmNDI>();
    base_->database_name = params_.location;
    base_->kind = 17;
    base_->code = "802000";
    base_->SetWritable(true);
    base_->PriceCipher().Init(kNormBasePriceKey);
    base_->RateCipher().Init(kNormBaseRateKey);
    base_->Connect();
    for (int i = 0; i < kCalculations; ++i) {
      codes_.push_back("С" + std::to_string(100 + i / 100) + "-" + std::to_string(i % 100));
      TParamMash p;
      p.RazriadC = 3 + i % 4;
      p.ZpMash = 40 + i % 13;
      p.TrudMash = 1;
      p.Slot(2) = {8.0 + i % 5, 50, 0};
      p.Slot(5) = {0.4, 60, 0};
      TMemoryStream run;
      p.SaveToStream(run);
      SaveMachineCalc(*base_, kRegion, codes_.back(), run.ToString());
      codes_cp1251_.push_back(Utf8ToCp1251(codes_.back()));
    }
  }
  ~TRegionBase() {
    base_.reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  TdmNDI& Base() { return *base_; }
  const std::vector<std::string>& Codes() const { return codes_; }
  // The same codes as the bare client sends them (the connection's
  // character set).
  const std::vector<std::string>& CodesCp1251() const { return codes_cp1251_; }
  const std::string& Location() const { return params_.location; }

 private:
  std::filesystem::path root_;
  FbConnectParams params_;
  std::unique_ptr<TdmNDI> base_;
  std::vector<std::string> codes_;
  std::vector<std::string> codes_cp1251_;
};

void BM_MachineCalcsVersusBareReads(benchmark::State& state) {
  static TRegionBase base;
  bench::BareIsc bare(base.Location());
  std::int64_t checksum = 0;
  const bench::TSide reading{"read and parse", [&] {
                               const auto start = bench::BenchClock::now();
                               // As a bulk pricing pass reads: in the base's read
                               // transaction, as the bare side in its one.
                               if (!base.Base().StartReadTransaction())
                                 throw std::runtime_error("no read transaction");
                               for (const std::string& code : base.Codes()) {
                                 std::string run;
                                 bool wide = false;
                                 if (!LoadMachineCalc(base.Base(), kRegion, code, run, wide))
                                   throw std::runtime_error("no calculation of " + code);
                                 TParamMash p;
                                 TMemoryView view(run.data(), run.size());
                                 p.LoadFromStream(view);
                                 checksum += static_cast<std::int64_t>(p.ZpMash);
                               }
                               base.Base().EndReadTransaction();
                               return bench::SecondsSince(start);
                             }};
  const bench::TSide bareReads{"bare blob reads", [&] {
                                 const auto start = bench::BenchClock::now();
                                 isc_tr_handle tr = bare.Start();
                                 {
                                   bench::BareIsc::Statement st(
                                       bare, &tr, "SELECT CALC FROM PRMASH WHERE OBOSNOV = ? AND REGION = ?");
                                   for (const std::string& code : base.CodesCp1251()) {
                                     st.Bind(0, code);
                                     st.Int(1, kRegion);
                                     st.Execute();
                                     if (!st.Fetch()) throw std::runtime_error("no row of " + code);
                                     checksum += static_cast<std::int64_t>(st.ReadBlob(0).size());
                                   }
                                 }
                                 bare.Commit(&tr);
                                 return bench::SecondsSince(start);
                               }};
  // The bare side first: the ratio is taken pair by pair as bare time /
  // reading time.
  const bench::TAlternateResult r =
      bench::RunAlternating(state, "10,000 PRMASH calculations", bareReads, reading, ">= 0.5");
  state.counters["rate_share"] = r.ratio.median;
  benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_MachineCalcsVersusBareReads)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven
