#pragma once
// Wage grade tables for the calculation cases: rates by tariff code as the
// case gives them, the tariff coefficient of a grade the grade over 10 and
// the rate of a grade ten times the grade.

#include <map>
#include <string>
#include <string_view>

#include "calc/engine/wage_grades.h"

namespace orven::test {

class TableGrades : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view code, int) const override {
    const auto it = rates.find(std::string(code));
    return it == rates.end() ? 0.0 : it->second;
  }
  double CoefficientForGrade(int, double grade) const override { return grade / 10; }
  double RateForGrade(int, double grade) const override { return 10 * grade; }
  std::map<std::string, double> rates;
};

}  // namespace orven::test
