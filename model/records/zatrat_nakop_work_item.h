#pragma once
// The work-item record of a cost accumulator: 567 amount cells of one kind of
// work (wages, labour, materials, machines, overhead, grid rows by wage-grid
// kind, five-day amounts) and its two norm lists; the equipment row; the
// overhead row of 27 amounts; and the record arithmetic on them.

#include <array>
#include <cstdint>

#include "model/records/kv_naklad.h"

namespace orven {

// Digit counts of the calculation parameters that the record arithmetic
// rounds to.
struct TNakopDigits {
  int Money = 2;
  int Labour = 2;
};

// Cells of the main amounts; the names are those of the stored XML form.
namespace nakop {
inline constexpr int kCellCount = 567;
inline constexpr int kMainCount = 17;
inline constexpr int OZP = 0;
inline constexpr int TRUD = 1;
inline constexpr int MT = 2;
inline constexpr int EMM = 3;
inline constexpr int ZPEMM = 4;
inline constexpr int TREMM = 5;
inline constexpr int OPRA = 6;
inline constexpr int OPRZP = 7;
inline constexpr int OPRTR = 8;
inline constexpr int LOGIS = 9;
inline constexpr int TransportDriversWages = 10;
inline constexpr int TransportDriversLabour = 11;
inline constexpr int RET = 12;
inline constexpr int ALLP = 13;
inline constexpr int OPR5D = 14;
inline constexpr int OverheadBase = 15;
inline constexpr int Reserved = 16;
inline constexpr int SecondFirst = 17;  // cells 17..33 parallel the main amounts
inline constexpr int NormLists = 34;    // holds no amount
inline constexpr int ExtraFirst = 35;   // 35..42
inline constexpr int SetFirst[4] = {43, 60, 77, 94};
inline constexpr int OPRFSS = 111;
inline constexpr int OPTOTH = 112;
inline constexpr int PensionLevy = 113;
inline constexpr int Spare1 = 114;
inline constexpr int Spare2 = 115;
inline constexpr int kGridRows = 40;
inline constexpr int kGridColumns = 9;
inline constexpr int FiveDayFirst = 556;  // 556..566
inline constexpr int FiveDayLast = 566;
inline constexpr int FiveDayTotal = 556;
inline constexpr int DisabilityContribution = 557;
// Grid-row columns.
inline constexpr int GLabour = 0;
inline constexpr int GLabourRounded = 1;
inline constexpr int GThird = 2;
inline constexpr int GAverageGrade = 3;
inline constexpr int GHourlyRate = 4;
inline constexpr int GWages = 5;
inline constexpr int GWagesRounded = 6;
inline constexpr int GWagesBase = 7;
inline constexpr int GLabourBase = 8;
// Cell of column c of grid row j (1..40).
constexpr int GridCell(int j, int c) { return 107 + 9 * j + c; }
// Cells of grid pair j (1..40): labour times the tariff coefficient, labour.
constexpr int PairCoefCell(int j) { return 474 + 2 * j; }
constexpr int PairLabourCell(int j) { return 475 + 2 * j; }
// Drivers of transport machines booked in grid row 17.
inline constexpr int GridDriversLabour = GridCell(17, GLabourRounded);  // 261
inline constexpr int GridDriversWages = GridCell(17, GWagesRounded);    // 266
// Equipment-row columns.
inline constexpr int ALLOB = 6;
inline constexpr int NOB = 7;
inline constexpr int ALLOBV = 8;
}  // namespace nakop

class TZatratNakopWorkItem {
 public:
  // Cell 34 holds no amount: its place is taken by the two norm lists.
  std::array<double, nakop::kCellCount> Cells{};
  TCollectionOfNakladn Naklad;  // overhead norms
  TCollectionOfPribuln Pribul;  // profit norms

  double& operator[](int cell) { return Cells[static_cast<std::size_t>(cell)]; }
  double operator[](int cell) const { return Cells[static_cast<std::size_t>(cell)]; }
};

// Equipment row: columns 0-5 cost parts, 6 ALLOB, 7 NOB, 8 ALLOBV, 9 a tenth amount.
using TEquipmentRow = std::array<double, 10>;

// The 27 amounts the overhead calculation works on. Elements 17 and 18 hold
// four 32-bit values instead of amounts; they live in Words and their places
// in Cells stay unused.
struct OverheadCalcRow {
  std::array<double, 27> Cells{};
  std::array<std::int32_t, 4> Words{};
};

// Zeroes every cell and empties the norm lists.
void ClearWorkItem(TZatratNakopWorkItem& record);
// Adds the main amounts, the five-day amounts, grid columns 0, 1, 2, 5-8,
// cells 111-113 and the grid pairs; leaves everything else of the target.
void AddWorkItem(TZatratNakopWorkItem& target, const TZatratNakopWorkItem& source);
// Every cell AddWorkItem adds becomes RoundToDecimals(money digits, cell * factor).
void ScaleWorkItem(TZatratNakopWorkItem& record, int moneyDigits, double factor);
// OPRA := the overhead base rounded to the money digits.
void RoundOverhead(TZatratNakopWorkItem& record, int moneyDigits);

void AddEquipmentRow(TEquipmentRow& target, const TEquipmentRow& source);
void ScaleEquipmentRow(TEquipmentRow& row, int moneyDigits, double factor);

// Sums elements 1, 5, 7, 9, 12, 14, 16 and 19-26; copies elements 2, 3, 10
// and the four words.
void AddOverheadRow(OverheadCalcRow& target, const OverheadCalcRow& source);

}  // namespace orven
