#include "normbase/search/norm_search_table.h"

#include <utility>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/catalog/region_lookups.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/rate/rate_resources.h"
#include "normbase/search/search_rows.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

constexpr int kRowsPerCommit = 50;

}  // namespace

bool EnsureSearchTable(FbDatabase& db, std::int32_t catalog) {
  const std::string table = SearchTableName(catalog);
  try {
    FbTransaction tr(db);
    if (FieldExists(tr, table, "SWORK")) return true;
    if (RelationExists(tr, table)) tr.ExecuteImmediate("DROP TABLE " + table);
    tr.Commit();
  } catch (const std::exception&) {
    // A table that cannot be dropped (in use elsewhere) stays; the search
    // keeps the rows it has.
    return false;
  }
  try {
    FbTransaction tr(db);
    tr.ExecuteImmediate("CREATE TABLE " + table +
                        " (TPBOOK INTEGER NOT NULL, OBOSNOV TOBOSNOV NOT NULL, RS BLOB SUB_TYPE 1 SEGMENT "
                        "SIZE 256 CHARACTER SET WIN1251, RES BLOB SUB_TYPE 1 SEGMENT SIZE 512 CHARACTER SET "
                        "WIN1251, SWORK BLOB SUB_TYPE 1 SEGMENT SIZE 256 CHARACTER SET WIN1251, RSIZE "
                        "VARCHAR(256) CHARACTER SET WIN1251, RVAL INTEGER)");
    tr.Commit();
    FbTransaction index(db);
    index.ExecuteImmediate("CREATE INDEX " + table + "_IDX1 ON " + table + " (TPBOOK)");
    index.ExecuteImmediate("CREATE INDEX " + table + "_IDX2 ON " + table + " (OBOSNOV)");
    index.ExecuteImmediate("CREATE INDEX " + table + "_IDX3 ON " + table + " (RVAL)");
    index.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TSearchTableReport BuildSearchTable(FbDatabase& db, const TSearchTableSource& source) {
  TSearchTableReport report;
  if (!EnsureSearchTable(db, source.catalog)) return report;
  report.built = true;
  const std::string rates = RateTableName(source.catalog);
  const std::string table = SearchTableName(source.catalog);
  {
    FbTransaction tr(db);
    tr.ExecuteImmediate("DELETE FROM " + table);
    tr.Commit();
  }
  for (const TSearchBook& book : source.books) {
    // The bodies are read first: the rows are written in batches of their
    // own transactions.
    std::vector<std::pair<std::string, std::string>> bodies;
    {
      FbTransaction tr(db);
      FbStatement st(tr, "SELECT OBOSNOV, RS FROM " + rates + " WHERE OBOSNOV STARTING WITH :BOOK");
      st.Param("BOOK").SetString(book.basis_code);
      st.Execute();
      while (st.Fetch()) bodies.emplace_back(st.Column(0).AsString(), st.Column(1).AsBytes());
    }
    std::optional<FbTransaction> tr;
    std::optional<FbStatement> put;
    int pending = 0;
    for (const auto& [code, bytes] : bodies) {
      TIBRascenka rate;
      rate.SetCode(code);
      rate.book_type = book.book_type;
      try {
        TMemoryStream body(bytes);
        rate.LoadFromStream(body, {});
      } catch (const EInvalid&) {
        report.unreadable.push_back(rate.GetDisplayCode());
        continue;
      }
      rate.catalog_id = source.catalog;
      if (source.reload_resources) source.reload_resources(rate);
      const std::string display = rate.GetDisplayCode();
      if (!tr) {
        tr.emplace(db);
        put.emplace(*tr,
                    "INSERT INTO " + table +
                        " (TPBOOK, OBOSNOV, RS, RES, SWORK, RSIZE, RVAL) VALUES (:TPBOOK, :OBOSNOV, :RS, "
                        ":RES, :SWORK, :RSIZE, :RVAL)");
      }
      put->Param("TPBOOK").SetInt32(book.book_type);
      put->Param("OBOSNOV").SetString(display);
      put->Param("RS").SetString(BuildSearchJson(rate, TSearchText::kName));
      put->Param("RES").SetString(BuildSearchJson(rate, TSearchText::kResources));
      put->Param("SWORK").SetString(BuildSearchJson(rate, TSearchText::kWork));
      put->Param("RSIZE").SetString(BuildSearchJson(rate, TSearchText::kUnit));
      put->Param("RVAL").SetInt32(!source.in_force || source.in_force(display) ? 1 : 0);
      put->Execute();
      ++report.rows;
      if (++pending == kRowsPerCommit) {
        put.reset();
        tr->Commit();
        tr.reset();
        pending = 0;
      }
    }
    put.reset();
    if (tr) tr->Commit();
  }
  return report;
}

TSearchTableReport BuildSearchBase(TDBcontroller& controller, TdmNDI& base) {
  if (!base.Connected()) base.Connect();
  if (base.ListBase().empty()) base.LoadListBase();
  if (base.BookList().empty()) base.LoadBookList();
  TSearchTableSource source;
  source.catalog = base.ListBase().empty() ? 0 : base.ListBase().front().code;
  for (const TListBook& b : base.BookList())
    if (b.base_id == source.catalog) source.books.push_back({b.basis_code, b.book_type});
  TdmNDI* resources = controller.FindBase802000();
  if (resources != nullptr && resources != &base) {
    if (!resources->Connected()) resources->Connect();
    source.reload_resources = [&controller, resources](TIBRascenka& rate) {
      ReloadResources(rate, *resources, controller.StandardResources());
    };
  }
  TdmNDI* region = controller.RegionBase().Connected() ? &controller.RegionBase() : nullptr;
  const std::string code = base.code;
  source.in_force = [region, code](std::string_view display) {
    std::string note;
    return GetRateNote(region, display, 0, code, note);
  };
  return BuildSearchTable(base.Database(), source);
}

}  // namespace orven
