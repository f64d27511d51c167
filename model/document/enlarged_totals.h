#pragma once
// Enlarged totals: a section shown in the project window as one enlarged
// position, priced from its unit cost or from a unit price the user
// entered, with its items' and nested sections' totals rolled up into it.
//
// The cost-composition sums the view works on are no part of the stored
// estimate: the window keeps them beside it in TEnlargedSums (per section
// its sums S and unit sums U, per item its sums record), and an item's unit
// cost and total are its unstored EnlargedUnitCost and EnlargedTotal.
//
// Which amounts of the section's accumulator the roll-up writes:
//   first cost amount   DocAmount (the document amount),
//   construction amount the total (ALLP) of block 0, construction,
//   two equipment amounts ALLOB of EquipmentTotal and of Equipment[0];
// and the two total amounts of a sums record are the two amounts of its
// block C.

#include <functional>
#include <unordered_map>

#include "model/document/rasc_components.h"
#include "model/section/collection_rasc.h"

namespace orven {

class Parametr;

struct TEnlargedSums {
  std::unordered_map<const TCollectionRasc*, TSvodColumnSums> sectionSums;      // S
  std::unordered_map<const TCollectionRasc*, TSvodColumnSums> sectionUnitSums;  // U
  std::unordered_map<const TKvRascenka*, TSvodColumnSums> itemSums;
};

struct TEnlargedTotalsParams {
  int moneyDigits = 2;   // the parameters' total-cost digits
  int priceDigits = 2;   // the parameters' unit-cost digits
  bool actMode = false;  // quantities are the performed ones
  bool rescale = false;
  Parametr* globals = nullptr;  // the document's global variables
  // Scales a section's accumulator, money amounts rounded (the calculation
  // engine's ScaleSectionTotals with the window's parameters). Empty: the
  // accumulator is not scaled, only the amounts above are written.
  std::function<void(TCollectionRasc& section, double factor)> scaleTotals{};
};

// The section's factor (VolumeUser × coefficient 15) and performed factor;
// with rescale, performed volumes follow a changed quantity. A leaf section
// (no nested section, equipment item or item of a top section) is priced
// as one line with rescale; otherwise its entries are rolled up: nested
// sections first-hand, items from their unit cost (or entered price) times
// their quantity. Equipment goes to `equipmentTotal` (added to) and the
// accumulator's equipment amounts, everything else to EnlargedTotal.
// Never throws (a volume formula that fails counts 0).
void CalculateEnlargedTotals(TCollectionRasc& section, const TEnlargedTotalsParams& params,
                             TEnlargedSums& sums, double& equipmentTotal);

// An equipment position: kind 4, or kinds of works 4, 7 or 8.
bool IsEquipmentPosition(const TKvRascenka& item);
// The item's section holds a nested section or lies directly under a
// document.
bool IsInTopSection(const TKvRascenka& item);

}  // namespace orven
