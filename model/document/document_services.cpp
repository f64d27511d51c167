#include "model/document/document_services.h"

namespace orven {

TServiceSlot<TDocumentServices>& DocumentServicesSlot() {
  static TServiceSlot<TDocumentServices> slot;
  return slot;
}

}  // namespace orven
