#pragma once
// Date texts of the stored and printed forms: "yyyy.mm.dd" for signing
// dates and sortable keys, year-month-day with a time from exchange files and
// online services, "dd.mm.yyyy" on screen and in print; month names, quarter
// ranges and a date in words. Values are TDateTime (platform/text).

#include <array>
#include <string>
#include <string_view>

#include "platform/text/delphi_datetime.h"

namespace orven {

// The lower-case Ukrainian genitive month names "січня" .. "грудня" used by
// the printed signing lines.
extern const std::array<const char*, 12> kMonthGenitiveUa;

// Reads "yyyy.mm.dd". A text with two blanks in a row, or without exactly
// three parts between points, gives `defaultValue`. Each part is read as the
// integer it starts with (0 when none).
// Throws EInvalid when the three numbers make no date.
TDateTime TextToDateDef(std::string_view text, TDateTime defaultValue);
// TextToDateDef with today as the default. Throws as TextToDateDef.
TDateTime TextToDate(std::string_view text);

// Reads year, month and day separated by '-' or '.', optionally followed by
// hours and minutes (seconds 0) or hours, minutes and seconds, separated by
// ':' or blanks ("2024-03-15 10:20:30"; an ISO 'T' before the time also
// works). Any other number of parts gives the current moment.
// Throws EInvalid when the numbers make no date or time.
TDateTime ParseDateTimeText(std::string_view text);

// Reads "dd.mm.yyyy", "dd.mm.yyyy hh:mm" or "dd.mm.yyyy hh:mm:ss" (also
// "dd.mm" of this year, two-digit years, a time alone); anything else gives
// the current date and time. Never throws.
TDateTime TextToDateTimeDef(std::string_view text);

// "dd.mm.yyyy", "yyyy.mm.dd", "dd.mm.yyyy hh.nn.ss", "dd.mm.yyyy hh:nn:ss".
// A value outside years 1..9999 (or not finite) gives an empty text.
std::string DateToText(TDateTime value);
std::string DateToSortText(TDateTime value);
std::string DateTimeToPointText(TDateTime value);
std::string DateTimeToText(TDateTime value);

// "\"05\" Марта 2024 г."; a value that is no date leaves `text` unchanged.
// Never throws.
void DateToWordsRu(TDateTime value, std::string& text);

// Nominative month name with a trailing blank; empty outside 1..12.
std::string MonthName(int month, bool ukrainian);
// Genitive month name with a trailing blank; a single blank outside 1..12.
std::string MonthGenitive(int month, bool ukrainian);

// First and last day of a quarter (1..4; any other number: the whole year).
// Always true. Throws EInvalid ("Помилка при обчисленні діапазону дат: ...")
// for a year outside 1..9999.
bool QuarterDateRange(int quarter, int year, TDateTime& first, TDateTime& last);
// Quarter and year of a date. Always true. Throws EInvalid ("Помилка при
// визначенні кварталу та року: ...") for a value that is no date.
bool QuarterOfDate(TDateTime value, int& quarter, int& year);

}  // namespace orven
