#pragma once
// The three forms of a norm or resource code and the small classifications
// that go with codes. Pure functions: no state, no database.
//
// Forms:
// - comparison form: exactly 38 characters, seven segments of widths
//   8, 8, 6, 4, 4, 4, 4, each right-aligned and filled with "0" on the left;
//   the key of the rate tables (OBOSNOV) and the form code ranges compare in;
// - display form: the segments without their leading zeros, joined by "-";
//   the first all-zero segment ends it;
// - typed form: kept as typed (user catalogs); every routine takes an
//   as-typed flag that returns the code unchanged (or only upper-cased and
//   trimmed where said).
//
// Texts are UTF-8; widths, casing and character tests are those of the
// windows-1251 bytes, one byte per character. Nothing here throws.

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

inline constexpr int kCodeLength = 38;
inline constexpr int kBookCodeLength = 8;
inline constexpr int kChapterCodeLength = 16;
inline constexpr int kCodeSegmentCount = 7;
inline constexpr int kCodeSegmentWidths[kCodeSegmentCount] = {8, 8, 6, 4, 4, 4, 4};

// The comparison form (38 characters), or the padded segments alone with
// `short_form`. With `as_typed`: the code upper-cased and trimmed only. A code
// without "-" and longer than 8 characters stands as typed, left-aligned. A
// segment longer than its width is kept whole, so later ones shift and the
// 38-character cut drops the excess.
std::string NormalizeCode(std::string_view code, bool short_form = false, bool as_typed = false);

// The upper end of the range of codes beginning with the segments of a
// comparison form: the form up to the end of its last non-zero segment,
// filled to 38 characters with the byte 0xFF ("я" in UTF-8). Empty for a code
// of zeros only.
std::string DenormalizeCode(std::string_view code38);

// The display form of a rate code given in comparison form or typed with
// "-". With `as_typed`: unchanged.
std::string FormatRateCode(std::string_view code, bool as_typed = false);
// The same for a resource code, then the "ТГ" rule: ТГn-x-y (n 2..9) has its
// second part padded with "0" to an even length (ТГ3-5-1 -> ТГ3-05-1).
std::string FormatResourceCode(std::string_view code, bool as_typed = false);
// The variant for the resource codes of the older rate-body layout: the "ТГ"
// rule from 6 characters on, blanks removed.
std::string FormatOldResourceCode(std::string_view code);
// FormatResourceCode for the codes of a price region: typed codes for the
// region code 0 and user-catalog regions.
std::string FormatResourceCodeForRegion(std::string_view code, std::int32_t region_code,
                                        bool user_catalog_region);

// The stored shape of a resource code typed in a price table of the given
// type (groups of 10 or 12 digits with two dashes).
std::string PadResourceCode(std::string_view code, bool force, int table_type);

// The 8-character book code: the part before the first "-" (or the first 8
// characters), trimmed and padded with "0"; "00000000" for an empty code. Not
// upper-cased. With `as_typed`: unchanged.
std::string NormalizeBookCode(std::string_view code, bool as_typed = false);
// The first 8 characters of a comparison form.
std::string ExtractBookCode(std::string_view code38);
// The first 16 characters of the comparison form followed by 22 "0".
std::string ChapterKey(std::string_view code, bool short_form = false);
// The one display form of any typing of a rate code.
std::string CanonicalRateCode(std::string_view code);
// A display code split at "-", each part padded to 32 characters with "0".
std::string RateCodeSortKey(std::string_view display_code);

// The part before the first "-" (the whole code without one).
std::string CodeHead(std::string_view code);
// The characters before the first digit or "-".
std::string LeadingLetters(std::string_view text);
// The letters before the first digit of the book code, zeros and blanks
// before them removed.
std::string BookLetterPrefix(std::string_view code);
// Leading "0" kept, the letters after them replaced by "0", the rest copied.
std::string LettersToZeros(std::string_view code);
// The letters Т, С, П, О as 0, 0, 9, 0.
std::string LetterCodeToDigits(std::string_view code);
// The text without blanks.
std::string StripBlanks(std::string_view text);

// Definitions of rates: -1 and 10000 mean none given and read as 40.
inline constexpr std::int32_t kNoDefinition = 40;
std::int32_t NormalizeDefinition(std::int32_t definition);
inline bool IsSpecialDefinition(std::int32_t definition) { return definition == 8; }
// The definitions of installation works.
bool IsInstallationDefinition(std::int32_t definition);

// The resource class (0..12) of a resource from a book of that type whose
// rate has that definition.
int ResourceKindOfBook(std::int32_t book_type, std::int32_t definition);
// The book types of a class, each followed by "$" ("11$15$"); empty for a
// class without book types. The class is taken modulo 128.
std::string BookTypesOfResourceKind(int kind);

// User catalogs are the catalog ids 400..699.
inline constexpr std::int32_t kFirstUserCatalog = 400;
inline constexpr std::int32_t kLastUserCatalog = 699;
inline bool IsUserBookType(std::int32_t catalog_id) {
  return catalog_id >= kFirstUserCatalog && catalog_id <= kLastUserCatalog;
}

}  // namespace orven
