#pragma once
// What documents are handed from the areas above them, installed through
// TDocumentServicesScope (model/services/README.md). An empty member takes
// the default named beside it.

#include <functional>
#include <string>

#include "core/util/service_slot.h"

namespace orven {

class TCollectionRasc;
class TProjectOptions;

// The variable name a section carries; the section record keeps none of its
// own yet, so without one sections publish no variable.
using TSectionVariableName = std::function<std::string(const TCollectionRasc&)>;
// The construction name for prints (the printed forms' property
// NameStrojka) belongs to the printed-forms settings; without one the
// building name stands for it.
using TPrintConstructionName = std::function<std::string(const TProjectOptions&)>;

struct TDocumentServices {
  TSectionVariableName SectionVariableName{};
  TPrintConstructionName PrintConstructionName{};
  // Collections loaded only for an operation are released afterwards ("NC"
  // on the command line, GlobalnC = "1"); off by default.
  bool UnloadCollections = false;
};
TServiceSlot<TDocumentServices>& DocumentServicesSlot();
inline const TDocumentServices& DocumentServices() { return DocumentServicesSlot().Get(); }
using TDocumentServicesScope = TServiceScope<TDocumentServices, &DocumentServicesSlot>;

}  // namespace orven
