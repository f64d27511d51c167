#include "model/params/kv_collection.h"

#include <algorithm>

namespace orven {

namespace {
// Items of an owning collection are held by raw pointer beside the
// non-owning mode; this hands one back to a unique_ptr to free it.
void FreeItem(TKvCollectionItem* item) { std::unique_ptr<TKvCollectionItem> owner(item); }
}  // namespace

void TKvCollection::ClearItems() {
  if (OwnsItems) {
    for (TKvCollectionItem* item : items_) FreeItem(item);
  }
  items_.clear();
}

int TKvCollection::IndexOf(std::string_view key) const {
  if (items_.empty()) return -1;
  int lo = 0;
  int hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::string_view(items_[static_cast<std::size_t>(mid)]->Key).compare(key);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      return mid;
    }
  }
  return -lo - 1;
}

TKvCollectionItem* TKvCollection::Find(std::string_view key) const {
  const int i = IndexOf(key);
  return i >= 0 ? items_[static_cast<std::size_t>(i)] : nullptr;
}

void TKvCollection::Sort() {
  if (items_.size() < 2) return;
  std::sort(items_.begin(), items_.end(),
            [](const TKvCollectionItem* a, const TKvCollectionItem* b) { return a->Key < b->Key; });
}

int TKvCollection::Insert(TKvCollectionItem* item) {
  const int i = IndexOf(item->Key);
  if (i >= 0) return -1;
  const int at = -i - 1;
  items_.insert(items_.begin() + at, item);
  return at;
}

int TKvCollection::Add(std::unique_ptr<TKvCollectionItem> item, std::unique_ptr<TKvCollectionItem>* refused) {
  // A collection that does not own its items takes them by pointer only.
  const int at = item && OwnsItems ? Insert(item.get()) : -1;
  if (at < 0) {
    if (refused != nullptr) *refused = std::move(item);
    return -1;
  }
  item.release();
  return at;
}

int TKvCollection::Add(TKvCollectionItem* item) {
  if (item == nullptr || OwnsItems) return -1;
  return Insert(item);
}

void TKvCollection::Append(std::unique_ptr<TKvCollectionItem> item) {
  if (!item) return;
  if (OwnsItems) {
    items_.push_back(item.release());
  }
}

void TKvCollection::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  TKvCollectionItem* item = items_[static_cast<std::size_t>(index)];
  items_.erase(items_.begin() + index);
  if (OwnsItems) FreeItem(item);
}

}  // namespace orven
