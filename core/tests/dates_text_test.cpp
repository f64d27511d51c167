#include <gtest/gtest.h>

#include <cmath>

#include "core/datetime/date_text.h"
#include "core/errors.h"

namespace orven {
namespace {

constexpr double kSecond = 1.0 / 86400;

TDateTime Moment(int y, int mo, int d, int h, int mi, int s) {
  return EncodeDateTime({y, mo, d, h, mi, s, 0});
}

TEST(DatesText, TextToDateDefReadsSortableDates) {
  const TDateTime def = EncodeDate(2000, 1, 1);
  EXPECT_EQ(TextToDateDef("2024.03.15", def), EncodeDate(2024, 3, 15));
  EXPECT_EQ(TextToDateDef(" 2024 . 3 . 5 ", def), EncodeDate(2024, 3, 5));
  EXPECT_EQ(TextToDateDef("2024.03.15.", def), EncodeDate(2024, 3, 15));  // an empty last part is no part
  EXPECT_EQ(TextToDateDef("2024.03.15abc", def), EncodeDate(2024, 3, 15));
  EXPECT_EQ(TextToDateDef("2024.03", def), def);
  EXPECT_EQ(TextToDateDef("2024.03.15.1", def), def);
  EXPECT_EQ(TextToDateDef("2024.  03.15", def), def);
  EXPECT_EQ(TextToDateDef("", def), def);
  EXPECT_THROW(TextToDateDef("15.03.2024", def), EInvalid);  // day 2024
  EXPECT_THROW(TextToDateDef("2024.02.30", def), EInvalid);
  EXPECT_THROW(TextToDateDef("a.b.c", def), EInvalid);
  EXPECT_THROW(TextToDateDef("99999999999.1.1", def), EInvalid);
  EXPECT_EQ(TextToDate("2024.12.31"), EncodeDate(2024, 12, 31));
  EXPECT_EQ(TextToDate("bad"), Today());
}

TEST(DatesText, ParseDateTimeTextReadsExchangeMoments) {
  EXPECT_EQ(ParseDateTimeText("2024-03-15 10:20:30"), Moment(2024, 3, 15, 10, 20, 30));
  EXPECT_EQ(ParseDateTimeText("2024-03-15 10:20"), Moment(2024, 3, 15, 10, 20, 0));
  EXPECT_EQ(ParseDateTimeText("2024-03-15  10:20"), Moment(2024, 3, 15, 10, 20, 0));
  EXPECT_EQ(ParseDateTimeText("2024.03.15"), EncodeDate(2024, 3, 15));
  EXPECT_EQ(ParseDateTimeText("2024-03-15T10:20:30"), Moment(2024, 3, 15, 10, 20, 30));
  EXPECT_NEAR(ParseDateTimeText("2024-03-15 10"), Now(), 5 * kSecond);  // four parts
  EXPECT_NEAR(ParseDateTimeText(""), Now(), 5 * kSecond);
  EXPECT_THROW(ParseDateTimeText("2024-13-15"), EInvalid);
  EXPECT_THROW(ParseDateTimeText("2024-03-15 25:00"), EInvalid);
  EXPECT_THROW(ParseDateTimeText("2024-03-15 10:20:75"), EInvalid);
}

TEST(DatesText, TextToDateTimeDefReadsDayFirstTextsAndNeverThrows) {
  EXPECT_EQ(TextToDateTimeDef("15.03.2024 10:20:30"), Moment(2024, 3, 15, 10, 20, 30));
  EXPECT_EQ(TextToDateTimeDef("15.03.2024 10:20"), Moment(2024, 3, 15, 10, 20, 0));
  EXPECT_EQ(TextToDateTimeDef(" 5.3.2024 "), EncodeDate(2024, 3, 5));
  EXPECT_EQ(TextToDateTimeDef("15.03.24"), EncodeDate(2024, 3, 15));
  EXPECT_EQ(TextToDateTimeDef("15.03.1901 00:00:01.5"), EncodeDateTime({1901, 3, 15, 0, 0, 1, 500}));
  EXPECT_EQ(TextToDateTimeDef("10:20"), EncodeTime(10, 20, 0, 0));
  const int year = DecodeDateTime(Today()).year;
  EXPECT_EQ(TextToDateTimeDef("15.03"), EncodeDate(year, 3, 15));
  for (const char* bad : {"garbage", "31.02.2024", "15.03.2024 25:00", "15.03.2024 x", "", "2024-03-15",
                          "15.03.2024 10:20:30 PM", "99999999999.1.1"})
    EXPECT_NEAR(TextToDateTimeDef(bad), Now(), 5 * kSecond) << bad;
}

TEST(DatesText, FixedTextForms) {
  const TDateTime m = Moment(2024, 3, 15, 10, 20, 30);
  EXPECT_EQ(DateToText(EncodeDate(2024, 3, 5)), "05.03.2024");
  EXPECT_EQ(DateToSortText(EncodeDate(2024, 3, 5)), "2024.03.05");
  EXPECT_EQ(DateTimeToPointText(m), "15.03.2024 10.20.30");
  EXPECT_EQ(DateTimeToText(m), "15.03.2024 10:20:30");
  EXPECT_EQ(TextToDateDef(DateToSortText(m), 0), EncodeDate(2024, 3, 15));
  EXPECT_EQ(DateToText(std::nan("")), "");
  EXPECT_EQ(DateTimeToText(1e12), "");
}

TEST(DatesText, DateInWordsAndMonthNames) {
  std::string text = "unchanged";
  DateToWordsRu(EncodeDate(2024, 3, 5), text);
  EXPECT_EQ(text, "\"05\" Марта 2024 г.");
  text = "unchanged";
  DateToWordsRu(std::nan(""), text);
  EXPECT_EQ(text, "unchanged");

  EXPECT_EQ(MonthName(1, true), "Січень ");
  EXPECT_EQ(MonthName(5, false), "Май ");
  EXPECT_EQ(MonthName(0, false), "");
  EXPECT_EQ(MonthName(13, true), "");
  EXPECT_EQ(MonthGenitive(12, false), "Декабря ");
  EXPECT_EQ(MonthGenitive(2, true), "Лютого ");
  EXPECT_EQ(MonthGenitive(13, false), " ");
  EXPECT_EQ(MonthGenitive(0, true), " ");
  EXPECT_STREQ(kMonthGenitiveUa[0], "січня");
  EXPECT_STREQ(kMonthGenitiveUa[10], "листопада");
  EXPECT_STREQ(kMonthGenitiveUa[11], "грудня");
}

TEST(DatesText, Quarters) {
  struct Case {
    int quarter;
    int firstMonth, lastMonth, lastDay;
  } cases[] = {{1, 1, 3, 31}, {2, 4, 6, 30}, {3, 7, 9, 30}, {4, 10, 12, 31}, {5, 1, 12, 31}, {0, 1, 12, 31}};
  for (const Case& c : cases) {
    TDateTime first = 0, last = 0;
    EXPECT_TRUE(QuarterDateRange(c.quarter, 2024, first, last));
    EXPECT_EQ(first, EncodeDate(2024, c.firstMonth, 1)) << c.quarter;
    EXPECT_EQ(last, EncodeDate(2024, c.lastMonth, c.lastDay)) << c.quarter;
  }
  TDateTime first = 0, last = 0;
  try {
    QuarterDateRange(1, 0, first, last);
    ADD_FAILURE() << "year 0 accepted";
  } catch (const EInvalid& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Помилка при обчисленні діапазону дат: ", 0), 0u) << e.what();
  }

  int quarter = 0, year = 0;
  EXPECT_TRUE(QuarterOfDate(EncodeDate(2024, 5, 10), quarter, year));
  EXPECT_EQ(quarter, 2);
  EXPECT_EQ(year, 2024);
  EXPECT_TRUE(QuarterOfDate(Moment(2023, 12, 31, 23, 0, 0), quarter, year));
  EXPECT_EQ(quarter, 4);
  EXPECT_EQ(year, 2023);
  try {
    QuarterOfDate(std::nan(""), quarter, year);
    ADD_FAILURE() << "NaN accepted";
  } catch (const EInvalid& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Помилка при визначенні кварталу та року: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace orven
