#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/summary/chapter_variables.h"
#include "model/dopz/dop_columns.h"

namespace orven {
namespace {

double Var(const Parametr& p, std::string_view name) {
  double v = 0;
  p.GetValue(name, v);
  return v;
}

double& Column(TOptions& o, std::string_view code) {
  return o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex(code))];
}

// A calculated document of chapter `glava`: construction 100.004 with
// labour 2, equipment 30.006, returnables 50, construction and other-cost
// blocks with labour 3 and 4, a winter rise of 7.
std::unique_ptr<TKvDocument> Document(int glava, int estimateType) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = 10;
  d->ChangeOptions([&](TOptions& o) {
    o.GLAVA = glava;
    o.TipSmetu = estimateType;
    Column(o, "СР") = 100.004;
    Column(o, "ОБ") = 30.006;
    Column(o, "МТВ") = 50;
    Column(o, "ТРУДС") = 2;
    o.KindValues[0][8] = 0.25;  // overhead labour of construction
  });
  d->ChangeTotals([](TZatratNakop& t) {
    t.Blocks[0][nakop::ALLP] = 100;
    t.Blocks[0][nakop::TRUD] = 3;
    t.Blocks[2][nakop::ALLP] = 10;
    t.Blocks[2][nakop::TRUD] = 4;
    t.Totals[nakop::ALLP] = 110;
    t.EquipmentTotal[nakop::ALLOBV] = 30;
    t.ALLNO = 5;
  });
  TZatratNakop& winter = d->EditWinterTotals();
  winter.Blocks[0][nakop::ALLP] = 7;
  winter.Blocks[0][nakop::TRUD] = 0.5;
  winter.Totals[nakop::TRUD] = 0.5;
  return d;
}

TEST(SummaryChapterVariables, WhatADocumentHandsItsChapter) {
  const auto kind = NewSummaryKind(0);
  struct Case {
    const char* name;
    int chapter;
    int glava;
    int estimateType;
    bool inEstimates;
    bool inTemporary;
    const char* total;
    double returnable;  // T.МТВ
    bool works;         // direct, overhead and contract variables
    bool rises;
  };
  const Case cases[] = {
      {"works chapter", 2, 2, 0, false, false, "Г2", 0, true, true},
      {"returnables of the estimates", 2, 2, 0, true, false, "Г2", 50, true, true},
      {"returnables of the temporary chapter elsewhere", 2, 2, 0, false, true, "Г2", 0, true, true},
      {"returnables in the temporary chapter", 9, 9, 0, false, true, "Г8", 50, false, true},
      {"chapter 12 of the summary", 13, 13, 0, false, false, "Г12", 0, false, true},
      {"estimate of another type", 2, 2, 2, false, false, "Г2", 0, true, false},
  };
  for (const Case& c : cases) {
    const auto doc = Document(c.glava, c.estimateType);
    Parametr vars;
    AddDocumentChapterVariables(*doc, vars,
                                {.Kind = kind.get(),
                                 .Chapter = c.chapter,
                                 .CostDigits = 2,
                                 .LabourDigits = 2,
                                 .SummerOn = false,
                                 .ReturnableInEstimates = c.inEstimates,
                                 .ReturnableInTemporaryChapter = c.inTemporary});
    const std::string t = c.total;
    EXPECT_DOUBLE_EQ(Var(vars, t + ".СР"), 100.004) << c.name;
    // Equipment rounded apart from the works.
    EXPECT_DOUBLE_EQ(Var(vars, t), 100.0 + 30.01) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, t + ".ОБ"), 30.006) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, t + ".МТВ"), c.returnable) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, t + ".ТРУД"), 2) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, t + ".ТРУДС"), 2.25) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "МОНТОБДОГ"), 25) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "НЕМОНТОБДОГ.ОБ"), 5) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ПРЯМО"), c.works ? 110 : 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ПРЯМЫЕ_ТРУДС"), c.works ? 3 : 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ПР_СУММА_ВСЕГО.ТРУДС"), c.works ? 7 : 0) << c.name;
    double kindVariable = 0;
    EXPECT_EQ(vars.GetValue("МТ_СТРОИТ", kindVariable), c.chapter <= 10) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ЗИМНИЕ.СР"), c.rises ? 7 : 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ТРУД_ЗИМИНИЕ"), c.rises ? 0.5 : 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ДОПЗТСМТ.СР"), c.chapter > 9 && c.rises ? 100.004 : 0) << c.name;
    EXPECT_DOUBLE_EQ(Var(vars, "ЛЕТНИЕ.СР"), 0) << c.name;
  }
}

TEST(SummaryChapterVariables, OtherChaptersAndTemporaryBuildings) {
  const auto kind = NewSummaryKind(0);
  Parametr vars;
  const auto other = Document(3, 0);
  AddDocumentChapterVariables(*other, vars, {.Kind = kind.get(), .Chapter = 2});
  EXPECT_EQ(vars.Count(), 0);

  const auto temporary = Document(2, 1);
  AddDocumentChapterVariables(*temporary, vars, {.Kind = kind.get(), .Chapter = 2, .TotalLabourDigits = 1});
  EXPECT_DOUBLE_EQ(Var(vars, "ТРУД_ВРЕМЕННЫЕ"), 2);
  EXPECT_DOUBLE_EQ(Var(vars, "ТРУД_ВРЕМЕННЫЕ.ТРУДНР"), 0.25);
  EXPECT_DOUBLE_EQ(Var(vars, "ЗИМНИЕ.СР"), 0);
}

}  // namespace
}  // namespace orven
