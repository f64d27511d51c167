// The installed rate-item services and their defaults.

#include "model/rascenka/rascenka_services.h"

#include "model/rascenka/kv_rascenka.h"

namespace orven {

std::string TRascenkaServices::DisplayCode(const TKvRascenka& item) const { return item.Obosnov; }

TServiceSlot<TRascenkaServices>& RascenkaServicesSlot() {
  static TServiceSlot<TRascenkaServices> slot;
  return slot;
}

}  // namespace orven
