#include "model/services/document_list_source.h"

namespace orven {
std::mutex& DocumentListLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace orven
