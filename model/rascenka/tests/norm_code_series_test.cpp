// Norm-code series: the code mapping tables and the rate items' code tests.

#include "model/rascenka/norm_code_series.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

struct TSeriesCase {
  const char* label;
  const char* code;
  const char* want;
};

class NewSeries : public ::testing::TestWithParam<TSeriesCase> {};

TEST_P(NewSeries, Table) { EXPECT_EQ(MapRateCodeToNewSeries(GetParam().code), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(
    Cases, NewSeries,
    ::testing::Values(
        TSeriesCase{"WholeCode", "Е30-11-1", "КБ30-9-1"},
        TSeriesCase{"WholeCodeLast", "Е30-79-1", "КБ30-79-1"}, TSeriesCase{"Prefix", "Е30-3-5", "КБ30-1-5"},
        TSeriesCase{"PrefixPlusEleven", "Е30-60-2", "КБ30-71-2"},
        TSeriesCase{"PrefixPlusThirteen", "Е30-93-1", "КБ30-106-1"},
        TSeriesCase{"PrefixOfED30", "ЕД30-100-2", "КБ30-18-2"},
        TSeriesCase{"Collection30WithoutTableRowByLetters", "Е30-2-1", "КБ30-2-1"},
        TSeriesCase{"Collection30WithOneHyphen", "Е30-3", "КБ30-3"},
        TSeriesCase{"NeverConverted26", "Е26-4-1", "Е26-4-1"},
        TSeriesCase{"NeverConverted35", "Е35-1-1", "Е35-1-1"}, TSeriesCase{"Letters", "Е1-1-1", "КБ1-1-1"},
        TSeriesCase{"TwoLetters", "РН12-3", "КР12-3"}, TSeriesCase{"M", "М8-2-1", "КМ8-2-1"},
        TSeriesCase{"EN", "ЕН6-1-1", "КБ6-1-1"}, TSeriesCase{"LeadingZeros", "00В12-1", "КВ12-1"},
        TSeriesCase{"OtherLetters", "С111-1", "С111-1"}, TSeriesCase{"Current", "КБ1-1-1", "КБ1-1-1"}),
    [](const ::testing::TestParamInfo<TSeriesCase>& i) { return std::string(i.param.label); });

TEST(NormCodeSeries, CorrectionCodesMapByLettersAlone) {
  EXPECT_EQ(MapCorrectionCode("Е26-1"), "КБ26-1");
  EXPECT_EQ(MapCorrectionCode("С1-1"), "С1-1");
}

TEST(NormCodeSeries, LettersAndDigits) {
  EXPECT_EQ(SeriesCodeLetters("Е30"), "Е");
  EXPECT_EQ(SeriesCodeLetters("0030"), "");
  EXPECT_EQ(SeriesCodeDigits("РН12"), "12");
  EXPECT_EQ(SeriesCodeDigits("РН"), "");
}

std::unique_ptr<TKvRascenka> Item(const char* code) {
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = code;
  return item;
}

TEST(NormCodeSeries, CollectionTests) {
  EXPECT_EQ(GetNormCollectionCode(*Item("КВ12-3-1")), "КВ12");
  EXPECT_TRUE(IsRestorationNorm(*Item("КВ12-3-1")));
  EXPECT_TRUE(IsRestorationNorm(*Item("В12-3-1")));
  EXPECT_FALSE(IsRestorationNorm(*Item("В31-1-1")));
  EXPECT_TRUE(IsRepairNorm(*Item("П9-1-1")));
  EXPECT_FALSE(IsRepairNorm(*Item("П10-1-1")));
  auto worksp = Item("Е1-1-1");
  TKvRascenka& works = *worksp;
  works.VidZatrat = 2;
  EXPECT_TRUE(IsRepairNorm(works));
  auto specialp = Item("Е1-1-1");
  TKvRascenka& special = *specialp;
  special.BookType = 31;
  EXPECT_TRUE(IsSpecialPosition(special));
  EXPECT_FALSE(HasResourcesWithoutUnitCost(special));
  special.AddResource(std::make_unique<TKvResursFull>(), false);
  EXPECT_TRUE(HasResourcesWithoutUnitCost(special));
  special.Edinica[3] = 1;
  EXPECT_FALSE(HasResourcesWithoutUnitCost(special));
}

TEST(NormCodeSeries, LabourCoefficientOfTgAndTeNorms) {
  auto tgp = Item("ТГ1-1");
  TKvRascenka& tg = *tgp;
  EXPECT_TRUE(RefreshResourceTexts(tg, 1, 1));
  EXPECT_DOUBLE_EQ(tg.Coefficients.Koef(64), 29.29);
  auto tep = Item("ТЕ1-1");
  TKvRascenka& te = *tep;
  EXPECT_TRUE(RefreshResourceTexts(te, 1, 1));
  EXPECT_DOUBLE_EQ(te.Coefficients.Koef(64), 30.37);
  EXPECT_EQ(static_cast<const THProperties&>(te.Coefficients).Item(64).ValueText, "30.39");
  auto otherp = Item("Е1-1");
  TKvRascenka& other = *otherp;
  EXPECT_FALSE(RefreshResourceTexts(other, 1, 1));
  EXPECT_FALSE(RefreshResourceTexts(tg, 1, 0));
}

}  // namespace
}  // namespace orven
