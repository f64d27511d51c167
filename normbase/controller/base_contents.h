#pragma once
// What a connected base holds, counted: its rates and its priced codes.
// The command line's list of bases shows them.

#include <cstdint>

namespace orven {

class TdmNDI;

struct TBaseContents {
  // Rows of the rate tables of the base's catalogs (LISTBASE; PRICECATALOG
  // in the user-catalog base).
  std::int64_t rates = 0;
  // Distinct codes with a price row in the common price table (and in the
  // user catalogs' own price tables).
  std::int64_t priced_codes = 0;
};

// Throws EInvalid when the base is not connected and the database's errors
// of the catalog lists; a catalog listed without its table counts nothing.
TBaseContents CountBaseContents(TdmNDI& base);

}  // namespace orven
