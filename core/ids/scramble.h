#pragma once
// The two reversible scrambles by which the program keeps a few short texts
// out of plain sight in its binary. Both work on bytes (the windows-1251
// form of a text), not on UTF-8. The key byte and the scrambled texts live
// in core/ids/scrambled_texts.h.

#include <string>
#include <string_view>

namespace orven {

// Rotates the byte at 0-based position i left by 7 - (i mod 8) bits: the
// first byte by 7, the eighth not at all, the ninth by 7 again. Stored
// texts were scrambled by the opposite rotation, so this restores them.
std::string ValidateFileNameString(std::string_view bytes);

// The opposite rotation (right by the same counts): how a text is put into
// its stored form. ValidateFileNameString(ScrambleFileNameString(x)) == x.
std::string ScrambleFileNameString(std::string_view bytes);

// Exclusive or of every byte with the unit's key byte; its own inverse.
std::string UnscrambleXor(std::string_view bytes);

}  // namespace orven
