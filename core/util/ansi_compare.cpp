#include "core/util/ansi_compare.h"

#include <algorithm>

#include "platform/text/cp1251.h"

namespace orven {

int CompareAnsiOrdinal(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
  // Equal leading bytes are equal leading characters; two differing ASCII
  // bytes are whole characters that windows-1251 orders the same way.
  if (ca < 0x80 && cb < 0x80) return ca < cb ? -1 : 1;
  return CompareCp1251(a, b);
}

}  // namespace orven
