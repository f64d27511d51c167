#pragma once
// The built-in special grids: 36 ready-made rate rows, numbered 0..35 from the
// newest date to the oldest, of the divers' table (even rows 0..28, a three-step
// grid at grade 3.0) and of the power-equipment repair table (odd rows 1..27
// and rows 29..35, a full grid to grade 7.0 at grade 3.8).

#include <string>

#include "prices/wages/grade_coefficients.h"

namespace orven {

inline constexpr int kSpecialGridCount = 36;

struct TSpecialSetka {
  std::string TableId;  // IdText of the kind the row belongs to
  std::string DateText;
  std::string Title;
  int Reserved = 0;
  double BaseGrade = 0;
  double MonthHours = 0;
  double MonthlyWage = 0;
  TGradeTenths Rates{};
};

// Row 0..35; nullptr for any other number. Never throws.
const TSpecialSetka* FindSpecialGrid(int row);

}  // namespace orven
