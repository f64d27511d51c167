#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/summary/chapter_items.h"

namespace orven {
namespace {

double Var(const Parametr& p, std::string_view name) {
  double v = 0;
  p.GetValue(name, v);
  return v;
}

TDopZatrat& AddItem(DopZatratList& list, std::string code, int chapter, std::string expr) {
  auto d = std::make_unique<TDopZatrat>();
  d->Reset();
  d->Def = std::move(code);
  d->Chapter = static_cast<std::uint8_t>(chapter);
  d->Expr = std::move(expr);
  return list.Add(std::move(d));
}

TEST(SummaryChapterItems, ItemsOfTheChapterMakeItsTotal) {
  struct Case {
    const char* name;
    int mode;
    bool noProfit;
    double total;  // Г2
    double vat;    // the VAT item's variable
    double profit;
  };
  const Case cases[] = {
      {"every item", 0, false, 10 + 3 + 7 + 4, 7, 4},
      {"VAT items left out by the mode", 6, false, 10 + 3 + 4, 0, 4},
      {"profit and administration off", 0, true, 10 + 3 + 7, 7, 0},
  };
  const auto kind = NewSummaryKind(0);
  for (const Case& c : cases) {
    DopZatratList list;
    AddItem(list, "А", 2, "А.СР=10;А.ТРУДС=1.2345;А.ТРУДМАШ=9;А.МТВ=5;А.ГОРЗБ=2");
    AddItem(list, "Б", 2, "Б.МР=3;Б.ТРУДМ=0.5");
    AddItem(list, "ндс1", 2, "НДС1.ПР=7");
    AddItem(list, "ПРИБ", 2, "ПРИБ.ПР=4");
    AddItem(list, "В", 3, "В.СР=100");
    AddItem(list, "Г", 2, "Г.СР=100").Calculate = false;
    AddItem(list, "Д", 2, "Д.СР=50").Include = false;
    Parametr vars;
    vars.SetValue("НДС1", 99);
    vars.SetValue("ПРИБ", 99);
    const int digits = CalculateChapterItems(list, vars,
                                             {.Kind = kind.get(),
                                              .Chapter = 2,
                                              .DefaultDigits = 2,
                                              .LabourDigits = 2,
                                              .SummaryMode = c.mode,
                                              .NoProfitAndAdmin = c.noProfit});
    EXPECT_EQ(digits, 2) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "Г2"), c.total) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "Г2.СР"), 10) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "Г2.МТВ"), 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "Г2.ГОРЗБ"), 2) << c.name;
    // Labour of the works only, not of machines.
    EXPECT_DOUBLE_EQ(Var(vars, "Г2.ТРУД"), 1.23 + 0.5) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "НДС1"), c.vat) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ПРИБ"), c.profit) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "Д"), 50) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "В"), 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "Г3"), 0) << c.name;
  }
}

TEST(SummaryChapterItems, ReturnablesAndLabourOfTemporaryBuildingsAndRises) {
  const auto kind = NewSummaryKind(0);
  for (const bool returnables : {false, true}) {
    DopZatratList list;
    TDopZatrat& temporary = AddItem(list, "ВРЕМ", 9, "ВРЕМ.СР=20;ВРЕМ.МТВ=100;ВРЕМ.ТРУДС=2");
    temporary.Params.LParamBase = 1;
    AddItem(list, "ЗИМА", 10, "ЗИМА.СР=5;ЗИМА.ТРУДС=3").Params.LParamBase = 1;
    AddItem(list, "ЛЕТО", 10, "ЛЕТО.СР=5;ЛЕТО.ТРУДС=4").Params.LParamBase = 1;
    TDopZatrat& rounded = AddItem(list, "Е", 10, "Е.СР=1.6");
    rounded.Params.RoundingKind = 1;
    Parametr vars;
    TChapterItemsContext context{.Kind = kind.get(),
                                 .Chapter = 9,
                                 .DefaultDigits = 2,
                                 .LabourDigits = 2,
                                 .ReturnableInTemporaryChapter = returnables};
    CalculateChapterItems(list, vars, context);
    context.Chapter = 10;
    EXPECT_EQ(CalculateChapterItems(list, vars, context), 0);
    EXPECT_DOUBLE_EQ(Var(vars, "Г8.МТВ"), returnables ? 100 : 0);
    EXPECT_DOUBLE_EQ(Var(vars, "Г8"), 20);
    EXPECT_DOUBLE_EQ(Var(vars, "ТРУД_ВРЕМЕННЫЕ_Р"), 2);
    EXPECT_DOUBLE_EQ(Var(vars, "ТРУД_ЗИМИНИЕ_Р"), 3);
    EXPECT_DOUBLE_EQ(Var(vars, "ТРУД_ЛЕТНИЕ_Р"), 4);
    EXPECT_DOUBLE_EQ(Var(vars, "Г9"), 12);
  }
}

}  // namespace
}  // namespace orven
