#pragma once
// Number texts under the number-format masks the stored and printed forms
// use ("#,##0.00;-#,##0.00; ", "#0.0########", "0.000E+00", ...).
//
// How digits are chosen: the value is first turned into its 18 significant
// decimal digits, correctly rounded (what an x87 extended-precision
// conversion gives for a double, as the texts of older versions were made),
// and the digits the mask shows are then rounded half away from zero on that
// decimal form. A double is therefore judged by its exact binary value: the
// double nearest 2.675 is 2.67499999999999982..., so "0.00" shows "2.67" for
// it, while 0.125 (exact) shows "0.13". Only an 80-bit value could show
// "2.68"; this system carries doubles only. Callers that want decimal half-up
// behaviour round first (RoundToDecimals does so through the ten-decimal
// text, where 2.675 reads 2.6750000000).
//
// A negative value that rounds to zero under the mask is shown as zero (the
// zero section, or the positive one without a sign), never as "-0.00".

#include <string>
#include <string_view>

namespace orven {

// The decimal form of a value: value = 0.d1d2d3... * 10^exponent.
// Zero has no digits and exponent 0. Digits carry no trailing zeros.
struct FloatDecimal {
  std::string digits;
  int exponent = 0;
  bool negative = false;
  bool nan = false;
  bool infinite = false;
};

// The 18-digit decimal form of `value` rounded half away from zero to at most
// `precision` significant digits (capped at 18) and at most `decimals` digits
// after the decimal point (a negative count rounds to tens, hundreds...).
// Never throws.
FloatDecimal FloatToDecimal(double value, int precision, int decimals);

// Formats `value` under `mask`. Masks have up to three sections separated by
// ';' (positive; negative; zero). An empty or missing negative section uses
// the positive one with a leading '-', an empty or missing zero section the
// positive one. Inside a section: '0' digit or zero, '#' digit or nothing,
// the first '.' the decimal point, ',' anywhere switches on thousands
// grouping, "E+0", "E-0" (or 'e') scientific notation, text in '...' or
// "..." and every other character literal. An empty mask gives the general
// 15-digit form. Values of 1e18 or more under a fixed mask also use the
// general form. NaN and infinities give "NAN", "INF", "-INF".
// `decimalSeparator` and `thousandSeparator` may each be any UTF-8 text (an
// empty thousands separator inserts nothing). Never throws.
std::string FormatFloat(std::string_view mask, double value, std::string_view decimalSeparator = ".",
                        std::string_view thousandSeparator = ",");

// The general form with at most `precision` significant digits (15 is the
// usual FloatToStr form): fixed notation while the exponent fits, otherwise
// "1.5E20" / "1E-5". Never throws.
std::string FloatToStrGeneral(double value, int precision = 15, std::string_view decimalSeparator = ".");

}  // namespace orven
