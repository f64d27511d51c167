#pragma once
// The shared table of units of measure: a factor, the unit's code in the
// classifier of units, its name and the same name padded with tabs as the
// table was written. TrimUnitNames (run at unit start) makes both plain.

#include <string>
#include <vector>

namespace orven {

struct TUnitOfMeasure {
  double Factor = 1;
  int Code = 0;
  std::string Name;
  std::string PaddedName;
};

// The table, in its order. Main thread only: written at unit start, read
// afterwards.
std::vector<TUnitOfMeasure>& UnitOfMeasureTable();

// Trims blanks and control characters (tabs) from both ends of both name
// columns.
void TrimUnitNames(std::vector<TUnitOfMeasure>& table);
void TrimUnitNames();

}  // namespace orven
