#include "core/collections/nabor_integerov.h"

#include "core/collections/binary_find.h"

namespace orven {

int TNaborIntegerov::Find(std::int32_t key) const {
  return BinaryFind(static_cast<int>(items_.size()), [&](int mid) {
    const std::int32_t k = items_[static_cast<std::size_t>(mid)]->Key;
    return k < key ? -1 : (k == key ? 0 : 1);
  });
}

TNaborIntegerovItem* TNaborIntegerov::FindItem(std::int32_t key) {
  const int i = Find(key);
  return i >= 0 ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

const TNaborIntegerovItem* TNaborIntegerov::FindItem(std::int32_t key) const {
  const int i = Find(key);
  return i >= 0 ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

void TNaborIntegerov::AddIfNew(std::int32_t key, std::int32_t value1, std::int32_t value2,
                               std::int32_t value3, std::string_view text) {
  const int i = Find(key);
  if (i >= 0) return;
  auto item = std::make_unique<TNaborIntegerovItem>();
  item->Key = key;
  item->Value1 = value1;
  item->Value2 = value2;
  item->Value3 = value3;
  item->Text = std::string(text);
  items_.insert(items_.begin() + (-i - 1), std::move(item));
}

}  // namespace orven
