#pragma once
// The variable table of the formula evaluator: named values that a caller
// fills before it evaluates formulas over them (the named totals of a
// document, the parameters of a calculation).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

// One variable. `name` is the upper-cased UTF-8 name.
struct TParamElement {
  std::string name;
  double value = 0;
};

// Variables with unique names, kept in ascending order of their upper-cased
// windows-1251 bytes (ordinal comparison, no collation), so that a look-up is
// a bisection. Every operation upper-cases the name it is given, so names
// are case-insensitive; Cyrillic letters fold as well. A character outside
// windows-1251 becomes '?' in the comparison key. Nothing here throws except
// std::bad_alloc.
class Parametr {
 public:
  Parametr() = default;

  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // The variable at a position of the sorted order; 0 <= index < Count().
  const TParamElement& Item(int index) const { return items_[static_cast<std::size_t>(index)].element; }

  // Sets the variable; a missing name is inserted at its sorted place.
  void SetValue(std::string_view name, double value);
  // Adds to the variable; a missing name is first inserted with 0.
  void AddValue(std::string_view name, double amount);
  // True and the value when present; false and 0 when missing.
  bool GetValue(std::string_view name, double& value) const;
  // The position of the name, or -1 - (the position where it would go).
  std::int32_t IndexOf(std::string_view name) const;
  // The same look-up by an upper-cased windows-1251 key, for callers that
  // already hold the name in that form (the formula parser).
  std::int32_t IndexOfKey(std::string_view cp1251Upper) const;

  // Sets every value to 0 and keeps the names.
  void ZeroValues();
  // Replaces this table by a copy of the source.
  void Assign(const Parametr& source);
  // AddValue for every variable of the source.
  void AddValues(const Parametr& source);
  // Sorts by the ordinal comparison of the keys. The table is always kept
  // sorted, so this only matters for symmetry with the stored form.
  void Sort();

 private:
  struct Entry {
    std::string key;  // upper-cased windows-1251 bytes
    TParamElement element;
  };
  static std::string KeyOf(std::string_view name);
  // Index or -1 - insertion point, as IndexOf.
  std::int32_t Find(std::string_view key) const;
  TParamElement& Slot(std::string_view name);
  TParamElement& SlotByKey(std::string key, std::string_view name);

  std::vector<Entry> items_;
};

}  // namespace orven
