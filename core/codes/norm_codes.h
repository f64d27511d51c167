#pragma once
// Tests and conversions of norm and resource codes: the series of old norm
// codes and their collections, old resource codes regrouped into the ПН
// collections, fixed code lists and the small code-text routines. Codes are
// UTF-8; comparisons are exact and characters are those of windows-1251.

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

// The collection prefix ("ЕН6-", "РН10-", "СН226-" ...) of the first series
// row whose prefix ("Е6-") begins the code or whose bare name ("Е6") is the
// code; the code itself when no row matches.
std::string NormCollectionPrefix(std::string_view code);
// True when a series prefix begins the code.
bool IsNormCollectionCode(std::string_view code);

// An old resource code (Н1-, ТП, ЖТ, ЖР, ШД10-З-, С311-..-М, ЖС) in its
// current collection form; other codes unchanged.
std::string PnCollectionOfCode(std::string_view code);

// 1 for a code of book С226/СН226, 2 for С227/СН227 (except СН227-1000-РЗ),
// 0 otherwise.
int NormBookCategory(std::string_view code);

bool IsPnCode(std::string_view code);    // ПН2- .. ПН17-
bool IsPn1Code(std::string_view code);   // ПН1-
bool IsGr1Code(std::string_view code);   // ГР1-
bool IsPe10Code(std::string_view code);  // exactly 0000ПЕ10
bool IsP2399Code(std::string_view code);
bool IsFixedE24Code(std::string_view code);
bool IsNonC200ResourceCode(std::string_view code);

// The characters other than "-", "." and digits.
std::string CodeLetters(std::string_view code);
// The characters before the first digit or "."; empty when a "-" comes first.
std::string CodeLetterPrefix(std::string_view code);
// The code without as many trailing characters as `suffix` has and without
// everything up to its first ".", points removed, then the suffix; for a
// positive width, zeros up to width - (points of that rest) - 1.
std::string ComposeDottedCode(std::string_view code, std::string_view suffix, int width);
// Each segment after a "." padded on the left with zeros to four characters.
std::string PadDotSegments(std::string_view code);
// The text before the first "#".
std::string CutAtHash(std::string_view code);
// The trimmed text after the first "#" as an integer; 0 without "#" or when
// it is no integer.
std::int32_t NumberAfterHash(std::string_view code);

// For a text a-b.c.d, the four integers; all 0 unless the "-" comes before
// the first "." and a second "." exists. Throws EInvalid when a part is no
// integer.
void ParseCodeNumbers(std::string_view text, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                      std::int32_t& d);

// True when a classifier's title holds "CESMM4" or its code holds "C4"
// (Latin). A caller without a classifier has the answer false.
bool IsCesmm4(std::string_view classifier_title, std::string_view classifier_code);

}  // namespace orven
