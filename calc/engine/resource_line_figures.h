#pragma once
// The figures of one resource's line in the project window's resources
// grid: the quantity per unit of the item with the item's coefficients, the
// prices, the total quantity and the amount. Only resources of a rate (kind
// 0, not a returned material) have figures; other items show zeros.
//
// Machines show their own price with unit factors, whatever the item's
// coefficients; their quantity carries the coefficients. Nothing throws;
// the item's own amounts stay as they are.

#include <string>

#include "calc/engine/calc_params.h"

namespace orven {

class TKvRascenka;
class TKvResursFull;

// The machines' mode that prices energy machines by grades.
inline constexpr int kFiguresMachinesByGrades = 100;

struct TResourceLineFigures {
  double BaseQuantity = 0;  // the resource's own quantity per unit
  std::string Name;
  std::string Unit;
  double Quantity = 0;  // per unit of the item, with the coefficients
  double BasePrice = 0;
  double Price = 0;
  double Fact = 0;
  double Total = 0;  // Quantity times the item's calculation volume
  double Amount = 0;
  // Average grades, labour summaries and the mass lines of an item in
  // tonnes: lines without money meaning.
  bool NoMoney = false;
};

TResourceLineFigures GetResourceLineFigures(TKvRascenka& item, const TKvResursFull& resource, int mode,
                                            const TCalcParams& params);

}  // namespace orven
