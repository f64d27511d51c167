#pragma once
// The element "Prices" of the calculation parameters' XML: a price set's
// PLenta, entries ("Resurses"), energy-carrier prices ("Energos" 1..8,
// "EnergosM", "EnergosI", "EnergosGM" 1..24) and vehicles ("AvtoA",
// "AvtoG"), in the order the stored files have them.
//
// Reading adds to the set: the price tables take the items whose NUM is in
// range, and vehicles and entries go in at their code's place unless their
// code (case-insensitive) is already there, so a set read from XML holds one
// entry per code in code order.

#include <pugixml.hpp>

#include "model/records/price_nabor.h"

namespace orven {

class TCurParam;

void SavePriceSetXml(const TPriceNabor& set, pugi::xml_node parent, const TCurParam* params);
// Nothing without a child "Prices". Throws what the resources' XML reader
// throws (EInvalid, EReadError); the set may then hold what was read before.
void LoadPriceSetXml(TPriceNabor& set, const pugi::xml_node& parent, const TCurParam* params, bool asStored);

}  // namespace orven
