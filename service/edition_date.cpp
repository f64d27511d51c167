#include "service/edition_date.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"
#include "service/service_texts.h"

namespace orven {

namespace {

constexpr std::string_view kMonths[2][12] = {
    {"січня", "лютого", "березня", "квітня", "травня", "червня", "липня", "серпня", "вересня", "жовтня",
     "листопада", "грудня"},
    {"января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября", "октября",
     "ноября", "декабря"},
};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::optional<int> Number(std::string_view s) {
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<TEditionDate> ParseEditionDate(std::string_view text) {
  const auto words = Words(text);
  if (words.size() < 3) return std::nullopt;
  TEditionDate d;
  const auto day = Number(words[0]);
  const auto year = Number(words[2]);
  if (!day || !year) return std::nullopt;
  const std::string month = AnsiLowerCase(words[1]);
  for (const auto& names : kMonths)
    for (int m = 0; m < 12; ++m)
      if (month == names[m]) d.month = m + 1;
  if (d.month == 0 || *year < 1900 || *year > 9999 || *day < 1 || *day > DaysInMonth(*year, d.month))
    return std::nullopt;
  d.year = *year;
  d.day = *day;
  return d;
}

TEditionDate ServiceEdition() { return {kServiceEditionYear, kServiceEditionMonth, kServiceEditionDay}; }

bool NeedsLaterEdition(std::string_view needed) {
  const auto d = ParseEditionDate(needed);
  return d && *d > ServiceEdition();
}

}  // namespace orven
