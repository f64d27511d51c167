#include "normbase/prices/machine_calc.h"

#include <gtest/gtest.h>

#include "core/crypto/builtin_keys.h"
#include "db/tests/db_test_support.h"
#include "model/records/region_type.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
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
