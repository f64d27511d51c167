#include "core/util/string_holder.h"

#include <algorithm>

#include "platform/text/cp1251.h"

namespace orven {

std::pair<std::size_t, bool> TStringsByKey::Find(std::string_view key) const {
  const std::string folded = Cp1251Upper(Utf8ToCp1251(key));
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), folded,
                                   [](const Entry& e, const std::string& k) { return e.folded < k; });
  return {static_cast<std::size_t>(it - entries_.begin()), it != entries_.end() && it->folded == folded};
}

void TStringsByKey::AddValue(std::string_view key, std::string_view text) {
  const auto [pos, found] = Find(key);
  if (found) return;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos),
                  Entry{Cp1251Upper(Utf8ToCp1251(key)), std::string(key), TStringHolder(std::string(text))});
}

std::string TStringsByKey::ValueOf(std::string_view key) const {
  const auto [pos, found] = Find(key);
  return found ? entries_[pos].holder.Text : std::string();
}

}  // namespace orven
