#pragma once
// Ordinal comparison of the windows-1251 forms of two UTF-8 texts without
// converting them when the first difference lies in ASCII (number keys,
// codes), the common case for sorted keys.

#include <string_view>

namespace orven {

// <0, 0, >0 as CompareCp1251 (byte order of windows-1251; a prefix sorts
// first).
int CompareAnsiOrdinal(std::string_view utf8a, std::string_view utf8b);

}  // namespace orven
