#include "model/rascenka/correction_rascenka_services.h"

#include "core/errors.h"
#include "model/rascenka/build_resources.h"

namespace orven {

void TCorrectionRascenkaServices::BuildResources(TKvRascenka& item, int projectSwitch) {
  try {
    orven::BuildResources(item, {.rebuildResources = true,
                                 .applyCoefficients = true,
                                 .keepInForceFlags = false,
                                 .roundTo4 = projectSwitch != 0});
  } catch (const EInvalid&) {
    // Called while a section is loaded or hands its coefficients down: a
    // coefficient text that does not evaluate must not keep the project
    // from opening. The item stays as it was stored (BuildResources changes
    // nothing then); its coefficient panel shows the faulty text.
  }
}

}  // namespace orven
