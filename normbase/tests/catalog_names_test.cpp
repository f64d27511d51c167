#include "normbase/catalog/catalog_names.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace orven {
namespace {

TEST(CatalogNames, TablesOfCatalogsAndRegions) {
  struct Case {
    std::int32_t id;
    const char* rate;
    const char* price;
  };
  const Case cases[] = {
      {401, "S0401", "P0401"},      {40100000, "S0401", "P0401"}, {40112345, "S0401", "P0401"},
      {80201000, "S0802", "P0899"}, {700, "S0700", "P0899"},      {399, "S0399", "P0899"},
      {69999999, "S0699", "P0699"}, {70000000, "S0700", "P0899"}, {100000, "S100000", "P0899"},
      {100001, "S0001", "P0899"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RateTableName(c.id), c.rate) << c.id;
    EXPECT_EQ(PriceTableName(c.id), c.price) << c.id;
  }
  EXPECT_EQ(BookTableName(40100000), "B0401");
  EXPECT_EQ(SearchTableName(401), "F0401");
  EXPECT_EQ(RawRateTableName(12345), "S12345");
  EXPECT_EQ(CatalogIdOfRegion(100000), 100000);
  EXPECT_EQ(CatalogIdOfRegion(100001), 1);
  // Names come only from numbers in range.
  EXPECT_THROW(RateTableName(-5), EInvalid);
  EXPECT_THROW(RawRateTableName(100001), EInvalid);
}

}  // namespace
}  // namespace orven
