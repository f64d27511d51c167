// Rights letters on user catalogs.

#include "normbase/rights/catalog_rights.h"

#include "core/text/text_util.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

bool HasRead(std::string_view letters) {
  return letters.find('R') != std::string_view::npos || letters.find('P') != std::string_view::npos;
}

void Upsert(FbTransaction& tr, std::int32_t catalog_id, std::string_view user_key, std::string_view rights) {
  FbStatement st(
      tr,
      "UPDATE OR INSERT INTO PRICECATALOG_ACC (ID_CAT, ID_USER, CRIGHTS) VALUES (:ID_CAT, :ID_USER, "
      ":CRIGHTS) MATCHING (ID_CAT, ID_USER)");
  st.Param("ID_CAT").SetInt32(catalog_id);
  st.Param("ID_USER").SetString(user_key);
  st.Param("CRIGHTS").SetString(rights);
  st.Execute();
}

}  // namespace

TCatalogAccess CheckCatalogRights(TdmNDI& base, std::int32_t region_or_catalog, const TRightsUser& user,
                                  std::string& rights) {
  rights.clear();
  const std::int32_t code = MakeCatalogRegionCode(CatalogIdOfRegion(region_or_catalog), 0, 0, 0);
  if (IsKindCatalogCode(code)) {
    rights = kFullRights;
    return TCatalogAccess::kGranted;
  }
  {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "SELECT ID, DELETED_ON FROM PRICECATALOG WHERE ID = :ID");
    st.Param("ID").SetInt32(code);
    st.Execute();
    if (!st.Fetch()) return TCatalogAccess::kUnknown;
    if (st.Column(1).AsInt32() != 0) return TCatalogAccess::kDeleted;
  }
  std::string letters;
  if (user.has_role) {
    if (!user.role_grants_read) return TCatalogAccess::kNoRead;
    letters = kFullRights;
  } else if (user.is_administrator) {
    letters = kFullRights;
  } else {
    letters = GetCatalogRights(base, code, user.key, user);
    if (!HasRead(letters)) return TCatalogAccess::kNoRead;
  }
  rights = letters;
  return TCatalogAccess::kGranted;
}

std::string GetCatalogRights(TdmNDI& base, std::int32_t catalog_id, std::string_view user_key,
                             const TRightsUser& current) {
  if (!base.IsUserCatalogBase()) return {};
  const std::string own_key = std::to_string(catalog_id);
  if (TrimText(user_key) != own_key && (current.is_administrator || current.role_grants_read)) {
    return std::string(kFullRights);
  }
  FbTransaction tr(base.Database(), base.TxParams());
  {
    FbStatement st(tr, "SELECT CRIGHTS FROM PRICECATALOG_ACC WHERE ID_CAT = :ID_CAT AND ID_USER = :ID_USER");
    st.Param("ID_CAT").SetInt32(catalog_id);
    st.Param("ID_USER").SetString(user_key);
    st.Execute();
    if (st.Fetch()) return TrimText(st.Column(0).AsString());
  }
  {
    FbStatement any(tr, "SELECT FIRST 1 1 FROM PRICECATALOG_ACC WHERE ID_CAT = :ID_CAT");
    any.Param("ID_CAT").SetInt32(catalog_id);
    any.Execute();
    if (any.Fetch()) return {};
  }
  FbStatement creator(tr, "SELECT NAMEU FROM PRICECATALOG WHERE ID = :ID_CAT");
  creator.Param("ID_CAT").SetInt32(catalog_id);
  creator.Execute();
  const bool owner = creator.Fetch() && AnsiUpperCase(TrimText(creator.Column(0).AsString())) ==
                                            AnsiUpperCase(TrimText(current.name));
  return owner ? std::string(kFullRights) : std::string("RW");
}

bool CatalogHasNoRights(TdmNDI& base, std::int32_t catalog_id) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT FIRST 1 1 FROM PRICECATALOG_ACC WHERE ID_CAT = :ID_CAT");
  st.Param("ID_CAT").SetInt32(catalog_id);
  st.Execute();
  return !st.Fetch();
}

void SetCatalogRights(TdmNDI& base, std::int32_t catalog_id, std::string_view user_key,
                      std::string_view rights) {
  SetRightsInTable(base, {"PRICECATALOG_ACC", {{"ID_CAT", catalog_id}}, std::to_string(catalog_id)}, user_key,
                   rights);
}

void SetRightsInTable(TdmNDI& base, const TRightsTable& table, std::string_view user_key,
                      std::string_view rights) {
  if (!base.IsUserCatalogBase()) return;
  std::string where, columns, values;
  for (const auto& key : table.key) {
    const std::string c(key.first);
    if (!where.empty()) where.append(" AND ");
    where.append(c).append(" = :").append(c);
    columns.append(c).append(", ");
    values.append(":").append(c).append(", ");
  }
  const auto bind_key = [&](FbStatement& st) {
    for (const auto& [column, value] : table.key) st.Param(std::string(column)).SetInt32(value);
  };
  std::string upsert_sql("UPDATE OR INSERT INTO ");
  upsert_sql.append(table.table)
      .append(" (")
      .append(columns)
      .append("ID_USER, CRIGHTS) VALUES (")
      .append(values)
      .append(":ID_USER, :CRIGHTS) MATCHING (")
      .append(columns)
      .append("ID_USER)");
  FbTransaction tr(base.Database(), base.TxParams());
  const auto upsert = [&](std::string_view user, std::string_view letters) {
    FbStatement st(tr, upsert_sql);
    bind_key(st);
    st.Param("ID_USER").SetString(user);
    st.Param("CRIGHTS").SetString(letters);
    st.Execute();
  };
  if (rights.find('P') != std::string_view::npos) {
    struct Row {
      std::string user, letters;
    };
    std::vector<Row> owners;
    {
      std::string sql("SELECT ID_USER, CRIGHTS FROM ");
      sql.append(table.table)
          .append(" WHERE ")
          .append(where)
          .append(" AND ID_USER <> :OWN AND CRIGHTS CONTAINING 'P'");
      FbStatement st(tr, sql);
      bind_key(st);
      st.Param("OWN").SetString(table.own_key);
      st.Execute();
      while (st.Fetch()) owners.push_back({st.Column(0).AsString(), st.Column(1).AsString()});
    }
    for (auto& o : owners) {
      o.letters.erase(o.letters.find('P'), 1);
      upsert(o.user, o.letters);
    }
  }
  upsert(user_key, rights);
  tr.Commit();
}

void SetCatalogOwnRights(TdmNDI& base, std::int32_t catalog_id, std::string_view rights) {
  FbTransaction tr(base.Database(), base.TxParams());
  Upsert(tr, catalog_id, std::to_string(catalog_id), TrimText(rights));
  tr.Commit();
}

bool DeleteCatalogRights(TdmNDI& base, std::int32_t catalog_id, const std::vector<std::string>& user_keys) {
  try {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "DELETE FROM PRICECATALOG_ACC WHERE ID_CAT = :ID_CAT AND ID_USER = :ID_USER");
    for (const auto& key : user_keys) {
      st.Param("ID_CAT").SetInt32(catalog_id);
      st.Param("ID_USER").SetString(key);
      st.Execute();
    }
    tr.Commit();
    return true;
  } catch (const std::exception&) {
    // The transaction rolls back on leaving: no row of the list is deleted.
    return false;
  }
}

void ClearCatalogRights(TdmNDI& base, std::int32_t catalog_id, bool keep_own_row) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, keep_own_row ? "DELETE FROM PRICECATALOG_ACC WHERE ID_CAT = :ID_CAT AND ID_USER <> :OWN"
                                  : "DELETE FROM PRICECATALOG_ACC WHERE ID_CAT = :ID_CAT");
  st.Param("ID_CAT").SetInt32(catalog_id);
  if (keep_own_row) st.Param("OWN").SetString(std::to_string(catalog_id));
  st.Execute();
  tr.Commit();
}

}  // namespace orven
