#include "normbase/catalog/catalog_lookups.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/schema/norm_base_schema.h"

namespace orven {
namespace {

using db_test::DbMode;

class CatalogLookupsTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    const std::int32_t catalogs[] = {450};
    {
      FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30, catalogs);
      db.ExecuteImmediate(
          "INSERT INTO PRICECATALOG (ID, IDUID, NAME, TPBOOK, DELETED_ON) VALUES (45000000, 'G-1', 'Мой', "
          "21, 0)");
      db.ExecuteImmediate("INSERT INTO PRICECATALOG (ID, NAME, DELETED_ON) VALUES (44900000, 'Старый', 1)");
    }
    const FbConnectParams p = Params("user.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 30;
    base.code = "999000";
    base.SetWritable(true);
    base.Connect();
  }
  TdmNDI base;
};

TEST_P(CatalogLookupsTest, CatalogsByNumberAndGuid) {
  EXPECT_EQ(GetActiveCatalogCount(base), 1);
  EXPECT_EQ(GetFirstActiveCatalog(base), 45000000);
  EXPECT_EQ(GetCatalogBookType(base, 450), 21);
  EXPECT_EQ(GetCatalogBookType(base, 451), 11);
  EXPECT_EQ(GetPriceCatalogName(base, 45001100), "Мой");
  EXPECT_EQ(GetPriceCatalogName(base, 450), "");  // asks for id 0
  EXPECT_EQ(GetPriceCatalogGuid(base, 45001100), "G-1");
  EXPECT_TRUE(CatalogGuidExists(base, "G-1"));
  EXPECT_FALSE(CatalogGuidExists(base, "G'1"));
}

TEST_P(CatalogLookupsTest, DatesAndCommentsOfPrices) {
  // The prices are written unenciphered here: only dates and comments are
  // read.
  base.PriceCipher().Init("k");
  const std::string long_a = std::string(128, 'a') + "1";
  const std::string long_b = std::string(128, 'a') + "2";
  int n = 0;
  for (const auto& [date, comment] : std::vector<std::pair<double, std::string>>{
           {46000, long_a}, {46000, long_b}, {46100, " квартал "}, {45900, ""}}) {
    TPriceRowWrite row;
    row.breakdown = "2#1#";
    row.date = date;
    row.comment = comment;
    SavePriceToCatalog(base, "К-" + std::to_string(++n), 45001100, row);
  }
  std::vector<std::string> dates;
  ASSERT_TRUE(ListPriceDates(base, 45000000, dates));
  EXPECT_EQ(dates, (std::vector<std::string>{"2026.03.19", "2025.12.09", "2025.08.31"}));
  std::vector<std::string> comments;
  ASSERT_TRUE(ListPriceComments(base, 45000000, comments, false, 0, 0));
  EXPECT_EQ(comments.size(), 2u);  // the two long ones are one after the cut
  ASSERT_TRUE(ListPriceComments(base, 45000000, comments, true, 46200, 46050));
  EXPECT_EQ(comments, (std::vector<std::string>{"квартал"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, CatalogLookupsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

TEST(PriceCatalogRecord, StreamRoundTripAndDamage) {
  TPriceCatalog a;
  a.region_code = 45001100;
  a.name = "Регион";
  a.tariffs = std::string("\0\x01\xFF", 3);
  a.price_level = "1";
  TMemoryStream s;
  a.SaveToStream(s);
  s.SetPosition(0);
  TPriceCatalog b;
  b.LoadFromStream(s);
  EXPECT_EQ(b.tariffs, a.tariffs);
  EXPECT_EQ(b.comment, "");
  EXPECT_EQ(b.name, "Регион");
  TMemoryStream again;
  b.SaveToStream(again);
  EXPECT_EQ(again.ToString(), s.ToString());

  // A blob length beyond the bytes left is refused without allocating.
  std::string bytes = s.ToString();
  const std::size_t at = 4 + 4 + 2 + 2 + 6;  // version, code, conditions, name
  const std::int64_t huge = std::int64_t{1} << 40;
  bytes.replace(at, 8, reinterpret_cast<const char*>(&huge), 8);
  TMemoryStream bad(bytes);
  TPriceCatalog c;
  c.name = "как было";
  EXPECT_THROW(c.LoadFromStream(bad), EReadError);
  EXPECT_EQ(c.name, "как было");
}

}  // namespace
}  // namespace orven
