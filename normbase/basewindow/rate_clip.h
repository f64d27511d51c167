#pragma once
// The rate-list slot of the in-process clipboard ("The RON ORVD8"): rates
// and resources collected in a normative-base or user-norms window on their
// way into an estimate or a user book. The bytes are core's norms list
// (core/clipboard/kv_clipboard.h), little-endian:
//
//   count   int32   entries that follow
//   entry × count:
//     row kind      uint8   the estimate row the entry makes (rate_row_kinds.h)
//     region        int32   price region (catalog × 100000 + region, or a catalog)
//     nine strings, each a uint16 length and windows-1251 bytes, in the order
//     of the fields below (Code first, Corrections last).
//
// A reader that needs only the first fields still reads all nine to keep
// its place.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/clipboard/kv_clipboard.h"

namespace orven {

struct TRateClipEntry {
  std::uint8_t RowKind = 0;
  std::int32_t Region = 0;
  std::string Code;         // display form
  std::string BaseCode;     // the base the entry comes from, e.g. "802000"
  std::string CatalogName;  // empty for norms (book types 1-10, 40-50)
  std::string PriceDate;    // "dd.mm.yyyy"; the base window writes it empty
  std::string Price;        // "#,##0.00;-#,##0.00; "
  std::string ShownCode;    // the code as the window shows it
  std::string Unit;
  std::string Name;
  std::string Corrections;  // the corrections chosen for the rate, or empty
  bool operator==(const TRateClipEntry&) const = default;
};

TNormsClipRecord ToNormsRecord(const TRateClipEntry& entry);
TRateClipEntry FromNormsRecord(const TNormsClipRecord& record);

// The entries of the slot in slot order; none when the slot is empty.
// Throws EInvalid ("Данные буфера обмена повреждены") when the slot's block
// or list is damaged or cut short.
std::vector<TRateClipEntry> ReadRateClip(const TKvCLipboard& clipboard);

// Copies rates: the entries go after those the slot holds (the count at the
// head becomes the sum); every other slot is emptied, since the clipboard
// holds one copied thing at a time. Nothing to add changes nothing.
// Returns the number of entries the slot now holds. Throws EInvalid as
// ReadRateClip for a damaged slot, which then stays as it was.
int AppendRatesToClipboard(TKvCLipboard& clipboard, std::span<const TRateClipEntry> entries);

// Copies resources: the entries replace whatever the clipboard held (an
// empty list empties it).
void ReplaceClipboardWithEntries(TKvCLipboard& clipboard, std::span<const TRateClipEntry> entries);

}  // namespace orven
