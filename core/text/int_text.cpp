#include "core/text/int_text.h"

#include <string>

#include "core/errors.h"
#include "core/text/ui_text.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kBadInteger{"Неверное целое число", "Неправильне ціле число"};

bool TryTextToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * base + d;
    if (v > 0xFFFFFFFFLL) return false;
  }
  if (base == 16) {
    // A hexadecimal text names the 32 bits, as the platform reads "$FFFFFFFF" as -1.
    auto bits = static_cast<std::uint32_t>(v);
    if (negative) bits = 0u - bits;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback) {
  std::int32_t v = fallback;
  return TryTextToInt(text, v) ? v : fallback;
}

std::int32_t TextToIntStrict(std::string_view text) {
  std::int32_t v = 0;
  if (!TryTextToInt(text, v)) throw EInvalid("\"" + std::string(text) + "\" - " + UiText(kBadInteger));
  return v;
}

}  // namespace orven
