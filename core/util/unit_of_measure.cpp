#include "core/util/unit_of_measure.h"

#include <string_view>

namespace orven {
namespace {

std::string Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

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
    unit.Name = Trimmed(unit.Name);
    unit.PaddedName = Trimmed(unit.PaddedName);
  }
}

void TrimUnitNames() { TrimUnitNames(UnitOfMeasureTable()); }

}  // namespace orven
