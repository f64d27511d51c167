#include "platform/fb/fb_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orven::fb_detail {
namespace {

TEST(FbValues, TDateTimeRoundTripsThroughIscTimestamps) {
  struct Case {
    double tdatetime;
    ISC_DATE date;  // days since 1858-11-17
    ISC_TIME time;  // ten-thousandths of a second
  };
  const Case cases[] = {
      {0.0, 15018, 0},           {1.5, 15019, 432000000},
      {-1.25, 15017, 216000000},  // 1899-12-29 06:00: the fraction counts forward
      {-0.5, 15018, 432000000},   // as TDateTime has it, the same moment as 0.5
      {45292.0, 60310, 0},        // 2024-01-01
  };
  for (const Case& c : cases) {
    const ISC_TIMESTAMP ts = FromTDateTime(c.tdatetime);
    EXPECT_EQ(ts.timestamp_date, c.date) << c.tdatetime;
    EXPECT_EQ(ts.timestamp_time, c.time) << c.tdatetime;
    if (c.tdatetime != -0.5) {
      EXPECT_DOUBLE_EQ(ToTDateTime(c.date, c.time), c.tdatetime);
    }
  }
  // A fraction that rounds to a whole day moves to the next midnight.
  const ISC_TIMESTAMP carried = FromTDateTime(1.0 - 1e-12);
  EXPECT_EQ(carried.timestamp_date, 15019);
  EXPECT_EQ(carried.timestamp_time, 0u);
  EXPECT_THROW(FromTDateTime(std::nan("")), EFbError);
  EXPECT_THROW(FromTDateTime(std::numeric_limits<double>::infinity()), EFbError);
  EXPECT_THROW(FromTDateTime(-693594.0), EFbError);
  EXPECT_THROW(FromTDateTime(2958466.0), EFbError);
}

TEST(FbValues, ScaledIntegersAsExactText) {
  struct Case {
    std::int64_t raw;
    int scale;
    const char* text;
  };
  const Case cases[] = {
      {-1234, -2, "-12.34"}, {5, -3, "0.005"},
      {-5, -1, "-0.5"},      {0, -2, "0.00"},
      {42, 0, "42"},         {std::numeric_limits<std::int64_t>::min(), -4, "-922337203685477.5808"},
      {100, -2, "1.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaledToText(c.raw, c.scale), c.text) << c.raw;
}

TEST(FbValues, NumberTextsParseStrictly) {
  EXPECT_EQ(ParseInt64(" 12 "), 12);
  EXPECT_EQ(ParseInt64("+7"), 7);
  EXPECT_EQ(ParseInt64("-3.9"), -3);
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ParseDouble("2.5e3"), 2500.0);
  for (const char* bad : {"", " ", "1,5", "12abc", "nan", "inf", "\xF1\xF2\xEE", "1e400"}) {
    EXPECT_THROW(ParseDouble(bad), EFbError) << bad;
  }
  EXPECT_THROW(ParseInt64("1e30"), EFbError);
  EXPECT_THROW(TruncToInt64(9.3e18), EFbError);
  EXPECT_EQ(TruncToInt64(-2.9), -2);
}

TEST(FbValues, FloatsAsShortestText) {
  EXPECT_EQ(FloatToText(0.1), "0.1");
  EXPECT_EQ(FloatToText(1234567.89), "1234567.89");
  EXPECT_EQ(FloatToText(0.5f), "0.5");
  EXPECT_EQ(FloatToText(-0.0), "-0");
}

}  // namespace
}  // namespace orven::fb_detail
