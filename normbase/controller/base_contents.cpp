// What a connected base holds, counted.

#include "normbase/controller/base_contents.h"

#include <string>
#include <vector>

#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

std::vector<std::int32_t> Catalogs(FbTransaction& tr, bool user_catalogs) {
  std::vector<std::int32_t> out;
  FbStatement st(tr, user_catalogs ? "SELECT ID FROM PRICECATALOG ORDER BY ID"
                                   : "SELECT COD FROM LISTBASE ORDER BY IND");
  st.Execute();
  while (st.Fetch()) {
    const std::int32_t id = CatalogIdOfRegion(st.Column(0).AsInt32());
    if (id >= 0 && id <= kMaxCatalogTableNumber) out.push_back(id);
  }
  return out;
}

std::int64_t Count(FbTransaction& tr, const std::string& table, const char* what) {
  if (!RelationExists(tr, table)) return 0;
  FbStatement st(tr, std::string("SELECT ") + what + " FROM " + table);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt64() : 0;
}

}  // namespace

TBaseContents CountBaseContents(TdmNDI& base) {
  TBaseContents c;
  FbTransaction tr(base.Database(), TdmNDI::ReadTxParams());
  const bool user = base.IsUserCatalogBase();
  std::vector<std::int32_t> catalogs = Catalogs(tr, user);
  for (std::int32_t id : catalogs) c.rates += Count(tr, CatalogTableName('S', id), "COUNT(*)");
  if (user) {
    for (std::int32_t id : catalogs)
      c.priced_codes += Count(tr, CatalogTableName('P', id), "COUNT(DISTINCT OBOSNOV)");
  } else {
    c.priced_codes = Count(tr, PriceTableName(0), "COUNT(DISTINCT OBOSNOV)");
  }
  tr.Commit();
  return c;
}

}  // namespace orven
