#pragma once
// Price regions: from which price catalog, zone and edition a price comes.
// A region code is catalog * 100000 + zone * 1000 + quarter digit * 100 +
// item; 0 means no region. Also the price-region list of a project's
// calculation parameters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "model/records/lean_string.h"

namespace orven {

// ---- codes ------------------------------------------------------------------

// The codes the layout makes end at catalog 999, zone 99, quarter 9, item
// 99. Earlier readers of the XML sale code read a resource written without
// a region back as twice 89900000, and streams written after such a reading
// hold that code, so stored codes go up to it; no stored code goes further
// or below 0.
inline constexpr std::int32_t kMaxLayoutRegionCode = 99999999;
inline constexpr std::int32_t kMaxStoredRegionCode = 2 * 89900000;
bool IsStoredRegionCodeInRange(std::int64_t code);
// A code as read from a stream, an XML file or the database. Throws
// EReadError naming the code when it is outside 0 to kMaxStoredRegionCode.
std::int32_t CheckedStoredRegionCode(std::int64_t code);

// The XML forms carry a price's region as its "sale code", 89900000 minus
// the code: the averaged-indicators regions (89900000 and up) give 0 or
// less, other codes a positive number.
std::int64_t SaleCodeOfRegion(std::int32_t code);
// The region code of a sale code. Files hold the averaged regions as
// minus their number (0 to 99999), some older files as that number without
// its sign: 0 or less, and a positive one up to 99999, give 89900000 plus
// its absolute value; a larger positive one is what the writer made of a
// code below 89800000 and gives that code back. Throws EReadError when
// the code is out of range (CheckedStoredRegionCode).
std::int32_t RegionOfSaleCode(std::int64_t sale);

// catalog * 100000 + zone * 1000 + quarter * 100 + item. Throws EInvalid
// when a part is outside its field (catalog 0 to 999, zone 0 to 99,
// quarter 0 to 9, item 0 to 99).
std::int32_t MakeRegionCode(std::int32_t catalog, std::int32_t zone, std::int32_t quarter, std::int32_t item);
// (group + index) * 100000 + quarter * 100 + item. Throws EInvalid as
// MakeRegionCode, for the catalog group + index.
std::int32_t MakeCatalogRegionCode(std::int32_t group, std::int32_t index, std::int32_t quarter,
                                   std::int32_t item);
void SplitRegionCode(std::int32_t code, std::int32_t& catalog, std::int32_t& zone, std::int32_t& quarter,
                     std::int32_t& item);
void SplitCatalogRegionCode(std::int32_t code, std::int32_t& group, std::int32_t& index,
                            std::int32_t& quarter, std::int32_t& item);
std::int32_t CatalogOfRegionCode(std::int32_t code);
std::int32_t FirstCodeOfCatalog(std::int32_t catalog);
std::int32_t LastCodeOfCatalog(std::int32_t catalog);
bool IsUserCatalogCode(std::int32_t code);
bool IsCatalogRegionCode(std::int32_t code);
bool IsAnyCatalogCode(std::int32_t code);
bool IsStateCatalogCode(std::int32_t code);
bool IsKindCatalogCode(std::int32_t code);
bool IsNewAveragedIndicatorsCode(std::int32_t code);
bool IsCatalog901To909(std::int32_t code);
bool IsUserCatalogNumberOrCode(std::int32_t code);
bool IsSameCatalogAndZone(std::int32_t a, std::int32_t b);
bool IsRegionCodeAllowed(std::int32_t code);
// The zone the user's default-zone setting ("N=N.Z" entries separated by
// "$") gives the catalog; zone 1 when it names none. Throws EInvalid when
// the entry's zone is no integer, or the catalog or zone is outside its
// field (MakeRegionCode).
std::int32_t DefaultRegionCodeOfCatalog(std::int32_t catalog, std::string_view defZoneSetting);
// Ministry name of a code text ("1" to "6"); empty when unknown.
std::string MinistryNameByCode(std::string_view code, bool ukrainian);

inline constexpr std::int32_t kReknRegionCode = 80101000;

// Every resource line holds one, so its texts are lean strings.
class _TRegionType {
 public:
  std::int32_t FRegion = 0;
  std::int32_t FRegionZonesMax = 1;
  TLeanString RegionName;
  TLeanString FIDBase;
  TLeanString FZonaName;
  TLeanString CatalogGuid;

  void Clear() { *this = _TRegionType(); }
  void ClearRegion();
  void Assign(const _TRegionType& other) { *this = other; }
  void AssignCatalogKeepingLocalPart(const _TRegionType& other);

  bool HasCode() const { return FRegion != 0; }
  bool IsUserCatalog() const;
  bool IsStateCatalog() const { return IsStateCatalogCode(FRegion); }
  bool HasNoCatalogCode() const;
  bool IsAveragedIndicators() const;
  bool IsResourcesBase() const;
  bool IsBase822() const;
  bool IsRegionalQuarterBase() const;
  bool IsBase508() const;
  bool IsOutsideResourceCatalogs() const { return FRegion < 80200000 || FRegion > 80399999; }
  bool HasOwnCodeForm() const { return false; }
  std::int32_t OwnCodeForm() const { return 0; }

  // The name ("name, zone" for a user catalog); for other records the zone
  // name when the name is empty, and three no-break spaces when both are.
  std::string GetDisplayName() const;
  bool IsEqual(const _TRegionType& other) const;
  bool IsSameCatalogRegion(const _TRegionType& other) const;
  bool IsSameBase(const _TRegionType& other) const;
  int Compare(const _TRegionType& other) const;

  void SetRekn();
  // The interface language picks the name: above 0 Ukrainian.
  void SetAveragedIndicators2023(int interfaceLanguage);
  void SetAveragedIndicators2008(int interfaceLanguage);
  void SetResourcesCatalog();
  void SetResourcesCatalogLang(int language);
  // The code of the catalog that the first three digits of FIDBase name,
  // zone 1; unchanged when they are no catalog number.
  void SetCodeFromCatalogCode();
  // The GUID of a user catalog known by its name; true when a GUID is set.
  bool AssignKnownCatalogGuid();
  // Rewrites a bare legacy code into a full region record; code 0 copies
  // `defaultRegion`. Throws EReadError, the record unchanged, when the code
  // is outside the stored range or its region number (code / 10000 above
  // 100000) has more than three digits.
  void ConvertLegacyCode(const _TRegionType& defaultRegion);

  // Blocks 1 to 3 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark, skipping other tags. Throws
  // EReadError when the run or a block is cut short, or the code is out of
  // range (CheckedStoredRegionCode).
  void LoadFromStream(TStream& stream);
};

// Catalog identity for equality tests: same code, and for user catalogs the
// same GUID.
bool SameCatalogNumberAndGuid(const _TRegionType& a, const _TRegionType& b);

// The program-wide default region ("РЕКН"), the region of legacy code 0.
_TRegionType& DefaultRegion();

// ---- price-region list ------------------------------------------------------

class _TregionItem {
 public:
  _TregionItem();
  std::int32_t Kind = 0;  // 0 labour, 1 materials, 2 machines, 4 equipment
  _TRegionType Region;
  std::string Comment;
  double DateFrom = 0;
  double DateTo = 0;
  double Factor = 1.0;

  std::string GetKindText(int language) const;
  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run or a block is cut short.
  void LoadFromStream(TStream& stream);
};

class _Tcollectionregionitem {
 public:
  std::vector<std::unique_ptr<_TregionItem>> Items;
  std::int32_t PricePriority = 0;

  int Count() const { return static_cast<int>(Items.size()); }
  // Empties the list and hands the items to the caller.
  std::vector<std::unique_ptr<_TregionItem>> ClearDetached();
  bool ContainsGuid(std::string_view guid) const;
  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run or a block is cut short, or the item
  // count exceeds what the block can hold.
  void LoadFromStream(TStream& stream);
  // Base64 of the stream form with a line break every 76 characters.
  std::string SaveToText() const;
  // A blank text empties the list. Throws EInvalid when the text is no
  // base64 and EReadError as LoadFromStream.
  void LoadFromText(std::string_view text);
  void Assign(const _Tcollectionregionitem& other);
};

}  // namespace orven
