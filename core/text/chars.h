#pragma once
// A text as a sequence of windows-1251 characters, the form in which the
// text routines count, compare, case and classify. A character windows-1251
// has is its byte value (0..255); any other character is kept as its code
// point plus kForeignCharBase, so it belongs to no character set, sorts after
// every windows-1251 character and survives the round trip back to UTF-8.

#include <bitset>
#include <string>
#include <string_view>

namespace orven {

using TChars = std::u32string;
using TCharsView = std::u32string_view;

constexpr char32_t kForeignCharBase = 0x100;

// UTF-8 to characters. A malformed sequence becomes U+FFFD (a foreign
// character). Never throws.
TChars ToChars(std::string_view utf8);
// Characters back to UTF-8.
std::string FromChars(TCharsView chars);
std::string CharToUtf8(char32_t c);
// The character of a Unicode code point (its windows-1251 byte when it has
// one).
char32_t CharFromCodePoint(char32_t cp);

// The windows-1251 upper case of one character; foreign characters stay.
char32_t UpperChar(char32_t c);
TChars UpperChars(TCharsView chars);

// '0'..'9'.
constexpr bool IsDigitChar(char32_t c) { return c >= '0' && c <= '9'; }
// Characters 1..32: what the platform's delimited-text reading skips between
// entries (a character 0 ends the text there instead).
constexpr bool IsListSpaceChar(char32_t c) { return c >= 1 && c <= 32; }
// Characters 0..32 cut from both ends, as TrimText (core/text/text_util.h)
// cuts them from a text.
TCharsView TrimCharsView(TCharsView chars);

// A set of windows-1251 characters (256 bits), the form the character tests
// take. Foreign characters are never members.
using TCharSet = std::bitset<256>;
inline bool InSet(const TCharSet& set, char32_t c) { return c < 256 && set.test(c); }
// The set of the characters of a UTF-8 text.
TCharSet CharSetOf(std::string_view utf8);
// Adds the byte range first..last.
TCharSet& AddRange(TCharSet& set, unsigned first, unsigned last);

}  // namespace orven
