#pragma once
// The built-in tariff coefficient tables 1..27 of the wage grade tables: a
// coefficient for every tenth of a grade from 1.0 to 8.9 (tenth index 10..89,
// array index t - 10). Constant program data.

#include <array>

namespace orven {

inline constexpr int kGradeTenthFirst = 10;
inline constexpr int kGradeTenthLast = 89;
inline constexpr int kGradeTenthCount = 80;
inline constexpr int kCoefficientTableCount = 27;

using TGradeTenths = std::array<double, kGradeTenthCount>;

// Table n (1..27); nullptr for any other number. Never throws.
const TGradeTenths* FindCoefficientTable(int n);

// The rescaling rule a table gets from its coefficient table number: 3 for
// 2..5, 4 for 6..10, 5 for 13, 6 for 16, 8 for 17, 9 for 19 and 20, 10 for 15
// and 26, 11 for 27, 2 for every other number.
int ScaleKindOfTable(int n);

}  // namespace orven
