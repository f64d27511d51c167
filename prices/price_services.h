#pragma once
// The calculation engine's price services over the project's own data: the
// freight tariffs of the calculation parameters give the carriage fee of a
// cargo group for a distance, and a freight line's own transport cost (the
// vehicle model in its material calculation) gives its cost, drivers' wages
// and labour for the volume. The energy and extra hour costs of machines
// with a stored record come from the record (MachineHourCostsFromRecords,
// prices/machines/machine_pricing.h), the others keep the engine's defaults
// (the prices the items carry).

#include "calc/engine/rascenka_cost.h"

namespace orven {

class TTarifGruza;

class TProjectPriceServices final : public TPriceServices {
 public:
  // `tariffs` may be null (no tariffs: every fee 0); it must outlive the
  // services.
  explicit TProjectPriceServices(const TTarifGruza* tariffs) : tariffs_(tariffs) {}

  // The fee of the group with this number under the tariffs' edition, the
  // distance first capped for the group, loading and tare included; 0 when
  // the group is missing.
  double CarriageFeeForDistance(int cargoGroup, double distance) const override;
  // The line's transport cost recalculated for the volume by the machine it
  // carries; false when the line has no transport cost with a machine.
  // Throws EReadError when the stored calculation is damaged.
  bool FreightModel(TKvRascenka& item, double volume, TFreightModelResult& out) const override;
  // A material with its price variants in force takes their averaged price
  // (PriceByVariants); others keep theirs. Throws EReadError when the
  // stored calculation is damaged.
  void PriceMaterialResource(const TKvRascenka& item, TKvResursFull& resource) const override;

 private:
  const TTarifGruza* tariffs_;
};

}  // namespace orven
