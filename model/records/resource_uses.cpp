#include "model/records/resource_uses.h"

#include <algorithm>

#include "core/number/rounding.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Byte order of the windows-1251 forms.
int Ordinal(std::string_view a, std::string_view b) { return Sign(CompareCp1251(a, b)); }

// The write-off order of an item against a material's key.
int CompareM29(const TNaborM29Item& item, std::string_view code, std::string_view name, std::string_view size,
               double price) {
  if (int c = Ordinal(item.Code, code)) return c;
  if (int c = Ordinal(AnsiUpperCase(item.Name), AnsiUpperCase(name))) return c;
  if (int c = Ordinal(AnsiUpperCase(item.Size), AnsiUpperCase(size))) return c;
  const double a = RoundToDecimals(2, item.Price);
  const double b = RoundToDecimals(2, price);
  return b < a ? 1 : (b > a ? -1 : 0);
}

}  // namespace

TNaborM29Item* TNaborM29::Find(const TKvResursFull& r) {
  const auto it =
      std::lower_bound(items_.begin(), items_.end(), r, [](const auto& item, const TKvResursFull& x) {
        return CompareM29(*item, x.Obosnov, x.Name, x.Size, x.PriceR[tprAll]) < 0;
      });
  if (it == items_.end() || CompareM29(**it, r.Obosnov, r.Name, r.Size, r.PriceR[tprAll]) != 0)
    return nullptr;
  return it->get();
}

TNaborM29Item& TNaborM29::GetOrAdd(const TKvResursFull& r) {
  if (TNaborM29Item* found = Find(r)) return *found;
  auto item = std::make_unique<TNaborM29Item>();
  item->Code = r.Obosnov;
  item->Name = r.Name;
  item->Size = r.Size;
  item->Price = r.PriceR[tprAll];
  const auto at =
      std::lower_bound(items_.begin(), items_.end(), *item, [](const auto& a, const TNaborM29Item& b) {
        return CompareM29(*a, b.Code, b.Name, b.Size, b.Price) < 0;
      });
  return **items_.insert(at, std::move(item));
}

void TNaborResurses::Clear() {
  items_.clear();
  descriptions_.clear();
}

std::int32_t TNaborResurses::IndexOfCode(std::string_view key) const {
  const auto it =
      std::lower_bound(items_.begin(), items_.end(), key,
                       [](const auto& item, std::string_view k) { return Ordinal(item->Key, k) < 0; });
  const auto index = static_cast<std::int32_t>(it - items_.begin());
  if (it != items_.end() && (*it)->Key == key) return index;
  return -index - 1;
}

const TNaborResursesItem* TNaborResurses::Find(std::string_view key) const {
  const std::int32_t i = IndexOfCode(key);
  return i >= 0 ? items_[static_cast<std::size_t>(i)].get() : nullptr;
}

TNaborResursesItem& TNaborResurses::AddUse(std::string_view key, std::string_view code, const TUse& use) {
  std::int32_t i = IndexOfCode(key);
  if (i < 0) {
    i = -i - 1;
    auto item = std::make_unique<TNaborResursesItem>();
    item->Key = std::string(key);
    item->Code = std::string(code);
    items_.insert(items_.begin() + i, std::move(item));
  }
  TNaborResursesItem& item = *items_[static_cast<std::size_t>(i)];
  TNaborResursesItemOB& u = item.Uses.emplace_back();
  u.RateItem = use.RateItem;
  u.Description = use.Description;
  u.Ref = use.Ref;
  u.RefValue = use.RefValue;
  u.NormPerUnit = use.NormPerUnit;
  u.Quantity = use.Quantity;
  u.Volume = use.Volume;
  u.ResourceNumber = use.ResourceNumber;
  return item;
}

const _TOpisRasc* TNaborResurses::Keep(std::unique_ptr<_TOpisRasc> description) {
  descriptions_.push_back(std::move(description));
  return descriptions_.back().get();
}

}  // namespace orven
