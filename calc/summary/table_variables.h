#pragma once

// The summary's names of table variables ("ITEM.COLUMN") and their values,
// shared by its steps so that each names and reads a cell alike.

#include <string>
#include <string_view>

#include "core/expr/parametr.h"

namespace orven::summary_vars {

inline std::string Var(std::string_view name, std::string_view column) {
  std::string s(name);
  s += '.';
  s += column;
  return s;
}

// A variable's value, 0 when the table has none.
inline double Get(const Parametr& table, std::string_view name) {
  double v = 0;
  table.GetValue(name, v);
  return v;
}

}  // namespace orven::summary_vars
