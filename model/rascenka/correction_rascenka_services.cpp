#include "model/rascenka/correction_rascenka_services.h"

#include "model/rascenka/build_resources.h"

namespace orven {

void TCorrectionRascenkaServices::BuildResources(TKvRascenka& item, int projectSwitch) {
  orven::BuildResources(item, {.rebuildResources = true,
                               .applyCoefficients = true,
                               .keepInForceFlags = false,
                               .roundTo4 = projectSwitch != 0});
}

}  // namespace orven
