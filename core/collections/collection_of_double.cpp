#include "core/collections/collection_of_double.h"

#include <cmath>

#include "core/collections/binary_find.h"
#include "core/number/number_format.h"
#include "core/util/ansi_compare.h"

namespace orven {
namespace {
constexpr double kZeroAmount = 1e-7;
}  // namespace

std::string _TCollectionOfDouble::AmountKey(double value) { return FormatFloatPoint("#0.0000", value); }

int _TCollectionOfDouble::Find(std::string_view key) const {
  return BinaryFind(static_cast<int>(items_.size()), [&](int mid) {
    return CompareAnsiOrdinal(items_[static_cast<std::size_t>(mid)]->Key, key);
  });
}

_TDoubleItem* _TCollectionOfDouble::FindItem(std::string_view key) {
  const int i = Find(key);
  return i >= 0 ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

const _TDoubleItem* _TCollectionOfDouble::FindItem(std::string_view key) const {
  const int i = Find(key);
  return i >= 0 ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

_TDoubleItem& _TCollectionOfDouble::InsertAt(int place, std::string_view key) {
  auto item = std::make_unique<_TDoubleItem>();
  item->Key = std::string(key);
  return **items_.insert(items_.begin() + place, std::move(item));
}

_TDoubleItem& _TCollectionOfDouble::FindOrAdd(std::string_view key) {
  const int i = Find(key);
  if (i >= 0) return *items_[static_cast<std::size_t>(i)];
  return InsertAt(-i - 1, key);
}

_TDoubleItem& _TCollectionOfDouble::AddItem(std::string_view key, std::string_view note, double amount,
                                            double amount2, double value, double value2) {
  const int i = Find(key);
  if (i >= 0) return *items_[static_cast<std::size_t>(i)];
  _TDoubleItem& item = InsertAt(-i - 1, key);
  item.Note = std::string(note);
  item.Amount = amount;
  item.Amount2 = amount2;
  item.Value = value;
  item.Value2 = value2;
  return item;
}

void _TCollectionOfDouble::AddAmount(double amount, double value, double amount2) {
  if (std::fabs(amount) <= kZeroAmount) return;
  _TDoubleItem& item = FindOrAdd(AmountKey(value));
  item.Amount += amount;
  item.Amount2 += amount2;
  item.Value = value;
}

int _TCollectionOfDouble::CountNonZero() const {
  int n = 0;
  for (const auto& item : items_)
    if (std::fabs(item->Amount) > kZeroAmount) ++n;
  return n;
}

void _TCollectionOfDouble::AddAll(const _TCollectionOfDouble& other) {
  if (&other == this) {
    // Adding a collection to itself doubles every amount; take a copy of
    // the figures first so the walk does not see its own insertions.
    std::vector<_TDoubleItem> copy;
    for (const auto& item : items_) copy.push_back(*item);
    for (const auto& item : copy) AddAmount(item.Amount, item.Value, item.Amount2);
    return;
  }
  for (const auto& item : other.items_) AddAmount(item->Amount, item->Value, item->Amount2);
}

}  // namespace orven
