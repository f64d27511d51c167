#pragma once
// Rounding of money totals, volumes and coefficients. The routines work on
// decimal texts of the values so that binary representation noise never
// changes a half-way decision; results must match the figures of the
// estimating rules to the kopeck.

#include <cmath>
#include <cstdint>

namespace orven {

// Digit count meaning "do not round" (the rounding option "не округлять").
inline constexpr int kNoRounding = -100;

// The whole of RoundToDecimals below, out of line: every value its inline
// part does not decide. Never throws.
double RoundToDecimalsOutOfLine(int digits, double value);

// Half away from zero to `digits` decimals; a negative count rounds to tens,
// hundreds and so on; kNoRounding and counts of 10 or more return the value
// unchanged. The decision is taken on the value's text with ten decimals.
// Never throws.
//
// Inline: the calculation rounds every amount, and most of them are far
// from a half step, where plain arithmetic gives what the text gives. Below
// 5e8 (scaled) the guard is under half a step, so a value more than the
// guard away from the half rounds to its nearest whole number n. Adding and
// taking away 2^52 gives n exactly in the default rounding mode (below
// 2^51), sooner than converting to an integer and back; x - n is exact and
// 0.5 - |x - n| is the same double as |frac(x) - 0.5|, so the guard decides
// as before. Everything else goes out of line.
inline double RoundToDecimals(int digits, double value) {
  if (digits >= 0 && digits <= 9 && value != 0) {
    static constexpr double kPow10[10] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr double kShift = 4503599627370496.0;  // 2^52
    const double p = kPow10[digits];
    const double x = std::fabs(value) * p;
    if (x < 5e8) {  // false for NaN and infinities too
      const double n = (x + kShift) - kShift;
      const double guard = 2e-10 * p + 1e-9 * x + 1e-7;
      if (0.5 - std::fabs(x - n) > guard) return std::copysign(n / p, value);
    }
  }
  return RoundToDecimalsOutOfLine(digits, value);
}
// The decimal-text method itself, which RoundToDecimals follows with plain
// arithmetic wherever that gives the same result. Never throws.
double RoundToDecimalsByText(int digits, double value);

// Toward zero to `digits` decimals, guarded against the representation error
// of decimal fractions (0.29 stays 0.29 at two decimals). Counts of 13 or more
// and values that are not finite return the value unchanged. Never throws.
double TruncateToDecimals(int digits, double value);

// Away from zero to `digits` decimals with the same guard: a value whose
// decimal text ends at the given decimal stays unchanged. Counts of 13 or more
// and values that are not finite return the value unchanged. Never throws.
double RoundUpToDecimals(int digits, double value);

// The same two modes under the names the number unit gives them.
inline double RoundDownDecimal(int digits, double value) { return TruncateToDecimals(digits, value); }
inline double RoundUpDecimal(int digits, double value) { return RoundUpToDecimals(digits, value); }

// Cuts binary noise at the first run of `run` zeros or nines among the first
// nine decimals: TrimFloatNoise(3, 0.1299999) == 0.13. Never throws.
double TrimFloatNoise(int run, double value);

// True when the difference of a and b is exactly 0 after TrimFloatNoise(run).
bool NearlyEqual(int run, double a, double b);

// RoundToDecimals(9, numerator / denominator); 1 when the denominator is 0.
double SafeRatio(double numerator, double denominator);

// The volume still open for an act of completed work: the planned volume
// (`whole`) less what earlier acts took (`done`), with the sign rules of the
// acts and, unless `remainderOnly`, limited to the act's share of the whole.
double LimitRemainder(bool remainderOnly, double whole, double done, double share);

}  // namespace orven
