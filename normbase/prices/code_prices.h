#pragma once
// Priced rows of codes in the per-catalog price tables of a base: one row
// per code and region, its breakdown text enciphered with one of the base's
// Blowfish ciphers (the rate cipher for the newer averaged-indicators
// regions, the price cipher for all others).
//
// Table columns: OBOSNOV (display code), REGION, RPRICE (cipher text),
// COMMENT (text blob), ID_COMPANY, PDATE, NAMEU. Codes and regions are
// always parameters; the table name comes from PriceTableName.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "normbase/prices/price_breakdown.h"

namespace orven {

class TdmNDI;
class TIBRascenka;
class TStreamBF;
class _TRegionType;

// The cipher of a region's rows.
const TStreamBF& PriceCipherOfRegion(TdmNDI& base, std::int32_t region);

// One priced row in memory.
struct TPriceItem {
  std::int32_t region = 0;
  double date = 0;
  std::string user_name;
  std::string breakdown;  // deciphered
  std::string code;
  std::string company;
  std::string comment;
  std::int32_t catalog = -1;

  void Clear() { *this = TPriceItem(); }
  // The row of its code and region in the table of its catalog. False when
  // there is none; database errors propagate.
  bool LoadForRegion(TdmNDI& base);
  // Inserts or updates the row in one transaction, committed; with
  // `keep_existing` an existing row is left alone. Errors propagate and
  // leave the table as it was.
  void Save(TdmNDI& base, bool keep_existing);
  // The rows of its code dated the latest: the one with the smallest
  // estimate price above 0 wins, else the smallest release price above 0,
  // else the first; it fills the record with its region. False without a
  // row; database errors propagate.
  bool LoadLatest(TdmNDI& base);
  // The rows of its code dated from `date_from` to `date_to` (inclusive),
  // those whose comment (trimmed, cut to 128 characters) differs from the
  // filter without regard to case left out when a filter is given. The
  // scenario picks among them: 0 the smallest estimate price (else the
  // smallest release price), 1 the largest estimate (else the largest
  // release), 2 the smallest release (else the smallest estimate), 3 the
  // largest release (else the largest estimate); prices of 0 take no part,
  // the first row of the chosen region fills the record, the first row when
  // no price takes part. False when no row passes the filter.
  bool LoadByScenario(TdmNDI& base, std::string_view comment_filter, int scenario, double date_to,
                      double date_from);
};

// The deciphered breakdown of the code's row for the region; the region's
// comment text (FZonaName) becomes the row's comment. Empty when there is no
// row or it cannot be read.
std::string ReadRegionPriceText(TdmNDI& base, std::string_view code, _TRegionType& region);

// Writes the row of a code and region (insert, or update unless
// `keep_existing`), in one transaction, committed. Blank comments, a zero
// date and an empty user name are stored as NULL. Errors propagate; the
// table is then as it was.
struct TPriceRowWrite {
  std::string breakdown;
  std::string user_name;
  double date = 0;
  bool keep_existing = false;
  std::string company;
  std::string comment;
};
void SavePriceToCatalog(TdmNDI& base, std::string_view code, std::int32_t region, const TPriceRowWrite& row);

// The price of a resource for a region of a normative or region base:
// false for the region code 0, a region the base does not hold or one marked
// deleted, a missing row or any error. In the user-catalog base, for a
// catalog the user may read (the base's `catalog_readable`): the row of the
// region, or for a whole catalog (a code divisible by 100000) the latest row
// (TPriceItem::LoadLatest), whose region the record then takes; the
// region's comment becomes the row's comment, two blanks and its date
// ("YYYY.MM.DD").
bool LookupResourcePrice(TdmNDI& base, std::string_view code, TPriceBreakdown& price, _TRegionType& region);

// The deciphered breakdown of the code's latest row in the catalog's table
// (the first row of the latest date); empty when none or on any error.
std::string ReadLatestPriceText(TdmNDI& base, std::string_view code, std::int32_t catalog);
// LookupResourcePrice in the user-catalog base.
bool LookupUserCatalogPrice(TdmNDI& base, std::string_view code, TPriceBreakdown& price,
                            _TRegionType& region);
// That text parsed; false when there is none.
bool LookupLatestPrice(TdmNDI& base, std::string_view code, TPriceBreakdown& price, std::int32_t catalog);
// The price of a code in the region's catalog chosen by a scenario among the
// rows of a period (TPriceItem::LoadByScenario). On success the region takes
// the row's region, as comment the row's comment, two blanks and its date
// ("YYYY.MM.DD"), and as name the catalog's name. False when the user may
// not read the catalog (the base's `catalog_readable`), when nothing is
// found, and on any error.
bool LookupResourcePriceInRange(TdmNDI& base, std::string_view code, TPriceBreakdown& price,
                                _TRegionType& region, int scenario, std::string_view comment_filter,
                                double date_to, double date_from);
// Every row of the code in the catalog's table, in stored order, each with
// its catalog (the catalog number times 100000); true when one was found.
// Database errors propagate.
bool LoadCatalogPrices(TdmNDI& base, std::vector<TPriceItem>& list, std::string_view code,
                       std::int32_t catalog);
// Adds each record as a new row of the code in the catalog, in a region one
// above the catalog's largest (the catalog times 100000 plus 1 in an empty
// catalog), under `user_name` when it is not empty, else the record's own.
// One transaction: all rows land or none. Database errors propagate.
void AppendCatalogPrices(TdmNDI& base, const std::vector<TPriceItem>& list, std::string_view code,
                         std::int32_t catalog, std::string_view user_name);

// A rate's own price row: components 1..11 from the row of its display code
// (the labour components rebuilt from its items outside user catalogs);
// true when a text was found.
bool LoadRatePriceForRegion(TIBRascenka& rate, TdmNDI& base, _TRegionType& region);
// Writes a rate's components as its price row by its book type (nothing
// for types without a price form). One transaction.
void SaveRatePriceParts(const TIBRascenka& rate, TdmNDI& base, std::int32_t region,
                        const TPriceRowWrite& row);

}  // namespace orven
