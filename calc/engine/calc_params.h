#pragma once
// The calculation parameters the rate-item pricing reads: rounding digits,
// switches and methods of the project's calculation, and the services it
// reaches through narrow interfaces (wage grade tables, overhead norms of a
// definition). The caller fills it from the project's options.

#include <functional>

#include "calc/engine/wage_grades.h"

namespace orven {

// The two norms of an overhead definition: labour norm and other-cost norm.
struct TOverheadNorms {
  double Labour = 0;
  double Other = 0;
};

struct TCalcParams {
  // Null: tables without figures (every rate 0).
  const TWageGrades* Grades = nullptr;
  int PrintLanguage = 0;  // 0 Russian, 1 Ukrainian
  int UnitCostDigits = 2;
  int TotalDigits = 2;
  int UnitLabourDigits = 4;
  int TotalLabourDigits = 4;
  int TransportDigits = 4;
  // 0..3 overhead by norms, 100..103 without overhead, 200..299 by percentage.
  int OverheadMethod = 0;
  bool RoundCoefficients = false;   // coefficients to 4 decimals before pricing
  bool UseAlternativeVolume = false;
  bool CatalogPrices = false;
  bool CatalogMachinePrices = false;
  bool MiningSwitch = false;
  // The norms of an overhead definition by number; false when the
  // definition set does not hold it (its norms then count as 0).
  std::function<bool(int definition, TOverheadNorms& norms)> DefinitionNorms;

  const TWageGrades& WageGrades() const;
};

}  // namespace orven
