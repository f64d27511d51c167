#include "normbase/catalog/region_lookups.h"

#include <gtest/gtest.h>

#include "db/tests/db_test_support.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/schema/norm_base_schema.h"

namespace orven {
namespace {

using db_test::DbMode;

class RegionLookupsTest : public db_test::PrgDbTest {
 protected:
  void Open(TdmNDI& base, const std::string& file, int kind, std::initializer_list<std::string_view> sql) {
    {
      FbDatabase db = CreateNormBaseDatabase(Params(file), kind);
      db_test::Exec(db, sql);
    }
    const FbConnectParams p = Params(file);
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = kind;
    base.SetWritable(true);
    base.Connect();
  }
  TdmNDI region_;
  TdmNDI norm_;
};

TEST_P(RegionLookupsTest, RegionsNotesAndConversions) {
  EXPECT_EQ(GetLastOwnRegionCode(nullptr), kFallbackRegion);
  std::string note = "x";
  EXPECT_TRUE(GetRateNote(nullptr, "1-1", 0, "", note));
  EXPECT_EQ(note, "");
  Open(region_, "region.fdb", 17,
       {"INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900229, 9, 'Усредненные 2022')",
        "INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900239, 9, 'Усредненные 2023')",
        "INSERT INTO REGION (RCODE, TIPREGION, NAME, RGFON, RGFOR) VALUES (89900244, 11, 'Квартал', 0, NULL)",
        "INSERT INTO REGION (RCODE, TIPREGION, NAME, RGFON, RGFOR) VALUES (89910005, 12, 'Дорожный', 255, 7)",
        "INSERT INTO VALRASC (OBOSNOV, POSULANNYA, POSULUA, IDBASE) VALUES ('123', 'Отменён', 'Скасовано', "
        "'')",
        "INSERT INTO VALRASC (OBOSNOV, POSULANNYA, POSULUA, IDBASE) VALUES ('E1-1', '', '', '801000')"});
  EXPECT_EQ(GetLastOwnRegionCode(&region_), 89900244);
  EXPECT_EQ(GetTopRegionCode(&region_), 89910005);
  const auto averaged = FindAveragedIndicatorsRegion(&region_);
  ASSERT_TRUE(averaged.has_value());
  EXPECT_EQ(averaged->code, 89900239);
  EXPECT_EQ(averaged->name, "Усредненные 2023");

  const auto styles = LoadRegionStyles(region_);
  ASSERT_EQ(styles.size(), 2u);
  const TRegionStyle* quarter = FindRegionStyle(styles, 89900244);
  ASSERT_NE(quarter, nullptr);
  EXPECT_FALSE(quarter->text_colour.has_value());
  EXPECT_FALSE(quarter->background_colour.has_value());
  EXPECT_EQ(FindRegionStyle(styles, 89910005)->background_colour, 255);
  EXPECT_EQ(FindRegionStyle(styles, 89900239), nullptr);

  // A rate not listed itself, of a book listed without its leading zeros.
  EXPECT_FALSE(GetRateNote(&region_, "123-4-5", 1, "", note));
  EXPECT_EQ(note, "Скасовано");
  EXPECT_FALSE(GetRateNote(&region_, "E1-1", 0, "801000", note));
  EXPECT_EQ(note, " ");
  EXPECT_TRUE(GetRateNote(&region_, "E1-1", 0, "802000", note));
  EXPECT_TRUE(GetRateNote(&region_, "5-1-1", 0, "", note));

  Open(norm_, "norm.fdb", 1, {"INSERT INTO CODECNV (CODE84, CODE20) VALUES ('E1-2-3-old', 'E1-2-3.5')"});
  std::string suffix;
  std::string code;
  EXPECT_TRUE(ConvertOldCode(norm_, "E1-2-3-old", suffix, code));
  EXPECT_EQ(code, "E1-2-3");
  EXPECT_EQ(suffix, "5");
  EXPECT_FALSE(ConvertOldCode(norm_, "E9", suffix, code));
  EXPECT_EQ(code, "E9");
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionLookupsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
