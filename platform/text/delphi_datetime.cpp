#include "platform/text/delphi_datetime.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace orven {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr sys_days kDayZero = sys_days(std::chrono::year(1899) / 12 / 30);
// 0001-01-01 and 9999-12-31 as day numbers.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;

// The calendar day number and the milliseconds of the day of a value, with
// the time rounded to the millisecond and a full day carried into the date.
bool SplitValue(TDateTime value, std::int64_t& day, std::int64_t& ms) {
  if (!std::isfinite(value) || value < kFirstDay - 1 || value > kLastDay + 1) return false;
  const double whole = std::trunc(value);
  day = static_cast<std::int64_t>(whole);
  ms = std::llround(std::fabs(value - whole) * static_cast<double>(kMSecsPerDay));
  if (ms >= kMSecsPerDay) {
    // The time moves forward on both sides of day zero.
    ++day;
    ms -= kMSecsPerDay;
  }
  return day >= kFirstDay && day <= kLastDay;
}

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

std::string Padded(int n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return false;
  const sys_days d = sys_days(std::chrono::year(year) / month / day);
  result = static_cast<double>((d - kDayZero).count());
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0 ||
      millisecond >= 1000)
    return false;
  const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  result = static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r = 0;
  if (!TryEncodeDate(year, month, day, r)) throw std::invalid_argument("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime r = 0;
  if (!TryEncodeTime(hour, minute, second, millisecond, r))
    throw std::invalid_argument("Invalid argument to time encode");
  return r;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

TDateTime EncodeDateTime(const DateTimeParts& p) {
  return ComposeDateTime(EncodeDate(p.year, p.month, p.day),
                         EncodeTime(p.hour, p.minute, p.second, p.millisecond));
}

bool TryDecodeDateTime(TDateTime value, DateTimeParts& parts) {
  std::int64_t day = 0, ms = 0;
  if (!SplitValue(value, day, ms)) return false;
  const std::chrono::year_month_day ymd(kDayZero + days(day));
  parts.year = static_cast<int>(ymd.year());
  parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  parts.millisecond = static_cast<int>(ms % 1000);
  parts.second = static_cast<int>(ms / 1000 % 60);
  parts.minute = static_cast<int>(ms / 60000 % 60);
  parts.hour = static_cast<int>(ms / 3600000);
  return true;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  DateTimeParts p;
  if (!TryDecodeDateTime(value, p)) throw std::invalid_argument("Invalid date value");
  return p;
}

int DayOfWeek(TDateTime value) {
  std::int64_t day = 0, ms = 0;
  if (!SplitValue(value, day, ms)) throw std::invalid_argument("Invalid date value");
  const std::chrono::weekday wd(kDayZero + days(day));
  return static_cast<int>(wd.c_encoding()) + 1;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

TDateTime DateTimeFromTimePoint(std::chrono::system_clock::time_point point) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(point.time_since_epoch()).count();
  std::int64_t seconds = ms / 1000;
  std::int64_t rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date)) return 0;
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(rest), time);
  return ComposeDateTime(date, time);
}

std::chrono::system_clock::time_point DateTimeToTimePoint(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_isdst = -1;
  const std::time_t t = mktime(&tm);
  return std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(p.millisecond);
}

TDateTime Now() { return DateTimeFromTimePoint(std::chrono::system_clock::now()); }

TDateTime Today() { return DateOf(Now()); }

TDateTime UnixToDateTime(std::int64_t seconds) {
  std::int64_t dayCount = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --dayCount;
  }
  return ComposeDateTime(kUnixEpochDate + static_cast<double>(dayCount), static_cast<double>(rest) / 86400.0);
}

std::int64_t DateTimeToUnix(TDateTime value) {
  std::int64_t day = 0, ms = 0;
  if (!SplitValue(value, day, ms)) throw std::invalid_argument("Invalid date value");
  return (day - static_cast<std::int64_t>(kUnixEpochDate)) * 86400 + (ms + 500) / 1000;
}

std::string FormatDateTime(std::string_view mask, TDateTime value, std::string_view dateSeparator,
                           std::string_view timeSeparator) {
  DateTimeParts p;
  if (!TryDecodeDateTime(value, p)) return {};
  std::string out;
  char lastLetter = 0;
  std::size_t i = 0;
  while (i < mask.size()) {
    const char c = mask[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = mask.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? mask.size() : end;
      out.append(mask.substr(i + 1, stop - i - 1));
      i = end == std::string_view::npos ? mask.size() : end + 1;
      continue;
    }
    if (c == '/') {
      out.append(dateSeparator);
      ++i;
      continue;
    }
    if (c == ':') {
      out.append(timeSeparator);
      ++i;
      continue;
    }
    const char l = Lower(c);
    if (l != 'y' && l != 'm' && l != 'd' && l != 'h' && l != 'n' && l != 's' && l != 'z') {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t n = 1;
    while (i + n < mask.size() && Lower(mask[i + n]) == l) ++n;
    switch (l) {
      case 'y':
        out += n <= 2 ? TwoDigits(p.year % 100) : Padded(p.year, 4);
        break;
      case 'm': {
        const int v = lastLetter == 'h' ? p.minute : p.month;
        out += n >= 2 ? TwoDigits(v) : std::to_string(v);
        break;
      }
      case 'd':
        out += n >= 2 ? TwoDigits(p.day) : std::to_string(p.day);
        break;
      case 'h':
        out += n >= 2 ? TwoDigits(p.hour) : std::to_string(p.hour);
        break;
      case 'n':
        out += n >= 2 ? TwoDigits(p.minute) : std::to_string(p.minute);
        break;
      case 's':
        out += n >= 2 ? TwoDigits(p.second) : std::to_string(p.second);
        break;
      case 'z':
        out += n >= 3 ? Padded(p.millisecond, 3) : std::to_string(p.millisecond);
        break;
    }
    lastLetter = l;
    i += n;
  }
  return out;
}

}  // namespace orven
