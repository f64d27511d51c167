// Transport mode, norm-collection tests, resource-kind factors and the
// applicable coefficient numbers of rate items.

#include "model/rascenka/rascenka_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number/locale_state.h"
#include "model/rascenka/applicable_coefficients.h"

namespace orven {
namespace {

std::string Name(const std::string& text) {
  std::string out;
  for (unsigned char c : text) out += std::isalnum(c) != 0 && c < 128 ? static_cast<char>(c) : '_';
  return out;
}

TEST(RascenkaTransportMode, ModeFromBitsAndBack) {
  struct Case {
    std::int32_t flags;
    int mode;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {0x10, 1}, {0x20, 2}, {0x30, 2}, {0x41, 0}}) {
    TKvRascenka item;
    item.AuxFlags = c.flags;
    EXPECT_EQ(GetTransportMode(item), c.mode) << c.flags;
    EXPECT_EQ(IsTransportMode2(item), c.mode == 2);
  }
  TKvRascenka item;
  item.AuxFlags = 0x41;
  SetTransportMode(item, 2);
  EXPECT_EQ(item.AuxFlags, 0x61);
  SetTransportMode(item, 1);
  EXPECT_EQ(item.AuxFlags, 0x51);
  SetTransportMode(item, 3);  // no such mode: both bits clear
  EXPECT_EQ(item.AuxFlags, 0x41);
  SetOwnTransportDistance(item, true);
  EXPECT_TRUE(item.HasOwnTransportDistance());
  SetOwnTransportDistance(item, false);
  EXPECT_FALSE(item.HasOwnTransportDistance());
}

struct NormCodeCase {
  std::string code;
  bool main;
  bool outside;
  bool renovation;
};

class RascenkaNormCodes : public ::testing::TestWithParam<NormCodeCase> {};

TEST_P(RascenkaNormCodes, Collections) {
  TKvRascenka item;
  item.Obosnov = GetParam().code;
  EXPECT_EQ(IsMainCollectionNorm(item), GetParam().main);
  EXPECT_EQ(IsMainCollectionNormOutsideRanges(item), GetParam().outside);
  EXPECT_EQ(IsRenovationCode(item), GetParam().renovation);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RascenkaNormCodes,
    ::testing::Values(
        NormCodeCase{"Е1-1-1", true, true, false}, NormCodeCase{"Е9-70-1", true, false, false},
        NormCodeCase{"Е9-72-3", true, false, false}, NormCodeCase{"Е9-75-2", true, false, false},
        NormCodeCase{"Е9-75-3", true, true, false}, NormCodeCase{"Е9-69-9", true, true, false},
        NormCodeCase{"ЕН9-71-1", true, false, false}, NormCodeCase{"КБ9-74-1", true, false, false},
        NormCodeCase{"ЕД2-1-1", true, true, false}, NormCodeCase{"Е46-1-1", false, false, true},
        NormCodeCase{"ГЕ46-2-1", false, false, true}, NormCodeCase{"КБ46-306", false, false, true},
        NormCodeCase{"КА1-5-1", false, true, false}, NormCodeCase{"ПРЛ1-2-1", false, true, false},
        NormCodeCase{"ЕР1-1-1", false, false, false}, NormCodeCase{"С101-1", false, false, false}),
    [](const auto& info) { return "N" + std::to_string(info.index) + Name(info.param.code); });

TEST(RascenkaNormCodes, SeriesLetters) {
  EXPECT_EQ(CodeSeriesLetters("ЕН9-71-1"), "ЕН");
  EXPECT_EQ(CodeSeriesLetters("КБ-1"), "КБ");
  EXPECT_EQ(CodeSeriesLetters("123"), "");
}

TEST(RascenkaWorkKindFactor, RenovationCorrectionNeutralisesCoefficient16) {
  struct Case {
    std::string code;
    std::string correction;
    double factor;
  };
  for (const Case& c : std::vector<Case>{{"Е46-1-1", "Е46-306", 1.0},
                                         {"КБ46-2-1", "КБ46-311", 1.0},
                                         {"Е46-1-1", "Е46-305", 2.0},
                                         {"Е1-1-1", "Е46-306", 2.0}}) {
    TKvRascenka item;
    item.Obosnov = c.code;
    item.Coefficients.Item(16).Value = 2.0;
    item.Corrections = std::make_unique<_TPoprCollect>();
    _TPoprItem p;
    p.Obosnov = c.correction;
    item.Corrections->Add(p);
    EXPECT_DOUBLE_EQ(GetWorkKindFactor(item), c.factor) << c.code << " " << c.correction;
  }
}

TEST(RascenkaResourceKindFactor, ByPositionAndResourceKind) {
  TKvRascenka item;
  item.Obosnov = "Е1-1-1";  // main collection, outside the ranges
  THProperties& h = item.Coefficients;
  h.Item(0).Value = 2;
  h.Item(1).Value = 3;
  h.Item(5).Value = 5;
  h.Item(6).Value = 7;
  h.Item(2).Value = 1.5;
  h.Item(16).Value = 1.1;
  h.Item(149).Value = 1.2;
  h.Item(150).Value = 1.3;
  h.Item(151).Value = 1.4;
  h.Item(152).Value = 1.6;
  EXPECT_DOUBLE_EQ(GetResourceKindFactor(item, 1), 2 * 3 * 7);
  EXPECT_DOUBLE_EQ(GetResourceKindFactor(item, 2), 1.1 * 2 * 3 * 5 * (1.3 * 1.6));
  EXPECT_DOUBLE_EQ(GetResourceKindFactor(item, 12), 1.1 * 2 * (1.2 * 1.4) * 1.5);
  EXPECT_DOUBLE_EQ(GetResourceKindFactor(item, 7), 1.0);
  item.TipRasc = kRascMachine;
  EXPECT_DOUBLE_EQ(GetResourceKindFactor(item, 1), 1.1 * 5);
  item.TipRasc = kRascMaterial;
  EXPECT_DOUBLE_EQ(GetResourceKindFactor(item, 1), 1.0);
}

TEST(RascenkaResourceKindFactor, TextListsCoefficientsOtherThanOne) {
  TKvRascenka item;
  item.Coefficients.Item(0).Value = 2;
  item.Coefficients.Item(6).Value = 1.25;
  const std::string sep = LocaleDecimalSeparator();
  EXPECT_EQ(GetResourceKindFactorText(item, 1), "2" + sep + "0*1" + sep + "25");
  EXPECT_EQ(GetResourceKindFactorText(item, 2), "2" + sep + "0");
  EXPECT_EQ(GetResourceKindFactorText(item, 12), "");
  item.TipRasc = kRascMachine;
  EXPECT_EQ(GetResourceKindFactorText(item, 1), "");
}

TEST(RascenkaCopy, ThroughTheStreamForm) {
  TKvRascenka source;
  source.Obosnov = "Е1-1-1";
  source.VolumeUser = 12.5;
  source.Coefficients.Item(7).Value = 1.2;
  TKvRascenka target;
  CopyRateItem(target, source);
  EXPECT_EQ(target.Obosnov, "Е1-1-1");
  EXPECT_DOUBLE_EQ(target.VolumeUser, 12.5);
  EXPECT_DOUBLE_EQ(target.Coefficients.Koef(7), 1.2);
  EXPECT_EQ(target.FGUIDRASC, source.FGUIDRASC);
}

// ---- applicable coefficient numbers ----------------------------------------

std::vector<int> Numbers(const TKoeffSet160& set) {
  std::vector<int> out;
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set.test(i)) out.push_back(static_cast<int>(i));
  return out;
}

TEST(RascenkaApplicableCoefficients, MaterialLineWithoutVolumeText) {
  TKvRascenka item;
  item.TipRasc = kRascMaterial;
  item.ShownAsReturnedMaterial = true;
  EXPECT_EQ(Numbers(GetApplicableCoefficients(item, {})), (std::vector<int>{15, 42, 154}));
  EXPECT_EQ(Numbers(GetApplicableCoefficients(item, {.with147 = true})),
            (std::vector<int>{15, 42, 147, 154}));
  item.MatVStr = "2*3";
  EXPECT_EQ(Numbers(GetApplicableCoefficients(item, {})), (std::vector<int>{15, 154}));
}

TEST(RascenkaApplicableCoefficients, CostLinesAddTheirNumbers) {
  TKvRascenka item;
  item.Obosnov = "С1-1";
  item.CostLines[30][2] = 10;  // line 31
  item.CostLines[27][2] = 5;   // line 28
  const TKoeffSet160 set = GetApplicableCoefficients(item, {});
  EXPECT_TRUE(set.test(148));
  EXPECT_TRUE(set.test(2) && set.test(8));    // line 31, kind of works 0
  EXPECT_TRUE(set.test(11) && set.test(47));  // line 28
  EXPECT_FALSE(set.test(3) || set.test(9));
  item.VidZatrat = 1;
  const TKoeffSet160 installation = GetApplicableCoefficients(item, {});
  EXPECT_TRUE(installation.test(3) && installation.test(9) && installation.test(17));
  EXPECT_FALSE(installation.test(2) || installation.test(16));
}

TEST(RascenkaApplicableCoefficients, RegimeExtrasAndProjectMode) {
  TKvRascenka item;
  item.Obosnov = "С1-1";
  const TKoeffSet160 low = GetApplicableCoefficients(item, {.withRegimeExtras = true, .regime = 0});
  EXPECT_TRUE(low.test(7) && low.test(31) && low.test(35) && low.test(68));
  EXPECT_FALSE(low.test(32));  // X goes whatever is asked
  const TKoeffSet160 high = GetApplicableCoefficients(item, {.withRegimeExtras = true, .regime = 3});
  for (int n : {7, 31, 33, 34, 35}) EXPECT_FALSE(high.test(static_cast<std::size_t>(n))) << n;

  struct Case {
    int method;
    bool keepsM;
    bool has153;
  };
  for (const Case& c : std::vector<Case>{{250, false, true}, {120, false, false}, {90, true, false}}) {
    const TKoeffSet160 set =
        GetApplicableCoefficients(item, {.withRegimeExtras = true, .regime = 0, .overheadMethod = c.method});
    EXPECT_EQ(set.test(7), c.keepsM) << c.method;
    EXPECT_EQ(set.test(153), c.has153) << c.method;
  }
}

TEST(RascenkaApplicableCoefficients, AuxObjectTakesNoNumbersOfItsOwn) {
  TKvRascenka item;
  item.AuxObject = true;
  EXPECT_TRUE(GetApplicableCoefficients(item, {.with147 = true}).none());
  EXPECT_EQ(Numbers(GetApplicableCoefficients(item, {.overheadMethod = 200})), (std::vector<int>{153}));
}

TEST(RascenkaApplicableCoefficients, PnCodeAdds141And142WhenSet) {
  TKvRascenka item;
  item.Obosnov = "ПН2-1-1";
  item.Coefficients.Item(141).Value = 0.0005;
  EXPECT_TRUE(GetApplicableCoefficients(item, {}).test(141));
  EXPECT_FALSE(GetApplicableCoefficients(item, {}).test(142));
  item.Coefficients.Item(141).Value = 0.5;
  EXPECT_TRUE(GetApplicableCoefficients(item, {}).test(142));
}

}  // namespace
}  // namespace orven
