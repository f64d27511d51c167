#pragma once
// The services the rate items and the bulk changes ask of the normative
// bases, answered from one controller (the session's, or a test's): catalog
// look-up for re-pointing prices, the base look-ups of a transport model's
// refresh, and the series and replacement services. Each service holds a
// reference to the controller, so the controller must outlive every scope
// that installs one.

#include "model/rascenka/rate_item_refresh.h"
#include "model/section/resource_replacements.h"
#include "model/section/section_bulk.h"
#include "prices/transport/rate_item_transport.h"

namespace orven {

class TDBcontroller;
class TdmNDI;
class _TRegionType;

// The connected base whose prices and calculations a region's codes name:
// the user-catalog base for a user catalog; otherwise the base the region's
// base id names, or without one the base of its catalog ("899" gives
// "899000"), the region base among them. Nullptr when no such base is
// listed or it does not connect (reported by the controller).
TdmNDI* BaseOfRegion(TDBcontroller& controller, const _TRegionType& region);

// A refresh's vehicle calculations (PRMASH of the region's base) and the
// carried machine's price (its record in the region's base, applied only
// when found). A look-up the base cannot answer keeps what the model
// carries, as without bases; a damaged stored record is EReadError, which
// the refresh turns into "the item as it was".
void AddBaseLookups(TTransportRefresh& how, TDBcontroller& controller);

// The price area's rate-item refresh with the look-ups above.
TRateItemRefreshServices RateItemRefreshServicesOf(TDBcontroller& controller);

}  // namespace orven
