// Commissioning parameters of an automated control system: the worked
// figures of the coefficients and categories, the explanation lines, and the
// stored run (shorter older blocks read, damaged ones refused).

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/param_pnr_asu.h"

namespace orven {
namespace {

struct CoefficientCase {
  const char* name;
  std::array<double, 3> kaiM;
  double kdu;
  std::array<double, 3> categories;
  double m, c, k, total;
  int category;
};
void PrintTo(const CoefficientCase& c, std::ostream* os) { *os << c.name; }

class PnrAsuFigures : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(PnrAsuFigures, GiveTheCoefficientsAndCategory) {
  const CoefficientCase& c = GetParam();
  TParamPNRASU p;
  p.KaiM = c.kaiM;
  p.Kdu = c.kdu;
  p.KobshCat = c.categories;
  p.Calculate();
  EXPECT_NEAR(p.M, c.m, 1e-12);
  EXPECT_NEAR(p.C, c.c, 1e-12);
  EXPECT_NEAR(p.K, c.k, 1e-12);
  EXPECT_EQ(p.Category, c.category);
  if (c.total > 0) {
    EXPECT_NEAR(p.Total, c.total, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PnrAsuFigures,
    ::testing::Values(CoefficientCase{"nothing", {0, 0, 0}, 0, {0, 0, 0}, 1, 1, 1, 1, 1},
                      CoefficientCase{"all_class_2", {0, 5, 0}, 0, {0, 0, 0}, 1.14, 1, 1, 0, 1},
                      // (0.25 · 0.14 + 1) · (0.25 · 0.51 + 1) = 1.1669625
                      CoefficientCase{"mixed_classes", {4, 2, 2}, 0, {0, 0, 0}, 1.167, 1, 1, 0, 1},
                      CoefficientCase{"c_of_category_2", {0, 0, 0}, 10, {0, 10, 0}, 1, 1.313, 1, 0, 2},
                      // 10 channels, 7.0671 of them in category III: С = 1.4, k = 1.4 / 1.313
                      CoefficientCase{
                          "c_between_2_and_3", {0, 0, 0}, 10, {0, 0, 7.0671}, 1, 1.4, 1.066, 0, 2},
                      CoefficientCase{"c_above_3", {0, 0, 0}, 10, {0, 0, 20}, 1, 2.132, 1, 0, 3}),
    [](const ::testing::TestParamInfo<CoefficientCase>& info) { return std::string(info.param.name); });

TEST(PnrAsuLines, NoChannelsGiveOnlyCountsPlainCoefficientsBaseAndTotal) {
  TParamPNRASU p;
  p.Calculate();
  ASSERT_EQ(p.Lines.size(), 12u);
  EXPECT_EQ(p.Lines[0].Text, " $Каи - Количество информационных аналоговых каналов$шт.$0.000");
  EXPECT_EQ(p.Lines[7].Text, "прил.2.3$М - коэффициент \"метрологической сложности\" системы$ $1.00");
  EXPECT_EQ(p.Lines[10].Text, " $Базовая норма для категории сложности$$1");
  EXPECT_EQ(p.Lines[11].Text, " $Итоговый коэффициент к базовой норме#1.00x1.00x1.00$ $1.00");
  EXPECT_EQ(p.Lines[11].Tag, 2);
  EXPECT_EQ(p.Results.size(), 7u);
}

TEST(PnrAsuLines, MixedClassesExplainTheirMetrologicalCoefficient) {
  TParamPNRASU p;
  p.KaiM = {4, 2, 2};
  p.Calculate();
  EXPECT_EQ(p.Explain[0],
            "(1+0.14хКаиМ2:Каи)х(1+0.51хКаиМ3:Каи) = (1+0.14х2.00:8.00)х(1+0.51х2.00:8.00) = 1.1670");
  EXPECT_EQ(p.Lines[1].Text, " $.......  в том числе $ $ ");
  const std::string html = p.LinesHtml();
  EXPECT_NE(html.find("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;КаиМ1"), std::string::npos);
  EXPECT_EQ(html.rfind("</table>"), html.size() - 8);
}

TEST(PnrAsuStream, WritesBackWhatItReadByteForByte) {
  TParamPNRASU p;
  p.KaiM = {4, 2, 2};
  p.Kdu = 10;
  p.Extra = 1.5;
  p.Calculate();
  const std::string run = p.ToStoredRun();
  const TParamPNRASU back = TParamPNRASU::FromStoredRun(run);
  EXPECT_EQ(back.ToStoredRun(), run);
  EXPECT_EQ(back.Extra, 1.5);
  EXPECT_NEAR(back.M, 1.167, 1e-12);
}

// Block 1 with the first `doubles` fields, then the end mark.
std::string ShortRun(int doubles) {
  TMemoryStream b;
  for (int i = 0; i < doubles; ++i) b.WriteValue(i == 2 ? 3.0 : 0.0);  // КаиМ2 = 3
  TMemoryStream run;
  WriteTaggedBlock(b, run, 1);
  WriteTaggedEndMark(run);
  return run.ToString();
}

TEST(PnrAsuStream, AnOlderBlockEndingAfterField29TakesTheDefaults) {
  const TParamPNRASU p = TParamPNRASU::FromStoredRun(ShortRun(29));
  EXPECT_EQ(p.KaiM[0], 0);
  EXPECT_EQ(p.KaiM[1], 3);
  EXPECT_EQ(p.WeightAnalog, 1.31);
  EXPECT_EQ(p.Ck[2], 1.566);
  EXPECT_EQ(p.Digits, 4);
}

TEST(PnrAsuStream, ABlockCutBeforeField29IsRefused) {
  for (const std::string& run : {ShortRun(28), ShortRun(40).substr(0, 100), std::string("\x01\x00", 2)}) {
    TParamPNRASU p;
    p.Kdu = 5;
    TMemoryStream s(run);
    EXPECT_THROW(p.LoadFromStream(s), EReadError);
    EXPECT_EQ(p.Kdu, 0);  // cleared, never half-read
  }
}

}  // namespace
}  // namespace orven
