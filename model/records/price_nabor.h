#pragma once
// A price set: resources merged into one entry per distinct resource under a
// grouping mode, with the project's energy-carrier prices, the aliases of
// the resources poured in, and the write-off figures stored per project.
//
// While a set is filled its entries stand in the order of the grouping mode
// (every insertion at the place a binary search gives); after Sort they
// stand in EntryId order and FindResource works. A set is filled completely
// before it is sorted by id.
//
// Write-off payload (WriteToStream), little-endian: version int16 (2),
// count int32, per entry a marker byte 1, Perenos int16, the entry's
// resource stream and its second quantity (double); then the compensation
// length int32 and that many bytes. Stored zlib-compressed (best
// compression) as a keyed block of the project's options container.

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/stream/stream.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_entries.h"

namespace orven {

inline constexpr int kEnergyCarrierSlots = 8;   // Energos 1..8
inline constexpr int kMachineEnergySlots = 24;  // EnergosI, EnergosM, EnergosGM 1..24

// Grouping modes with an order of their own here; other values group as 0.
namespace groupmode {
inline constexpr std::int32_t Grouping = 0;
inline constexpr std::int32_t GroupingWithChange = 10;
inline constexpr std::int32_t CodeNameUnit = 30;
}  // namespace groupmode

// What an entry of the project's price set does to the resources and rate
// items it names (its flag word, WorkFlags). An entry also carries the
// factor of the quantity it gives (WorkFactor) and its base value
// (WorkValue, as every resource does): a resource's base value over the
// entry's is the price ratio quantities may be converted by.
namespace pricesetflag {
inline constexpr std::int32_t TakePrices = 1;
inline constexpr std::int32_t Exclude = 2;  // a rate item: deleted
inline constexpr std::int32_t Replace = 4;
inline constexpr std::int32_t InPlace = 8;  // with Replace: the resource keeps its quantity
inline constexpr std::int32_t ByPriceRatio = 0x1000000;
}  // namespace pricesetflag

// An inflated write-off payload larger than this is taken as damaged.
inline constexpr std::int64_t kMaxWriteOffPayloadBytes = std::int64_t{256} << 20;

// Where a merge puts its further quantities.
struct TMergeSwitches {
  bool A = false;  // WorkTotals4[0], [1]
  bool B = false;  // WorkTotals4[2], [3]
};

// The figures of one transport calculation that a vehicle accumulates:
// work time, and cost, labour and wages (each added rounded to kopecks),
// and the calculation's factor (kept, not added).
struct TTransportWork {
  double WorkTime = 0;
  double Cost = 0;
  double Labour = 0;
  double Wages = 0;
  double Factor = 1;
};

class TPriceNabor {
 public:
  TPriceNabor() { Clear(); }

  std::int32_t GroupMode = groupmode::Grouping;
  bool AliasesOn = false;
  std::int32_t AddedCount = 0;
  TPriceEntries Resources;  // the entries
  // The vehicle resources the set's transport calculations use, in code
  // order, one per code (case-insensitive).
  std::vector<TKvResursFull> AvtoG;
  // The automatically priced vehicles, each as its XML element written by
  // its own record, carried unchanged until that record is wired in.
  std::vector<std::string> AvtoAXml;
  // Slot n sits at index n - 1.
  std::array<double, kEnergyCarrierSlots> Energos{};
  std::array<double, kMachineEnergySlots> EnergosI{};
  std::array<double, kMachineEnergySlots> EnergosM{};
  std::array<double, kMachineEnergySlots> EnergosGM{};
  double PLenta = 0;
  // By entry id: the settled figures of the vehicle transport model of an
  // entry whose resources all compute their transport by such a model, what
  // all their transport work comes to. Made and added to by the transport
  // costs' hook (TCalckMaterialServices::SettleTransportModel); nothing
  // without it.
  std::map<std::string, std::any, std::less<>> SettledTransport;

  // Copies the four energy tables and PLenta, not the entries.
  void AssignEnergy(const TPriceNabor& source);
  // Everything but the grouping mode and the alias switch.
  void Clear();
  // Entries, vehicles, aliases and the added count; the prices stay.
  void ClearEntries();

  // Binary search under the grouping mode: the index when found, else
  // -(insertion point) - 1.
  std::int32_t IndexOfMatching(const TKvResursFull& r) const;
  TKvResursFull* FindMatching(const TKvResursFull& r);
  // The same by code, case-insensitive.
  std::int32_t IndexOfCode(std::string_view code) const;
  // The same over AvtoG.
  std::int32_t IndexOfLorryByCode(std::string_view code) const;

  // The main merge of the calculation and the statements; returns the
  // entry id that received the resource. `digits` rounds the vehicle
  // model's figures when those are carried.
  std::string AddOrMerge(const TKvResursFull& r, std::string_view documentId, TMergeSwitches switches,
                         int digits, int workCategory, std::int32_t resourceNumber,
                         std::string_view itemNumber);
  // The same without aliases, variant volume and formula flag.
  TKvResursFull& AddOrMergeEntry(const TKvResursFull& r, int workCategory, TMergeSwitches switches,
                                 int digits);
  // The vehicle resource's line of AvtoG (same under the grouping order
  // without change fields), made with a new id and cleared figures when
  // missing; the work's figures are added into its DocTotals 1 to 4 and
  // its factor set. Returns the line's EntryId.
  std::string MergeLorry(const TKvResursFull& vehicle, const TTransportWork& work);

  // Amounts (quantity × price component) instead of prices.
  void AddCostAmounts(const TKvResursFull& r);
  // Merge of a statement whose PriceC holds cost amounts.
  void MergeTotals(const TKvResursFull& r);

  // Entries into EntryId order; aliases into key order.
  void Sort();
  void SortAliases();
  // By entry id, or with `useAliases` (or an empty id) by the alias of the
  // resource; none before the aliases are sorted.
  const TKvResursFull* FindResource(std::string_view entryId, std::string_view documentId, bool useAliases,
                                    std::int32_t resourceNumber, std::string_view code,
                                    std::string_view itemNumber) const;
  static std::string AliasKey(std::string_view documentId, std::string_view itemNumber,
                              std::int32_t resourceNumber, std::string_view code);

  // The write-off payload; `compensation` holds the compensation list's
  // stream form, none for no list.
  void WriteToStream(TStream& stream, const std::string* compensation) const;
  // Applies a payload to the entries that match; the whole payload is read
  // before any entry changes, so a damaged one (EReadError) changes
  // nothing. A version 1 payload empties `compensation`.
  void ReadFromStream(TStream& stream, std::string* compensation);
  // The payload compressed for storage, and its inverse (EReadError, the
  // set unchanged, when the blob is damaged or inflates beyond the cap).
  std::string CompressedWriteOffs(const std::string* compensation) const;
  void ApplyCompressedWriteOffs(std::string_view blob, std::string* compensation,
                                std::int64_t maxBytes = kMaxWriteOffPayloadBytes);

 private:
  int CompareEntries(const TKvResursFull& a, const TKvResursFull& b) const;
  std::int32_t Search(const TKvResursFull& key) const;
  TKvResursFull NewEntryFrom(const TKvResursFull& r) const;
  TKvResursFull& MergeOrAdd(const TKvResursFull& r, int workCategory, TMergeSwitches switches, int digits,
                            bool& merged);
  void MergeQuantities(TKvResursFull& e, const TKvResursFull& r, int category, TMergeSwitches sw) const;
  // The settled figures of the entry's vehicle model, started or added to
  // when the entry and the resource both compute transport by one.
  void SettleTransport(const TKvResursFull& e, const TKvResursFull& r, int digits);

  std::vector<std::pair<std::string, std::string>> aliases_;
  bool aliasesSorted_ = false;
};

}  // namespace orven
