#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "core/number/rounding.h"

namespace orven {
namespace {

struct RoundCase {
  int digits;
  double value;
  double expected;
};

TEST(NumberRounding, RoundToDecimalsHalfAwayFromZeroOnTheTenDecimalText) {
  const RoundCase cases[] = {
      {2, 2.345, 2.35},      {2, -2.345, -2.35},
      {0, 0.5, 1},           {0, -0.5, -1},
      {2, 1.004999, 1.0},    {-1, 1235, 1240},
      {-2, 1234.5, 1200},    {-2, 1250, 1300},
      {-2, 45, 0},           {-2, 55, 100},
      {-1, -5, -10},         {-2, -55, -100},
      {-3, -55, 0},          {-1, 5, 10},
      {-5, 12345, 0},        {2, 2.675, 2.68},  // the double below 2.675 prints 2.6750000000
      {2, 1.005, 1.01},      {2, -1.005, -1.01},
      {2, 0.285, 0.29},      {0, 2.5, 3},
      {0, -2.5, -3},         {2, 9.995, 10.0},
      {1, 0.95, 1.0},        {-1, 95, 100},
      {9, 0.1 + 0.2, 0.3},   {2, 12345678901.235, 12345678901.24},
      {2, 0.00000000004, 0}, {2, 1234.5, 1234.5},
  };
  for (const RoundCase& c : cases)
    EXPECT_EQ(RoundToDecimals(c.digits, c.value), c.expected) << c.digits << " / " << c.value;
}

TEST(NumberRounding, RoundToDecimalsLeavesSomeValuesAlone) {
  const double x = 1.23456789012345;
  EXPECT_EQ(RoundToDecimals(10, x), x);
  EXPECT_EQ(RoundToDecimals(11, x), x);
  EXPECT_EQ(RoundToDecimals(kNoRounding, x), x);
  EXPECT_EQ(RoundToDecimals(-100, 2.345), 2.345);
  EXPECT_EQ(RoundToDecimals(2, 1e20), 1e20);  // no point in its text
  EXPECT_TRUE(std::isnan(RoundToDecimals(2, std::nan(""))));
  EXPECT_EQ(RoundToDecimals(2, std::numeric_limits<double>::infinity()),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(RoundToDecimals(INT_MIN, 12345), 0);
  EXPECT_EQ(RoundToDecimals(-400, 5), 0);
}

TEST(NumberRounding, TruncateAndRoundUpKeepDecimalsThatEndInPlace) {
  const RoundCase down[] = {
      {2, 0.29, 0.29},  {2, 4.35, 4.35},    {2, 1.1, 1.1},
      {2, 1.999, 1.99}, {2, -1.999, -1.99}, {0, 2.9999999999999996, 3},
      {-1, 1239, 1230}, {-2, -1299, -1200}, {0, 0.7, 0},
      {12, 0.1, 0.1},
  };
  for (const RoundCase& c : down)
    EXPECT_EQ(TruncateToDecimals(c.digits, c.value), c.expected) << c.digits << " / " << c.value;
  const RoundCase up[] = {
      {2, 0.29, 0.29}, {2, 4.35, 4.35}, {2, 1.001, 1.01},   {2, -1.001, -1.01}, {0, 2.0000000000000004, 2},
      {-2, 101, 200},  {0, 0.1, 1},     {3, 0.0001, 0.001},
  };
  for (const RoundCase& c : up)
    EXPECT_EQ(RoundUpToDecimals(c.digits, c.value), c.expected) << c.digits << " / " << c.value;

  const double x = 1.23456789;
  EXPECT_EQ(TruncateToDecimals(13, x), x);
  EXPECT_EQ(RoundUpToDecimals(13, x), x);
  EXPECT_EQ(RoundDownDecimal(2, 1.999), 1.99);
  EXPECT_EQ(RoundUpDecimal(2, 1.001), 1.01);
  EXPECT_TRUE(std::isnan(TruncateToDecimals(2, std::nan(""))));
  EXPECT_EQ(RoundUpToDecimals(2, -std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TruncateToDecimals(INT_MIN, 5), 0);
}

TEST(NumberRounding, TrimFloatNoiseCutsRunsOfZerosOrNines) {
  const RoundCase cases[] = {
      {3, 0.1299999, 0.13}, {3, 1.2300004, 1.23},   {3, 5.0, 5.0},       {3, 0.12345678, 0.12345678},
      {2, 2.5000001, 2.5},  {3, -0.1299999, -0.13}, {3, 0.1 + 0.2, 0.3}, {3, 1e20, 1e20},
  };
  for (const RoundCase& c : cases)
    EXPECT_EQ(TrimFloatNoise(c.digits, c.value), c.expected) << c.digits << " / " << c.value;
  EXPECT_TRUE(NearlyEqual(3, 0.1 + 0.2, 0.3));
  EXPECT_FALSE(NearlyEqual(3, 1.0, 1.001));
}

TEST(NumberRounding, SafeRatioAndLimitRemainder) {
  EXPECT_EQ(SafeRatio(5, 0), 1);
  EXPECT_EQ(SafeRatio(1, 3), 0.333333333);
  EXPECT_EQ(SafeRatio(2, 3), 0.666666667);

  struct Case {
    bool remainderOnly;
    double whole, done, share, expected;
  } cases[] = {
      {true, 10, 4, 0, 6},
      {true, 10, -1, 0, 0},
      {true, 10, 12, 0, 0},
      {true, -10, -4, 0, -6},
      {true, -10, 1, 0, 0},
      {true, -10, -12, 0, 0},
      {false, 10, 4, 0.5, 5},
      {false, 10, 4, 1, 6},
      {false, 10, 12, 0.5, 0},
      {false, 10, -1, 0.5, 0},
      {false, -10, -4, 0.5, -5},
      {false, -10, 2, 0.5, 0},
      {false, 10, 4, 0.6000000001, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LimitRemainder(c.remainderOnly, c.whole, c.done, c.share), c.expected)
        << c.remainderOnly << " " << c.whole << " " << c.done << " " << c.share;
}

// The arithmetic fast path must give exactly what the text method gives.
TEST(Rounding, FastPathMatchesTextMethod) {
  const double tricky[] = {1.005,   2.675,      0.125,    -0.125,        1.0000000000499,   39.16275,
                           0.00005, 12345.6785, -2.5,     0.49999999999, 703.5600000000001, 1e-12,
                           -1e-12,  99999.995,  0.1 + 0.2};
  for (double v : tricky)
    for (int d = -1; d <= 9; ++d)
      EXPECT_EQ(RoundToDecimals(d, v), RoundToDecimalsByText(d, v)) << v << " " << d;
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mag(-6, 6);
  std::uniform_int_distribution<int> digits(0, 6);
  std::uniform_int_distribution<int> cents(-1000000, 1000000);
  // Values on the ten-decimal grid the text rounding works on, and carries
  // through nines.
  const double grid[] = {0.0000000005, 0.00000000049999,  9.9999999995, 0.9999999999, 0.99999999995,
                         4.5e-10,      123456.0000000005, 1e-10,        5e-11,        0.125000000049};
  for (double v : grid)
    for (int d = 0; d <= 9; ++d) {
      EXPECT_EQ(RoundToDecimals(d, v), RoundToDecimalsByText(d, v)) << v << " " << d;
      EXPECT_EQ(RoundToDecimals(d, -v), RoundToDecimalsByText(d, -v)) << -v << " " << d;
    }
  for (int i = 0; i < 200000; ++i) {
    const int d = digits(rng);
    // Values on and next to the half steps of the digit count, and any values.
    const double half = (cents(rng) + 0.5) / std::pow(10.0, d) * (i % 3 == 0 ? 1 : 1 + (i % 7 - 3) * 1e-11);
    const double any = std::pow(10.0, mag(rng)) * (i % 2 == 0 ? 1 : -1);
    ASSERT_EQ(RoundToDecimals(d, half), RoundToDecimalsByText(d, half)) << half << " " << d;
    ASSERT_EQ(RoundToDecimals(d, any), RoundToDecimalsByText(d, any)) << any << " " << d;
  }
  EXPECT_NO_THROW(RoundToDecimals(2, std::nan("")));
}

// The inline part decides only what the whole routine decides alike, to the
// bit (the sign of a zero included).
TEST(Rounding, InlinePartMatchesTheWholeRoutine) {
  const auto bits = [](double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  const double table[] = {0.0,
                          -0.0,
                          0.5,
                          -0.5,
                          1.005,
                          -1.005,
                          2.675,
                          0.125,
                          -0.125,
                          12.745,
                          -12.745,
                          99999.995,
                          1234567.8949999999,
                          4999999.995,  // 5e8 scaled to 2 decimals, around the inline bound
                          4999999.994999,
                          5000000.005,
                          4.9999999e8,
                          5e8 + 0.5,
                          123456789012.345,
                          -987654321098.765,
                          1e15 + 0.5,
                          9007199254740993.0,
                          1e300,
                          5e-324,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::nan("")};
  const int digitCounts[] = {kNoRounding, -3, -1, 0, 1, 2, 3, 6, 9, 10, 12};
  for (double v : table)
    for (int d : digitCounts) {
      const double whole = RoundToDecimalsOutOfLine(d, v);
      const double inlined = RoundToDecimals(d, v);
      if (std::isnan(whole)) {
        EXPECT_TRUE(std::isnan(inlined)) << v << " " << d;
        continue;
      }
      EXPECT_EQ(bits(inlined), bits(whole)) << v << " " << d;
    }
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mag(-9, 12);
  std::uniform_int_distribution<int> digits(0, 9);
  std::uniform_int_distribution<std::int64_t> steps(-100000000000LL, 100000000000LL);
  for (int i = 0; i < 300000; ++i) {
    const int d = digits(rng);
    // Half steps and their neighbours, values of every size, and values
    // whose scaled size is next to the inline bound.
    const double half = (static_cast<double>(steps(rng)) + 0.5) / std::pow(10.0, d) *
                        (i % 3 == 0 ? 1 : 1 + (i % 7 - 3) * 1e-12);
    const double any = std::pow(10.0, mag(rng)) * (i % 2 == 0 ? 1 : -1);
    const double bound = 5e8 / std::pow(10.0, d) * (1 + (i % 11 - 5) * 1e-9);
    for (double v : {half, any, bound, -bound})
      ASSERT_EQ(bits(RoundToDecimals(d, v)), bits(RoundToDecimalsOutOfLine(d, v))) << v << " " << d;
  }
  // Each half step of small and large amounts, a few units in the last
  // place either side of it, and the values where the distance to the half
  // equals the guard: where the inline part's own test sits on its edge.
  for (int d = 0; d <= 6; ++d) {
    const double p = std::pow(10.0, d);
    for (double k : {0.0, 1.0, 2.0, 7.0, 12.0, 99.0, 1234.0, 99999.0, 4999999.0, 123456789.0, 499999998.0}) {
      const double x = k + 0.5;
      const double guard = 2e-10 * p + 1e-9 * x + 1e-7;
      for (double scaled : {x, x - guard, x + guard, x - 2 * guard, x + 2 * guard}) {
        double v = scaled / p;
        for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
        for (int i = 0; i < 9; ++i, v = std::nextafter(v, HUGE_VAL)) {
          ASSERT_EQ(bits(RoundToDecimals(d, v)), bits(RoundToDecimalsOutOfLine(d, v))) << v << " " << d;
          ASSERT_EQ(bits(RoundToDecimals(d, -v)), bits(RoundToDecimalsOutOfLine(d, -v))) << -v << " " << d;
        }
      }
    }
  }
  // Every amount in kopecks from 0 to 100 000.00 with the noise sums leave,
  // as the carriage fees and the calculation's totals give them.
  for (std::int64_t k = 0; k <= 10000000; ++k) {
    const double v = static_cast<double>(k) / 100 + (k % 3 == 0 ? 0.004 : k % 3 == 1 ? 1e-12 : 0.0051);
    ASSERT_EQ(bits(RoundToDecimals(2, v)), bits(RoundToDecimalsOutOfLine(2, v))) << v;
  }
}

}  // namespace
}  // namespace orven
