#pragma once
// Strict integer texts, read the way the platform's integer conversion reads
// them: optional leading blanks, an optional sign, decimal digits or a
// hexadecimal number written "$1F" or "0x1F", nothing after; the value must
// fit in 32 bits.

#include <cstdint>
#include <string_view>

namespace orven {

// True and the value when the text is such an integer; otherwise false and
// the value untouched.
bool TryTextToInt(std::string_view text, std::int32_t& value);

// The integer, or `fallback` when the text is none.
std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback);

// The integer. Throws EInvalid ("\"<text>\" - Неверное целое число") when the
// text is none.
std::int32_t TextToIntStrict(std::string_view text);

}  // namespace orven
