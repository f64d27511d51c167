#pragma once
// The resource statement of one local estimate: every rate item in force
// poured into a price set of the estimate's own, as the calculation pours
// them (the item's quantities, coefficients and prices; materials with their
// price variants in force at the variants' averaged price), with the energy
// its machines consume kept beside the set; then the statement totals the
// summary reads ("ВЕДРЕСМТ", "ВЕДРЕСМАШ", "ВЕДРЕСОБ").
//
// The calculation hands each local estimate over once its passes are done
// (TDocumentCalcRun::EstimateCalculated, calc/document/document_calc.h).

#include <string>

#include "calc/engine/calc_params.h"
#include "model/records/price_nabor.h"
#include "prices/resources/price_set_passes.h"
#include "prices/resources/price_set_vehicles.h"

namespace orven {

class TCollectionRasc;

class TEstimateStatement {
 public:
  TPriceNabor Set;
  TPriceSetEnergy Energy;
  // The vehicles that carry its materials priced by a vehicle model.
  TPriceSetVehicles Vehicles;

  // Pours every rate item in force of the active sections of `collection`
  // into the set, labelled with `documentId`, then carries every material
  // priced by a vehicle model again by its vehicle (the vehicles' lists made
  // anew). The items' statement links they already hold stay; their own
  // amounts are not touched. Throws EReadError when a stored calculation,
  // transport model or machine record is damaged.
  void Pour(TCollectionRasc& collection, const TCalcParams& engine, const std::string& documentId);

  // The statement totals, rounded to `digits` (the project's digits of
  // amounts); the entries' work-category totals are rounded in place.
  TStatementTotals Totals(int digits) { return CalcStatementTotals(Set, Energy, digits); }
};

}  // namespace orven
