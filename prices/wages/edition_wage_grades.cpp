#include "prices/wages/edition_wage_grades.h"

#include "calc/engine/tariff_code.h"
#include "core/number/rounding.h"
#include "prices/wages/wage_editions.h"

namespace orven {

TEditionWageGrades::TEditionWageGrades(int edition) : edition_(BuiltInWageEdition(edition)) {}

double TEditionWageGrades::RateForTariffCode(std::string_view code, int variant) const {
  return RateForGrade(1, ParseTariffCode(code, variant).Grade);
}

double TEditionWageGrades::CoefficientForGrade(int, double grade) const {
  static constexpr double kScale[] = {1, 1.08, 1.186, 1.339, 1.542, 1.797, 2.075, 2.394};
  if (!(grade >= 1)) grade = 1;
  if (grade > 8) grade = 8;
  const int lo = static_cast<int>(grade);
  if (lo >= 8) return kScale[7];
  return kScale[lo - 1] + (kScale[lo] - kScale[lo - 1]) * (grade - lo);
}

double TEditionWageGrades::RateForGrade(int, double grade) const {
  const TWageFigures& base = edition_.Slots[kSlotBase];
  return RoundToDecimals(
      2, base.Wage / base.Hours / CoefficientForGrade(1, base.Grade) * CoefficientForGrade(1, grade));
}

}  // namespace orven
