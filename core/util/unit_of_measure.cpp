#include "core/util/unit_of_measure.h"

#include <string_view>

#include "core/text/text_util.h"

namespace orven {
namespace {

// The records as written; "100ПАP" ends in a Latin P as the table has it.
std::vector<TUnitOfMeasure> InitialTable() {
  return {
      {1, 168, "Т", "Т\t\t\t"},
      {100, 715, "100ПАP", "100ПАP\t\t"},
  };
}

}  // namespace

std::vector<TUnitOfMeasure>& UnitOfMeasureTable() {
  static std::vector<TUnitOfMeasure> table = InitialTable();
  return table;
}

void TrimUnitNames(std::vector<TUnitOfMeasure>& table) {
  for (auto& unit : table) {
    unit.Name = TrimText(unit.Name);
    unit.PaddedName = TrimText(unit.PaddedName);
  }
}

void TrimUnitNames() { TrimUnitNames(UnitOfMeasureTable()); }

}  // namespace orven
