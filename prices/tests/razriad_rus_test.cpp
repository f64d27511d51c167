#include "prices/wages/razriad_rus.h"

#include <gtest/gtest.h>

#include "core/number/rounding.h"

namespace orven {
namespace {

TEST(RusGradeTable, RatesByCode) {
  const TRazriadRUS table;
  // 1600 / 166.25 = 9.62406 an hour at grade 4.0 (1.34): 7.18 at grade 1.0.
  struct Case {
    const char* code;
    double rate;
  };
  const Case kCases[] = {
      {"ТС1-4", 9.62},     // 7.18 x 1.34
      {"ТС2-4", 12.03},    // 9.62 x 1.25 raised
      {"ТС1-3-8", 9.41},   // 7.18 x 1.31 (3.8 between 1.19 and 1.34)
      {"ТС10-4-2", 9.19},  // class 6: 7.18 x 1.28
      {"ТС4-3-2", 8.76},   // 7.18 x 1.22 (3.2)
      {"ТС1-12", 7.18},    // index 120 is out of range: grade 1.0
      {"ТС10-9-9", 0},     // no such class
      {"ТС1-x", 0},        // no number
      {"ТСО-3-8", 0},      // another scheme
  };
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(table.RateForCode(c.code), c.rate) << c.code;
}

TEST(RusGradeTable, ProportionalWithoutHoursGivesTheCoefficient) {
  TRazriadRUS table;
  table.Proportional = true;
  table.Hours1 = 0;
  EXPECT_DOUBLE_EQ(table.RateForCode("ТС1-3-8"), table.Coefficient(38));
  table.Hours1 = 166.25;
  EXPECT_DOUBLE_EQ(table.RateForCode("ТС1-4"), 9.62);
}

TEST(RusGradeTable, CodesParseToFamilyTenthAndClass) {
  const TRusCode ts10 = TRazriadRUS::ParseCode("ТС10-31-2");
  EXPECT_TRUE(ts10.Recognised);
  EXPECT_EQ(ts10.Family, 3);
  EXPECT_EQ(ts10.Tenth, 60);
  EXPECT_EQ(ts10.Class, 3);
  const TRusCode ts2 = TRazriadRUS::ParseCode("ТС2-4");
  EXPECT_EQ(ts2.Family, 2);
  EXPECT_EQ(ts2.Tenth, 40);
}

TEST(RusGradeTable, CopiesCompareEqualAndResetKeepsTheOption) {
  TRazriadRUS a;
  a.Option = true;
  a.Wage1 = 2000;
  a.Grade1 = 3.8;
  TRazriadRUS b;
  b.Assign(a);
  EXPECT_TRUE(b.Equals(a));
  EXPECT_EQ(b.GradeIndex1, 38);
  b.ResetDefaults();
  EXPECT_FALSE(b.Equals(a));
  EXPECT_TRUE(b.Option);
  EXPECT_DOUBLE_EQ(b.Wage1, 1600);
}

}  // namespace
}  // namespace orven
