#include <gtest/gtest.h>

#include <tuple>

#include "core/crypto/builtin_keys.h"
#include "db/tests/db_test_support.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

using db_test::DbMode;

// Three dated rows of one code in the common catalog: two of them of the
// latest date.
class CatalogPricesTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    { FbDatabase db = CreateNormBaseDatabase(Params("region.fdb"), 17); }
    const FbConnectParams p = Params("region.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 17;
    base.SetWritable(true);
    base.after_connect = [](TdmNDI& b) {
      b.PriceCipher().Init(kNormBasePriceKey);
      b.RateCipher().Init(kNormBaseRateKey);
    };
    base.Connect();
    Put(89900011, "2#10#8#0#0#", " Квартал 1 ", early);
    Put(89900021, "2#12#9#0#0#", "квартал 2", late);
    Put(89900031, "2#11#0#0#0#", "Квартал 2", late);
  }

  void Put(std::int32_t region, const std::string& text, const std::string& comment, double date) {
    TPriceRowWrite row;
    row.breakdown = text;
    row.comment = comment;
    row.date = date;
    SavePriceToCatalog(base, "1-2", region, row);
  }

  TPriceItem Item() {
    TPriceItem item;
    item.code = "1-2";
    item.catalog = 899;
    return item;
  }

  const double early = EncodeDate(2024, 1, 15);
  const double late = EncodeDate(2024, 4, 15);
  TdmNDI base;
};

TEST_P(CatalogPricesTest, TheLatestRowWithTheSmallestEstimatePriceWins) {
  TPriceItem item = Item();
  ASSERT_TRUE(item.LoadLatest(base));
  EXPECT_EQ(item.region, 89900031);
  EXPECT_EQ(item.breakdown, "2#11#0#0#0#");
  EXPECT_EQ(item.catalog, 899);
  TPriceItem none = Item();
  none.code = "9-9";
  EXPECT_FALSE(none.LoadLatest(base));
}

TEST_P(CatalogPricesTest, AScenarioPicksAmongTheRowsOfAPeriod) {
  struct Case {
    const char* name;
    int scenario;
    const char* filter;
    double from, to;
    std::int32_t region;  // 0: nothing found
  };
  const Case cases[] = {
      {"smallest estimate", 0, "", early, late, 89900011},
      {"largest estimate", 1, "", early, late, 89900021},
      {"smallest release", 2, "", early, late, 89900011},
      {"largest release", 3, "", early, late, 89900021},
      {"comment filter without case", 0, "КВАРТАЛ 2", early, late, 89900031},
      {"filter takes trimmed comments", 1, "квартал 1", early, late, 89900011},
      {"period of the early row only", 1, "", early, early, 89900011},
      {"empty period", 0, "", early + 1, late - 1, 0},
      {"filter matching nothing", 0, "нет", early, late, 0},
  };
  for (const Case& c : cases) {
    TPriceItem item = Item();
    EXPECT_EQ(item.LoadByScenario(base, c.filter, c.scenario, c.to, c.from), c.region != 0) << c.name;
    if (c.region != 0) {
      EXPECT_EQ(item.region, c.region) << c.name;
    }
  }
}

TEST_P(CatalogPricesTest, ARangeLookupNamesTheRowItFound) {
  _TRegionType region;
  region.FRegion = 89900000;
  TPriceBreakdown price;
  ASSERT_TRUE(LookupResourcePriceInRange(base, "1-2", price, region, 1, "", late, early));
  EXPECT_EQ(price.estimate, 12);
  EXPECT_EQ(region.FRegion, 89900021);
  EXPECT_EQ(std::string(region.FZonaName), "квартал 2  2024.04.15");
  _TRegionType other;
  other.FRegion = 89900000;
  EXPECT_FALSE(LookupResourcePriceInRange(base, "7-7", price, other, 1, "", late, early));
  EXPECT_EQ(other.FRegion, 89900000);
}

TEST_P(CatalogPricesTest, AppendedRowsTakeTheNextRegionsOfTheCatalog) {
  std::vector<TPriceItem> rows;
  ASSERT_TRUE(LoadCatalogPrices(base, rows, "1-2", 899));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].catalog, 89900000);
  AppendCatalogPrices(base, {rows[0], rows[1]}, "5-5", 899, "Петренко");
  std::vector<TPriceItem> appended;
  ASSERT_TRUE(LoadCatalogPrices(base, appended, "5-5", 899));
  ASSERT_EQ(appended.size(), 2u);
  EXPECT_EQ(appended[0].region, 89900032);
  EXPECT_EQ(appended[1].region, 89900033);
  EXPECT_EQ(appended[1].breakdown, rows[1].breakdown);
  EXPECT_EQ(appended[1].user_name, "Петренко");
  TPriceBreakdown latest;
  ASSERT_TRUE(LookupLatestPrice(base, "5-5", latest, 899));
  EXPECT_EQ(latest.estimate, 12);

  std::vector<std::string> dates;
  ASSERT_TRUE(ListPriceDatesFrom(base, 899, dates, late));
  EXPECT_EQ(dates, (std::vector<std::string>{"2024.04.15"}));
  ASSERT_TRUE(ListPriceDates(base, 899, dates));
  EXPECT_EQ(dates.size(), 2u);
}

// A user catalog's prices: by region, or the latest of the whole catalog,
// for a user who may read the catalog.
class UserCatalogPricesTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    {
      const std::int32_t catalogs[] = {450};
      FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30, catalogs);
      db.ExecuteImmediate("INSERT INTO PRICECATALOG (ID, NAME, DELETED_ON) VALUES (45000000, 'Свой', 0)");
    }
    const FbConnectParams p = Params("user.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 30;
    base.SetWritable(true);
    base.after_connect = [](TdmNDI& b) {
      b.PriceCipher().Init(kNormBasePriceKey);
      b.RateCipher().Init(kNormBaseRateKey);
    };
    base.catalog_readable = [this](std::int32_t catalog) { return catalog == 450 && readable; };
    base.Connect();
    for (const auto& [region, text, date] : {std::tuple{45000011, "2#20#0#0#0#", EncodeDate(2024, 1, 15)},
                                             std::tuple{45000012, "2#25#0#0#0#", EncodeDate(2024, 4, 15)}}) {
      TPriceRowWrite row;
      row.breakdown = text;
      row.comment = "склад";
      row.date = date;
      SavePriceToCatalog(base, "М-1", region, row);
    }
  }
  bool readable = true;
  TdmNDI base;
};

TEST_P(UserCatalogPricesTest, ARegionOrTheLatestOfTheWholeCatalog) {
  struct Case {
    const char* name;
    std::int32_t asked;
    bool readable;
    double estimate;        // 0: not found
    std::int32_t answered;  // the region the record then holds
  };
  const Case cases[] = {
      {"its region", 45000011, true, 20, 45000011},
      {"the whole catalog", 45000000, true, 25, 45000012},
      {"a region without the code", 45000013, true, 0, 45000013},
      {"a catalog the user may not read", 45000011, false, 0, 45000011},
  };
  for (const Case& c : cases) {
    readable = c.readable;
    _TRegionType region;
    region.FRegion = c.asked;
    TPriceBreakdown price;
    EXPECT_EQ(LookupResourcePrice(base, "М-1", price, region), c.estimate != 0) << c.name;
    EXPECT_EQ(price.estimate, c.estimate) << c.name;
    EXPECT_EQ(region.FRegion, c.answered) << c.name;
  }
  readable = true;
  _TRegionType region;
  region.FRegion = 45000000;
  TPriceBreakdown price;
  ASSERT_TRUE(LookupResourcePrice(base, "М-1", price, region));
  EXPECT_EQ(std::string(region.FZonaName), "склад  2024.04.15");
}

INSTANTIATE_TEST_SUITE_P(Modes, UserCatalogPricesTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

INSTANTIATE_TEST_SUITE_P(Modes, CatalogPricesTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
