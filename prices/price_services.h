#pragma once
// The calculation engine's price services over the project's own data: the
// freight tariffs of the calculation parameters give the carriage fee of a
// cargo group for a distance. What the machine records and the freight
// transport model will answer keeps the engine's defaults (the prices the
// items carry) until those parts are wired in.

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

 private:
  const TTarifGruza* tariffs_;
};

}  // namespace orven
