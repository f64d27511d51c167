#include "platform/fb/fb_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/text/cp1251.h"

namespace orven::fb_detail {

constexpr std::int64_t kTicksPerDay = std::int64_t{86400} * ISC_TIME_SECONDS_PRECISION;
// 0001-01-01 and 9999-12-31 as TDateTime days: Firebird's date range.
constexpr double kMinTDateTime = -693593.0;
constexpr double kMaxTDateTime = 2958466.0;

double ToTDateTime(ISC_DATE date, ISC_TIME time) {
  const double days = static_cast<double>(date - kIscDateOf18991230);
  const double fraction = static_cast<double>(time) / static_cast<double>(kTicksPerDay);
  // TDateTime keeps the time as a positive fraction even before 1899-12-30.
  return days >= 0 ? days + fraction : days - fraction;
}

ISC_TIMESTAMP FromTDateTime(double value) {
  if (!std::isfinite(value) || value < kMinTDateTime || value >= kMaxTDateTime) {
    ThrowLayerError("Date out of range");
  }
  const double whole = std::trunc(value);
  std::int64_t day = static_cast<std::int64_t>(whole);
  std::int64_t ticks = std::llround(std::fabs(value - whole) * static_cast<double>(kTicksPerDay));
  if (ticks >= kTicksPerDay) {
    ticks -= kTicksPerDay;
    ++day;
  }
  ISC_TIMESTAMP ts;
  ts.timestamp_date = static_cast<ISC_DATE>(day + kIscDateOf18991230);
  ts.timestamp_time = static_cast<ISC_TIME>(ticks);
  return ts;
}

namespace {

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

double ParseDouble(std::string_view text) {
  const std::string_view s = TrimSpaces(text);
  double value = 0;
  const char* begin = s.data();
  if (!s.empty() && s.front() == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
    ThrowLayerError("Not a number: '" + Cp1251ToUtf8(text) + "'");
  }
  return value;
}

std::int64_t TruncToInt64(double value) {
  // 2^63 is exactly representable; every double below it fits.
  if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
    ThrowLayerError("Number out of the integer range");
  }
  return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t ParseInt64(std::string_view text) {
  const std::string_view s = TrimSpaces(text);
  std::int64_t value = 0;
  const char* begin = s.data();
  if (!s.empty() && s.front() == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
  if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return value;
  return TruncToInt64(ParseDouble(text));
}

std::string ScaledToText(std::int64_t raw, int scale) {
  if (scale >= 0) return std::to_string(raw);
  const int digits = -scale;
  const bool negative = raw < 0;
  // Magnitude as unsigned, so that the smallest int64 does not overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  std::string text = std::to_string(magnitude);
  if (static_cast<int>(text.size()) <= digits) text.insert(0, digits + 1 - text.size(), '0');
  text.insert(text.size() - digits, 1, '.');
  if (negative) text.insert(0, 1, '-');
  return text;
}

namespace {

template <typename T>
std::string ShortestText(T value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string FloatToText(double value) { return ShortestText(value); }
std::string FloatToText(float value) { return ShortestText(value); }

std::string TimestampText(ISC_DATE date, ISC_TIME time, TimestampParts parts) {
  const bool with_date = parts != TimestampParts::kTime;
  const bool with_time = parts != TimestampParts::kDate;
  ISC_TIMESTAMP ts{date, time};
  std::tm tm{};
  isc_decode_timestamp(&ts, &tm);
  char buffer[64];
  std::string text;
  if (with_date) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    text = buffer;
  }
  if (with_time) {
    const unsigned fraction = static_cast<unsigned>(time % ISC_TIME_SECONDS_PRECISION);
    std::snprintf(buffer, sizeof buffer, "%s%02d:%02d:%02d", with_date ? " " : "", tm.tm_hour, tm.tm_min,
                  tm.tm_sec);
    text += buffer;
    if (fraction != 0) {
      std::snprintf(buffer, sizeof buffer, ".%04u", fraction);
      text += buffer;
    }
  }
  return text;
}

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace orven::fb_detail
