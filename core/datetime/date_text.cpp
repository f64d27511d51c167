#include "core/datetime/date_text.h"

#include <climits>
#include <stdexcept>
#include <vector>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "core/text/ui_text.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kBadDate{"Неверная дата", "Неправильна дата"};
namespace {

struct MonthNames {
  const char* nominativeRu;
  const char* nominativeUa;
  const char* genitiveRu;
  const char* genitiveUa;
};

const MonthNames kMonths[12] = {
    {"Январь ", "Січень ", "Января ", "Січня "},
    {"Февраль ", "Лютий ", "Февраля ", "Лютого "},
    {"Март ", "Березень ", "Марта ", "Березня "},
    {"Апрель ", "Квітень ", "Апреля ", "Квітня "},
    {"Май ", "Травень ", "Мая ", "Травня "},
    {"Июнь ", "Червень ", "Июня ", "Червня "},
    {"Июль ", "Липень ", "Июля ", "Липня "},
    {"Август ", "Серпень ", "Августа ", "Серпня "},
    {"Сентябрь ", "Вересень ", "Сентября ", "Вересня "},
    {"Октябрь ", "Жовтень ", "Октября ", "Жовтня "},
    {"Ноябрь ", "Листопад ", "Ноября ", "Листопада "},
    {"Декабрь ", "Грудень ", "Декабря ", "Грудня "},
};

// Trimmed parts between separators: inner empty parts are kept, a last part
// only when it is not empty; an empty text has no parts.
std::vector<std::string_view> SplitTrimmed(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      const std::string_view last = TrimTextView(text.substr(start));
      if (!last.empty()) parts.push_back(last);
      return parts;
    }
    parts.push_back(TrimTextView(text.substr(start, end - start)));
    start = end + 1;
  }
}

// The integer the text starts with (optional sign, digits); 0 when there is
// none. A number too large for an int reads as INT_MAX / INT_MIN, which no
// date or time accepts.
int LeadingInt(std::string_view t) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long long v = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    v = v * 10 + (t[i++] - '0');
    if (v > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return static_cast<int>(negative ? -v : v);
}

[[noreturn]] void ThrowBadDate(std::string_view text) {
  throw EInvalid("\"" + std::string(text) + "\" - " + UiText(kBadDate));
}

TDateTime DateOrThrow(int y, int m, int d, std::string_view text) {
  TDateTime r = 0;
  if (!TryEncodeDate(y, m, d, r)) ThrowBadDate(text);
  return r;
}

// Reads digits at t[i...]; false when there are none.
bool ScanNumber(std::string_view t, std::size_t& i, int& value, std::size_t& digits) {
  long long v = 0;
  digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    v = v * 10 + (t[i++] - '0');
    if (++digits > 9) return false;
  }
  value = static_cast<int>(v);
  return digits > 0;
}

void SkipBlanks(std::string_view t, std::size_t& i) {
  while (i < t.size() && t[i] == ' ') ++i;
}

// A year written with one or two digits lands within 50 years of now.
int WidenYear(int year, int currentYear) {
  const int base = currentYear - 50;
  year += base / 100 * 100;
  if (year < base) year += 100;
  return year;
}

// "d.m[.y]" at t[i...].
bool ScanDate(std::string_view t, std::size_t& i, TDateTime& result) {
  int n[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    if (!ScanNumber(t, i, n[count], digits[count])) return false;
    ++count;
    if (count == 3 || i >= t.size() || t[i] != '.') break;
    ++i;
    if (count == 2 && (i >= t.size() || t[i] < '0' || t[i] > '9')) break;  // "15.03." ends the date
  }
  if (count < 2) return false;
  const int currentYear = DecodeDateTime(Today()).year;
  int year = count == 3 ? n[2] : currentYear;
  if (count == 3 && digits[2] <= 2) year = WidenYear(year, currentYear);
  return TryEncodeDate(year, n[1], n[0], result);
}

// "h:m[:s[.zzz]]" at t[i...].
bool ScanTime(std::string_view t, std::size_t& i, TDateTime& result) {
  int h = 0, m = 0, s = 0, ms = 0;
  std::size_t digits = 0;
  if (!ScanNumber(t, i, h, digits) || i >= t.size() || t[i] != ':') return false;
  ++i;
  if (!ScanNumber(t, i, m, digits)) return false;
  if (i < t.size() && t[i] == ':') {
    ++i;
    if (!ScanNumber(t, i, s, digits)) return false;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
      ++i;
      if (!ScanNumber(t, i, ms, digits) || digits > 3) return false;
      if (digits == 1) ms *= 100;
      if (digits == 2) ms *= 10;
    }
  }
  return TryEncodeTime(h, m, s, ms, result);
}

std::string DateMask(std::string_view mask, TDateTime value) { return FormatDateTime(mask, value, ".", ":"); }

}  // namespace

const std::array<const char*, 12> kMonthGenitiveUa = {"січня",   "лютого", "березня",   "квітня",
                                                      "травня",  "червня", "липня",     "серпня",
                                                      "вересня", "жовтня", "листопада", "грудня"};

TDateTime TextToDateDef(std::string_view text, TDateTime defaultValue) {
  if (text.find("  ") != std::string_view::npos) return defaultValue;
  const std::vector<std::string_view> parts = SplitTrimmed(text, '.');
  if (parts.size() != 3) return defaultValue;
  return DateOrThrow(LeadingInt(parts[0]), LeadingInt(parts[1]), LeadingInt(parts[2]), text);
}

TDateTime TextToDate(std::string_view text) { return TextToDateDef(text, Today()); }

TDateTime ParseDateTimeText(std::string_view text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;  // one pass over pairs of blanks
    s.push_back(text[i]);
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool isoT = (c == 'T' || c == 't') && i > 0 && i + 1 < s.size() && s[i - 1] >= '0' &&
                      s[i - 1] <= '9' && s[i + 1] >= '0' && s[i + 1] <= '9';
    if (c == '-' || c == ':' || c == ' ' || isoT) s[i] = '.';
  }
  const std::vector<std::string_view> parts = SplitTrimmed(s, '.');
  if (parts.size() != 3 && parts.size() != 5 && parts.size() != 6) return Now();
  const TDateTime date = DateOrThrow(LeadingInt(parts[0]), LeadingInt(parts[1]), LeadingInt(parts[2]), text);
  if (parts.size() == 3) return date;
  TDateTime time = 0;
  const int second = parts.size() == 6 ? LeadingInt(parts[5]) : 0;
  if (!TryEncodeTime(LeadingInt(parts[3]), LeadingInt(parts[4]), second, 0, time)) ThrowBadDate(text);
  return ComposeDateTime(date, time);
}

TDateTime TextToDateTimeDef(std::string_view text) {
  const std::string_view t = TrimTextView(text);
  std::size_t i = 0;
  TDateTime date = 0, time = 0;
  if (ScanDate(t, i, date)) {
    SkipBlanks(t, i);
    if (i >= t.size()) return date;
    if (ScanTime(t, i, time)) {
      SkipBlanks(t, i);
      if (i >= t.size()) return ComposeDateTime(date, time);
    }
    return Now();
  }
  i = 0;
  if (ScanTime(t, i, time)) {
    SkipBlanks(t, i);
    if (i >= t.size()) return time;
  }
  return Now();
}

std::string DateToText(TDateTime value) { return DateMask("dd.mm.yyyy", value); }
std::string DateToSortText(TDateTime value) { return DateMask("yyyy.mm.dd", value); }
std::string DateTimeToPointText(TDateTime value) { return DateMask("dd.mm.yyyy hh.nn.ss", value); }
std::string DateTimeToText(TDateTime value) { return DateMask("dd.mm.yyyy hh:nn:ss", value); }

void DateToWordsRu(TDateTime value, std::string& text) {
  DateTimeParts p;
  if (!TryDecodeDateTime(value, p)) return;
  std::string day = std::to_string(p.day);
  if (day.size() < 2) day.insert(0, "0");
  std::string year = std::to_string(p.year);
  if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
  text = "\"" + day + "\" " + kMonths[p.month - 1].genitiveRu + year + " г.";
}

std::string MonthName(int month, bool ukrainian) {
  if (month < 1 || month > 12) return {};
  return ukrainian ? kMonths[month - 1].nominativeUa : kMonths[month - 1].nominativeRu;
}

std::string MonthGenitive(int month, bool ukrainian) {
  if (month < 1 || month > 12) return " ";
  return ukrainian ? kMonths[month - 1].genitiveUa : kMonths[month - 1].genitiveRu;
}

bool QuarterDateRange(int quarter, int year, TDateTime& first, TDateTime& last) {
  int firstMonth = 1, lastMonth = 12;
  if (quarter >= 1 && quarter <= 4) {
    firstMonth = quarter * 3 - 2;
    lastMonth = quarter * 3;
  }
  try {
    first = EncodeDate(year, firstMonth, 1);
    last = EncodeDate(year, lastMonth, DaysInMonth(year, lastMonth));
  } catch (const std::exception& e) {
    throw EInvalid(std::string("Помилка при обчисленні діапазону дат: ") + e.what());
  }
  return true;
}

bool QuarterOfDate(TDateTime value, int& quarter, int& year) {
  try {
    const DateTimeParts p = DecodeDateTime(value);
    quarter = (p.month + 2) / 3;
    year = p.year;
  } catch (const std::exception& e) {
    throw EInvalid(std::string("Помилка при визначенні кварталу та року: ") + e.what());
  }
  return true;
}

}  // namespace orven
