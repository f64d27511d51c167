#pragma once
// What the re-pointing of prices to other user catalogs asks of the
// normative bases (TCatalogLookupServices, model/section/section_bulk.h):
// whether a code is in the rate table of a target catalog of the user-catalog
// base. The table is named from the catalog number alone, never from text.

#include <cstdint>
#include <string_view>

#include "model/section/section_bulk.h"

namespace orven {

class TDBcontroller;
class TdmNDI;

// True when the rate table of the user catalog of `regionCode` holds the
// code (as typed, upper-cased and trimmed). False for a region that is no
// user catalog or a catalog whose table the base lacks. Database errors
// propagate.
bool RateCodeInCatalog(TdmNDI& base, std::int32_t regionCode, std::string_view code);

// The services answered from the controller's user-catalog base; without
// that base every code counts as missing, so nothing is re-pointed. The
// controller must outlive the services.
TCatalogLookupServices CatalogLookupServicesFor(TDBcontroller& controller);

}  // namespace orven
