#pragma once
// The search rows of rates: small JSON texts of a rate's names, unit, work
// content and resources that word searches read instead of the enciphered
// bodies, and the search form of a name.

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

class TIBRascenka;
class FbTransaction;

// Latin letters that look like Cyrillic ones become those letters, ґ and Ґ
// become г and Г, punctuation that words never hold becomes a blank, and a
// blank is appended.
std::string NormalizeNameForSearch(std::string_view text);

// The texts of a normative base's search table.
enum class TSearchText { kName, kWork, kUnit, kResources };
std::string BuildSearchJson(TIBRascenka& rate, TSearchText part);
// The texts of the user-catalog base's SEARCHBASE: kName is the name with
// the rate's comment; kWork is not used there.
std::string BuildSearchBaseJson(TIBRascenka& rate, TSearchText part);
// Each item's code and the search form of its names, joined by "|".
std::string ResourceListText(const TIBRascenka& rate);

// Writes the SEARCHBASE row of a user-catalog rate (its catalog id, book
// type and stored code) in `tr`: updated when the catalog, book type and
// code have a row, inserted otherwise. False for a rate of no user catalog.
// Database errors propagate.
bool SaveRateSearchBaseRow(FbTransaction& tr, TIBRascenka& rate, std::int32_t book_id);

}  // namespace orven
