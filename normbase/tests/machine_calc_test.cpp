#include "normbase/prices/machine_calc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/builtin_keys.h"
#include "db/tests/db_test_support.h"
#include "model/records/region_type.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/pricing_run.h"
#include "normbase/prices/recalc_cache.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"

namespace orven {
namespace {

using db_test::DbMode;

class MachineCalcTest : public db_test::PrgDbTest {
 protected:
  std::unique_ptr<TdmNDI> Open(int kind, const std::string& file) {
    const std::int32_t catalogs[] = {401};
    {
      FbDatabase db =
          CreateNormBaseDatabase(Params(file), kind, kind == 30 ? catalogs : std::span<const int>{});
      db.ExecuteImmediate("INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900011, 11, 'Киев')");
    }
    auto base = std::make_unique<TdmNDI>();
    const FbConnectParams p = Params(file);
    base->database_name = p.location;
    base->user_name = p.user;
    base->password = p.password;
    base->kind = kind;
    base->code = kind == 30 ? "999000" : "802000";
    base->SetWritable(true);
    base->PriceCipher().Init(kNormBasePriceKey);
    base->RateCipher().Init(kNormBaseRateKey);
    base->Connect();
    return base;
  }
  // Runs end with the cipher's zero padding.
  static std::string Unpadded(std::string run) {
    while (!run.empty() && run.back() == '\0') run.pop_back();
    return run;
  }
};

TEST_P(MachineCalcTest, UserCatalogKeepsACatalogWideRow) {
  auto base = Open(30, "user.fdb");
  SaveMachineCalcForRegion(*base, 40101100, "М-1", "region run", "common run");
  for (bool cached : {false, true}) {
    std::optional<TRecalcCacheScope> scope;
    if (cached) scope.emplace();
    std::string run = "untouched";
    bool wide = true;
    ASSERT_TRUE(LoadMachineCalc(*base, 40101100, "М-1", run, wide)) << cached;
    EXPECT_EQ(Unpadded(run), "region run");
    EXPECT_FALSE(wide);
    ASSERT_TRUE(LoadMachineCalc(*base, 40102100, "М-1", run, wide)) << cached;
    EXPECT_EQ(Unpadded(run), "common run");
    EXPECT_TRUE(wide);
    run = "untouched";
    EXPECT_FALSE(LoadMachineCalc(*base, 40101100, "М-2", run, wide));
    EXPECT_EQ(run, "untouched");
  }
  // Stored enciphered.
  FbTransaction tr(base->Database());
  FbStatement st(tr, "SELECT CALC FROM PRMASH WHERE REGION = 40199999");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsBytes().find("common"), std::string::npos);
}

TEST_P(MachineCalcTest, TheCacheSparesRepeatedReads) {
  auto base = Open(17, "region.fdb");
  SaveMachineCalc(*base, 89900011, "ТГ3-1", "vehicle run");
  TPriceRowWrite row;
  row.breakdown = "4#0.3#120#30#4#";
  SavePriceToCatalog(*base, "ТГ3-1", 89900011, row);
  _TRegionType region;
  region.FRegion = 89900011;
  TRecalcCacheScope scope;
  std::string run;
  TPriceBreakdown price;
  ASSERT_TRUE(LoadTransportMachineCalc(*base, 89900011, "ТГ3-1", run));
  ASSERT_TRUE(LookupResourcePrice(*base, "ТГ3-1", price, region));
  const std::uint64_t reads = base->Reads();
  EXPECT_GT(reads, 0u);
  // The same code in other letter case shares the entry.
  for (const char* code : {"ТГ3-1", "тг3-1"}) {
    ASSERT_TRUE(LoadTransportMachineCalc(*base, 89900011, code, run));
    EXPECT_EQ(Unpadded(run), "vehicle run");
    ASSERT_TRUE(LookupResourcePrice(*base, code, price, region));
    EXPECT_EQ(price.estimate, 120);
  }
  EXPECT_EQ(base->Reads(), reads);
  ASSERT_NE(ActiveRecalcCache(), nullptr);
  EXPECT_EQ(ActiveRecalcCache()->Size(), 1u);
}

TEST_P(MachineCalcTest, ReadsKeepTheirStatementPreparedAndFindRowsWithOrWithoutTheIndex) {
  auto base = Open(17, "region.fdb");
  // The base made here indexes the look-up key.
  {
    FbTransaction tr(base->Database());
    FbStatement st(tr,
                   "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON "
                   "I.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'PRMASH' ORDER BY "
                   "S.RDB$FIELD_POSITION");
    st.Execute();
    std::vector<std::string> key;
    while (st.Fetch()) key.push_back(st.Column(0).AsString());
    EXPECT_EQ(key, (std::vector<std::string>{"OBOSNOV", "REGION"}));
  }
  for (int i = 0; i < 12; ++i)
    SaveMachineCalc(*base, 89900011, "М-" + std::to_string(i), "run " + std::to_string(i));
  const auto readAll = [&] {
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < 12; ++i) {
        std::string run;
        bool wide = true;
        ASSERT_TRUE(LoadMachineCalc(*base, 89900011, "М-" + std::to_string(i), run, wide));
        EXPECT_EQ(Unpadded(run), "run " + std::to_string(i));
        EXPECT_FALSE(wide);
      }
      std::string run = "untouched";
      EXPECT_FALSE(LoadTransportMachineCalc(*base, 89900011, "М-99", run));
      EXPECT_EQ(run, "untouched");
    }
  };
  const std::uint64_t prepared = base->Database().PreparedStatements();
  readAll();
  EXPECT_LE(base->Database().PreparedStatements() - prepared, 1u);
  // A base of an older installation has no index and reads the same.
  base->Database().DropReusedStatements();
  base->Database().ExecuteImmediate("DROP INDEX PRMASH_CODE_REGION");
  readAll();
  // A calculation saved between reads is read at once.
  SaveMachineCalc(*base, 89900011, "М-3", "new run");
  std::string run;
  bool wide = false;
  ASSERT_TRUE(LoadMachineCalc(*base, 89900011, "М-3", run, wide));
  EXPECT_EQ(Unpadded(run), "new run");
  // Inside the base's read transaction (a bulk walk) the reads share it and
  // see the base as of its start.
  ASSERT_TRUE(base->StartReadTransaction());
  SaveMachineCalc(*base, 89900011, "М-3", "newer run");
  ASSERT_TRUE(LoadMachineCalc(*base, 89900011, "М-3", run, wide));
  EXPECT_EQ(Unpadded(run), "new run");
  base->EndReadTransaction();
  ASSERT_TRUE(LoadMachineCalc(*base, 89900011, "М-3", run, wide));
  EXPECT_EQ(Unpadded(run), "newer run");
}

TEST_P(MachineCalcTest, APricingRunReadsEachCodeAndRegionOnceAsTheBaseWasAtItsStart) {
  auto base = Open(17, "region.fdb");
  TdmNDI closed;  // never connected: passed over
  for (const char* code : {"М-1", "М-2"}) {
    SaveMachineCalc(*base, 89900011, code, std::string("run of ") + code);
    SaveMachineCalc(*base, 89900012, code, std::string("other region ") + code);
  }
  const auto load = [&](std::int32_t region, const std::string& code, std::string& run) {
    bool wide = true;
    return LoadMachineCalc(*base, region, code, run, wide);
  };
  TdmNDI* const bases[] = {nullptr, &closed, base.get()};
  {
    TPricingRunScope run(bases);
    ASSERT_NE(ActiveRecalcCache(), nullptr);
    ASSERT_NE(base->ReadTransaction(), nullptr);
    EXPECT_EQ(closed.ReadTransaction(), nullptr);
    // Saved after the run began: the run's reads do not see it, so they go
    // through the run's transaction (a short one would).
    SaveMachineCalc(*base, 89900011, "М-3", "saved during the run");
    const std::uint64_t before = base->Reads();
    const std::uint64_t prepared = base->Database().PreparedStatements();
    for (int round = 0; round < 3; ++round) {
      for (std::int32_t region : {89900011, 89900012}) {
        for (const std::string code : {"М-1", "м-1", "М-2"}) {
          std::string text;
          ASSERT_TRUE(load(region, code, text)) << code << " " << region;
          EXPECT_EQ(Unpadded(text), (region == 89900011 ? "run of " : "other region ") +
                                        std::string(code == "М-2" ? "М-2" : "М-1"));
        }
      }
      std::string text = "untouched";
      EXPECT_FALSE(load(89900011, "М-3", text));
      EXPECT_EQ(text, "untouched");
    }
    // One query per code and region; the missing row is asked each round.
    EXPECT_EQ(base->Reads() - before, 4u + 3u);
    EXPECT_LE(base->Database().PreparedStatements() - prepared, 1u);
  }
  EXPECT_EQ(ActiveRecalcCache(), nullptr);
  EXPECT_EQ(base->ReadTransaction(), nullptr);
  std::string text;
  ASSERT_TRUE(load(89900011, "М-3", text));
  EXPECT_EQ(Unpadded(text), "saved during the run");

  // A read transaction the caller holds is the run's too, and stays his.
  ASSERT_TRUE(base->StartReadTransaction());
  FbTransaction* held = base->ReadTransaction();
  { TPricingRunScope run(bases); }
  EXPECT_EQ(base->ReadTransaction(), held);
  EXPECT_TRUE(held->IsActive());
  base->EndReadTransaction();
}

TEST(RecalcCache, ExistsOnlyInsideItsScope) {
  EXPECT_EQ(ActiveRecalcCache(), nullptr);
  {
    TRecalcCacheScope outer;
    TRecalcCache* cache = ActiveRecalcCache();
    ASSERT_NE(cache, nullptr);
    {
      TRecalcCacheScope inner;
      EXPECT_EQ(ActiveRecalcCache(), cache);
    }
    EXPECT_EQ(ActiveRecalcCache(), cache);
    // Sorted by code, base code, then region as a number.
    for (std::int32_t r : {20, 3, 100}) {
      TResPriceCacheItem item;
      item.code = "A";
      item.base_code = "b";
      item.region = r;
      cache->InsertAt(cache->Find("a", "B", r), item);
    }
    EXPECT_EQ(cache->Find("a", "b", 3), 0);
    EXPECT_EQ(cache->Find("A", "B", 100), 2);
    EXPECT_EQ(cache->Find("A", "B", 50), -3);
  }
  EXPECT_EQ(ActiveRecalcCache(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, MachineCalcTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
