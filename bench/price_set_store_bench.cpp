// A price set of 5,000 entries saved to and loaded from the project's row of
// OPTPRGF: its write-off payload compressed into a keyed block of the
// OPTIONS2 container in one locking transaction, then read back and applied
// to the set; beside bare prepared statements that write the same
// compressed blob into the same row and read it back. In turn, warm;
// rate = bare time / set time (aim >= 0.8). The set's side also builds and
// reads the container and locks the row, which the bare side does not.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alternate.h"
#include "bench/bench_projects_db.h"
#include "db/prg_price_options.h"
#include "model/records/price_nabor.h"

namespace {

using namespace orven;

constexpr int kEntries = 5000;
constexpr const char* kProject = "6C1B2D3E-0000-4000-8000-00000000A001";

TPriceNabor FilledSet() {
  TPriceNabor set;
  for (int i = 0; i < kEntries; ++i) {
    TKvResursFull r;
    r.TipR = static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1);
    r.SetCode("С" + std::to_string(100 + i % 97) + "-" + std::to_string(i));
    r.Name = "Ресурс " + std::to_string(i);
    r.Size = "т";
    r.Norma = 1.0 + i % 13;
    r.CustomerVolume = i % 2 == 0 ? 0.5 : 0;
    r.PriceR = {12.0 + i % 50, 10.0 + i % 50, 0, 1.5, 0.5};
    set.AddOrMerge(r, "doc", {}, 2, 0, -1, "1");
  }
  return set;
}

bench::TempProjectsDatabase& Bench() {
  static bench::TempProjectsDatabase db("orven_price_set_store");
  return db;
}

void BM_PriceSetThroughOptprgfVersusBare(benchmark::State& state) {
  FbDatabase db = FbDatabase::Attach(Bench().params);
  TPriceNabor set = FilledSet();
  const std::string blob = set.CompressedWriteOffs(nullptr);
  {
    FbTransaction tr(db);
    FbStatement st(tr, "INSERT INTO OPTPRGF (PGUID) VALUES (?)");
    st.Param(0).SetString(kProject);
    st.Execute();
    tr.Commit();
  }
  auto viaSet = [&] {
    const auto start = bench::BenchClock::now();
    SavePriceSetBlock(db, kProject, 2, "doc", set.CompressedWriteOffs(nullptr));
    const auto stored = LoadPriceSetBlock(db, kProject, 2, "doc");
    if (stored) set.ApplyCompressedWriteOffs(*stored, nullptr);
    benchmark::DoNotOptimize(set.Resources.size());
    return bench::SecondsSince(start);
  };
  auto bare = [&] {
    const auto start = bench::BenchClock::now();
    {
      FbTransaction tr(db);
      FbStatement up(tr, "UPDATE OPTPRGF SET OPTIONS3 = ? WHERE PGUID = ?");
      up.Param(0).SetBytes(blob);
      up.Param(1).SetString(kProject);
      up.Execute();
      tr.Commit();
    }
    FbTransaction tr(db);
    FbStatement st(tr, "SELECT OPTIONS3 FROM OPTPRGF WHERE PGUID = ?");
    st.Param(0).SetString(kProject);
    st.Execute();
    std::string back;
    if (st.Fetch()) back = st.Column(0).AsBytes();
    st.Close();
    tr.Commit();
    benchmark::DoNotOptimize(back.size());
    return bench::SecondsSince(start);
  };
  bench::RunAlternating(state, "price set of 5,000 entries through OPTPRGF", {"bare statements", bare},
                        {"price set", viaSet}, ">= 0.8");
}
BENCHMARK(BM_PriceSetThroughOptprgfVersusBare)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
