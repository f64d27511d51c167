// The cost of design works by the three editions and the pricing of the
// summary's expert-review and design-work items over the running totals.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/summary/design_work_cost.h"
#include "calc/summary/expert_design_items.h"
#include "model/document/project.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

double Var(const Parametr& p, std::string_view name) {
  double v = 0;
  p.GetValue(name, v);
  return v;
}

const TItemParam* Step(const TParamList& list, std::string_view variable) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i)->Variable == variable) return list.GetItem(i);
  return nullptr;
}

_TProjectsVartParam Params(int variant, int table, int category, double works) {
  _TProjectsVartParam p;
  p.MethodVariant = variant;
  p.TableNum = table;
  p.CategorySMR = category;
  p.VsegoSMR = works;
  return p;
}

TEST(DesignWorkCost, PercentageByEditionCategoryAndBase) {
  struct Case {
    const char* name;
    _TProjectsVartParam params;
    bool guideline;
    double percent;
    double cost;
  };
  const Case cases[] = {
      {"Changes 1,2: category stepped to 2, interpolated", Params(3, 0, 0, 20'000'000), false, 3.375, 675000},
      {"Change 3: below the first bound", Params(10, 0, 4, 100'000), false, 10.78, 10780},
      {"Changes 1,2 table 2: no percentage for category 0", Params(3, 2, 0, 10'000'000), false, 0, 0},
      {"guideline: table 0, class CC2, on a bound", Params(20, 0, 2, 5'000'000), true, 6.77, 338500},
      {"above the last bound: the last percentage", Params(10, 1, 4, 3'000'000'000), false, 1.16, 34800000},
  };
  for (const Case& c : cases) {
    TDopZatrat item;
    _TProjectsVartParam p = c.params;
    const double cost =
        c.guideline ? CalcDesignWorkCostGuideline(&item, &p, {}) : CalcDesignWorkCost(&item, &p, {});
    EXPECT_NEAR(cost, c.cost, 1e-6) << c.name;
    const TItemParam* pr10 = Step(item.VV2, "ПР10");
    ASSERT_NE(pr10, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(pr10->Value, c.percent) << c.name;
    // Without an item only the number.
    _TProjectsVartParam q = c.params;
    EXPECT_NEAR(
        c.guideline ? CalcDesignWorkCostGuideline(nullptr, &q, {}) : CalcDesignWorkCost(nullptr, &q, {}),
        c.cost, 1e-6)
        << c.name;
  }
}

TEST(DesignWorkCost, TheChangedClassAndTheFormulaAreRecorded) {
  TDopZatrat item;
  _TProjectsVartParam p = Params(3, 0, 0, 20'000'000);
  CalcDesignWorkCost(&item, &p, {.TotalsChapter = 9, .Digits = 2, .Language = 0});
  const TItemParam* notice = Step(item.VV2, "");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(
      notice->Name,
      "Использование класса последствий CC1 для данной расчетной базы не предусмотрено ДСТУ Б Д.1.1-7:2013, "
      "класс последствий заменён на CC2");
  EXPECT_FALSE(Step(item.VV2, "ПР10")->Formula.empty());
  EXPECT_EQ(Step(item.VV2, "ПРОЕКТНЫЕ")->Formula,
            "((ПР1 * ПР10 / 100.0 * 1000.0) * ( 1 + ПР13 / 100.0) * (ПР12/100.0) * ПР14)^2");
  EXPECT_EQ(item.Obosnov, "(ДСТУ Б Д.1.1-7:2013 Изменение №1,2)");
  EXPECT_EQ(item.NameRaschet,
            "стоимости проектных работ \n(ДСТУ Б Д.1.1-7:2013 Изменение №1,2),  класс последствий "
            "CC1.\nТаблица А.1 - "
            "Объекты непроизводственного назначения");
  EXPECT_EQ(item.Std, 2);
  EXPECT_EQ(item.Chapter, 41);
  // Below the first bound the percentage has no formula.
  _TProjectsVartParam low = Params(10, 0, 4, 100'000);
  CalcDesignWorkCost(&item, &low, {});
  EXPECT_TRUE(Step(item.VV2, "ПР10")->Formula.empty());
}

TEST(DesignWorkCost, BaseByCapacityOrWithEquipment) {
  TDopZatrat item;
  _TProjectsVartParam capacity = Params(4, 0, 4, 0);
  capacity.UsrPok = 12000;
  capacity.UsrVal = 1000;
  CalcDesignWorkCost(&item, &capacity, {});
  EXPECT_DOUBLE_EQ(Step(item.VV2, "ПР6")->Value, 9100);

  _TProjectsVartParam works = Params(3, 0, 4, 1'000'000);
  CalcDesignWorkCost(&item, &works, {});
  EXPECT_EQ(Step(item.VV1, "ПР2"), nullptr);  // equipment not in the base
  EXPECT_EQ(Step(item.VV2, "ПР6"), nullptr);

  // Equipment of 45 % of the construction adds 45 % of itself.
  works.FinclOB = true;
  works.VsegoOb = 900'000;
  works.VsegoBud = 2'000'000;
  CalcDesignWorkCostGuideline(&item, &works, {});
  EXPECT_DOUBLE_EQ(Step(item.VV2, "ПР6")->Value, 1405);
  EXPECT_DOUBLE_EQ(works.itemPB, 1'000'000);
  EXPECT_DOUBLE_EQ(works.itempu, 405'000);
}

TEST(DesignWorkCost, ExplicitVariantsMissingParametersAndTheIncrease) {
  _TProjectsVartParam p = Params(20, 0, 4, 1'000'000);
  p.AbsValue = 777;
  EXPECT_EQ(CalcDesignWorkCost(nullptr, &p, {}), 777);
  TDopZatrat item;
  EXPECT_NE(CalcDesignWorkCostGuideline(&item, &p, {}), 777);
  EXPECT_NE(item.NameRaschet.find("Таблиця 1 - Об`єкти невиробничого призначення"), std::string::npos)
      << item.NameRaschet;

  EXPECT_EQ(CalcDesignWorkCost(&item, nullptr, {}), 0);
  ASSERT_EQ(item.VV1.Count(), 1);
  EXPECT_EQ(item.VV1.GetItem(0)->Variable, "ПРОЕКТНЫЕ");

  _TProjectsVartParam raised = Params(20, 0, 4, 1'000'000);
  const double plain = CalcDesignWorkCostGuideline(nullptr, &raised, {});
  raised.raschet = 2;
  raised.yavno = 1.1;
  EXPECT_NEAR(CalcDesignWorkCostGuideline(&item, &raised, {}), plain * 1.1, 0.005);
  EXPECT_NE(Step(item.VV2, "ПРППР09"), nullptr);
  EXPECT_EQ(Step(item.VV2, "ПРППР10")->Value, 1.1);
}

TEST(DesignWorkCost, IncreaseCoefficientComputed) {
  _TProjectsVartParam p;
  p.raschet = 1;
  p.ZVD = 2 * 10628.39;
  // (0.22 + 1) * 0.519 * (2 - 1) + 1
  EXPECT_DOUBLE_EQ(CalcDesignIncreaseCoefficient(p, 0, 100).K, 1.63318);
  p.itemib = 2;
  const TIncreaseCoefficient weighted = CalcDesignIncreaseCoefficient(p, 0, 100);
  EXPECT_DOUBLE_EQ(p.itemPB, 50);
  EXPECT_NEAR(weighted.K, 1.63318 / 2, 1e-5);
  p.raschet = 0;
  EXPECT_EQ(CalcDesignIncreaseCoefficient(p, 0, 100).K, 1);
}

// ---- the summary's items -------------------------------------------------------

struct TItemsFixture {
  TProject project;
  Parametr table;
  TItemsFixture() {
    project.Root().Kind = kDocProject;
    table.SetValue("ИТОГ1_9.СР", 800'000);
    table.SetValue("ИТОГ1_9.МР", 200'000);
    table.SetValue("ИТОГ1_9.ОБ", 300'000);
    table.SetValue("ИТОГ1_7.ОБ", 100'000);
  }
  DopZatratList& List() { return project.Options().DopZatrat; }
  TDopZatrat& Add(const char* code, int calculationKind, std::string formula) {
    auto d = std::make_unique<TDopZatrat>();
    d->Reset();
    d->Def = code;
    d->SostavSvod.VARNAME = code;
    d->SostavSvod.USR = false;
    d->SostavSvod.CodSelect = static_cast<std::uint8_t>(calculationKind);
    d->Expr = std::move(formula);
    d->Params.Val = 1;
    return List().Add(std::move(d));
  }
};

TEST(SummaryExpertAndDesignItems, TheFirstCodeSoughtIsPricedAndEveryEnabledItem) {
  TItemsFixture f;
  f.Add("ЭКСП", 3, " ЭКСП.ПР=ЭКСПЕРТ131+ЭКСПЕРТ231;");
  f.Add("ЭКСП2", 3, "ЭКСПЕРТ112");
  f.Add("ЭКСП3", 3, "ЭКСПЕРТ113").Calculate = false;
  TDopZatrat shown;
  CalculateExpertReviewItems(&f.List(), f.project.Root(), f.table, &shown);
  EXPECT_GT(Var(f.table, "ЭКСПЕРТ231"), 0);
  EXPECT_EQ(Var(f.table, "ЭКСПЕРТ131"), 0);
  EXPECT_GT(Var(f.table, "ЭКСПЕРТ112"), 0);
  EXPECT_EQ(Var(f.table, "ЭКСПЕРТ113"), 0);
  EXPECT_TRUE(shown.Calculate);
  EXPECT_NE(shown.Obosnov.find("Зміна №2"), std::string::npos) << shown.Obosnov;  // the later item's
}

TEST(SummaryExpertAndDesignItems, WithoutAListOrAnItemNothingIsSetAndTheShownItemsAreOff) {
  TItemsFixture f;
  TDopZatrat expert, design;
  expert.Calculate = design.Calculate = true;
  CalculateExpertReviewItems(nullptr, f.project.Root(), f.table, &expert);
  CalculateDesignWorkItems(nullptr, f.project.Root(), f.table, &design, 2);
  EXPECT_FALSE(expert.Calculate);
  EXPECT_FALSE(design.Calculate);
  f.Add("ЭКСП", 3, "ЭКСПЕРТ112").Calculate = false;
  expert.Calculate = true;
  CalculateExpertReviewItems(&f.List(), f.project.Root(), f.table, &expert);
  EXPECT_FALSE(expert.Calculate);
  EXPECT_EQ(Var(f.table, "ЭКСПЕРТ112"), 0);
}

TEST(SummaryExpertAndDesignItems, DesignWorksTakeTheSummarysAmounts) {
  TItemsFixture f;
  TDopZatrat& item = f.Add("ПРОЕКТР", 4, "ПРОЕКТР.ПР=ПРОЕКТНЫЕ7+ПРОЕКТНЫЕ6;");
  _TProjectsVartParam p = Params(26, 0, 4, 0);
  p.FinclOB = true;
  item.paramproj = ProjectsVartParamRun(p);
  TDopZatrat shown;
  CalculateDesignWorkItems(&f.List(), f.project.Root(), f.table, &shown, 2);
  EXPECT_TRUE(shown.Calculate);
  EXPECT_GT(Var(f.table, "ПРОЕКТНЫЕ7"), 0);
  EXPECT_EQ(Var(f.table, "ПРОЕКТНЫЕ6"), 0);
  // Works 1 000 000; the equipment of the works chapters 100 000 of a
  // total 1 300 000 is below 30 %: no share.
  EXPECT_DOUBLE_EQ(Step(shown.VV1, "ПР1")->Value, 1000);
  EXPECT_DOUBLE_EQ(Step(shown.VV1, "ПР2")->Value, 100);
  EXPECT_DOUBLE_EQ(Step(shown.VV1, "ПР3")->Value, 1300);
  // The working parts of the base stay with the item.
  EXPECT_DOUBLE_EQ(ReadProjectsVartParam(item.paramproj)->itemPB, 1'000'000);
}

}  // namespace
}  // namespace orven
