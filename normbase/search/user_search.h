#pragma once
// Search of rates in the user catalogs: the rows of SEARCHBASE filled from
// a catalog's rate bodies, and the word search over them. Words and numbers
// travel as parameters: a word's "%" and "_" match only themselves.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "normbase/rights/catalog_rights.h"
#include "normbase/search/search_types.h"

namespace orven {

class FbDatabase;
class TdmNDI;

// Replaces the SEARCHBASE rows of one catalog (a PRICECATALOG id) by rows
// made from its rate bodies; committed every 100 rows. A body that cannot be
// read is left out and its display code added to `unreadable`. Database
// errors propagate.
void FillCatalogSearchRows(FbDatabase& db, std::int32_t catalog_id, std::vector<std::string>& unreadable);

// The words of a search text: upper-cased, split at blanks; with more than
// one word, repeats and one-character words other than a digit are dropped.
std::vector<std::string> SplitSearchWords(const std::string& text);

// Every word occurs in `text` with no word character (digits, Latin and
// Cyrillic capitals, "_") right before or after it (any word with
// `any_word`).
bool MatchesWholeWords(const std::string& text, const std::vector<std::string>& words, bool any_word);

// The rates of the user catalogs the search parameters ask for, grouped by
// catalog; `language` 0 Russian, 1 Ukrainian texts. The words searched for
// are left in `words`. A catalog the user may not read is never searched.
// The found rates of every catalog are priced (PriceFoundRates).
// Each found rate of a group takes the latest price of its code in the
// group's catalog (the estimate price, or the release price when that is
// 0) and its date; at most 5000 rates a group, until `cancel` is set.
// Database errors propagate.
void PriceFoundRates(TdmNDI& base, TSearchResult& group, const std::atomic<bool>* cancel);

std::vector<TSearchResult> SearchRatesInBooks(TdmNDI& base, const TSearchParam& params,
                                              const TRightsUser& user, int language,
                                              std::vector<std::string>& words);

}  // namespace orven
