#include "prices/wages/grade_coefficients.h"

#include <cstddef>

#include "core/number/rounding.h"

namespace orven {

namespace {

// Whole grades 1.0..8.0 of every table; 0 where the scale has no such grade.
//
// Made-up data: the official scales list the tenths between whole grades,
// but only those of table 1 (1.1..1.9) and table 17 (1.1..1.9, and 1.308 at
// 3.8) are known here. Every other tenth is filled by one rule: linear
// between the two whole grades around it, rounded to the decimals the table
// is written with (4 for tables 11, 25, 26, 27, else 3). The rule reproduces
// every tenth that is known apart from table 1's, which are kept as given.
struct TWholeGrades {
  double Values[8];
  int Decimals;
};

constexpr TWholeGrades kTableA{{1, 1.087, 1.185, 1.337, 1.543, 1.793, 2.075, 2.394}, 3};  // 1, 12, 14
constexpr TWholeGrades kTableB{{1, 1.085, 1.186, 1.339, 1.542, 1.797, 2.085, 2.397}, 3};  // 2, 3, 5, 16
constexpr TWholeGrades kTable4{{1, 1.082, 1.205, 1.356, 1.548, 1.795, 0, 0}, 3};
constexpr TWholeGrades kTable6{{1, 1.089, 1.202, 1.351, 1.547, 1.797, 0, 0}, 3};  // 6, 7, 21
constexpr TWholeGrades kTable8{{1, 1.089, 1.201, 1.351, 1.549, 1.8, 0, 0}, 3};    // 8, 22
constexpr TWholeGrades kTable9{{1, 1.091, 1.199, 1.35, 1.549, 1.801, 0, 0}, 3};
constexpr TWholeGrades kTable10{{1, 1.09, 1.2, 1.35, 1.55, 1.8, 0, 0}, 3};
constexpr TWholeGrades kTable11{{1.3425, 1.1519, 1, 0, 0, 0, 0, 0}, 4};
constexpr TWholeGrades kTable13{{1, 1.088, 1.198, 1.341, 1.545, 1.789, 0, 0}, 3};  // 13, 23
constexpr TWholeGrades kTable15{{1, 1.104, 1.295, 1.519, 1.785, 2.092, 2.28, 0}, 3};
constexpr TWholeGrades kTable17{{1, 1.08, 1.186, 1.339, 1.542, 1.797, 2.075, 2.394}, 3};
constexpr TWholeGrades kTable18{{1, 1.259, 1.613, 2.013, 2.513, 3.021, 3.466, 0}, 3};
constexpr TWholeGrades kTable19{{1, 1.087, 1.205, 1.31, 1.421, 1.578, 1.74, 1.887}, 3};
constexpr TWholeGrades kTable20{{1, 1.023, 1.094, 1.212, 1.327, 1.477, 1.629, 1.772}, 3};
constexpr TWholeGrades kTable24{{1, 1.104, 1.44, 1.624, 1.864, 2.16, 2.288, 0}, 3};
constexpr TWholeGrades kTable25{{1, 1.1037, 1.2957, 1.6166, 1.9558, 2.3148, 2.5556, 0}, 4};
constexpr TWholeGrades kTable26{{1, 1.1037, 1.2951, 1.5191, 1.7848, 2.0921, 2.2795, 0}, 4};
constexpr TWholeGrades kTable27{{1, 1.104, 1.2951, 1.5191, 1.7848, 2.0917, 2.28, 0}, 4};

constexpr const TWholeGrades* kWholeGrades[kCoefficientTableCount] = {
    &kTableA,  &kTableB,  &kTableB, &kTable4,  &kTableB,  &kTable6,  &kTable6,  &kTable8,  &kTable9,
    &kTable10, &kTable11, &kTableA, &kTable13, &kTableA,  &kTable15, &kTableB,  &kTable17, &kTable18,
    &kTable19, &kTable20, &kTable6, &kTable8,  &kTable13, &kTable24, &kTable25, &kTable26, &kTable27,
};

// Table 1's own tenths 1.1..1.9.
constexpr double kTable1Tenths[9] = {1.005, 1.016, 1.027, 1.03, 1.041, 1.049, 1.059, 1.063, 1.076};

TGradeTenths Build(const TWholeGrades& w) {
  TGradeTenths t{};
  for (int g = 0; g < 8; ++g) {
    t[static_cast<std::size_t>(g * 10)] = w.Values[g];
    if (g == 7 || w.Values[g] == 0 || w.Values[g + 1] == 0) continue;
    const double step = (w.Values[g + 1] - w.Values[g]) / 10;
    for (int u = 1; u < 10; ++u)
      t[static_cast<std::size_t>(g * 10 + u)] = RoundToDecimals(w.Decimals, w.Values[g] + step * u);
  }
  return t;
}

std::array<TGradeTenths, kCoefficientTableCount> BuildAll() {
  std::array<TGradeTenths, kCoefficientTableCount> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = Build(*kWholeGrades[i]);
  // Tables 12 and 14 equal table 1 in every tenth.
  for (std::size_t n : {0u, 11u, 13u})
    for (std::size_t u = 0; u < 9; ++u) all[n][u + 1] = kTable1Tenths[u];
  return all;
}

}  // namespace

const TGradeTenths* FindCoefficientTable(int n) {
  static const std::array<TGradeTenths, kCoefficientTableCount> kTables = BuildAll();
  if (n < 1 || n > kCoefficientTableCount) return nullptr;
  return &kTables[static_cast<std::size_t>(n - 1)];
}

int ScaleKindOfTable(int n) {
  switch (n) {
    case 2:
    case 3:
    case 4:
    case 5:
      return 3;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
      return 4;
    case 13:
      return 5;
    case 16:
      return 6;
    case 17:
      return 8;
    case 19:
    case 20:
      return 9;
    case 15:
    case 26:
      return 10;
    case 27:
      return 11;
    default:
      return 2;
  }
}

}  // namespace orven
