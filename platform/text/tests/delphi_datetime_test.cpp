#include "platform/text/delphi_datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orven {
namespace {

TEST(DelphiDateTime, EncodesDayNumbersFromTheEpoch) {
  struct Case {
    int y, m, d;
    double expected;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},   {1900, 1, 1, 2},
      {1899, 12, 29, -1},   {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
      {2024, 3, 15, 45366}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    const DateTimeParts p = DecodeDateTime(c.expected);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
}

TEST(DelphiDateTime, RefusesImpossibleParts) {
  TDateTime r = 123;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, r));
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, r));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, r));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, r));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, r));
  EXPECT_FALSE(TryEncodeDate(2024, 0, 1, r));
  EXPECT_FALSE(TryEncodeDate(2024, 4, 31, r));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, r));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, r));
  EXPECT_FALSE(TryEncodeTime(0, 0, -1, 0, r));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, r));
  EXPECT_EQ(r, 123);
  EXPECT_THROW(EncodeDate(15, 3, 2024), std::invalid_argument);
  EXPECT_THROW(EncodeTime(25, 0, 0, 0), std::invalid_argument);
}

TEST(DelphiDateTime, TimeOfDayAndNegativeValues) {
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // Before day zero the fraction's magnitude is still the time.
  EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
  DateTimeParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(p.year, 1899);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
  p = DecodeDateTime(-0.5);  // the same moment as 0.5
  EXPECT_EQ(p.day, 30);
  EXPECT_EQ(p.hour, 12);
  p = DecodeDateTime(EncodeDateTime({2024, 3, 15, 10, 20, 30, 456}));
  EXPECT_EQ(p.hour, 10);
  EXPECT_EQ(p.minute, 20);
  EXPECT_EQ(p.second, 30);
  EXPECT_EQ(p.millisecond, 456);
  EXPECT_EQ(DateOf(45366.75), 45366);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
}

TEST(DelphiDateTime, TimeRoundsToTheMillisecondAndCarriesIntoTheDay) {
  const double lastMoment = EncodeDate(2024, 2, 29) + (kMSecsPerDay - 0.4) / kMSecsPerDay;
  const DateTimeParts p = DecodeDateTime(lastMoment);
  EXPECT_EQ(p.month, 3);
  EXPECT_EQ(p.day, 1);
  EXPECT_EQ(p.hour, 0);
  EXPECT_EQ(p.millisecond, 0);
  const DateTimeParts q = DecodeDateTime(-1.9999999999);  // 1899-12-29 24:00
  EXPECT_EQ(q.day, 30);
  EXPECT_EQ(q.hour, 0);
}

TEST(DelphiDateTime, DecodeRefusesValuesThatAreNoDates) {
  DateTimeParts p;
  EXPECT_FALSE(TryDecodeDateTime(std::numeric_limits<double>::quiet_NaN(), p));
  EXPECT_FALSE(TryDecodeDateTime(std::numeric_limits<double>::infinity(), p));
  EXPECT_FALSE(TryDecodeDateTime(1e10, p));
  EXPECT_FALSE(TryDecodeDateTime(-693594.5, p));
  EXPECT_TRUE(TryDecodeDateTime(2958465.5, p));
  EXPECT_THROW(DecodeDateTime(1e300), std::invalid_argument);
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", std::nan("")), "");
}

TEST(DelphiDateTime, UnixSecondsAndWeekdays) {
  EXPECT_EQ(UnixToDateTime(0), 25569);
  EXPECT_EQ(DateTimeToUnix(EncodeDate(2024, 3, 15)), 1710460800);
  EXPECT_EQ(UnixToDateTime(1710460800 + 6 * 3600), EncodeDate(2024, 3, 15) + 0.25);
  EXPECT_EQ(UnixToDateTime(-2209226400), -1.25);  // 1899-12-29 06:00
  EXPECT_EQ(DateTimeToUnix(-1.25), -2209226400);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 15)), 6);  // a Friday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 17)), 1);  // a Sunday
}

TEST(DelphiDateTime, LocalTimePointsRoundTrip) {
  const TDateTime summer = EncodeDateTime({2023, 7, 14, 12, 34, 56, 789});
  EXPECT_EQ(DateTimeFromTimePoint(DateTimeToTimePoint(summer)), summer);
  const TDateTime now = Now();
  const DateTimeParts p = DecodeDateTime(now);
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(p.year, tm.tm_year + 1900);
  EXPECT_NEAR(now, DateTimeFromTimePoint(std::chrono::system_clock::from_time_t(t)), 5.0 / 86400);
  EXPECT_EQ(Today(), DateOf(Now()));
}

TEST(DelphiDateTime, FormatsMasks) {
  const TDateTime v = EncodeDateTime({2024, 3, 5, 7, 8, 9, 45});
  struct Case {
    const char* mask;
    const char* expected;
  } cases[] = {
      {"dd.mm.yyyy", "05.03.2024"},
      {"yyyy.mm.dd", "2024.03.05"},
      {"dd.mm.yyyy hh:nn:ss", "05.03.2024 07|08|09"},
      {"dd.mm.yyyy hh.nn.ss", "05.03.2024 07.08.09"},
      {"d/m/yy", "5-3-24"},
      {"hh:mm", "07|08"},
      {"h:n:s.zzz", "7|8|9.045"},
      {"yyyy-mm-dd'T'hh:nn:ss", "2024-03-05T07|08|09"},
      {"\"day\" d", "day 5"},
      {"DD.MM.YYYY", "05.03.2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.mask, v, "-", "|"), c.expected) << c.mask;
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(33, 1, 1)), "0033");
}

}  // namespace
}  // namespace orven
