#pragma once
// Names of rate items, resources and documents brought to a common form
// before they are compared: Latin letters that look like Cyrillic ones become
// Cyrillic, punctuation is removed or blanked, a few word forms unified. Also
// the translation of normative-document titles between Russian and Ukrainian
// and two small edits of names. Texts are UTF-8, worked on as windows-1251
// characters.

#include <string>
#include <string_view>

namespace orven {

// Upper-cased, Latin look-alikes (and Ґ) turned Cyrillic, the 27 punctuation
// characters turned into blanks, one blank appended.
std::string NormalizeLookalikes(std::string_view name);

// Upper-cased with look-alikes turned Cyrillic, the word forms unified
// (КОВШЕВІ -> КОВШОВІ, ... ПРОДУКТИВНІСТЬ -> ПОДАЧА), and "," and "." dropped
// except between two digits.
std::string NormalizeNameForFuzzyMatch(std::string_view name);

// Upper-cased, right single quote and non-breaking blank turned into blanks,
// "," and "." dropped except between two digits.
std::string NormalizeNameForCompare(std::string_view name);

// True when the texts still differ after both are upper-cased, stripped of
// blanks, punctuation, CR, LF and guillemets, and Latin look-alike capitals
// are turned Cyrillic.
bool TextsDifferLoosely(std::string_view a, std::string_view b);

// The title with the words of normative documents exchanged, substrings
// anywhere and case-insensitively: Ukrainian -> Russian when `to_ukrainian`
// is 0 or less, Russian -> Ukrainian otherwise.
std::string TranslateNormTitle(std::string_view title, int to_ukrainian);

// The name without its volume note ("ОБСЯГ =", "ОБЪЕМ =" and the forms
// without a blank); CR, LF and non-breaking blanks become blanks; a name
// without a note comes back trimmed.
std::string CutBeforeVolumeLabel(std::string_view name);

// The text with its country-of-origin note ("Країна походження: " and a
// country of the country table, core/clipboard/country_names.h) replaced by
// `note`; a text without the label gets the note after a blank; a blank text
// gives the note. A label naming no country of the table is replaced too.
std::string SetCountryOfOrigin(std::string_view text, std::string_view note);
inline std::string SetCountryInComment(std::string_view text, std::string_view note) {
  return SetCountryOfOrigin(text, note);
}

}  // namespace orven
