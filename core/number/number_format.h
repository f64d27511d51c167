#pragma once
// Display masks and small number texts of grids, printed forms and panes.
// Decimal counts of the mask builders come from stored options; masks never
// ask for more than 20 decimal places (a double shows no more than 18 digits).
// Masks follow platform/text/format_float.h; the user-facing forms use the
// locale separators (core/number/locale_state.h), stored texts use '.'.

#include <string>
#include <string_view>

namespace orven {

// The value under the mask with the locale's decimal and thousands separators.
std::string FormatFloatLocale(std::string_view mask, double value);

// The value under the mask, then every locale decimal separator written as
// "." (resp. ","), whatever the user's locale.
std::string FormatFloatPoint(std::string_view mask, double value);
std::string FormatFloatComma(std::string_view mask, double value);

// Mask "0." + decimals x ("0" when keepZeros, else "#"), point ".".
std::string FormatFixed(int decimals, bool keepZeros, double value);

// Mask "0.0######" with a decimal comma.
std::string FloatToCommaText(double value);

// Decimals the value shows under mask "#0.#########".
int DecimalsShown(double value);

// "#,##0[.n zeros];-...; " : zero shows one blank.
std::string MakeNumberFormatPattern(int decimals);
// The same with zero shown as a number.
std::string MakeNumberFormatPatternZero(int decimals);
// "#,##0." + (n + 3) zeros in both signed sections; zero shows one blank.
std::string MakeSignedFormatPattern(int decimals);
// The same with zero shown as a number.
std::string MakeSignedFormatPatternZero(int decimals);
// "#,##0[.n zeros]" alone.
std::string MakeNumberFormat(int decimals);
// The mask a grid uses for a value: kind is the decimal count 0..4 (others
// become 2); values up to 0.1 get the signed (three more decimals) masks.
std::string NumberFormatFor(int kind, bool zeroAsNumber, double value);
// "#,##0.0" followed by enough "#" to show about n significant digits.
std::string SignificantDigitsMask(int digits, double value);

// low <= value <= high.
bool InRange(int value, int low, int high);

// Roman numerals; empty for n <= 0. No upper limit (4000 is "MMMM").
std::string IntToRoman(int n);

// Decimal text, empty for 0.
std::string IntToStrOrEmpty(int n);

// The value of the run of decimal digits at the start of the text; 0 when
// there is none or it does not fit an int.
int LeadingNumber(std::string_view text);
// As LeadingNumber; `rest` receives the text from the first non-digit.
int SplitLeadingNumber(std::string_view text, std::string& rest);

// The decimal text right-aligned in a field of 3 to 7 characters by size,
// cut to the field when longer.
std::string PadNumber(int n);
// Both numbers right-aligned to one width chosen by the larger, blanks
// written as "&nbsp;".
void PadNumberPairHtml(int a, int b, std::string& textA, std::string& textB);

}  // namespace orven
