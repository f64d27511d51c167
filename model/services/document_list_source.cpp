#include "model/services/document_list_source.h"

#include <atomic>

namespace orven {
namespace {

// Read from collection workers while the pool runs, hence atomic.
std::atomic<TDocumentListSource*> gSource{nullptr};

}  // namespace

TDocumentListSource& DocumentListSource() {
  static TDocumentListSource fallback;
  TDocumentListSource* p = gSource.load(std::memory_order_acquire);
  return p != nullptr ? *p : fallback;
}

void SetDocumentListSource(TDocumentListSource* source) { gSource.store(source, std::memory_order_release); }

std::mutex& DocumentListLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace orven
