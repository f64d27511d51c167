#pragma once
// The user's number and date separators. The main window sets them once at
// start from the user's locale; the number routines read them. Written on the
// main thread before any reader runs, shared without locks.

#include <string>
#include <string_view>

namespace orven {

// The decimal separator shown to the user (default ',').
const std::string& LocaleDecimalSeparator();
// The thousands separator shown to the user (default ' '); may be empty.
const std::string& LocaleThousandSeparator();
// The date separator (default '.').
const std::string& LocaleDateSeparator();

// Sets the three separators. Each is one character (UTF-8) of which only the
// first is kept; an empty thousands separator means none, an empty decimal or
// date separator keeps the default. Never throws.
void SetLocaleSeparators(std::string_view decimalSeparator, std::string_view thousandSeparator,
                         std::string_view dateSeparator);

// Back to the Ukrainian defaults (decimal comma, blank between thousands,
// '.' between date parts). Used at start and by tests.
void ResetLocaleSeparators();

}  // namespace orven
