#include "model/records/zatrat_nakop_work_item.h"

#include "core/number/rounding.h"

namespace orven {

using namespace nakop;

namespace {

// Calls f(cell) for every cell that the record arithmetic adds and scales.
template <typename F>
void ForAdditiveCells(F&& f) {
  for (int c = 0; c < kMainCount; ++c) f(c);
  for (int c = FiveDayFirst; c <= FiveDayLast; ++c) f(c);
  for (int j = 1; j <= kGridRows; ++j) {
    for (int col : {GLabour, GLabourRounded, GThird, GWages, GWagesRounded, GWagesBase, GLabourBase})
      f(GridCell(j, col));
  }
  f(OPRFSS);
  f(OPTOTH);
  f(PensionLevy);
  for (int j = 1; j <= kGridRows; ++j) {
    f(PairCoefCell(j));
    f(PairLabourCell(j));
  }
}

}  // namespace

void ClearWorkItem(TZatratNakopWorkItem& record) {
  record.Cells.fill(0.0);
  record.Naklad.clear();
  record.Pribul.clear();
}

void AddWorkItem(TZatratNakopWorkItem& target, const TZatratNakopWorkItem& source) {
  ForAdditiveCells([&](int c) { target[c] += source[c]; });
}

void ScaleWorkItem(TZatratNakopWorkItem& record, int moneyDigits, double factor) {
  ForAdditiveCells([&](int c) { record[c] = RoundToDecimals(moneyDigits, record[c] * factor); });
}

void RoundOverhead(TZatratNakopWorkItem& record, int moneyDigits) {
  record[OPRA] = RoundToDecimals(moneyDigits, record[OverheadBase]);
}

void AddEquipmentRow(TEquipmentRow& target, const TEquipmentRow& source) {
  for (std::size_t i = 0; i < target.size(); ++i) target[i] += source[i];
}

void ScaleEquipmentRow(TEquipmentRow& row, int moneyDigits, double factor) {
  for (double& v : row) v = RoundToDecimals(moneyDigits, v * factor);
}

void AddOverheadRow(OverheadCalcRow& target, const OverheadCalcRow& source) {
  for (int i : {1, 5, 7, 9, 12, 14, 16})
    target.Cells[static_cast<std::size_t>(i)] += source.Cells[static_cast<std::size_t>(i)];
  for (int i = 19; i <= 26; ++i)
    target.Cells[static_cast<std::size_t>(i)] += source.Cells[static_cast<std::size_t>(i)];
  for (int i : {2, 3, 10})
    target.Cells[static_cast<std::size_t>(i)] = source.Cells[static_cast<std::size_t>(i)];
  target.Words = source.Words;
}

}  // namespace orven
