#include "core/number/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/number/locale_state.h"
#include "core/text/text_util.h"
#include "platform/text/format_float.h"

namespace orven {
namespace {

// Decimal places a mask may ask for: a double has no more than 18 digits to
// show, and digit counts come from stored options, so they are capped.
constexpr int kMaxMaskDecimals = 20;

int CappedDecimals(int decimals) { return std::clamp(decimals, 0, kMaxMaskDecimals); }

std::string NumberBody(int decimals) {
  decimals = CappedDecimals(decimals);
  std::string m = "#,##0";
  if (decimals > 0) m += "." + std::string(decimals, '0');
  return m;
}

std::string SignedBody(int decimals) {
  const int zeros = std::min(std::clamp(decimals, -3, kMaxMaskDecimals) + 3, kMaxMaskDecimals);
  return "#,##0." + std::string(zeros, '0');
}

// The text right-aligned in `width` characters, cut to its first `width`.
std::string FitRight(const std::string& text, std::size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string FormatFloatLocale(std::string_view mask, double value) {
  return FormatFloat(mask, value, LocaleDecimalSeparator(), LocaleThousandSeparator());
}

std::string FormatFloatPoint(std::string_view mask, double value) {
  std::string text = FormatFloatLocale(mask, value);
  ReplaceAll(text, LocaleDecimalSeparator(), ".");
  return text;
}

std::string FormatFloatComma(std::string_view mask, double value) {
  std::string text = FormatFloatLocale(mask, value);
  ReplaceAll(text, LocaleDecimalSeparator(), ",");
  return text;
}

std::string FormatFixed(int decimals, bool keepZeros, double value) {
  const std::string mask = "0." + std::string(CappedDecimals(decimals), keepZeros ? '0' : '#');
  return FormatFloat(mask, value, ".", "");
}

std::string FloatToCommaText(double value) { return FormatFloatComma("0.0######", value); }

int DecimalsShown(double value) {
  const std::string s = FormatFloatLocale("#0.#########", value);
  std::size_t at = std::string::npos;
  std::size_t sepLen = 1;
  if (!LocaleDecimalSeparator().empty() && (at = s.find(LocaleDecimalSeparator())) != std::string::npos) {
    sepLen = LocaleDecimalSeparator().size();
  } else if ((at = s.find(',')) == std::string::npos) {
    at = s.find('.');
  }
  if (at == std::string::npos) return 0;
  return static_cast<int>(s.size() - at - sepLen);
}

std::string MakeNumberFormatPattern(int decimals) {
  const std::string m = NumberBody(decimals);
  return m + ";-" + m + "; ";
}

std::string MakeNumberFormatPatternZero(int decimals) {
  const std::string m = NumberBody(decimals);
  return m + ";-" + m + ";" + m;
}

std::string MakeSignedFormatPattern(int decimals) {
  const std::string s = SignedBody(decimals);
  return s + ";-" + s + "; ";
}

std::string MakeSignedFormatPatternZero(int decimals) {
  const std::string s = SignedBody(decimals);
  return s + ";-" + s + ";" + s;
}

std::string MakeNumberFormat(int decimals) { return NumberBody(decimals); }

std::string NumberFormatFor(int kind, bool zeroAsNumber, double value) {
  if (kind < 0 || kind > 4) kind = 2;
  const bool small = value <= 0.1;
  if (zeroAsNumber && small) return MakeSignedFormatPatternZero(kind);
  if (zeroAsNumber) return MakeNumberFormatPatternZero(kind);
  if (small) return MakeSignedFormatPattern(kind);
  return MakeNumberFormatPattern(kind);
}

std::string SignificantDigitsMask(int digits, double value) {
  const double magnitude = std::fabs(value);
  long long c = 1;
  if (magnitude > std::pow(10.0, -static_cast<double>(digits))) {
    const double lg = std::log10(magnitude);
    if (std::isfinite(lg)) c = static_cast<long long>(std::ceil(lg));
  }
  const long long n = digits;
  const long long k = n - c < 0 ? 1 : std::max(0LL, n - c - 1);
  return "#,##0.0" + std::string(static_cast<std::size_t>(std::min<long long>(k, kMaxMaskDecimals)), '#');
}

bool InRange(int value, int low, int high) { return low <= value && value <= high; }

std::string IntToRoman(int n) {
  static const struct {
    int value;
    const char* text;
  } kRoman[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  if (n <= 0) return out;
  for (const auto& r : kRoman) {
    while (n >= r.value) {
      out += r.text;
      n -= r.value;
    }
  }
  return out;
}

std::string IntToStrOrEmpty(int n) { return n == 0 ? std::string() : std::to_string(n); }

int SplitLeadingNumber(std::string_view text, std::string& rest) {
  std::size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  rest = std::string(text.substr(end));
  int value = 0;
  if (end == 0) return 0;
  const auto res = std::from_chars(text.data(), text.data() + end, value);
  return res.ec == std::errc() ? value : 0;
}

int LeadingNumber(std::string_view text) {
  std::string rest;
  return SplitLeadingNumber(text, rest);
}

std::string PadNumber(int n) {
  const std::size_t width = n >= 1000000 ? 7 : n >= 100000 ? 6 : n >= 10000 ? 5 : n < 1000 ? 3 : 4;
  return FitRight(std::to_string(n), width);
}

void PadNumberPairHtml(int a, int b, std::string& textA, std::string& textB) {
  const int m = std::max(a, b);
  const std::size_t width = m >= 1000000  ? 7
                            : m >= 100000 ? 6
                            : m >= 10000  ? 5
                            : m >= 1000   ? 4
                            : m < 100     ? 2
                                          : 3;
  textA = FitRight(std::to_string(a), width);
  textB = FitRight(std::to_string(b), width);
  ReplaceAll(textA, " ", "&nbsp;");
  ReplaceAll(textB, " ", "&nbsp;");
}

}  // namespace orven
