#include "prices/resources/estimate_statement.h"

#include <memory>
#include <variant>

#include "calc/engine/resource_statements.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "prices/resources/variant_pricing.h"

namespace orven {

namespace {

void PourSection(TCollectionRasc& section, TPriceNabor& set, const TCalcParams& engine,
                 const TStatementArgs& args) {
  if (!section.IsActive()) return;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* nested = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      PourSection(**nested, set, engine, args);
      continue;
    }
    TKvRascenka& item = *std::get<std::unique_ptr<TKvRascenka>>(e);
    if (item.IsActive()) AddToResourceStatements(item, set, engine, args);
  }
}

}  // namespace

void TEstimateStatement::Pour(TCollectionRasc& collection, const TCalcParams& engine,
                              const std::string& documentId) {
  TStatementArgs args;
  args.DocumentId = documentId;
  // A stored link is the user's statement; a recalculation does not move it.
  args.KeepLinks = true;
  // The catalog pricing of materials lives above this; what the calculation
  // prices here is the average of the price variants in force.
  args.PriceMaterial = [](TKvResursFull& line, double /*priceIndex*/) { PriceByVariants(line); };
  args.MachineLine = [this](const TKvResursFull& line, const TMachineCarrierSwitches& counted) {
    TMachineEnergySwitches sw;
    sw.Air = counted.Air;
    sw.Slot9 = counted.Slot9;
    sw.Power = counted.Electricity;
    AccumulateMachineCosts(Energy, line, sw, line.Norma);
    AccumulateMachineEnergy(Energy, line, sw, line.Norma);
  };
  PourSection(collection, Set, engine, args);
  RecalcTransportCosts(Set, Vehicles, {});
}

}  // namespace orven
