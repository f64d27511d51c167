#include "normbase/prices/code_prices.h"

#include <gtest/gtest.h>

#include "core/crypto/builtin_keys.h"
#include "core/crypto/cipher_text.h"
#include "db/tests/db_test_support.h"
#include "model/records/region_type.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"

namespace orven {
namespace {

using db_test::DbMode;

class CodePricesTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    {
      FbDatabase db = CreateNormBaseDatabase(Params("region.fdb"), 17);
      db.ExecuteImmediate("INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900011, 11, 'Киев')");
      db.ExecuteImmediate(
          "INSERT INTO REGION (RCODE, TIPREGION, NAME, DELETED) VALUES (89900021, 11, 'Старый', 1)");
      db.ExecuteImmediate("INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900229, 11, 'Новый')");
    }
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
  }

  std::string StoredText(const std::string& code, std::int32_t region) {
    FbTransaction tr(base.Database());
    FbStatement st(tr, "SELECT RPRICE FROM P0899 WHERE OBOSNOV = :C AND REGION = :R");
    st.Param("C").SetString(code);
    st.Param("R").SetInt32(region);
    st.Execute();
    return st.Fetch() ? st.Column(0).AsString() : std::string("<none>");
  }

  TdmNDI base;
};

TEST_P(CodePricesTest, StoredPricesReadBackByRegion) {
  TPriceRowWrite row;
  row.breakdown = "2#10#8#0.5#1#";
  row.comment = " цена квартала ";
  row.user_name = "Иванов";
  row.date = 46000;
  SavePriceToCatalog(base, "1-2", 89900011, row);
  const std::string stored = StoredText("1-2", 89900011);
  EXPECT_EQ(stored.find("#10#"), std::string::npos) << "stored in the clear";
  EXPECT_EQ(DecodeCipherText(stored, base.PriceCipher()), "2#10#8#0.5#1#");

  _TRegionType region;
  region.FRegion = 89900011;
  TPriceBreakdown p;
  ASSERT_TRUE(LookupResourcePrice(base, "1-2", p, region));
  EXPECT_EQ(p.estimate, 10);
  EXPECT_EQ(p.release, 8);
  EXPECT_EQ(region.FZonaName, "цена квартала");

  // Keeping an existing row writes nothing; otherwise the row is updated.
  row.breakdown = "2#20##";
  row.keep_existing = true;
  SavePriceToCatalog(base, "1-2", 89900011, row);
  EXPECT_EQ(BreakdownEstimatePrice(ReadRegionPriceText(base, "1-2", region)), 10);
  row.keep_existing = false;
  SavePriceToCatalog(base, "1-2", 89900011, row);
  EXPECT_EQ(BreakdownEstimatePrice(ReadRegionPriceText(base, "1-2", region)), 20);

  // No price: region 0, a region the base lacks, a deleted one, no row.
  for (std::int32_t code : {0, 89900031, 89900021}) {
    SavePriceToCatalog(base, "1-2", code == 0 ? 1 : code, row);
    _TRegionType r;
    r.FRegion = code;
    TPriceBreakdown q{1, 1, 1, 1, 1};
    EXPECT_FALSE(LookupResourcePrice(base, "1-2", q, r)) << code;
    EXPECT_EQ(q.estimate, 0) << code;
  }
  region.FRegion = 89900011;
  EXPECT_FALSE(LookupResourcePrice(base, "1-3", p, region));
}

TEST_P(CodePricesTest, NewerAveragedRegionsUseTheRateCipher) {
  TPriceRowWrite row;
  row.breakdown = "4#0.3#120#30#4#";
  SavePriceToCatalog(base, "ТГ3-1", 89900229, row);
  EXPECT_EQ(DecodeCipherText(StoredText("ТГ3-1", 89900229), base.RateCipher()), row.breakdown);
}

TEST_P(CodePricesTest, AFailedWriteLeavesTheTableAsItWas) {
  TPriceRowWrite row;
  row.breakdown = "2#1#1#";
  row.company = std::string(200, 'x');  // longer than its column
  EXPECT_ANY_THROW(SavePriceToCatalog(base, "1-5", 89900011, row));
  EXPECT_EQ(StoredText("1-5", 89900011), "<none>");
}

TEST_P(CodePricesTest, RateComponentsAndTheirItems) {
  TIBRascenka rate;
  rate.SetCode("3-1-7");
  rate.book_type = 1;
  for (int i = 0; i < 11; ++i) rate.components[static_cast<std::size_t>(i)] = i + 1;
  TPriceRowWrite row;
  SaveRatePriceParts(rate, base, 89900011, row);
  _TRegionType region;
  region.FRegion = 89900011;
  EXPECT_EQ(ReadRegionPriceText(base, "3-1-7", region),
            "1#1.00#2.00#3.00#4.00#5.00#6.00#7.00#8.00#9.00#10.00#11.00#");

  // Labour is rebuilt from the items; components 10 and 11 go to the items
  // "1638" (added) and "712".
  TIBRascenka read;
  read.SetCode("3-1-7");
  TIBResurs labour;
  labour.code = "1-1";
  labour.type = kResFromBase;
  labour.resource_class = 12;
  labour.quantity = 2.5;
  TIBResurs drivers;
  drivers.code = "2";
  drivers.quantity = 0.5;
  TIBResurs other;
  other.code = "712";
  read.Items() = {labour, drivers, other};
  ASSERT_TRUE(LoadRatePriceForRegion(read, base, region));
  EXPECT_EQ(read.components[0], 1);
  EXPECT_EQ(read.components[6], 2.5);
  EXPECT_EQ(read.components[7], 0.5);
  ASSERT_NE(read.FindResource("1638"), nullptr);
  EXPECT_EQ(read.FindResource("1638")->quantity, 10);
  EXPECT_EQ(read.FindResource("1638")->name, "?");
  EXPECT_EQ(read.FindResource("712")->quantity, 11);

  // Thirteen values keep the first eleven; a rate without a row has none.
  row.breakdown = "1#1#2#3#4#5#6#7#8#9#10#11#12#13#";
  SavePriceToCatalog(base, "3-1-8", 89900011, row);
  TIBRascenka longer;
  longer.SetCode("3-1-8");
  ASSERT_TRUE(LoadRatePriceForRegion(longer, base, region));
  EXPECT_EQ(longer.components[10], 11);
  TIBRascenka none;
  none.SetCode("3-1-9");
  EXPECT_FALSE(LoadRatePriceForRegion(none, base, region));
  EXPECT_EQ(none.fifth_price_value, 4.0);

  // Machines write kind 4 with the fifth value as procurement.
  TIBRascenka machine;
  machine.SetCode("ТГ3-9");
  machine.book_type = 21;
  machine.components[0] = 120.456;
  machine.components[1] = 30;
  machine.components[2] = 0.3;
  SaveRatePriceParts(machine, base, 89900011, TPriceRowWrite{});
  EXPECT_EQ(ReadRegionPriceText(base, "ТГ3-9", region), "4#0.30#120.46#30.00#4.00#");
}

INSTANTIATE_TEST_SUITE_P(Modes, CodePricesTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
