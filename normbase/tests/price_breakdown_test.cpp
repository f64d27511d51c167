#include "normbase/prices/price_breakdown.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

TEST(PriceBreakdown, Parses) {
  struct Case {
    const char* text;
    bool ok;
    TPriceBreakdown want;
  };
  const Case cases[] = {
      {"2#10#8#0.5#1#", true, {8, 10, 0.5, 1, 0}},
      {"2#10#8", true, {0, 10, 0, 0, 0}},  // the last part lacks its "#"
      {"2#10,5#8#", true, {8, 10.5, 0, 0, 0}},
      {"1#12.5#0.00#11#0.00#2#0.00#0.3#0.00#", true, {11, 12.5, 2, 0.3, 0}},
      {"4#0.3#120#30#4#", true, {120, 120, 30, 0.3, 4}},
      {"4#0.3#120#0#4#", true, {120, 120, 0, 0, 4}},
      {"2#x#8#", true, {8, 0, 0, 0, 0}},
      {"3#1#", false, {}},
      {"", false, {}},
      {"2", false, {}},
  };
  for (const auto& c : cases) {
    TPriceBreakdown p{1, 1, 1, 1, 1};
    EXPECT_EQ(ParsePriceBreakdown(p, c.text), c.ok) << c.text;
    EXPECT_EQ(p.release, c.want.release) << c.text;
    EXPECT_EQ(p.estimate, c.want.estimate) << c.text;
    EXPECT_EQ(p.packaging, c.want.packaging) << c.text;
    EXPECT_EQ(p.transport, c.want.transport) << c.text;
    EXPECT_EQ(p.procurement, c.want.procurement) << c.text;
  }
  EXPECT_TRUE(BreakdownHasEstimatePrice("2#10#0#"));
  EXPECT_FALSE(BreakdownHasReleasePrice("2#10#0.00001#"));
  EXPECT_EQ(BreakdownReleasePrice("4#0#7.5#0#0#"), 7.5);
  EXPECT_EQ(BreakdownEstimatePrice("9#7#"), 0);
}

TEST(PriceBreakdown, Formats) {
  TPriceBreakdown p;
  p.estimate = 1.5;
  p.release = 1.25;
  EXPECT_EQ(FormatPriceBreakdown(p, 2), "2#1.50#1.25#0.00#0.00#");
  EXPECT_EQ(FormatPriceBreakdown(p, 7), "2#1.50#1.25#0.00#0.00#");
  p.transport = 0.123456;
  p.procurement = 4;
  p.packaging = 30;
  EXPECT_EQ(FormatPriceBreakdown(p, 4), "4#0.12346#1.50#30.00#4.00#");
  EXPECT_EQ(FormatPriceBreakdown(p, 1), "1#1.50#0.00#1.25#0.00#30.00#0.00#0.1235#0.00#");
  // Each kind reads back what it wrote.
  for (int kind : {1, 2, 4}) {
    TPriceBreakdown back;
    ASSERT_TRUE(ParsePriceBreakdown(back, FormatPriceBreakdown(p, kind))) << kind;
    EXPECT_EQ(back.estimate, 1.5) << kind;
  }
}

TEST(PriceBreakdown, RateComponents) {
  const auto c = ParseRatePriceComponents("1#1#2#3#4#5#6#7#8#9#10#11#12#13#");
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[10], 11);  // twelfth and thirteenth ignored
  std::array<double, 11> v{};
  v[0] = 2.5;
  v[10] = 1;
  EXPECT_EQ(FormatRatePriceComponents(v, "0.00"),
            "1#2.50#0.00#0.00#0.00#0.00#0.00#0.00#0.00#0.00#0.00#1.00#");
  EXPECT_EQ(ParseRatePriceComponents("1#2#")[0], 2);
}

}  // namespace
}  // namespace orven
