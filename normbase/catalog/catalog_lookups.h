#pragma once
// Look-ups of the user catalogs (PRICECATALOG of the user-catalog base) and
// of the dates and comments of a catalog's prices, and TPriceCatalog, the
// REGION row that travels inside price-catalog archives.
//
// TPriceCatalog stream form (little-endian; texts as a 16-bit count and
// windows-1251 bytes): int32 version, int32 region code, conditions, name,
// int64 length and the tariffs' bytes, int32 shown flag, int32 parent,
// int32 region type, price level, int64 length and the comment's bytes. A
// length of 0 or less carries no bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

class TdmNDI;
class _TRegionType;

// Catalogs not marked deleted (1 when the count cannot be had).
std::int32_t GetActiveCatalogCount(TdmNDI& base);
// The first catalog not marked deleted, else the first catalog of the base.
std::int32_t GetFirstActiveCatalog(TdmNDI& base);
// TPBOOK of the catalog of that number; 11 when there is none.
std::int32_t GetCatalogBookType(TdmNDI& base, std::int32_t catalog_number);
// The name of the catalog of a region code; empty without a row.
std::string GetPriceCatalogName(TdmNDI& base, std::int32_t region_code);
// IDUID of the catalog of a region code, trimmed; empty without a row.
std::string GetPriceCatalogGuid(TdmNDI& base, std::int32_t region_code);
bool CatalogGuidExists(TdmNDI& base, std::string_view guid);
// IDUID of the catalog of exactly that id; empty without a row.
std::string GetCatalogGuid(TdmNDI& base, std::int32_t catalog_id);
// The region record of the user-catalog base: its code as the catalog code,
// the number of catalogs in force, its alias as name and the first catalog
// in force as region.
void FillUserCatalogRegion(TdmNDI& base, _TRegionType& region);
// The catalog of that GUID (a parameter, whatever it holds): the region
// record filled as above with the catalog's id as region; false, the record
// untouched, when there is none.
bool FindCatalogByGuid(TdmNDI& base, std::string_view guid, _TRegionType& region);
// The region record of a base: its code, its number of regions, its alias
// (the Ukrainian one for language 1; none for the region base) and its
// default region. The user-catalog base fills it as FillUserCatalogRegion.
// Statement errors propagate.
void FillRegionType(TdmNDI& base, _TRegionType& region, int language);

// The distinct price dates of a catalog as "YYYY.MM.DD", newest first;
// true when one was found. Errors end the list with what was read.
bool ListPriceDates(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& dates);
// The same from a date on.
bool ListPriceDatesFrom(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& dates,
                        double from_date);
// The distinct comments, trimmed and cut to 128 characters, blanks left
// out; within the period when `in_period`.
bool ListPriceComments(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& comments,
                       bool in_period, double period_end, double period_start);

struct TPriceCatalog {
  std::int32_t version = 1;
  std::int32_t region_code = -1;
  std::string conditions;
  std::string name;
  std::string tariffs;  // blob bytes
  std::int32_t shown = -1;
  std::int32_t parent = -1;
  std::int32_t region_type = -1;
  std::string price_level;
  std::string comment;  // blob bytes

  void Clear();
  void SaveToStream(TStream& s) const;
  // Throws EReadError when the stream ends early or a length exceeds the
  // bytes left; the record is then as it was.
  void LoadFromStream(TStream& s);
};

}  // namespace orven
