#pragma once
// The engine's wage grade tables over a built-in wage edition: hourly rates
// of the base grid (the edition's base wage at its base grade, scaled by the
// grade coefficients of the builders' scale). The application hands it to
// the calculation engine until the user's own grade tables are read.

#include <string_view>

#include "calc/engine/wage_grades.h"

namespace orven {

struct TWageEdition;

class TEditionWageGrades final : public TWageGrades {
 public:
  // Throws EInvalid for an edition that is not built in.
  explicit TEditionWageGrades(int edition);
  double RateForTariffCode(std::string_view code, int variant) const override;
  double CoefficientForGrade(int codeKind, double grade) const override;
  double RateForGrade(int workKind, double grade) const override;

 private:
  const TWageEdition& edition_;
};

}  // namespace orven
