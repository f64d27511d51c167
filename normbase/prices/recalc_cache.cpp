// The recalculation cache of prices and machine calculations.

#include "normbase/prices/recalc_cache.h"

#include "platform/text/cp1251.h"

namespace orven {

namespace {
thread_local TRecalcCache* gActive = nullptr;
}  // namespace

int CompareCacheItems(const TResPriceCacheItem& a, const TResPriceCacheItem& b) {
  if (int c = CompareTextCp1251(a.code, b.code); c != 0) return c;
  if (int c = CompareTextCp1251(a.base_code, b.base_code); c != 0) return c;
  return a.region < b.region ? -1 : (a.region > b.region ? 1 : 0);
}

int TRecalcCache::Find(std::string_view code, std::string_view base_code, std::int32_t region) const {
  TResPriceCacheItem key;
  key.code = std::string(code);
  key.base_code = std::string(base_code);
  key.region = region;
  int lo = 0;
  int hi = static_cast<int>(items_.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareCacheItems(items_[static_cast<std::size_t>(mid)], key);
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1 - lo;
}

TResPriceCacheItem& TRecalcCache::InsertAt(int find_result, TResPriceCacheItem item) {
  const auto at = items_.begin() + (-1 - find_result);
  return *items_.insert(at, std::move(item));
}

TRecalcCache* ActiveRecalcCache() { return gActive; }

TRecalcCacheScope::TRecalcCacheScope() {
  if (gActive != nullptr) return;
  cache_.emplace();
  gActive = &*cache_;
}

TRecalcCacheScope::~TRecalcCacheScope() {
  if (cache_) gActive = nullptr;
}

}  // namespace orven
