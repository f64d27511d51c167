#include "core/number/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/format_float.h"

namespace orven {
namespace {

// Tolerance of the decimal rounding toward and away from zero: the largest
// relative error a decimal fraction picks up in its binary form.
constexpr long double kDecimalTolerance = 5.481726184209375e-16L;

// Exact powers of ten up to 10^22 (every one is a double).
double Pow10(int n) {
  static const double table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return n >= 0 && n <= 22 ? table[n] : std::pow(10.0, n);
}

// whole * 10^-digits as the double nearest the decimal it stands for.
double ScaleBack(long double whole, int digits) {
  constexpr long double kExact = 9007199254740992.0L;  // 2^53
  if (digits >= 0 && digits <= 22 && whole < kExact) return static_cast<double>(whole) / Pow10(digits);
  if (digits < 0 && -digits <= 22 && whole < kExact) return static_cast<double>(whole) * Pow10(-digits);
  return static_cast<double>(whole * std::pow(10.0L, static_cast<long double>(-digits)));
}

// |value| * 10^digits in extended precision, and the tolerance scaled alike.
void ScaleUp(double value, int digits, long double& scaled, long double& tolerance) {
  const long double m = std::fabs(static_cast<long double>(value));
  const long double p = std::pow(10.0L, static_cast<long double>(digits));
  scaled = m * p;
  tolerance = m * kDecimalTolerance * p;
}

// The text read as a number; an empty text reads as 0.
double ReadDecimal(const std::string& text) {
  double v = 0;
  if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The text rounding without the text: the value's 18 significant digits
// (as the number formatter takes them), cut half up to ten decimals, then
// half away from zero at `digits`. False when the value is too large for
// the integer arithmetic.
bool RoundLikeText(int digits, double value, double& out) {
  const double a = std::fabs(value);
  static constexpr double kPow10[10] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (!(a * kPow10[digits] < 4e15)) return false;
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  if (res.ec != std::errc()) return false;
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t ePos = text.find('e');
  if (ePos == std::string_view::npos || ePos < 2) return false;
  char d[20];
  int n = 0;
  d[n++] = text[0];
  for (std::size_t i = 2; i < ePos && n < 18; ++i) d[n++] = text[i];
  int e10 = 0;
  const char* expBegin = text.data() + ePos + 1;
  if (*expBegin == '+') ++expBegin;
  std::from_chars(expBegin, text.data() + text.size(), e10);
  int exponent = e10 + 1;  // value = 0.d0d1... * 10^exponent
  const int keep = std::min(n, exponent + 10);
  if (keep < 0) {
    out = value < 0 ? -0.0 : 0.0;
    return true;
  }
  if (keep < n) {
    const bool up = d[keep] >= '5';
    n = keep;
    if (up) {
      int i = n - 1;
      while (i >= 0 && d[i] == '9') d[i--] = '0';
      if (i >= 0) {
        ++d[i];
      } else {
        for (int j = n; j > 0; --j) d[j] = d[j - 1];
        d[0] = '1';
        ++n;
        ++exponent;
      }
    }
  }
  // Digit at a position counted from the point: 1 the first decimal, 0 the
  // units, -1 the tens.
  auto digitAt = [&](int place) -> int {
    const int i = exponent + place - 1;
    return i >= 0 && i < n ? d[i] - '0' : 0;
  };
  std::uint64_t kept = 0;
  for (int place = exponent >= 1 ? 1 - exponent : 0; place <= digits; ++place)
    kept = kept * 10 + static_cast<std::uint64_t>(digitAt(place));
  if (digitAt(digits + 1) >= 5) ++kept;
  const double r = static_cast<double>(kept) / kPow10[digits];
  out = value < 0 ? -r : r;
  return true;
}

}  // namespace

// The decimal-text method itself: the value as ten decimals, then half away
// from zero at `digits`.
double RoundToDecimalsByText(int digits, double value) {
  if (digits == kNoRounding) return value;
  const std::string s = FormatFloat("##0.0000000000", value, ".", "");
  const std::size_t point = s.find('.');
  if (point == std::string::npos) return value;
  if (digits >= 10) return value;

  // The kept digits without sign and point, how many of them are decimals,
  // and the first dropped digit.
  const std::size_t signLen = s[0] == '-' ? 1 : 0;
  std::string kept;
  int decimals = 0;
  char dropped = '0';
  if (digits >= 0) {
    kept = s.substr(signLen, point - signLen) + s.substr(point + 1, digits);
    decimals = digits;
    dropped = s[point + 1 + digits];
  } else {
    const long long end = static_cast<long long>(point) + digits;  // characters kept
    if (end < 0) return 0.0;  // not even the first digit is kept, and it counts as dropped "0"
    if (static_cast<std::size_t>(end) > signLen) kept = s.substr(signLen, end - signLen);
    dropped = s[end];
    if (!kept.empty()) kept.append(-digits, '0');
  }
  if (kept.empty()) kept = "0";

  if (dropped >= '5' && dropped <= '9') {
    // One unit of the last kept place, away from zero (the sign is x's own).
    if (digits < 0 && kept == "0")
      kept = "1" + std::string(-digits, '0');
    else {
      std::size_t i = digits < 0 ? kept.size() + digits - 1 : kept.size() - 1;
      while (true) {
        if (kept[i] == '9') {
          kept[i] = '0';
          if (i == 0) {
            kept.insert(kept.begin(), '1');
            break;
          }
          --i;
        } else {
          ++kept[i];
          break;
        }
      }
    }
  }
  if (decimals > 0) kept.insert(kept.size() - decimals, ".");
  const double magnitude = ReadDecimal(kept);
  return value < 0 ? -magnitude : magnitude;
}

double RoundToDecimalsOutOfLine(int digits, double value) {
  // Most amounts are decided by plain arithmetic; only values close to a
  // half step, huge ones and odd ones take the text.
  if (value == 0 || digits == kNoRounding || digits >= 10) return value;
  if (digits >= 0 && std::isfinite(value)) {
    static constexpr double kPow10[10] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double p = kPow10[digits];
    const double a = std::fabs(value);
    if (a < 1e11) {
      const double x = a * p;
      const double f = x - std::floor(x);
      // The text rounding decides on ten decimals: near a half step only it
      // can tell the two sides apart.
      const double guard = 2e-10 * p + 1e-9 * x + 1e-7;
      if (std::fabs(f - 0.5) > guard) {
        const double r = std::floor(x + 0.5) / p;
        return value < 0 ? -r : r;
      }
      double r = 0;
      if (RoundLikeText(digits, value, r)) return r;
    }
  }
  return RoundToDecimalsByText(digits, value);
}

double TruncateToDecimals(int digits, double value) {
  if (digits >= 13 || !std::isfinite(value)) return value;
  digits = std::max(digits, -400);
  long double scaled = 0, tolerance = 0;
  ScaleUp(value, digits, scaled, tolerance);
  const double magnitude = ScaleBack(std::floor(scaled + tolerance), digits);
  return value < 0 ? -magnitude : magnitude;
}

double RoundUpToDecimals(int digits, double value) {
  if (digits >= 13 || !std::isfinite(value)) return value;
  digits = std::max(digits, -400);
  long double scaled = 0, tolerance = 0;
  ScaleUp(value, digits, scaled, tolerance);
  const double magnitude = ScaleBack(std::ceil(scaled - tolerance), digits);
  return value < 0 ? -magnitude : magnitude;
}

double TrimFloatNoise(int run, double value) {
  const std::string s = FormatFloat("##0.000000000", value, ".", "");
  const std::size_t point = s.find('.');
  if (point == std::string::npos) return value;
  const std::string_view decimals = std::string_view(s).substr(point + 1);

  auto findRun = [&](char digit) {
    int count = 0;
    for (std::size_t i = 0; i < decimals.size(); ++i) {
      count = decimals[i] == digit ? count + 1 : 0;
      if (count == run) return static_cast<int>(i);
    }
    return -1;
  };
  int at = findRun('0');
  if (at < 0) at = findRun('9');
  if (at < 0) at = 9;
  // Halves to even here, unlike the money rounding above.
  const long double scaled = std::nearbyint(static_cast<long double>(value) * Pow10(at));
  return value < 0 ? -ScaleBack(-scaled, at) : ScaleBack(scaled, at);
}

bool NearlyEqual(int run, double a, double b) { return TrimFloatNoise(run, a - b) == 0; }

double SafeRatio(double numerator, double denominator) {
  if (denominator == 0) return 1;
  return RoundToDecimals(9, numerator / denominator);
}

double LimitRemainder(bool remainderOnly, double whole, double done, double share) {
  double r = whole - done;
  if (remainderOnly) {
    if (whole >= 0) {
      if (done < 0 || r < 0) return 0;
    } else if (done >= 0 || r > 0) {
      return 0;
    }
    return r;
  }
  double cap = RoundToDecimals(9, whole * share);
  if (whole >= 0) {
    if (done < 0 || r <= 0) r = 0;
    cap = std::min(r, cap);
  } else {
    if (done > 0 || r >= 0) r = 0;
    cap = std::max(r, cap);
  }
  return std::fabs(std::fabs(cap) - std::fabs(r)) > 1e-6 ? cap : r;
}

}  // namespace orven
