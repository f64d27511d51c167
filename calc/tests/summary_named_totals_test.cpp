#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "calc/summary/named_totals.h"
#include "model/document/project.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

double Var(const Parametr& p, std::string_view name) {
  double v = 0;
  p.GetValue(name, v);
  return v;
}

TEST(SummaryNamedTotals, AddToLargeColumnPicksTheFirstColumnThatCanTakeTheAmount) {
  struct Case {
    const char* name;
    double sr, mr, gor, mt;
    const char* column;
    double amount;
    const char* used;
  };
  const Case cases[] = {
      {"all near zero", 0.01, -0.005, 0, 0, "", 0, ""},
      {"zero amount, first above 0.01", 0.005, 0.02, 5, 0, "", 0, "МР"},
      {"amount larger than СР", 3, -10, 0, 0, "", 5, "МР"},
      {"given column outside the order", 3, 0, 0, 50, "МТ", 5, "МТ"},
      {"given column too small falls back", 3, 0, 20, 4, "МТ", 5, "ГОР"},
      {"equal magnitude is not enough", 5, 0, 0, 0, "", -5, ""},
  };
  for (const Case& c : cases) {
    Parametr vars;
    vars.SetValue("Т.СР", c.sr);
    vars.SetValue("Т.МР", c.mr);
    vars.SetValue("Т.ГОР", c.gor);
    vars.SetValue("Т.МТ", c.mt);
    vars.SetValue("Т", 100);
    const std::string used = AddToLargeColumn(vars, "т", c.column, c.amount);
    EXPECT_EQ(used, c.used) << c.name;
    EXPECT_EQ(Var(vars, "Т"), 100) << c.name;
    const double before = used == "СР" ? c.sr : used == "МР" ? c.mr : used == "ГОР" ? c.gor : c.mt;
    if (!used.empty()) {
      EXPECT_DOUBLE_EQ(Var(vars, "Т." + used), before + c.amount) << c.name;
    }
  }
}

TEST(SummaryNamedTotals, RunningTotalsSumTheChaptersFromTheFirst) {
  const auto kind = NewSummaryKind(0);
  Parametr vars;
  for (int n = 1; n <= 9; ++n) {
    const std::string g = kind->GetChapterTotalName(n);
    vars.SetValue(g + ".СР", n);
    vars.SetValue(g + ".ЗПС", 10 * n);
    vars.SetValue(g + ".ТРУД", 0.5);
    vars.SetValue(g + ".ПРЕДПЕРМТВ", 1);
  }
  vars.SetValue("Итог1_8.МР", 999);
  SumChaptersIntoRunningTotal(*kind, vars, 9);
  // Chapters 1..9 under the name of chapter 8, Г8 included.
  EXPECT_EQ(kind->GetRunningTotalName(9), "Итог1_8");
  EXPECT_EQ(Var(vars, "ИТОГ1_8.СР"), 45);
  EXPECT_EQ(Var(vars, "ИТОГ1_8"), 45);
  EXPECT_EQ(Var(vars, "ИТОГ1_8.ЗПС"), 450);
  EXPECT_EQ(Var(vars, "ИТОГ1_8.МР"), 0);
  EXPECT_EQ(Var(vars, "ИТОГ1_8.ТРУД"), 4.5);
  EXPECT_EQ(Var(vars, "ИТОГ1_8.ПРЕДПЕРМТВ"), 9);
  SumChaptersIntoRunningTotal(*kind, vars, 7);
  EXPECT_EQ(Var(vars, "ИТОГ1_7"), 28);
  // A chapter without a running total changes nothing.
  Parametr none;
  SumChaptersIntoRunningTotal(*kind, none, 3);
  EXPECT_EQ(none.Count(), 0);
}

TKvDocument& AddDoc(TKvDocument& parent, std::uint8_t kind, int special, std::string varName) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kind;
  TKvDocument& doc = *parent.AddChild(std::move(d));
  doc.ChangeOptions([&](TOptions& o) {
    o.Priznak = special;
    o.VarName = std::move(varName);
    o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex("СР"))] = 10.004;
    o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex("МР"))] = 10.004;
    o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex("ОБ"))] = 0.004;
    o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex("ТРУДС"))] = 1.234;
    o.MiningFaceTotals = {1, 2, 3};
  });
  return doc;
}

TEST(SummaryNamedTotals, DocumentTotalsGoToTheirSpecialWorksAndVariableNames) {
  TKvDocument root;
  root.Kind = 8;
  TKvDocument& temporary = AddDoc(root, 10, 2, "МОЙ");
  AddDoc(temporary, 12, 0, "мой");
  AddDoc(root, 8, 1, "");  // not a local estimate: its mark does not count
  TCurParam params;
  params.RounderVartistVsego = 2;
  params.RounderTrudVsegoR = 1;
  Parametr vars;
  AddDocumentTotalsToVariables(root, vars, params);
  // The works rounded together, the equipment apart: 20.01 + 0.
  EXPECT_DOUBLE_EQ(Var(vars, "ВРЕМЕННЫЕ"), 20.01);
  EXPECT_DOUBLE_EQ(Var(vars, "ВРЕМЕННЫЕ.СР"), 10.004);
  EXPECT_DOUBLE_EQ(Var(vars, "ВРЕМЕННЫЕ.ОБ"), 0.004);
  EXPECT_DOUBLE_EQ(Var(vars, "ВРЕМЕННЫЕ.ТРУД"), 1.2);
  EXPECT_DOUBLE_EQ(Var(vars, "ВРЕМЕННЫЕ.ЗПГЗБ"), 2);
  EXPECT_DOUBLE_EQ(Var(vars, "МОЙ"), 40.02);
  EXPECT_DOUBLE_EQ(Var(vars, "МОЙ.ТРУДГЗБ"), 6);
  EXPECT_DOUBLE_EQ(Var(vars, "ПОДЗЕМНЫЕ"), 0);
}

TEST(SummaryNamedTotals, DirectAndOverheadTotalsLeaveLabourOut) {
  Parametr vars;
  vars.SetValue("ПРЯМО", 100);
  vars.SetValue("ПРЯМО.СР", 100);
  vars.SetValue("ПРЯМО.ТРУД", 7);
  vars.SetValue("ПРЯМО.ГОРЗБ", 3);
  vars.SetValue("ОБЩЕПРОИЗВ", 20);
  vars.SetValue("ОБЩЕПРОИЗВ.СР", 15);
  vars.SetValue("ОБЩЕПРОИЗВ.ПРЕДПЕРСР", 2);
  vars.SetValue("ПРЯМОНАК.СР", 1000);
  SumDirectAndOverheadTotals(vars);
  EXPECT_EQ(Var(vars, "ПРЯМОНАК"), 120);
  EXPECT_EQ(Var(vars, "ПРЯМОНАК.СР"), 115);
  EXPECT_EQ(Var(vars, "ПРЯМОНАК.ГОРЗБ"), 3);
  EXPECT_EQ(Var(vars, "ПРЯМОНАК.ПРЕДПЕРСР"), 2);
  double labour = -1;
  EXPECT_FALSE(vars.GetValue("ПРЯМОНАК.ТРУД", labour));
}

TEST(SummaryNamedTotals, TheResourceStatementReplacesMaterialsAndMachines) {
  struct Case {
    const char* name;
    bool rounded;
    double statementMaterials;
    double chapter3Sr;
    const char* column;
    const char* chapter;  // the chapter that takes the difference
  };
  const Case cases[] = {
      {"materials rise", true, 130, 500, "СР", "Г3"},
      {"no chapter large enough: the second", true, 130, 0, "СР", "Г2"},
      {"materials equal, machines fall", true, 100, 500, "СР", "Г3"},
      {"option off", false, 130, 500, "", ""},
  };
  for (const Case& c : cases) {
    TProject project;
    project.Options().IsOkruglVol = c.rounded;
    TKvDocument& root = project.Root();
    root.Kind = 5;
    Parametr vars;
    vars.SetValue("ВЕДРЕСМТ", c.statementMaterials);
    vars.SetValue("ВЕДРЕСМАШ", 40);
    vars.SetValue("ВЕДРЕСОБ", 9);
    vars.SetValue("ИТОГ1_7", 1000);
    vars.SetValue("ИТОГ1_7.СР", 1000);
    vars.SetValue("ИТОГ1_7.МТ", 100);
    vars.SetValue("ИТОГ1_7.МАШ", 50);
    vars.SetValue("ПРЯМО", 900);
    vars.SetValue("Г1.СР", 0.005);
    vars.SetValue("Г3.СР", c.chapter3Sr);
    const TSummaryStatementTotals r = ApplyResourceStatementTotals(root, vars, false);
    EXPECT_EQ(r.Column, c.column) << c.name;
    EXPECT_EQ(r.Equipment, 0) << c.name;
    if (!c.rounded) {
      EXPECT_EQ(Var(vars, "ИТОГ1_7.МТ"), 100) << c.name;
      continue;
    }
    const double e = c.statementMaterials - 100 - 10;
    EXPECT_EQ(r.MaterialsDifference, c.statementMaterials - 100) << c.name;
    EXPECT_EQ(r.MachinesDifference, -10) << c.name;
    EXPECT_EQ(Var(vars, "ИТОГ1_7.МТ"), c.statementMaterials) << c.name;
    EXPECT_EQ(Var(vars, "ИТОГ1_7.МАШ"), 40) << c.name;
    EXPECT_EQ(Var(vars, "ИТОГ1_7"), 1000 + e) << c.name;
    EXPECT_EQ(Var(vars, "ИТОГ1_7.СР"), 1000 + e) << c.name;
    EXPECT_EQ(Var(vars, "ПРЯМО"), 900 + e) << c.name;
    EXPECT_EQ(Var(vars, "ПРЯМО.СР"), e) << c.name;
    EXPECT_EQ(Var(vars, "ПРЯМО.МТ"), c.statementMaterials) << c.name;
    const std::string t = c.chapter;
    EXPECT_EQ(Var(vars, t), e) << c.name;
    EXPECT_EQ(Var(vars, t + ".МТ"), c.statementMaterials - 100) << c.name;
    EXPECT_EQ(Var(vars, t + ".МАШ"), -10) << c.name;
  }
  TProject project;
  project.Options().IsOkruglVol = true;
  Parametr vars;
  vars.SetValue("ВЕДРЕСОБ", 9);
  project.Root().Kind = 5;
  EXPECT_EQ(ApplyResourceStatementTotals(project.Root(), vars, true).Equipment, 9);
  project.Root().Kind = 1;
  EXPECT_EQ(ApplyResourceStatementTotals(project.Root(), vars, true).Equipment, 0);
}

}  // namespace
}  // namespace orven
