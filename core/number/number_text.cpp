#include "core/number/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/errors.h"
#include "core/number/locale_state.h"
#include "core/text/text_util.h"
#include "core/text/ui_text.h"

namespace orven {
namespace {

constexpr std::string_view kNbsp = "\xC2\xA0";
constexpr TUiText kBadExpression{"Неверное выражение", "Неправильний вираз"};

// Length of the UTF-8 character that starts at t[i] (1 for a stray byte).
std::size_t CharLen(std::string_view t, std::size_t i) {
  const auto b = static_cast<unsigned char>(t[i]);
  std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (i + n > t.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// True when the whole text is a plain decimal number: optional sign, digits
// with an optional point (at least one digit), optional exponent.
bool IsDecimalNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == t.size();
}

[[noreturn]] void ThrowBadNumber(std::string_view shown) {
  throw EInvalid("\"" + std::string(shown) + "\" - " + UiText(kBadExpression));
}

// Reads a text already checked by IsDecimalNumber. A result too small for a
// double reads as 0; one too large is no number.
double ReadChecked(std::string_view t, std::string_view shown) {
  std::string_view body = t;
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double v = 0;
  const auto res = std::from_chars(body.data(), body.data() + body.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    const std::size_t e = body.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
    if (!tiny) ThrowBadNumber(shown);
    return body.front() == '-' ? -0.0 : 0.0;
  }
  if (res.ec != std::errc() || res.ptr != body.data() + body.size()) ThrowBadNumber(shown);
  return v;
}

}  // namespace

double TextToFloat(std::string_view text) {
  const std::string_view trimmed = TrimTextView(text);
  if (trimmed.empty() || trimmed == "W" || trimmed == "NAN" || trimmed == "-NAN") return 0;

  const std::string& thousand = LocaleThousandSeparator();
  const std::string& decimal = LocaleDecimalSeparator();
  std::string cleaned;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLen(text, i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    if (ch == " " || ch == "'" || ch == kNbsp || (!thousand.empty() && ch == thousand)) continue;
    if (ch == "," || ch == decimal) {
      cleaned.push_back('.');
    } else {
      cleaned.append(ch);
    }
  }
  if (cleaned == "+" || cleaned == "-") return 0;
  if (!IsDecimalNumber(cleaned)) ThrowBadNumber(cleaned);
  return ReadChecked(cleaned, cleaned);
}

double TextToFloatLoose(std::string_view text) {
  std::string kept;
  const std::string_view trimmed = TrimTextView(text);
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t n = CharLen(trimmed, i);
    if (n == 1) {
      const char c = trimmed[i];
      if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == ',' || c == '.' || c == 'e' || c == 'E')
        kept.push_back(c);
    }
    i += n;
  }
  const std::size_t lastPoint = kept.rfind('.');
  const std::size_t lastComma = kept.rfind(',');
  char thousandMark = 0;
  if (lastPoint != std::string::npos && lastComma != std::string::npos)
    thousandMark = lastPoint < lastComma ? '.' : ',';
  std::string number;
  for (char c : kept) {
    if (c == thousandMark) continue;
    number.push_back(c == ',' ? '.' : c);
  }
  if (!IsDecimalNumber(number)) ThrowBadNumber(text);
  return ReadChecked(number, text);
}

}  // namespace orven
