#pragma once
// The steps an item's calculation records in its parameter lists, so that
// the printed calculation shows each value with its formula.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/dopz/param_list.h"

namespace orven {

inline TItemParam& AddCalcStep(TParamList& list, std::string_view variable, int npop, int tipPrn,
                               std::string formula, double value, std::string name) {
  TItemParam& p = list.Add();
  p.Variable = std::string(variable);
  p.Npop = static_cast<std::uint8_t>(npop);
  p.Nt = 1;
  p.TipPrn = static_cast<std::uint8_t>(tipPrn);
  p.Formula = std::move(formula);
  p.Value = value;
  p.Name = std::move(name);
  return p;
}

}  // namespace orven
