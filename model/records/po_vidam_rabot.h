#pragma once
// Work items of an accumulator keyed by an integer code (the overhead
// definition number of the rate items), and the rows of the totals-by-grid
// table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/collections/collection_of_integer.h"
#include "model/records/zatrat_nakop_work_item.h"

namespace orven {

class TZatratNakopWorkItemPoVidam {
 public:
  TZatratNakopWorkItem Record;
  std::int32_t Code = 0;
  _TCollectionOfInteger Numbers;
  std::string Name;

  void Clear();
  void AddNumber(std::int32_t number) { Numbers.Add(number); }
};

// Sorted by code ascending, codes unique.
class TCollectionPoVidamRabot {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TZatratNakopWorkItemPoVidam& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
  const TZatratNakopWorkItemPoVidam& operator[](int i) const {
    return *items_.at(static_cast<std::size_t>(i));
  }
  void Clear() { items_.clear(); }
  // The index of the code, or -(insertion index) - 1.
  int IndexOf(std::int32_t code) const;
  // The entry with the code, inserted with a cleared record when missing.
  TZatratNakopWorkItemPoVidam& FindOrAdd(std::int32_t code);
  // Merges another list: names copied, numbers merged, records added (an
  // entry of code -1 copies cells 13, 30, 6 and 23 only).
  void Merge(const TCollectionPoVidamRabot& other);
  void Scale(int moneyDigits, double factor);

 private:
  // Entries stay at one address while the list grows.
  std::vector<std::unique_ptr<TZatratNakopWorkItemPoVidam>> items_;
};

// One row of the totals-by-grid table.
class TItogyPoSetkamItem {
 public:
  std::string CodeText;  // "1.32", "28"
  std::string Name;      // in the print language
  std::string GradeCaption;
  double Labour = 0;
  double AverageGrade = 0;
  double HourlyRate = 0;  // rounded to 4 decimals
  double Amount = 0;
  std::uint8_t RowFlag = 0;

  void Clear() { *this = TItogyPoSetkamItem(); }
};

}  // namespace orven
