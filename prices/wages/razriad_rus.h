#pragma once
// The grade table of labour codes "ТС1-" and "ТС2-" (a grade), "ТС4-" (a
// worker group and grade) and "ТС10-" (a class): one coefficient scale,
// class factors, raising factors and two wage groups (TRazriadRUS). The
// document properties own one beside their set of tariff grids.
//
// The tenths of the coefficient and raising scales that the published
// table does not give are our own: linear between the given grades,
// rounded to 3 decimals (marked in razriad_rus.cpp).

#include <array>
#include <cstdint>
#include <string_view>

#include "core/stream/stream.h"
#include "prices/wages/grade_coefficients.h"

namespace orven {

// What a code says: its family (1 "ТС1-", 2 "ТС2-", 3 "ТС4-" and "ТС10-"),
// tenth index and class (-1 none).
struct TRusCode {
  bool Recognised = false;
  int Family = 1;
  int Tenth = 10;
  int Class = -1;
};

class TRazriadRUS {
 public:
  TRazriadRUS();

  // The built-in scales and wage groups; Option is kept.
  void ResetDefaults();
  void Assign(const TRazriadRUS& other);
  static TRusCode ParseCode(std::string_view code);
  // Hourly rate of the code; 0 when the code is not recognised.
  double RateForCode(std::string_view code) const;

  // Tagged block 1 (option, the three scales, the two wage groups) and
  // block 2 (the proportional switch), used only to compare.
  void WriteToStream(TStream& stream) const;
  bool Equals(const TRazriadRUS& other) const;

  double Coefficient(int tenth) const {
    return Coefficients[static_cast<std::size_t>(tenth - kGradeTenthFirst)];
  }
  double Raise(int tenth) const { return RaiseFactors[static_cast<std::size_t>(tenth - kGradeTenthFirst)]; }

  bool Option = false;
  TGradeTenths Coefficients{};
  std::array<double, 8> ClassFactors{};
  TGradeTenths RaiseFactors{};
  double Wage1 = 0, Grade1 = 0, Hours1 = 0;
  double Wage2 = 0, Grade2 = 0, Hours2 = 0;
  std::int32_t GradeIndex2 = 0;
  std::int32_t GradeIndex1 = 0;
  bool Proportional = false;

 private:
  void RecomputeGradeIndices();
};

}  // namespace orven
