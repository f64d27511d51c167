#include "core/collections/collection_of_integer.h"

#include "core/collections/binary_find.h"

namespace orven {

int _TCollectionOfInteger::Find(std::int32_t value) const {
  return BinaryFind(static_cast<int>(items_.size()), [&](int mid) {
    const std::int32_t v = items_[static_cast<std::size_t>(mid)];
    return v < value ? -1 : (v == value ? 0 : 1);
  });
}

void _TCollectionOfInteger::Add(std::int32_t value) {
  const int i = Find(value);
  if (i >= 0) return;
  items_.insert(items_.begin() + (-i - 1), value);
}

void _TCollectionOfInteger::AddAll(const _TCollectionOfInteger& other) {
  for (const std::int32_t v : other.items_) Add(v);
}

}  // namespace orven
