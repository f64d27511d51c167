#pragma once
// Rights letters of users on the user catalogs of the user-catalog base
// (table PRICECATALOG_ACC: ID_CAT, ID_USER, CRIGHTS). Letters come from
// "RWSCP" (R read, W write, P proprietor); "RWSCP" is full access. Each
// catalog may have a row of its own whose user key is its id as decimal
// text: it is never listed as a user and never given rights by the rules.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orven {

class TdmNDI;

inline constexpr std::string_view kFullRights = "RWSCP";

// The current user as the rights rules see him.
struct TRightsUser {
  std::string key;   // the user's name as the users list gives it
  std::string name;  // compared with a catalog's creator
  bool has_role = false;
  bool role_grants_read = false;  // the role holds "8rd"
  bool is_administrator = false;
};

enum class TCatalogAccess { kGranted = 0, kDeleted = 1, kNoRead = 2, kUnknown = -1 };

// The access of the user to the catalog of a region or catalog id; the
// letters when granted. The four per-kind catalogs are open to everybody.
// Database errors propagate.
TCatalogAccess CheckCatalogRights(TdmNDI& base, std::int32_t region_or_catalog, const TRightsUser& user,
                                  std::string& rights);
// The letters of a user key on a catalog (a PRICECATALOG id); empty outside
// the user-catalog base and when none apply.
std::string GetCatalogRights(TdmNDI& base, std::int32_t catalog_id, std::string_view user_key,
                             const TRightsUser& current);
bool CatalogHasNoRights(TdmNDI& base, std::int32_t catalog_id);
// Sets the letters of a user; giving P takes it from every other user (not
// from the catalog's own row). One transaction: all of it lands or none.
void SetCatalogRights(TdmNDI& base, std::int32_t catalog_id, std::string_view user_key,
                      std::string_view rights);
void SetCatalogOwnRights(TdmNDI& base, std::int32_t catalog_id, std::string_view rights);

// A rights table of the user-catalog base as SetRightsInTable sees it: the
// object's key columns with their values (constant names, never request
// values), then ID_USER and CRIGHTS.
struct TRightsTable {
  std::string_view table;
  std::vector<std::pair<std::string_view, std::int32_t>> key;
  std::string own_key;  // the user key of the object's own row
};
// The letters of a user on one object of the table; giving P takes it from
// every other user but the object's own row. One transaction. Nothing
// outside the user-catalog base.
void SetRightsInTable(TdmNDI& base, const TRightsTable& table, std::string_view user_key,
                      std::string_view rights);
// False when a delete failed; nothing is deleted then.
bool DeleteCatalogRights(TdmNDI& base, std::int32_t catalog_id, const std::vector<std::string>& user_keys);
void ClearCatalogRights(TdmNDI& base, std::int32_t catalog_id, bool keep_own_row);

}  // namespace orven
