#pragma once
// The base tables of the normative databases, declared once: what a
// normative base (kind 1), the region base (kind 17) and the user-catalog
// base (kind 30) hold in their oldest form, before their upgrades run.
// Per-catalog tables ("S", "B", "F", "P" and the catalog number in four
// digits) are made from range-checked numbers only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbDatabase;
struct FbConnectParams;

// Which base kinds hold a table.
enum TNormKindMask : unsigned {
  nkNormative = 1u,
  nkRegion = 2u,
  nkUserCatalog = 4u,
  nkAll = 7u,
};
unsigned NormKindMask(int kind);

struct TNormTableDdl {
  std::string_view object;
  unsigned kinds;
  std::string_view sql;
};
std::span<const TNormTableDdl> NormBaseSchema();

// A per-catalog table name: the prefix letter (S rate bodies, B, F, P
// prices) and the number in at least four digits. Throws EInvalid for a
// prefix outside "SBFP" or a number outside 0..kMaxCatalogTableNumber (a
// catalog id is at most 100000; region codes are reduced to it first).
inline constexpr std::int32_t kMaxCatalogTableNumber = 100000;
std::string CatalogTableName(char prefix, std::int32_t number);
// The statements that make the per-catalog rate table of a number.
std::vector<std::string> CatalogRateTableDdl(std::int32_t number);

// The books table of a user catalog (B and the number) and its generator.
std::vector<std::string> CatalogBookTableDdl(std::int32_t number);

// The statements that make a per-catalog price table (P and the number).
std::vector<std::string> CatalogPriceTableDdl(std::int32_t number);

// Creates the database with the tables of its kind in the older forms the
// upgrades start from (the common price table P0899 in normative and region
// bases) and the rate tables of the given catalogs (with their books and
// price tables in a user-catalog base), in one transaction. Throws
// EFbError / EInvalid; a database whose tables failed is dropped again.
FbDatabase CreateOlderNormBaseDatabase(const FbConnectParams& params, int kind,
                                       std::span<const std::int32_t> catalogs = {});
// The same brought up to date by the upgrade of its kind (without the
// search rows, which the search area builds).
FbDatabase CreateNormBaseDatabase(const FbConnectParams& params, int kind,
                                  std::span<const std::int32_t> catalogs = {});

}  // namespace orven
