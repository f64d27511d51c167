#pragma once
// What the calculation engine asks of the wage grade tables of a
// calculation. The tables themselves (their grids, editions and the
// commissioning tariff lists) live in a higher area; the application or a
// test hands an implementation down, so the engine never depends on it.

#include <string_view>

namespace orven {

class TWageGrades {
 public:
  virtual ~TWageGrades() = default;
  // Hourly rate of a labour tariff code ("ТСО-3-8", "ТСП1-130") read with the
  // commissioning variant 0..3. 0 when the tables know no rate for it.
  virtual double RateForTariffCode(std::string_view code, int variant) const = 0;
  // Tariff coefficient of a grade in the grid that the code kind reads.
  virtual double CoefficientForGrade(int codeKind, double grade) const = 0;
  // Hourly rate of a grade for a work kind.
  virtual double RateForGrade(int workKind, double grade) const = 0;
};

// Tables without figures: every rate 0, every coefficient 1. The engine
// falls back to them when no tables were handed down.
class TNoWageGrades final : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view, int) const override { return 0.0; }
  double CoefficientForGrade(int, double) const override { return 1.0; }
  double RateForGrade(int, double) const override { return 0.0; }
};

}  // namespace orven
