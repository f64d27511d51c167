#pragma once
// Private to platform/fb: conversions between the client API's values and
// the layer's (TDateTime dates, scaled numbers, number texts).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fb/fb_api.h"

namespace orven::fb_detail {

// ISC dates count days from 1858-11-17; TDateTime from 1899-12-30.
inline constexpr std::int64_t kIscDateOf18991230 = 15018;

// TDateTime keeps the time as a positive fraction even before 1899-12-30
// (-1.25 is 1899-12-29 06:00).
double ToTDateTime(ISC_DATE date, ISC_TIME time);
// Throws EFbError outside 0001-01-01 .. 9999-12-31 or for NaN.
ISC_TIMESTAMP FromTDateTime(double value);

// 10^n for 0 <= n <= 18.
std::int64_t Pow10(int n);
// Number texts as a column holds them (windows-1251, blanks around); throw
// EFbError when the text is not a finite number.
double ParseDouble(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
// Toward zero; throws EFbError outside the int64 range.
std::int64_t TruncToInt64(double value);
// An integer with a decimal scale as exact text: (-1234, -2) is "-12.34".
std::string ScaledToText(std::int64_t raw, int scale);
// The shortest text that reads back as the same value.
std::string FloatToText(double value);
std::string FloatToText(float value);
// Which parts of a timestamp TimestampText writes.
enum class TimestampParts { kDate, kTime, kDateAndTime };
// "2024-01-31 12:00:00" with ".ffff" when the time has ten-thousandths.
std::string TimestampText(ISC_DATE date, ISC_TIME time, TimestampParts parts);

std::string AsciiUpper(std::string_view s);

}  // namespace orven::fb_detail
