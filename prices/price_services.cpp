#include "prices/price_services.h"

#include "prices/transport/tarif_gruza.h"

namespace orven {

double TProjectPriceServices::CarriageFeeForDistance(int cargoGroup, double distance) const {
  if (!tariffs_) return 0;
  const TTransGrup* group = tariffs_->FindGroup(cargoGroup);
  if (!group) return 0;
  const double accepted = LimitDistanceForTariff(cargoGroup, tariffs_->Edition, distance);
  return orven::CarriageFeeForDistance(*group, tariffs_->Edition, true, true, accepted);
}

}  // namespace orven
