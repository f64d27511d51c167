// The rate-table look-up of the re-pointing of prices to user catalogs.

#include "normbase/catalog/catalog_repoint.h"

#include <string>

#include "model/records/region_type.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"

namespace orven {

bool RateCodeInCatalog(TdmNDI& base, std::int32_t regionCode, std::string_view code) {
  if (!IsUserCatalogId(regionCode)) return false;
  // The number was checked to be a user catalog's: the name is built from it
  // alone.
  const std::string table = RateTableName(regionCode);
  FbTransaction tr(base.Database(), base.TxParams());
  if (!RelationExists(tr, table)) return false;
  FbStatement st(tr, "select obosnov from " + table + " where obosnov = :obosnov");
  st.Param("obosnov").SetString(NormalizeCode(code, false, true));
  st.Execute();
  return st.Fetch();
}

TCatalogLookupServices CatalogLookupServicesFor(TDBcontroller& controller) {
  TCatalogLookupServices s;
  s.CodeInCatalog = [&controller](const _TRegionType& target, std::string_view code) {
    TdmNDI* base = controller.GetUserCatalogBase();
    return base != nullptr && RateCodeInCatalog(*base, target.FRegion, code);
  };
  return s;
}

}  // namespace orven
