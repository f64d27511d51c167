#pragma once
// The resource items of a rate filled from the base: names, units, masses
// and classes of items that are themselves rates of the base, the names of
// workers' labour by grade, and the order in which items are listed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "normbase/rate/ib_rascenka.h"

namespace orven {

class TdmNDI;

// The book type of a book code within a catalog: for the user-catalog base
// the catalog's type (11 when unknown), otherwise that of the matching book
// of the base's list (1 when none matches).
std::int32_t GetBookType(TdmNDI& base, std::int32_t base_id, std::string_view book_code);

// The rate of a code in the base's rate table (of the user catalog
// `catalog_id`, else of the base's own catalog), read and deciphered, with
// its book type; its items keep what the body holds (ReloadResources fills
// them). False when the table lacks the code. Database errors (EFbError)
// and a damaged body (EInvalid) propagate.
bool LoadRateOfCode(TdmNDI& base, std::int32_t catalog_id, std::string_view code, TIBRascenka& rate);

// Fills an item from the built-in resources or from the rate of its code in
// the base. True when found; an item that is not found keeps its texts.
// Never throws: a damaged or unreadable rate leaves what was reached.
bool LoadResourceItemFromBase(TIBResurs& item, std::int32_t catalog_id, TdmNDI& base,
                              const std::vector<TIBResurs>& standard, bool installation);
// The unit factor of a resource of the resources base "802000": the number
// the leading decimal digits of its rate's unit text form ("100 м3" gives
// 100), 0 when the unit does not begin with a digit, 1 when there is no
// such base, book or rate. Statement errors and a damaged body propagate
// (EFbError, EInvalid).
double GetResourceUnitFactor(TdmNDI* base802000, std::string_view code);

// Every item of the rate, in order.
void ReloadResources(TIBRascenka& rate, TdmNDI& base, const std::vector<TIBResurs>& standard);

// Items coded "ТСО-<grade>" are named as labour of that grade.
void SetLabourItemName(TIBResurs& item, bool installation);

// Type, then the rank of the class, then the code; see the source.
int CompareResourceItems(const TIBResurs& a, const TIBResurs& b);
void SortResourceItems(TIBRascenka& rate);

}  // namespace orven
