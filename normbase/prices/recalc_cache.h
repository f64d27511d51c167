#pragma once
// The recalculation cache: while a bulk recalculation runs, prices and
// machine calculations read once per code, base and region are kept, so a
// repeated look-up reads nothing from the database. It exists only inside a
// TRecalcCacheScope on the thread that runs the recalculation; nothing
// removes an entry before the scope ends, so changes made to a base during
// the recalculation are not seen by it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

struct TResPriceCacheItem {
  std::int32_t region = 0;
  std::string code;
  std::string base_code;
  std::string price_text;  // empty when none was found
  // A loader of calculations makes entries before any price was read; the
  // first price look-up then reads it, rather than taking "no price".
  bool price_read = false;
  std::optional<std::string> calculation;  // the CALC blob as stored

  void Clear() { *this = TResPriceCacheItem(); }
};

// Code and base code compared without case, then the region as a number.
int CompareCacheItems(const TResPriceCacheItem& a, const TResPriceCacheItem& b);

class TRecalcCache {
 public:
  // The index of the entry, or -1 - the index where it would go.
  int Find(std::string_view code, std::string_view base_code, std::int32_t region) const;
  // Inserts at the place Find gave (-1 - index) and returns the entry.
  TResPriceCacheItem& InsertAt(int find_result, TResPriceCacheItem item);
  TResPriceCacheItem& At(int index) { return items_[static_cast<std::size_t>(index)]; }
  std::size_t Size() const { return items_.size(); }

 private:
  std::vector<TResPriceCacheItem> items_;
};

// The cache of this thread's running recalculation, or nullptr.
TRecalcCache* ActiveRecalcCache();

// Switches the cache on for this thread for its lifetime; the cache and its
// entries go when it ends (also by an exception or a cancel). Scopes do not
// nest: an inner scope keeps the outer cache.
class TRecalcCacheScope {
 public:
  TRecalcCacheScope();
  ~TRecalcCacheScope();
  TRecalcCacheScope(const TRecalcCacheScope&) = delete;
  TRecalcCacheScope& operator=(const TRecalcCacheScope&) = delete;

 private:
  std::optional<TRecalcCache> cache_;
};

}  // namespace orven
