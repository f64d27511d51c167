#pragma once
// The built-in catalogs of summary items: for each set of estimating rules
// the standard items a summary may hold, with their calculation kinds,
// chapters, exchange codes, variable names, names in both languages, cost
// columns, taxation systems and default rates. Looked up by variable name
// (to refresh an item's chapter data) and by exchange code (imports).

#include <string_view>
#include <vector>

#include "model/dopz/item_of_sostav_svod.h"

namespace orven {

// A: DBN D.1.1-1-2000 (84 rows); B: VBN D.1.1-3.1-2001 with DBN (46); C: as
// B, profit by change No 6 (46); D: DSTU B D.1.1-1:2013, pricing method 0
// (99); E: VBN with DSTU, the housing and utilities catalog (43); F: as E,
// profit and administrative rows by VBN, the mining-industry catalog (43);
// G: the guideline of pricing method 1 (99); H: the method of pricing
// method 2 (72).
enum class TSostavSvodTable { A, B, C, D, E, F, G, H };

// The rows of a table in their order (built once, read-only).
const std::vector<TInfoOfSostavSvod>& SostavSvodCatalog(TSostavSvodTable table);

// Table sets: 0 searches A, B, C; 1 searches D, F, E; 10 searches G, F, E;
// 11 searches H; any other number is 10. The first row whose variable name
// (or exchange code) equals the text exactly; nullptr when none.
const TInfoOfSostavSvod* FindCatalogEntryByCode(std::string_view varName, int tableSet);
const TInfoOfSostavSvod* FindCatalogEntryByIbd(std::string_view ibd, int tableSet);

// The table set of a pricing method: 1 for method 0, 10 for 1, 11 for 2.
int CatalogSetOfPricingMethod(int pricingMethod);

// The five catalogs the program keeps as chapter-data lists, in order:
// D, G, H, F, E.
inline constexpr TSostavSvodTable kLoadedCatalogs[5] = {
    TSostavSvodTable::D, TSostavSvodTable::G, TSostavSvodTable::H, TSostavSvodTable::F, TSostavSvodTable::E};
// Appends every row of the table through AddInfo (a variable name already
// present is skipped).
void AddCatalogTo(TCollectionOfSostavSvod& list, TSostavSvodTable table);

}  // namespace orven
