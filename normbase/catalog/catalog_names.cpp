// Per-catalog table names.

#include "normbase/catalog/catalog_names.h"

#include "normbase/schema/norm_base_schema.h"

namespace orven {

std::int32_t CatalogIdOfRegion(std::int32_t id) { return id <= 100000 ? id : id / 100000; }

bool IsUserCatalogId(std::int32_t id) {
  return id <= 100000 ? id >= 400 && id <= 699 : id >= 40000000 && id <= 69999999;
}

std::string RawRateTableName(std::int32_t number) { return CatalogTableName('S', number); }
std::string RateTableName(std::int32_t id) { return CatalogTableName('S', CatalogIdOfRegion(id)); }
std::string BookTableName(std::int32_t id) { return CatalogTableName('B', CatalogIdOfRegion(id)); }
std::string SearchTableName(std::int32_t id) { return CatalogTableName('F', CatalogIdOfRegion(id)); }

std::string PriceTableName(std::int32_t id) {
  return IsUserCatalogId(id) ? CatalogTableName('P', CatalogIdOfRegion(id)) : std::string("P0899");
}

}  // namespace orven
