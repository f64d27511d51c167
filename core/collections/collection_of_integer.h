#pragma once
// A sorted set of 32-bit integers (sets of codes in the cost accumulators).

#include <cstdint>
#include <vector>

namespace orven {

class _TCollectionOfInteger {
 public:
  // Inserts the value at its sorted place unless it is already present.
  void Add(std::int32_t value);
  void AddAll(const _TCollectionOfInteger& other);
  // The index of the value, or -(p + 1) where p is the index at which it
  // would be inserted.
  int Find(std::int32_t value) const;
  bool Contains(std::int32_t value) const { return Find(value) >= 0; }

  int Count() const { return static_cast<int>(items_.size()); }
  std::int32_t operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
  const std::vector<std::int32_t>& Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::int32_t> items_;
};

}  // namespace orven
