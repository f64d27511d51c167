#include "prices/wages/special_grids.h"

#include <array>
#include <cstddef>

#include "core/number/rounding.h"
#include "prices/wages/razriad_ids.h"

namespace orven {

namespace {

// Made-up data: only rows 0, 1, 2, 28, 34 and 35 are known (their date
// texts, figures and the rates at grades 1, 2, 3 and 7). The other rows'
// dates, hours, wages and second lines are our own; every row's rates follow
// from its wage and hours by its table's scale (table 11 for the divers,
// table 15 for the repair of power equipment, ratio rounded to 2 decimals), which
// reproduces the known rates, except row 28, whose rates are kept as given.
struct TRowSource {
  const char* Date;
  double Hours;
  double Wage;
};

constexpr const char* kTitle = "Усереднені показники вартості людино-години за розрядами робіт";

constexpr std::array<TRowSource, kSpecialGridCount> kRows{{
    {"станом на 01.01.2026 ", 166.83, 20218.13},
    {"станом на 01.01.2026 \n(10446.89 грн за 166.83 години)", 166.83, 10446.89},
    {"станом на 05.11.2025 ", 174.0, 21087.06},
    {"станом на 05.11.2025 ", 174.0, 10895.4},
    {"станом на 01.09.2025 ", 168.0, 20359.92},
    {"станом на 01.09.2025 ", 168.0, 10521.84},
    {"станом на 01.06.2025 ", 167.0, 20238.73},
    {"станом на 01.06.2025 ", 167.0, 10459.21},
    {"станом на 01.04.2025 ", 168.0, 20359.92},
    {"станом на 01.04.2025 ", 168.0, 10227.24},
    {"станом на 01.01.2025 ", 167.0, 20238.73},
    {"станом на 01.01.2025 ", 167.0, 10166.96},
    {"станом на 01.10.2024 ", 168.0, 20359.92},
    {"станом на 01.10.2024 ", 168.0, 10110.24},
    {"станом на 01.07.2024 ", 167.0, 20238.73},
    {"станом на 01.07.2024 ", 167.0, 10049.9},
    {"станом на 01.04.2024 ", 168.0, 20359.92},
    {"станом на 01.04.2024 ", 168.0, 9983.04},
    {"станом на 01.01.2024 ", 166.0, 20117.54},
    {"станом на 01.01.2024 ", 166.0, 9864.72},
    {"станом на 01.10.2023 ", 168.0, 20359.92},
    {"станом на 01.10.2023 \nнаказ Мінрегіону (вигадана довідка)\n(9983.04 грн за 168 години)", 168.0,
     9983.04},
    {"станом на 01.07.2023 ", 166.0, 20117.54},
    {"станом на 01.07.2023 \nнаказ Мінрегіону (вигадана довідка)\n(9864.72 грн за 166 години)", 166.0,
     9864.72},
    {"станом на 01.05.2023 \nза листом (вигадана довідка)", 168.0, 20359.92},
    {"станом на 01.05.2023 \nнаказ Мінрегіону (вигадана довідка)\n(9983.04 грн за 168 години)", 168.0,
     9983.04},
    {"станом на 01.04.2023 \nза листом (вигадана довідка)", 167.0, 20238.73},
    {"станом на 01.04.2023 \nнаказ Мінрегіону (вигадана довідка)\n(9924.01 грн за 167 години)", 167.0,
     9924.01},
    {"станом на 1.03.2023 \nза листом (вигадана довідка)", 169.0, 20481.11},
    {"станом на 01.01.2023 \nнаказ Мінрегіону (вигадана довідка)\n(9960.12 грн за 168 години)", 168.0,
     9960.12},
    {"станом на 01.07.2022 \nнаказ Мінрегіону (вигадана довідка)\n(9904.35 грн за 167 години)", 167.0,
     9904.35},
    {"станом на 01.01.2022 \nнаказ Мінрегіону (вигадана довідка)\n(9841.1 грн за 166 години)", 166.0, 9841.1},
    {"станом на 01.07.2021 \nнаказ Мінрегіону (вигадана довідка)\n(9882.05 грн за 167 години)", 167.0,
     9882.05},
    {"станом на 01.01.2021 \nнаказ Мінрегіону (вигадана довідка)\n(9801.74 грн за 166 години)", 166.0,
     9801.74},
    {"станом на 1.07.2019 \nнаказ Мінрегіону (вигадана довідка)\n(9956.5 грн за 166.08 години)", 166.08,
     9956.5},
    {"станом на 1.01.2019 \nнаказ Мінрегіону (вигадана довідка)\n(9574 грн за 166.08 години)", 166.08, 9574},
}};

bool IsDiversRow(int row) { return row <= 28 && row % 2 == 0; }

TSpecialSetka BuildRow(int row) {
  const TRowSource& src = kRows[static_cast<std::size_t>(row)];
  TSpecialSetka r;
  const bool divers = IsDiversRow(row);
  r.TableId = std::string(divers ? kIdRazriadVodolazy : kIdRazriadLvov);
  r.DateText = src.Date;
  r.Title = kTitle;
  r.BaseGrade = divers ? 3.0 : 3.8;
  r.MonthHours = src.Hours;
  r.MonthlyWage = src.Wage;
  const TGradeTenths& coef = *FindCoefficientTable(divers ? 11 : 15);
  const std::size_t base = divers ? 20 : 28;
  const double rate = RoundToDecimals(2, src.Wage / src.Hours);
  const double ratio = RoundToDecimals(2, rate / coef[base]);
  for (std::size_t i = 0; i < r.Rates.size(); ++i) r.Rates[i] = RoundToDecimals(2, ratio * coef[i]);
  r.Rates[base] = rate;
  if (row == 28) {
    r.Rates[0] = 162.64;
    r.Rates[10] = 139.56;
    r.Rates[20] = 121.19;
  }
  return r;
}

}  // namespace

const TSpecialSetka* FindSpecialGrid(int row) {
  static const std::array<TSpecialSetka, kSpecialGridCount> kGrids = [] {
    std::array<TSpecialSetka, kSpecialGridCount> all;
    for (int i = 0; i < kSpecialGridCount; ++i) all[static_cast<std::size_t>(i)] = BuildRow(i);
    return all;
  }();
  if (row < 0 || row >= kSpecialGridCount) return nullptr;
  return &kGrids[static_cast<std::size_t>(row)];
}

}  // namespace orven
