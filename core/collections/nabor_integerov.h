#pragma once
// An owning list of records sorted by an integer key (the colours of price
// regions keyed by region code).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TNaborIntegerovItem {
 public:
  std::int32_t Key = -1;
  std::int32_t Value1 = 0;
  std::int32_t Value2 = 0;
  std::int32_t Value3 = 0;
  std::string Text;
};

class TNaborIntegerov {
 public:
  // Inserts a new item at its sorted place when no item has the key;
  // otherwise nothing changes.
  void AddIfNew(std::int32_t key, std::int32_t value1, std::int32_t value2, std::int32_t value3,
                std::string_view text);
  // The index of the key, or -(p + 1) where p is its insertion place.
  int Find(std::int32_t key) const;
  TNaborIntegerovItem* FindItem(std::int32_t key);
  const TNaborIntegerovItem* FindItem(std::int32_t key) const;

  int Count() const { return static_cast<int>(items_.size()); }
  TNaborIntegerovItem& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const TNaborIntegerovItem& operator[](int index) const {
    return *items_.at(static_cast<std::size_t>(index));
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TNaborIntegerovItem>> items_;
};

}  // namespace orven
