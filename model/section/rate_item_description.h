#pragma once
// A rate item described apart from its section, for the uses a price set
// records of its entries.

#include <memory>

#include "model/records/resource_uses.h"

namespace orven {

class TKvRascenka;

// A new description of the rate item: number, name, unit, code, document,
// id and its number within the local estimate.
std::unique_ptr<_TOpisRasc> DescribeRateItem(const TKvRascenka& item);

}  // namespace orven
