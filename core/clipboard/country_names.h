#pragma once
// The country table of the printed forms: a two-letter code and the
// state's official full name in Ukrainian.

#include <span>
#include <string>
#include <string_view>

namespace orven {

struct TCountryName {
  std::string_view Code;  // ISO 3166-1 alpha-2; two blanks in row 0
  std::string_view Name;
};

// The 118 rows in their search order; row 0 is "Невизначено".
std::span<const TCountryName> CountryTable();

// The first name of the table that occurs inside the text (case-sensitive),
// or the empty text.
std::string CountryNameIn(std::string_view text);

}  // namespace orven
