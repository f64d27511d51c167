#pragma once
// Names of the per-catalog tables of a base and the reduction of a region
// code to its catalog. A region code is catalog * 100000 + region * 1000 +
// zone * 100 + item; a code up to 100000 is a catalog number by itself.

#include <cstdint>
#include <string>

namespace orven {

// The id itself up to 100000, else the catalog part of a region code.
std::int32_t CatalogIdOfRegion(std::int32_t id);
// True for a user catalog's number (400..699) or region code.
bool IsUserCatalogId(std::int32_t id);

// "S" and the number in at least four digits, not reduced. Throws EInvalid
// for a number outside 0..100000.
std::string RawRateTableName(std::int32_t number);
// "S", "B", "F" and the catalog of the id. Throw EInvalid for a negative id.
std::string RateTableName(std::int32_t id);
std::string BookTableName(std::int32_t id);
std::string SearchTableName(std::int32_t id);
// The price table of a user catalog, "P0899" (the common price table of the
// region base) for every other id.
std::string PriceTableName(std::int32_t id);

}  // namespace orven
