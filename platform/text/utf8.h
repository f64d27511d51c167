#pragma once
// UTF-8 decoding and encoding of single characters, shared by the codec
// and the text routines that classify characters.

#include <string>
#include <string_view>

namespace orven {

// Decodes the character at s[i] and advances i. A malformed, truncated or
// overlong sequence, or a surrogate, gives U+FFFD and advances past its lead
// byte only, so an overlong '<' never turns into a real one.
char32_t DecodeUtf8Char(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of a code point.
void AppendUtf8Char(std::string& out, char32_t cp);

}  // namespace orven
