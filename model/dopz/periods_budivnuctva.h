#pragma once
// The construction periods of a project: up to five calendar years with the
// forecast inflation of works and equipment, the shares of the backlog and
// the months of construction, for the inflation item of the summary. Kept
// in the project options as a nested run of tagged blocks (block 13).

#include <array>
#include <cstdint>
#include <string>

#include "core/stream/stream.h"
#include "model/dopz/kept_form.h"

namespace orven {

// One year of construction.
class TPeriodBudivnuctva {
 public:
  std::int32_t Year = 0;
  double WorksIndex = 1.0;  // forecast inflation of works, percent (118.8: a rise of 18.8 %)
  double YearMrp = 0;       // the year's monthly calculation index, older dialog only
  double WorksShare = 0;    // percent of the works cost falling on the year
  double Months = 12.0;
  std::string Note;
  double EquipIndex = 1.0;
  double EquipShare = 0;

  void Reset() { *this = TPeriodBudivnuctva{}; }

  // Blocks 1 (year, works index, МРП, works share, note), 2 (equipment
  // index and share), 3 (months) and the end mark.
  void SaveToStream(TStream& stream) const;
  // Reads blocks to the end mark over the year's values (callers reset it
  // first). Throws EReadError when a block or the run is cut short.
  void LoadFromStream(TStream& stream);

  bool operator==(const TPeriodBudivnuctva&) const = default;
};

class TPeriodsBudivnuctva {
 public:
  static constexpr int kYears = 5;
  // Flag bits.
  static constexpr std::int32_t kShowByYears = 1;
  static constexpr std::int32_t kUseHalfCoefficient = 2;
  static constexpr std::int32_t kUkrAvtoDorMethod = 4;
  // IndexDigits of "no rounding".
  static constexpr std::int32_t kNoRounding = 9;

  // As created: IndexDigits, Mrp and SecondYearValue are 0 until Clear,
  // Assign or a read; every owner runs one of them first.
  TPeriodsBudivnuctva() = default;

  std::int32_t Flags = kUseHalfCoefficient;
  bool ExcludeCustomerSupply = false;
  std::array<TPeriodBudivnuctva, kYears> Years{};
  std::int32_t StartYear = 0;
  std::int32_t StartQuarter = 1;
  std::int32_t YearCount = 0;  // 0: no inflation calculation
  std::int32_t IndexDigits = 0;
  double Mrp = 0;
  double SecondYearValue = 0;

  // Every year to its defaults, no start, 2 digits, the price year 2021,
  // only the half coefficient on. Writes as the empty run until changed,
  // which reads back as the same values.
  void Clear();
  // A copy through the stored form.
  void Assign(const TPeriodsBudivnuctva& source);

  // Lays out the years in use from StartYear (the current year, within
  // 2017..2040, when 0) and YearCount with the forecast levels; the others
  // back to their defaults.
  void FillYears();
  // The same with the current year given.
  void FillYears(std::int32_t currentYear);
  // Resets the years not in use and settles the works and the equipment
  // shares of the years in use to 100 percent, never changing the first.
  void BalanceShares();
  // Mrp and SecondYearValue of the price year (0 outside 2009..2025).
  void SetPriceYear(std::int32_t year);

  bool GetShowByYears() const { return (Flags & kShowByYears) != 0; }
  void SetShowByYears(bool on) { SetFlag(kShowByYears, on); }
  bool GetUseHalfCoefficient() const { return (Flags & kUseHalfCoefficient) != 0; }
  void SetUseHalfCoefficient(bool on) { SetFlag(kUseHalfCoefficient, on); }
  bool GetUkrAvtoDorMethod() const { return (Flags & kUkrAvtoDorMethod) != 0; }
  void SetUkrAvtoDorMethod(bool on) { SetFlag(kUkrAvtoDorMethod, on); }

  // Blocks 1 (the five years, start year, quarter, count, digits), 2 (МРП),
  // 3 (flags), 4 (second value), 5 (100 when customer supply is excluded)
  // and the end mark. Periods that did not change since they were read
  // write the bytes they were read from.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; unknown blocks are skipped.
  // Throws EReadError when a block or the run is cut short; the periods are
  // then as Clear leaves them.
  void LoadFromStream(TStream& stream);

  // The same values (the bytes read are not compared).
  bool operator==(const TPeriodsBudivnuctva& o) const;

  // The forecast inflation level of a year, percent (118.8 before 2010,
  // 107.9 after 2028).
  static double ForecastLevel(std::int32_t year);

 private:
  void SetFlag(std::int32_t bit, bool on) { Flags = on ? (Flags | bit) : (Flags & ~bit); }
  void WriteForm(TStream& stream) const;
  void Read(TStream& stream);

  TKeptForm kept_;
};

}  // namespace orven
