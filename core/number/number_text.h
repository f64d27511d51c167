#pragma once
// Number texts: tolerant reading of typed and pasted numbers, display masks
// and small number texts of grids, printed forms and HTML panes.

#include <string>
#include <string_view>

namespace orven {

// Reads a typed number. A blank text and the texts "W", "NAN", "-NAN" give 0;
// blanks, apostrophes, non-breaking blanks and the locale's thousands
// separator are dropped; ',' and the locale's decimal separator read as the
// decimal point; a lone sign reads as 0.
// Throws EInvalid ("\"<cleaned text>\" - Неверное выражение") when the text is
// no number.
double TextToFloat(std::string_view text);

// Reads a pasted number with either decimal mark and thousands marks
// ("1.234,56" and "1,234.56" are both 1234.56).
// Throws EInvalid when what remains is no number.
double TextToFloatLoose(std::string_view text);

}  // namespace orven
