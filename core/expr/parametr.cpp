#include "core/expr/parametr.h"

#include <algorithm>

#include "platform/text/cp1251.h"

namespace orven {

std::string Parametr::KeyOf(std::string_view name) { return Cp1251Upper(Utf8ToCp1251(name)); }

std::int32_t Parametr::Find(std::string_view key) const {
  std::size_t lo = 0;
  std::size_t hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // std::string compares as unsigned char, which is the ordinal order of
    // the windows-1251 bytes.
    const int c = std::string_view(items_[mid].key).compare(key);
    if (c == 0) return static_cast<std::int32_t>(mid);
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return -1 - static_cast<std::int32_t>(lo);
}

std::int32_t Parametr::IndexOf(std::string_view name) const { return Find(KeyOf(name)); }

std::int32_t Parametr::IndexOfKey(std::string_view cp1251Upper) const { return Find(cp1251Upper); }

TParamElement& Parametr::Slot(std::string_view name) { return SlotByKey(KeyOf(name), name); }

TParamElement& Parametr::SlotByKey(std::string key, std::string_view name) {
  const std::int32_t i = Find(key);
  if (i >= 0) return items_[static_cast<std::size_t>(i)].element;
  const auto at = items_.begin() + (-1 - i);
  return items_.insert(at, Entry{std::move(key), TParamElement{AnsiUpperCase(name), 0.0}})->element;
}

void Parametr::SetValue(std::string_view name, double value) { Slot(name).value = value; }

void Parametr::AddValue(std::string_view name, double amount) { Slot(name).value += amount; }

bool Parametr::GetValue(std::string_view name, double& value) const {
  const std::int32_t i = IndexOf(name);
  if (i < 0) {
    value = 0;
    return false;
  }
  value = items_[static_cast<std::size_t>(i)].element.value;
  return true;
}

void Parametr::ZeroValues() {
  for (Entry& e : items_) e.element.value = 0;
}

void Parametr::Assign(const Parametr& source) {
  if (&source == this) return;
  items_ = source.items_;
  Sort();
}

void Parametr::AddValues(const Parametr& source) {
  if (&source == this) {
    for (Entry& e : items_) e.element.value += e.element.value;
    return;
  }
  for (const Entry& e : source.items_) SlotByKey(e.key, e.element.name).value += e.element.value;
}

void Parametr::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

}  // namespace orven
