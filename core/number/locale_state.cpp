#include "core/number/locale_state.h"

namespace orven {
namespace {

constexpr std::string_view kDefaultDecimal = ",";
constexpr std::string_view kDefaultThousand = " ";
constexpr std::string_view kDefaultDate = ".";

struct LocaleSeparators {
  std::string decimal{kDefaultDecimal};
  std::string thousand{kDefaultThousand};
  std::string date{kDefaultDate};
};

LocaleSeparators& State() {
  static LocaleSeparators state;
  return state;
}

// The first UTF-8 character of the text (a lead byte and its continuations).
std::string FirstChar(std::string_view text) {
  if (text.empty()) return {};
  std::size_t n = 1;
  while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return std::string(text.substr(0, n));
}

}  // namespace

const std::string& LocaleDecimalSeparator() { return State().decimal; }
const std::string& LocaleThousandSeparator() { return State().thousand; }
const std::string& LocaleDateSeparator() { return State().date; }

void SetLocaleSeparators(std::string_view decimalSeparator, std::string_view thousandSeparator,
                         std::string_view dateSeparator) {
  LocaleSeparators& s = State();
  s.decimal = decimalSeparator.empty() ? std::string(kDefaultDecimal) : FirstChar(decimalSeparator);
  s.thousand = FirstChar(thousandSeparator);
  s.date = dateSeparator.empty() ? std::string(kDefaultDate) : FirstChar(dateSeparator);
}

void ResetLocaleSeparators() { SetLocaleSeparators(kDefaultDecimal, kDefaultThousand, kDefaultDate); }

}  // namespace orven
