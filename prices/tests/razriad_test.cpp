#include "prices/wages/razriad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "prices/wages/grade_coefficients.h"
#include "prices/wages/razriad_ids.h"
#include "prices/wages/special_grids.h"

namespace orven {
namespace {

// --- Built-in coefficient tables --------------------------------------------

struct TenthCase {
  int table;
  int tenth;
  double value;
};

TEST(GradeCoefficientTables, KeepEveryGivenValue) {
  constexpr TenthCase kCases[] = {
      {1, 10, 1},       {1, 11, 1.005},   {1, 14, 1.03},   {1, 19, 1.076},  {1, 20, 1.087},  {12, 15, 1.041},
      {14, 80, 2.394},  {17, 11, 1.008},  {17, 19, 1.072}, {17, 38, 1.308}, {17, 80, 2.394}, {11, 10, 1.3425},
      {11, 20, 1.1519}, {11, 30, 1},      {11, 40, 0},     {4, 70, 0},      {4, 61, 0},      {15, 38, 1.474},
      {25, 70, 2.5556}, {27, 60, 2.0917}, {20, 80, 1.772}, {17, 81, 0},     {19, 89, 0},
  };
  for (const auto& c : kCases) {
    const TGradeTenths* t = FindCoefficientTable(c.table);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ((*t)[static_cast<std::size_t>(c.tenth - 10)], c.value) << c.table << " at " << c.tenth;
  }
  EXPECT_EQ(FindCoefficientTable(0), nullptr);
  EXPECT_EQ(FindCoefficientTable(28), nullptr);
  EXPECT_EQ(*FindCoefficientTable(2), *FindCoefficientTable(16));
  EXPECT_EQ(*FindCoefficientTable(1), *FindCoefficientTable(14));
}

TEST(GradeCoefficientTables, ScaleKindByTableNumber) {
  constexpr std::pair<int, int> kCases[] = {{1, 2},   {2, 3},   {5, 3},  {6, 4},  {10, 4}, {11, 2},
                                            {13, 5},  {16, 6},  {17, 8}, {19, 9}, {20, 9}, {15, 10},
                                            {26, 10}, {27, 11}, {21, 2}, {25, 2}};
  for (auto [table, kind] : kCases) EXPECT_EQ(ScaleKindOfTable(table), kind) << table;
}

// --- Construction and rescaling ------------------------------------------------

TEST(Razriad, NewStateGridVariantZeroHasTheOfficialFigures) {
  const TRazriad r = MakeRazriadGos(0);
  EXPECT_EQ(r.IdText, kIdRazriadGos[0]);
  EXPECT_EQ(r.ScaleKind, 8);
  EXPECT_DOUBLE_EQ(r.Coefficient(38), 1.308);
  EXPECT_DOUBLE_EQ(r.Rate(38), 142.73);
  EXPECT_DOUBLE_EQ(r.Rate(10), 109.12);  // the ratio 142.73 / 1.308
  EXPECT_DOUBLE_EQ(r.Rate(20), 117.85);
  EXPECT_DOUBLE_EQ(r.Rate(80), 261.23);
  EXPECT_DOUBLE_EQ(r.RateForGrade(3.8), 142.73);
  EXPECT_TRUE(r.Comment.empty());
  EXPECT_TRUE(r.IsDefault());
}

TEST(Razriad, KindsTakeTheirConstructionValues) {
  const TRazriad vod(TRazriadKind::Vodolazy);
  EXPECT_DOUBLE_EQ(vod.BaseGrade, 3.0);
  EXPECT_DOUBLE_EQ(vod.Coefficient(30), 1);
  EXPECT_GT(vod.Rate(10), vod.Rate(20));
  EXPECT_GT(vod.Rate(20), vod.Rate(30));
  // Rates fall with the grade: every wage up to the grade-1 rate reads 1.0.
  EXPECT_DOUBLE_EQ(vod.GradeForWage(100 * 166.83, 166.83), 1.0);
  EXPECT_DOUBLE_EQ(vod.GradeForWage(500 * 166.83, 166.83), 8.0);

  const TRazriad lvov(TRazriadKind::Lvov);  // loads special row 1
  EXPECT_EQ(lvov.Comment, "станом на 01.01.2026 ");
  EXPECT_DOUBLE_EQ(lvov.Rate(10), 42.48);
  EXPECT_DOUBLE_EQ(lvov.Rate(20), 46.9);
  EXPECT_DOUBLE_EQ(lvov.Rate(30), 55.01);
  EXPECT_DOUBLE_EQ(lvov.Rate(70), 96.85);

  const TRazriad pod0(TRazriadKind::ShahtPod0);
  EXPECT_DOUBLE_EQ(pod0.MonthHours, 125.5);
  EXPECT_EQ(pod0.ScaleKind, 4);
  EXPECT_EQ(MakeRazriadGos(7).ScaleKind, 0);
  EXPECT_DOUBLE_EQ(MakeRazriadGos(7).Rate(38), 0);
  EXPECT_TRUE(MakeRazriadGos(7).IdText.empty());
}

TEST(Razriad, BaseGradeRoundsHalvesToEven) {
  for (auto [grade, tenth] : {std::pair{2.25, 22}, std::pair{2.35, 24}}) {
    TRazriad r = MakeRazriadGos(0);
    r.ApplyAverageWage(false, 10000, grade, 100);
    EXPECT_DOUBLE_EQ(r.Rate(tenth), 100.0) << grade;
  }
}

TEST(Razriad, FlatWageAndKeptRatesOnBadFigures) {
  TRazriad r = MakeRazriadGos(0);
  const TGradeTenths coefficients = r.Coefficients;
  r.ApplyAverageWage(true, 10000, 3.8, 160);
  for (double rate : r.Rates) EXPECT_DOUBLE_EQ(rate, 62.5);
  EXPECT_EQ(r.Coefficients, coefficients);

  const TGradeTenths rates = r.Rates;
  r.Comment = "kept";
  for (auto [grade, hours] : {std::pair{3.8, 0.0}, std::pair{0.5, 160.0}, std::pair{9.0, 160.0}}) {
    r.ApplyAverageWage(false, 20000, grade, hours);
    EXPECT_EQ(r.Rates, rates);
    EXPECT_EQ(r.Comment, "kept");
    EXPECT_DOUBLE_EQ(r.MonthlyWage, 20000);
  }
}

TEST(Razriad, LinearScaleBuildsTenthsBetweenWholeGrades) {
  TRazriad r(TRazriadKind::MinProm);  // table 2, scale kind 3
  ASSERT_EQ(r.ScaleKind, 3);
  const double m = 16226.06 / 166.83 / r.Coefficient(38);
  const double r30 = m * r.Coefficient(30), r40 = m * r.Coefficient(40);
  EXPECT_NEAR(r.Rate(35), (r30 + r40) / 2, 0.0005);
  EXPECT_DOUBLE_EQ(r.Rate(30), RoundToDecimals(2, r30));
  EXPECT_DOUBLE_EQ(r.Rate(35) * 1000, std::round(r.Rate(35) * 1000));
}

TEST(Razriad, LookupsInterpolateAndClamp) {
  const TRazriad r = MakeRazriadGos(0);
  struct Case {
    double grade;
    double rate;
  };
  const Case kCases[] = {
      {3.8, r.Rate(38)}, {3.85, (r.Rate(38) + r.Rate(39)) / 2},
      {0, r.Rate(10)},   {0.5, r.Rate(10)},
      {12, r.Rate(80)},  {9.3, r.Rate(80)},
      {8.0, r.Rate(80)},
  };
  for (const auto& c : kCases) EXPECT_NEAR(r.RateForGrade(c.grade), c.rate, 1e-9) << c.grade;
  EXPECT_NEAR(r.CoefficientForGrade(3.85), (1.308 + r.Coefficient(39)) / 2, 1e-9);
}

TEST(Razriad, TrialWageMatchesAppliedWageWithoutChangingTheTable) {
  for (TRazriadKind kind : {TRazriadKind::Gos0, TRazriadKind::MinProm, TRazriadKind::Lvov}) {
    TRazriad r(kind);
    const TGradeTenths before = r.Rates;
    for (double grade : {1.0, 2.3, 3.8, 4.5, 6.0}) {
      const double trial = r.RateForTrialWage(grade, 30000, 3.8, 170);
      TRazriad applied = r;
      applied.ApplyAverageWage(false, 30000, 3.8, 170);
      EXPECT_NEAR(trial, applied.RateForGrade(grade), 0.0011) << static_cast<int>(kind) << " " << grade;
    }
    EXPECT_EQ(r.Rates, before);
  }
  EXPECT_DOUBLE_EQ(MakeRazriadGos(0).RateForTrialWage(3.8, 30000, 3.8, 0), 0);
  EXPECT_DOUBLE_EQ(MakeRazriadGos(0).RateForTrialWage(9.5, 30000, 3.8, 170), 0);
}

TEST(Razriad, InverseLookups) {
  const TRazriad r = MakeRazriadGos(0);
  EXPECT_DOUBLE_EQ(r.GradeForCoefficient(0), 0);
  EXPECT_DOUBLE_EQ(r.GradeForCoefficient(0.5), 1.0);
  EXPECT_DOUBLE_EQ(r.GradeForCoefficient(1.308), 3.8);
  EXPECT_DOUBLE_EQ(r.GradeForCoefficient(9), 8.0);
  EXPECT_DOUBLE_EQ(r.GradeForWage(0, 0), 0);
  EXPECT_DOUBLE_EQ(r.GradeForWage(142.73 * 166.83, 166.83), 3.8);
  EXPECT_DOUBLE_EQ(r.GradeForWage(50 * 166.83, 166.83), 1.0);
  EXPECT_DOUBLE_EQ(r.GradeForWage(500 * 166.83, 166.83), 8.0);
}

TEST(Razriad, SettersIgnoreIndicesOutsideTheLookupRange) {
  TRazriad r = MakeRazriadGos(0);
  const TRazriad before = r;
  for (int t : {9, 81, 89, -3}) {
    r.SetRate(t, 1);
    r.SetCoefficient(t, 1);
  }
  EXPECT_TRUE(r.Equals(before));
  r.SetRate(40, 1.23456);
  EXPECT_DOUBLE_EQ(r.Rate(40), 1.23);
  TRazriad linear(TRazriadKind::MinProm);
  linear.SetRate(40, 1.23456);
  EXPECT_DOUBLE_EQ(linear.Rate(40), 1.235);
}

TEST(Razriad, CoefficientVariantsAndTables) {
  struct Case {
    int variant, table, scale;
  };
  constexpr Case kCases[] = {{0, 17, 8}, {1, 2, 3}, {2, 16, 6}, {3, 6, 4}, {4, 13, 5},
                             {5, 8, 7},  {6, 1, 2}, {7, 19, 9}, {9, 1, 2}, {128 + 7, 19, 9}};
  for (const auto& c : kCases) {
    TRazriad r = MakeRazriadGos(0);
    const TGradeTenths rates = r.Rates;
    r.SelectCoefficientVariant(c.variant);
    EXPECT_EQ(r.Coefficients, *FindCoefficientTable(c.table)) << c.variant;
    EXPECT_EQ(r.ScaleKind, c.scale) << c.variant;
    EXPECT_EQ(r.Rates, rates);
  }
  TRazriad r = MakeRazriadGos(0);
  r.SelectCoefficientTable(6);
  EXPECT_EQ(r.ScaleKind, 4);
  EXPECT_DOUBLE_EQ(r.Rate(38), 0);
  EXPECT_DOUBLE_EQ(r.MonthlyWage, 23812.34);
  EXPECT_FALSE(r.IsDefault());
  const TRazriad before = r;
  r.SelectCoefficientTable(30);
  EXPECT_TRUE(r.Equals(before));
}

TEST(Razriad, ScaledCopyRoundsTheWageAndKeepsTheComment) {
  TRazriad source = MakeRazriadGos(0);
  source.Comment = "source note";
  TRazriad copy(TRazriadKind::Verho);
  copy.CopyFrom(source, true, 1.12);
  EXPECT_DOUBLE_EQ(copy.MonthlyWage, 26669.82);  // 23812.34 x 1.12 = 26669.8208
  EXPECT_DOUBLE_EQ(copy.Rate(38), RoundToDecimals(2, 26669.82 / 166.83));
  EXPECT_EQ(copy.Comment, "source note");
  EXPECT_EQ(copy.IdText, kIdRazriadVerho);

  TRazriad linearSource(TRazriadKind::MinProm);
  TRazriad linearCopy(TRazriadKind::MinProm);
  linearCopy.CopyFrom(linearSource, true, 1.12);
  EXPECT_DOUBLE_EQ(linearCopy.MonthlyWage, RoundToDecimals(3, 16226.06 * 1.12));

  TRazriad plain(TRazriadKind::Lift);
  plain.CopyFrom(source, false, 5);
  EXPECT_EQ(plain.Rates, source.Rates);
  EXPECT_EQ(plain.IdText, kIdRazriadLift);
}

TEST(Razriad, SpecialGridRows) {
  struct Case {
    int row;
    const char* comment;
    double grade, hours, wage, r10, r20, r30, r70;
  };
  const Case kCases[] = {
      {0, "станом на 01.01.2026 ", 3.0, 166.83, 20218.13, 162.7, 139.6, 121.19, 0},
      {1, "станом на 01.01.2026 ", 3.8, 166.83, 10446.89, 42.48, 46.9, 55.01, 96.85},
      {2, "станом на 05.11.2025 ", 3.0, 174.0, 21087.06, 162.7, 139.6, 121.19, 0},
      {28, "станом на 1.03.2023 \nза листом (вигадана довідка)", 3.0, 169.0, 20481.11, 162.64, 139.56, 121.19,
       0},
      {34, "станом на 1.07.2019 \nнаказ Мінрегіону (вигадана довідка)", 3.8, 166.08, 9956.5, 40.67, 44.9,
       52.67, 92.73},
      {35, "станом на 1.01.2019 \nнаказ Мінрегіону (вигадана довідка)", 3.8, 166.08, 9574, 39.11, 43.18,
       50.65, 89.17},
  };
  for (const auto& c : kCases) {
    TRazriad r = MakeRazriadGos(0);
    r.LoadSpecialGrid(c.row);
    EXPECT_EQ(r.Comment, c.comment) << c.row;
    EXPECT_DOUBLE_EQ(r.BaseGrade, c.grade);
    EXPECT_DOUBLE_EQ(r.MonthHours, c.hours);
    EXPECT_DOUBLE_EQ(r.MonthlyWage, c.wage);
    EXPECT_DOUBLE_EQ(r.Rate(10), c.r10) << c.row;
    EXPECT_DOUBLE_EQ(r.Rate(20), c.r20) << c.row;
    EXPECT_DOUBLE_EQ(r.Rate(30), c.r30) << c.row;
    EXPECT_DOUBLE_EQ(r.Rate(70), c.r70) << c.row;
    EXPECT_EQ(r.ScaleKind, 8);
  }
  for (int row = 0; row < kSpecialGridCount; ++row)
    EXPECT_EQ(FindSpecialGrid(row)->TableId, row <= 28 && row % 2 == 0 ? kIdRazriadVodolazy : kIdRazriadLvov);
  TRazriad r = MakeRazriadGos(0);
  const TRazriad before = r;
  r.LoadSpecialGrid(36);
  r.LoadSpecialGrid(-1);
  EXPECT_TRUE(r.Equals(before));
}

// --- Stored forms ------------------------------------------------------------

TEST(Razriad, ByteFormLayoutAndEquality) {
  TRazriad r = MakeRazriadGos(0);
  r.Comment = "ab";
  TMemoryStream s;
  r.WriteToStream(s);
  // tag 1: 2 + 4 + 1304; tag 2: 2 + 4 + 4; tag 3: 2 + 4 + 2 + 2; end mark 2.
  EXPECT_EQ(s.Size(), 1310 + 10 + 10 + 2);
  s.SetPosition(0);
  TMemoryStream block;
  EXPECT_EQ(ReadTaggedBlock(s, block), 1);
  EXPECT_EQ(block.Size(), 1304);
  EXPECT_DOUBLE_EQ(block.ReadValue<double>(), r.Rate(10));
  EXPECT_DOUBLE_EQ(block.ReadValue<double>(), r.Coefficient(10));

  TRazriad other = r;
  other.IdText = "Tother";
  other.CalcName = "calc";
  other.CalcWage = 5;
  other.CalcFlags = 3;
  EXPECT_TRUE(r.Equals(other));
  other.Comment = "ac";
  EXPECT_FALSE(r.Equals(other));
}

TEST(Razriad, XmlRoundTripGivesAnEqualTable) {
  for (TRazriadKind kind : {TRazriadKind::Gos0, TRazriadKind::MinProm, TRazriadKind::Vodolazy,
                            TRazriadKind::Lvov, TRazriadKind::UranPod}) {
    TRazriad r(kind);
    r.Comment = "line\none";
    r.Rates[75] = 12.3456789;  // a carried tenth above 8.0
    pugi::xml_document doc;
    r.SaveToXml(doc.append_child("G"));
    EXPECT_STREQ(doc.child("G").child("TR10").attribute("TI").value(), "10");
    EXPECT_STREQ(doc.child("G").attribute("Comm").value(), "line one");
    TRazriad back(TRazriadKind::Plain);
    ASSERT_TRUE(back.LoadFromXml(doc.child("G")));
    r.Comment = "line one";
    EXPECT_TRUE(back.Equals(r)) << static_cast<int>(kind);
  }
}

TEST(Razriad, XmlLoadIgnoresRowsOutsideTheTableAndMissingElements) {
  pugi::xml_document doc;
  pugi::xml_node g = doc.append_child("G");
  g.append_attribute("VO").set_value(8);
  for (int ti : {5, 95}) {
    pugi::xml_node row = g.append_child("TRX");
    row.append_attribute("TI").set_value(ti);
    row.append_attribute("TS").set_value("1.5");
  }
  pugi::xml_node row = g.append_child("Any");
  row.append_attribute("TI").set_value(40);
  row.append_attribute("TS").set_value("7,5");
  TRazriad r = MakeRazriadGos(0);
  const TRazriad before = r;
  ASSERT_TRUE(r.LoadFromXml(g));
  for (int t = 10; t <= 89; ++t) {
    if (t == 40) continue;
    EXPECT_DOUBLE_EQ(r.Rate(t), before.Rate(t)) << t;
  }
  EXPECT_DOUBLE_EQ(r.Rate(40), 7.5);
  EXPECT_DOUBLE_EQ(r.Coefficient(40), 0);
  EXPECT_FALSE(r.LoadFromXml(pugi::xml_node()));
}

TEST(Razriad, FailedXmlLoadLeavesTheTableAsItWas) {
  pugi::xml_document doc;
  pugi::xml_node g = doc.append_child("G");
  g.append_attribute("VO").set_value(3);
  g.append_attribute("ZP").set_value("999");
  pugi::xml_node row = g.append_child("TR10");
  row.append_attribute("TI").set_value(10);
  row.append_attribute("TS").set_value("1.0");
  pugi::xml_node bad = g.append_child("TR11");
  bad.append_attribute("TI").set_value(11);
  bad.append_attribute("TS").set_value("abc");
  TRazriad r = MakeRazriadGos(0);
  const TRazriad before = r;
  EXPECT_THROW(r.LoadFromXml(g), EInvalid);
  EXPECT_TRUE(r.Equals(before));
  EXPECT_DOUBLE_EQ(r.MonthlyWage, before.MonthlyWage);
}

TEST(Razriad, BasisTexts) {
  const TRazriad r = MakeRazriadGos(0);
  EXPECT_NE(r.BasisTextRu().find(" грн. за "), std::string::npos);
  EXPECT_NE(r.BasisTextRu().find(" часа  по разряду 3"), std::string::npos);
  EXPECT_NE(r.BasisTextUa().find(" години  за розрядом 3"), std::string::npos);
  EXPECT_EQ(r.BasisHtmlRow(1, 4, -1).rfind("<td align=left>&nbsp;Верхолазні роботи</td><td align=center>", 0),
            0u);
  EXPECT_EQ(r.BasisHtmlRow(0, 4, 0).rfind("<td align=center>", 0), 0u);
}

}  // namespace
}  // namespace orven
