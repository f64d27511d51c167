// The installed rate-item services and their defaults.

#include "model/rascenka/rascenka_services.h"

#include <atomic>

#include "model/rascenka/kv_rascenka.h"

namespace orven {

namespace {
std::atomic<TRascenkaServices*> gRascenka{nullptr};
}  // namespace

std::string TRascenkaServices::DisplayCode(const TKvRascenka& item) const { return item.Obosnov; }

TRascenkaServices& RascenkaServices() {
  static TRascenkaServices fallback;
  TRascenkaServices* p = gRascenka.load(std::memory_order_acquire);
  return p != nullptr ? *p : fallback;
}

void SetRascenkaServices(TRascenkaServices* services) {
  gRascenka.store(services, std::memory_order_release);
}

}  // namespace orven
