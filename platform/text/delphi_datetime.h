#pragma once
// Date values as the stored forms keep them: a double counting days since
// 1899-12-30 (the integer part is the day, the fraction the time of day).
// Before that day the integer part is negative and the fraction's magnitude
// is still the time: -1.25 is 1899-12-29 06:00. Calendar: proleptic
// Gregorian, years 1 to 9999. Values carry local wall time, no zone.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

using TDateTime = double;

// 1970-01-01 as a TDateTime.
inline constexpr TDateTime kUnixEpochDate = 25569.0;
inline constexpr std::int64_t kMSecsPerDay = 86400000;

struct DateTimeParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

bool IsLeapYear(int year);
// Days of the month; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Day numbers of valid dates (year 1..9999, month 1..12, day in the month).
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Fractions of valid times (hour < 24, minute < 60, second < 60, ms < 1000).
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
// As above; throw std::invalid_argument on invalid parts.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// A date and a time of day in one value (the time is subtracted from a
// negative date, so that its magnitude stays the time).
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
// Throws std::invalid_argument on invalid parts.
TDateTime EncodeDateTime(const DateTimeParts& parts);

// The parts of a value; the time is rounded to the millisecond (23:59:59.9996
// becomes 00:00 of the next day). False for values that are not finite or
// fall outside years 1..9999. Never throws.
bool TryDecodeDateTime(TDateTime value, DateTimeParts& parts);
// As above; throws std::invalid_argument for such values.
DateTimeParts DecodeDateTime(TDateTime value);

// 1 = Sunday ... 7 = Saturday. Throws std::invalid_argument as DecodeDateTime.
int DayOfWeek(TDateTime value);

// The day alone (time removed) and the time alone (a fraction in [0, 1)).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The current local date and time, and today's date.
TDateTime Now();
TDateTime Today();

// Local wall time of a point on the system clock, and back (the local zone
// of the process decides both ways).
TDateTime DateTimeFromTimePoint(std::chrono::system_clock::time_point point);
// Throws std::invalid_argument for values DecodeDateTime refuses.
std::chrono::system_clock::time_point DateTimeToTimePoint(TDateTime value);

// Seconds since 1970-01-01 without any zone shift, as the exchange forms
// count them.
TDateTime UnixToDateTime(std::int64_t seconds);
std::int64_t DateTimeToUnix(TDateTime value);

// The value under a date-time mask: "yyyy" "yy" "mm" "m" "dd" "d" "hh" "h"
// "nn" "n" "ss" "s" "zzz" "z"; "mm"/"m" right after an hour means minutes;
// '/' writes `dateSeparator`, ':' writes `timeSeparator`; text in '...' or
// "..." and every other character is literal. Month and weekday names are not
// supported. A value DecodeDateTime refuses gives an empty text. Never throws.
std::string FormatDateTime(std::string_view mask, TDateTime value, std::string_view dateSeparator = ".",
                           std::string_view timeSeparator = ":");

}  // namespace orven
