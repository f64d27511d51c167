#pragma once
// A project's default-price cache in OPTIONS1 of its OPTPRGF row.
//
// Saving is one locking transaction (db/prg_price_options.h): the stored
// cache is merged into a copy of the cache (entries set since loading win,
// the others take the stored values, stored codes the cache lacks are
// added), withdrawn entries are dropped, the cache's block is replaced and
// the row committed. Only then does the cache take the merged entries, all
// with state 0; a failure leaves the row and the cache as they were.

#include <string_view>

namespace orven {

class FbDatabase;
class TCashePrices;

// A missing row, an empty blob or a blob without the cache's block leaves
// the cache as it was. Throws EReadError, the cache unchanged, when the
// stored cache is damaged.
void LoadDefaultPrices(FbDatabase& db, std::string_view projectId, TCashePrices& cache);
// Throws what the database or a damaged stored form throws.
void SaveDefaultPrices(FbDatabase& db, std::string_view projectId, TCashePrices& cache);

}  // namespace orven
