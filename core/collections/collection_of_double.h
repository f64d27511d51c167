#pragma once
// Totals kept under a text key and sorted by it. Amounts are summed per
// distinct value, the value written with four decimals serving as the key.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class _TDoubleItem {
 public:
  std::string Key;
  double Amount = 0;
  double Amount2 = 0;
  double Value = 0;
  double Value2 = 0;
  std::string Note;
};

class _TCollectionOfDouble {
 public:
  // Adds to the item keyed by the value written "#0.0000" with a point:
  // Amount += amount, Amount2 += amount2, Value = value. Nothing happens
  // when |amount| <= 1e-7.
  void AddAmount(double amount, double value, double amount2);
  // The existing item of the key unchanged, or a new item with the six
  // values at its sorted place.
  _TDoubleItem& AddItem(std::string_view key, std::string_view note, double amount, double amount2,
                        double value, double value2);
  // The existing item of the key, or a new one with zero amounts.
  _TDoubleItem& FindOrAdd(std::string_view key);
  // The index of the key, or -(p + 1) where p is its insertion place. Keys
  // compare as windows-1251 bytes, case-sensitive ("10.0000" < "9.0000").
  int Find(std::string_view key) const;
  _TDoubleItem* FindItem(std::string_view key);
  const _TDoubleItem* FindItem(std::string_view key) const;

  int Count() const { return static_cast<int>(items_.size()); }
  // Items whose Amount is farther than 1e-7 from 0.
  int CountNonZero() const;
  _TDoubleItem& operator[](int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const _TDoubleItem& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  // AddAmount(Amount, Value, Amount2) of every item of the other collection
  // in its order; Value2 and Note are not carried over.
  void AddAll(const _TCollectionOfDouble& other);
  void Clear() { items_.clear(); }

  // The key AddAmount uses for a value: "#0.0000" with a point.
  static std::string AmountKey(double value);

 private:
  _TDoubleItem& InsertAt(int place, std::string_view key);
  std::vector<std::unique_ptr<_TDoubleItem>> items_;
};

}  // namespace orven
