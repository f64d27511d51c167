#pragma once
// The shared text routines: character mapping, case-insensitive replacement,
// cleaning of user texts, trimming and padding, splitting and counting, and
// character tests.
//
// Texts are UTF-8. Characters, positions, lengths, casing and character sets
// are those of windows-1251 (one character per windows-1251 byte; the
// Ukrainian letters are upper-cased too); a character windows-1251 lacks is
// kept as it is and belongs to no set. "Trimmed" means characters 0..32 cut
// from both ends; `TrimBlanks` cuts blanks (32) only. A blank is 32, a
// non-breaking blank 160. Each test and trim exists once, named for the
// characters it takes: `...Spaces`/`...Blanks` the blank alone,
// `...Control`/`TrimText` every character 0..32; prefixes and suffixes are
// std::string_view::starts_with and ends_with. None of these routines throws.

#include <string>
#include <string_view>
#include <vector>

#include "core/text/chars.h"

namespace orven {

using TStringList = std::vector<std::string>;

// ---- Mapping and replacement ------------------------------------------------

// Each character of `text` found in `from` (first occurrence, index p) becomes
// to[p]; when `to` is shorter than that the character is dropped.
std::string MapChars(std::string_view text, std::string_view from, std::string_view to);

// Replaces `old_text` by `new_text` case-insensitively: every occurrence, the
// search starting again from the front after each replacement, unless the
// upper-cased new text contains the upper-cased old text; then only the first
// occurrence. An empty old text changes nothing. A replacement that keeps
// recreating the old text while the text grows stops once the text has grown
// far beyond its start (see the source), so the routine always ends.
std::string ReplaceNoCase(std::string_view text, std::string_view old_text, std::string_view new_text);

// Every occurrence, case-insensitively, each search continuing right after
// the inserted text.
std::string ReplaceNoCaseFrom(std::string_view text, std::string_view old_text, std::string_view new_text);

// Every occurrence of `from` in `text` becomes `to`, byte for byte and
// case-sensitively, each search continuing right after the inserted text. An
// empty `from` changes nothing.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Each occurrence of `character` (one character) becomes `insert`.
std::string ReplaceCharByText(std::string_view text, std::string_view character, std::string_view insert);

std::string DoubleApostrophes(std::string_view text);
std::string UndoubleApostrophes(std::string_view text);

// Apostrophes become backquotes, the form in which user texts are stored.
std::string ReplaceApostrophes(std::string_view text);
std::string ReplaceApostrophesOrEmpty(std::string_view text);

// "{" -> "(", "}" -> ")", blanks and non-breaking blanks removed.
std::string BracesToParens(std::string_view text);

// A blank after each "." followed by something other than a blank or digit.
std::string SpaceAfterPoint(std::string_view text);

// Each character of `set` gets a blank before it (unless first or after a
// blank) and after it (unless last or before a blank).
std::string SpaceAroundChars(std::string_view text, std::string_view set);

// ---- Cleaning ---------------------------------------------------------------

// Characters 0..25 become blanks (26..31 stay).
std::string ReplaceControlChars(std::string_view text);
// Deletes every character below 32, in place.
void DeleteControlChars(std::string& text);
// Each run of blanks and file-name breakers (LF CR " % * / : < > ? \ |)
// becomes one blank; the result is trimmed. Makes titles usable as file names.
std::string CleanText(std::string_view text);
// Every sanitised character becomes a blank; trimmed; cut to `max_length`
// characters (none left for a length of 0 or less).
std::string SanitizeText(std::string_view text, int max_length);
// Tabs, CRs and blanks become one blank, never two in a row nor at the start;
// line feeds are dropped.
std::string CollapseWhitespace(std::string_view text);
// CR -> blank, apostrophe -> backquote, LF dropped; a blank text gives "".
std::string FlattenLines(std::string_view text);
// As FlattenLines, and "," -> ".".
std::string FlattenLinesComma(std::string_view text);
// Drops blanks and non-breaking blanks.
std::string RemoveBlanks(std::string_view text);
// Keeps only code characters.
std::string KeepCodeChars(std::string_view text);

// ---- Trimming, padding and cutting ------------------------------------------

// True when the text is empty or holds only blanks (32); a tab or a line
// break makes it false.
bool IsEmptyOrSpaces(std::string_view text);
// True when the text is empty or holds only characters 0..32 (the control
// characters and the blank): when TrimText leaves nothing.
bool IsEmptyOrControl(std::string_view text);
// Characters 0..32 cut from both ends (the platform's trim).
std::string TrimText(std::string_view text);
// TrimText as a view into `text`, for a caller that only reads the result.
std::string_view TrimTextView(std::string_view text);
std::string TrimLeftText(std::string_view text);
std::string TrimRightText(std::string_view text);
// Blanks (32 only) cut from both ends.
std::string TrimBlanks(std::string_view text);
// The trimmed text, or `fallback` when that is empty.
std::string TrimOrDefault(std::string_view text, std::string_view fallback);
// A blank text gives `width` blanks; otherwise TrimBlanks and blanks added on
// the left up to `width` (a longer text is not cut).
std::string PadLeftSpaces(std::string_view text, int width);
// Trimmed, then "0" added on the left up to `width`.
std::string PadLeftZeros(std::string_view text, int width);
// Leading "0" and blanks skipped, trailing blanks dropped.
std::string StripLeadingZeros(std::string_view text);
// Trailing "0" characters removed.
std::string TrimTrailingZeros(std::string_view text);
// Trimmed, then leading + - / < = > \ dropped.
std::string SkipLeadingOperators(std::string_view text);
// The first `n` characters, continued up to (not including) the next blank,
// ",", "." or ":".
std::string CutAtWordEnd(std::string_view text, int n);
// For "host:drive:path" the "drive:path"; otherwise the whole text.
std::string StripLocationHost(std::string_view text);
// The server location of a database file: the path unchanged when host and
// second host are both blank or the path already holds two colons; otherwise
// host, "/" and the port when a port is given, ":" and the path.
std::string PrefixLocation(std::string_view path, std::string_view second_host, std::string_view host,
                           std::string_view port);
// At the first separator, the trimmed parts before and after it; without a
// separator left = text and right = "".
void SplitAtSeparator(std::string_view text, std::string_view separator, std::string& left,
                      std::string& right);

// ---- Splitting, counting and search -----------------------------------------

// The list receives each trimmed part between delimiters; empty inner parts
// are kept, a trailing part only when it is not empty.
void SplitToList(TStringList& list, std::string_view text, std::string_view delimiter);
void SplitToList(TStringList& list, std::string_view text, char delimiter);
TStringList SplitToList(std::string_view text, std::string_view delimiter);

// The upper-cased words of a text that is not blank, split at characters
// 1..32 with double quotes keeping a quoted part together ("" inside stands
// for one quote). With more than one word only the first occurrence of each
// is kept, and a one-character word only when it is a digit.
void SplitWords(std::string_view text, TStringList& list);

// Non-overlapping occurrences; 0 when either text is empty.
int CountSubstr(std::string_view text, std::string_view sub);
// Occurrences, each search continuing one character after the previous start.
int CountSubstrOverlapping(std::string_view text, std::string_view sub);
// As CountSubstrOverlapping, case-insensitively.
int CountSubstrNoCase(std::string_view text, std::string_view sub);
int CountChar(std::string_view text, std::string_view character);

// Binary search of a sorted list, comparing windows-1251 bytes with Latin
// letters case-insensitive: the index when found, otherwise
// -(insertion index) - 1.
int FindSortedText(const TStringList& list, std::string_view text);

// `base` followed by each candidate character that is in `allowed` and not in
// the unchanged `base`.
std::string AppendAllowedChars(std::string_view base, std::string_view candidates, std::string_view allowed);

// `second` when flag is 1, else `first`.
std::string ChooseText(int flag, std::string_view first, std::string_view second);

// ---- Character tests --------------------------------------------------------

// Every character is a digit (an empty text too).
bool IsDigitsOnly(std::string_view text);
// Every character is "-", a digit or A..F (an empty text too): a record id.
bool IsHexIdText(std::string_view text);
inline bool IsIdText(std::string_view text) { return IsHexIdText(text); }
bool HasCharOfSet(std::string_view text, const TCharSet& set);
// A character outside: blank # $ ( ) * + , - . / 0..9 [ ] ^ |
bool HasNonFormulaChar(std::string_view text);
bool HasPlusOrMinus(std::string_view text);
// One of # $ ( ) * + - / [ ] ^ |
bool HasOperatorChar(std::string_view text);
inline bool HasOperatorChars(std::string_view text) { return HasOperatorChar(text); }
// Every character is a name character (blank - 0..9 @ A..Z _ a..z А..я);
// otherwise false with the first other character in `bad`.
bool AllCharsAllowed(std::string_view text, std::string& bad);
// The upper-cased text holds Ё, Ъ, Ы or Э.
bool HasRussianOnlyLetters(std::string_view text);
// The address passes the checks of the address form; otherwise false with
// the first offending character in `bad` ("" when the fault is not one
// character).
bool CheckEmailAddress(std::string_view address, std::string& bad);

// The character sets of the routines above, as windows-1251 sets.
const TCharSet& FormulaCharSet();
const TCharSet& OperatorCharSet();
const TCharSet& NameCharSet();
const TCharSet& CodeCharSet();
const TCharSet& FileNameBreakerSet();
const TCharSet& SanitizedCharSet();

}  // namespace orven
