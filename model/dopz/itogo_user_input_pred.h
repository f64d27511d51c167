#pragma once
// Previous-period input: what was done in earlier periods of a construction,
// by kind of works, as entered and after the row coefficients. One object
// belongs to the options of every document and one to every additional-cost
// item. This class keeps the values and their stored forms; the
// recalculation of the results from the entered values lives with the
// calculation.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "core/stream/stream.h"

namespace orven {

// The coefficient of one row: a value and the formula text that gives it.
struct _RecordKUserInput2 {
  double Value = 1.0;
  std::string Text;  // "Vals" in the XML form
  bool operator==(const _RecordKUserInput2&) const = default;
};

class TItogoUserInputPred {
 public:
  // Rows are kinds of works: 0 construction, 1 installation, 2 equipment,
  // 3 other costs, 4 mining in total (rows 8 + 9), 5 commissioning, 6 not
  // used, 7 design and survey, 8 mining (ЗБ), 9 mining (ОШР), 10 not used.
  static constexpr int kRows = 11;
  // Columns are kinds of values: 0 the amount, 10 returnable materials,
  // 2, 5 and 9 labour (man-hours), the others money.
  static constexpr int kColumns = 12;
  static constexpr int kReturnableColumn = 10;
  // Flag bits.
  static constexpr std::int32_t kExplicitBit = 1;      // FYavno
  static constexpr std::int32_t kPeriodOptionBit = 2;  // the project's previous-period option

  using TTable = std::array<std::array<double, kColumns>, kRows>;

  TItogoUserInputPred() { Clear(); }

  std::int32_t Flags = 0;
  TTable Entered{};
  std::array<_RecordKUserInput2, kRows> Coefficients{};
  TTable Results{};
  std::string UserPeriod;

  // Flags 0, texts empty, both tables 0, every coefficient 1.0 without text.
  void Clear();
  // The result table 0; entered values and coefficients stay.
  void ClearResults();

  bool IsExplicit() const { return (Flags & kExplicitBit) != 0; }
  void SetExplicit(bool on);
  bool IsPeriodOptionSet() const { return (Flags & kPeriodOptionBit) != 0; }
  void SetPeriodOption(bool on);

  // The eight previous-period values in the order of the item variables
  // ПРЕДПЕРСР, ПРЕДПЕРМР, ПРЕДПЕРОБ, ПРЕДПЕРПР, ПРЕДПЕРГОР, ПРЕДПЕРПНР,
  // ПРЕДПЕРПИР, ПРЕДПЕРМТВ. Reading value 4 first sums rows 8 and 9 into
  // row 4; any other index reads 0 and writes nothing.
  double GetPrevValue(int k);
  void SetPrevValue(int k, double value);
  // Row 4 := rows 8 + 9 (columns 0 and 1), then column 0 summed over rows
  // 0, 1, 2, 3, 4, 5 and 7.
  double GetPrevTotal();
  // The same sum over the entered table (row 4 of it updated likewise).
  double GetEnteredTotal();
  // Column 10 of the results over every row but row 4.
  double SumReturnable() const;
  // True when column 0 of some result row differs from 0 by more than 0.0001.
  bool HasPrevValues() const;

  // A copy through the stream form.
  void Assign(const TItogoUserInputPred& source);

  // Block 1 (flags, the two tables interleaved, the coefficients), block 2
  // (the period text) and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark, skipping unknown tags.
  // Throws EReadError when a block or the run is cut short; the values read
  // before stay.
  void LoadFromStream(TStream& stream);

  // Adds "IPred" under the parent, or nothing when the object holds nothing.
  void SaveToXml(pugi::xml_node parent) const;
  // Clears, then reads the first "IPred" at or below the node. Throws
  // EInvalid when a number attribute is no number.
  void LoadFromXml(const pugi::xml_node& node);
  // The object as the IBD export carries it: an XML document "U810" in
  // windows-1251, Base64 in one line with "Ф" in place of the padding "=".
  std::string ToU810Text() const;

 private:
  static double TotalOf(TTable& table);
};

}  // namespace orven
