#include <gtest/gtest.h>

#include <string>

#include "calc/summary/expert_review.h"
#include "core/number/number_format.h"

namespace orven {
namespace {

TEST(SummaryExpertReview, EquipmentShareByItsPercentOfTheCost) {
  const std::pair<double, double> cases[] = {{0, 0},   {30, 0},  {30.01, 35}, {40, 35}, {45, 45},
                                             {50, 45}, {60, 50}, {70, 55},    {71, 60}, {100, 60}};
  for (const auto& [percent, share] : cases) EXPECT_EQ(EquipmentShareByPercent(percent), share) << percent;
}

struct TCase {
  const char* name;
  TExpertEdition edition;
  int code;
  double works, equipment, total;  // hryvnias
  double repeat;
  double cost;
  double pr10;
  int closingSteps;  // ПР8 and the code's variable, or the variable alone
  const char* lastFormula;
};

TEST(SummaryExpertReview, CostsByEditionBracketAndLimits) {
  const TCase cases[] = {
      {"past the last percentage of Change No 2", TExpertEdition::Change2, 112, 600e6, 0, 600e6, 1, 1026, 0,
       2, "2*513"},
      {"code 111 is code 112", TExpertEdition::Change2, 111, 600e6, 0, 600e6, 1, 1026, 0, 2, "2*513"},
      {"Change No 3 without a percentage", TExpertEdition::Change3, 133, 60e6, 0, 60e6, 1, 2700, 0, 2,
       "2*1350"},
      {"on an inner bound", TExpertEdition::Change2, 112, 2e6, 0, 2e6, 1, 5400, 0.27, 1, nullptr},
      {"between bounds", TExpertEdition::Change2, 112, 1.5e6, 0, 1.5e6, 1, 5025, 0.335, 1, nullptr},
      {"with a share of equipment", TExpertEdition::Change2, 112, 1e6, 0.5e6, 1.5e6, 1, 4429.75, 0.377, 1,
       nullptr},
      {"above the maximum", TExpertEdition::Change2, 113, 1500e6, 0, 1500e6, 2, 833000, 0.055, 2, "833000.0"},
      {"guideline minimum", TExpertEdition::Guideline, 234, 60e6, 0, 60e6, 1, 3560, 0, 2, "2*1780"},
  };
  for (const TCase& c : cases) {
    TExpertReviewInput in{.Edition = c.edition,
                          .Code = c.code,
                          .Works = c.works,
                          .Equipment = c.equipment,
                          .Total = c.total,
                          .RepeatFactor = c.repeat};
    EXPECT_DOUBLE_EQ(CalcExpertReviewCost(in, nullptr), c.cost) << c.name;
    TDopZatrat item;
    item.Reset();
    item.Expr = "старое";
    EXPECT_DOUBLE_EQ(CalcExpertReviewCost(in, &item), c.cost) << c.name;
    EXPECT_EQ(item.Std, 3) << c.name;
    EXPECT_EQ(item.Chapter, 40) << c.name;
    EXPECT_EQ(item.Expr, "") << c.name;
    EXPECT_EQ(item.NumRaschet, "П1308") << c.name;
    ASSERT_EQ(item.VV1.Count(), 3) << c.name;
    const TItemParam* pr10 = item.VV2.FindByVariable("ПР10");
    ASSERT_NE(pr10, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(pr10->Value, c.pr10) << c.name;
    const TItemParam& last = *item.VV2.GetItem(item.VV2.Count() - 1);
    const std::string code = std::to_string(c.code == 111 ? 112 : c.code);
    EXPECT_EQ(last.Variable, "ЭКСПЕРТ" + code) << c.name;
    EXPECT_DOUBLE_EQ(last.Value, c.cost) << c.name;
    EXPECT_EQ(item.VV2.FindByVariable("ПР8") != nullptr, c.closingSteps == 2) << c.name;
    if (c.lastFormula != nullptr) {
      EXPECT_EQ(last.Formula, c.lastFormula) << c.name;
    }
  }
}

TEST(SummaryExpertReview, TextsOfTheItemAndItsSteps) {
  TExpertReviewInput in{.Edition = TExpertEdition::Change2, .Code = 112, .Works = 0.5e6, .Total = 0};
  TDopZatrat item;
  CalcExpertReviewCost(in, &item);
  EXPECT_EQ(item.Obosnov, "ДСТУ Б Д.1.1-7:2013 Зміна №2");
  EXPECT_EQ(item.NameRaschet,
            "витрат на експертизу проекту будівництва за всіма напрямами (клас наслідків СС2)\n"
            "ДСТУ Б Д.1.1-7:2013 Зміна №2");
  EXPECT_EQ(item.VV1.GetItem(0)->Name, "Вартість будівельних робіт, глави 1-9, тис. грн.");
  // Below the first bound: its percentage, and the bound in the text.
  const TItemParam& pr10 = *item.VV2.FindByVariable("ПР10");
  EXPECT_DOUBLE_EQ(pr10.Value, 0.4);
  EXPECT_EQ(pr10.Formula, "< " + FormatFloatLocale("#,##0.0##", 1000) + " тис. грн");
  // No construction cost: no equipment steps.
  EXPECT_EQ(item.VV2.FindByVariable("ПР4"), nullptr);

  in.Language = 0;
  in.TotalsChapter = 12;
  in.Total = 1e6;
  CalcExpertReviewCost(in, &item);
  EXPECT_EQ(item.Name,
            "Затраты на экспертизу проекта строительства по всем направлениям (класс последствий СС2)");
  EXPECT_EQ(item.VV1.GetItem(0)->Name, "");
  ASSERT_NE(item.VV2.FindByVariable("ПР4"), nullptr);
  EXPECT_EQ(item.VV2.FindByVariable("ПР4")->Formula, "(ПР2/ПР3)*100.0");
  EXPECT_EQ(item.VV2.FindByVariable("ПР11")->Formula, "1.0");
}

TEST(SummaryExpertReview, TheGuidelinesIncreaseRaisesTheCost) {
  for (const double k : {1.0, 1.2, 1.0000005}) {
    double seenWorks = -1;
    TExpertReviewInput in{.Edition = TExpertEdition::Guideline,
                          .Code = 234,
                          .Works = 60e6,
                          .Total = 60e6,
                          .Increase = [&](double works, double) {
                            seenWorks = works;
                            return TDesignIncrease{k, "пояснение"};
                          }};
    TDopZatrat item;
    const double cost = CalcExpertReviewCost(in, &item);
    const bool raised = k == 1.2;
    EXPECT_DOUBLE_EQ(cost, raised ? 4272 : 3560) << k;
    EXPECT_EQ(seenWorks, 60000) << k;
    EXPECT_EQ(item.VV2.FindByVariable("ПРПР09") != nullptr, raised) << k;
    EXPECT_EQ(item.VV2.FindByVariable("ПРПР10") != nullptr, raised) << k;
    EXPECT_DOUBLE_EQ(item.VV2.GetItem(item.VV2.Count() - 1)->Value, cost) << k;
  }
  // A code of another edition costs nothing and leaves the item alone.
  TDopZatrat item;
  item.Name = "своё";
  EXPECT_EQ(CalcExpertReviewCost({.Edition = TExpertEdition::Change3, .Code = 112, .Works = 1e6}, &item), 0);
  EXPECT_EQ(item.Name, "своё");
}

}  // namespace
}  // namespace orven
