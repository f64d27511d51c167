#pragma once
// Technical-report totals: each rate item of the commissioning collections
// carries one report record; an accumulator sums them by their two keys and
// keeps the ranges of the item numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "model/records/zatrat_nakop_work_item.h"

namespace orven {

class _TKvTechReport {
 public:
  std::string Numbers;           // closed ranges of item numbers, "3-5, 9"
  std::int32_t LastNumber = 0;   // of the open range
  std::int32_t FirstNumber = 0;  // of the open range
  double Key1 = 0;
  double Value1 = 0;  // stored after the first key
  double AmountP = 0;
  double Value2 = 0;  // stored after P
  double AmountL = 0;
  double Key2 = 0;
  double Value3 = 0;  // stored before the second key
  double AmountC = 0;

  void Clear() { *this = _TKvTechReport(); }
  // One block with tag 1 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads to the end mark, skipping other tags. Throws
  // EReadError when the run or the block is cut short.
  void LoadFromStream(TStream& stream);

  bool operator==(const _TKvTechReport&) const = default;
};

class _TKvTechReportColl {
 public:
  std::vector<_TKvTechReport> Items;
  double TotalL = 0;
  double TotalC = 0;

  int Count() const { return static_cast<int>(Items.size()); }
  void Clear();
  // Adds a rate item's report: only when C differs from 0 by more than
  // 0.0001, the norm code is one of the commissioning collections and the
  // position kind is not 7.
  void AddRateItem(const _TKvTechReport& report, std::string_view normCode, std::uint8_t tipRasc,
                   std::int32_t num);
  void Merge(const _TKvTechReportColl& other, const TNakopDigits& digits);
  // Totals L and C, and every open range closed into its numbers text.
  void Finish();
};

}  // namespace orven
