#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number/number_format.h"
#include "prices/machines/param_mash.h"

namespace orven {
namespace {

std::string F(const char* mask, double v) { return FormatFloatLocale(mask, v); }

TCalculationLineTexts Line(const TParamMash& m, int line, std::vector<TStrValMashClc>& explanation,
                           int digits = 2) {
  return m.GetCalculationLine(line, 0, digits, false, explanation);
}

bool IsEmpty(const TCalculationLineTexts& t) {
  return t.Name.empty() && t.Unit.empty() && t.Quantity.empty() && t.Price.empty() && t.Cost.empty() &&
         t.Formula.empty();
}

TEST(MachineHourLines, RentedMachineWithoutSwitchesShowsOnlyItsRent) {
  TParamMash m;
  m.FLCheckArenda = true;
  m.ArendnaPlata = 250;
  m.Amort = 10;
  m.ZpMash = 50;
  m.Nalogi = 3;
  std::vector<TStrValMashClc> lines;
  for (int line = 0; line <= TParamMash::LineCount(); ++line) {
    SCOPED_TRACE(line);
    const TCalculationLineTexts t = Line(m, line, lines);
    if (line == 26) {
      EXPECT_EQ(t.Name, "Тарифная почасовая плата за аренду машины");
      EXPECT_EQ(t.Unit, "грн/маш-час.");
      EXPECT_EQ(t.Cost, F("#,##0.00", 250));
    } else {
      EXPECT_TRUE(IsEmpty(t));  // carriers too: none is marked
    }
    EXPECT_TRUE(lines.empty());
  }
  m.ArendnaPlata = 0;
  EXPECT_EQ(Line(m, 26, lines).Cost, " -");
}

TEST(MachineHourLines, CrewGradesAndRepairWageRates) {
  TParamMash m;
  m.RazriadC = 3.8;
  m.ZpTarif = 40;
  m.ZpTarifPov = 30;
  m.ZpTarifPod = 60;
  m.TrudMash = 1.25;
  m.ZpMash = 50;
  std::vector<TStrValMashClc> lines;
  const TCalculationLineTexts grade = Line(m, 1, lines);
  EXPECT_EQ(grade.Quantity, F("0.0", 3.8));
  EXPECT_EQ(grade.Price, F("#,##0.00", 40));
  EXPECT_EQ(grade.Cost, "-");
  const TCalculationLineTexts wages = m.GetCalculationLine(0, 1, 2, false, lines);
  EXPECT_EQ(wages.Name, "ЗП машинистiв");
  EXPECT_EQ(wages.Unit, "люд.год.");
  EXPECT_EQ(wages.Quantity, F("#,##0.0#####", 1.25));
  EXPECT_EQ(wages.Cost, F("#,##0.00", 50));
  EXPECT_EQ(Line(m, 3, lines).Cost, "");  // no surface grade

  struct Case {
    const char* name;
    double machinists, surface, underground;  // repair wages
    double labour;                            // of the machinists
    std::string price;
  };
  const Case kCases[] = {
      {"surface staff only", 0, 12, 0, 0, F("#,##0.00", 30)},
      {"underground staff only", 0, 0, 12, 0, F("#,##0.00", 60)},
      {"machinists only", 8, 0, 0, 0.2, F("#,##0.00", 40)},
      {"two crews by their labour", 8, 0, 12, 0.5, F("#,##0.00", 40)},
      {"two crews without labour", 8, 0, 12, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TParamMash r = m;
    r.RemontZp = c.machinists;
    r.RemontZpPov = c.surface;
    r.RemontZpPod = c.underground;
    r.TrudRem = c.labour;
    const TCalculationLineTexts t = Line(r, 22, lines);
    EXPECT_EQ(t.Name, "   в т.ч. заработная плата");
    EXPECT_EQ(t.Price, c.price);
    EXPECT_EQ(t.Cost, F("#,##0.00", c.machinists + c.surface + c.underground));
  }
}

TEST(MachineHourLines, CarrierNormsByDigits) {
  TParamMash m;
  m.Slot(2) = {0.1254, 50, 6.27};
  m.Slot(3) = {2, 1.5, 3};
  std::vector<TStrValMashClc> lines;
  struct Case {
    int line, digits;
    std::string quantity;
  };
  const Case kCases[] = {
      {9, 3, F("0.000", 0.125)}, {10, 3, F("0.0", 2)}, {9, 0, "0"}, {10, 0, "2"}, {11, 2, " -"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.line) + " with " + std::to_string(c.digits));
    EXPECT_EQ(Line(m, c.line, lines, c.digits).Quantity, c.quantity);
  }
  const TCalculationLineTexts diesel = Line(m, 9, lines);
  std::string name, unit;
  TParamMash::GetCarrierCostCaption(2, 0, name, unit);
  EXPECT_EQ(diesel.Name, name);
  EXPECT_EQ(diesel.Price, F("#,##0.00000", 50));
  EXPECT_EQ(m.GetCalculationLine(9, 0, 2, true, lines).Price, F("#,##0.00###", 50));
  EXPECT_EQ(diesel.Cost, F("#,##0.00", 6.27));

  // A parametric record's lubricants are its oils.
  m.flPrm = 1;
  m.Slot(5) = {0.3, 0, 0};
  m.Slot(22) = {0.1, 80, 0};
  EXPECT_EQ(Line(m, 12, lines).Formula, F("#,##0.0###", 0.1) + " * " + F("#,##0.000", 80) + " + " +
                                            F("#,##0.0###", 0) + " * " + F("#,##0.000", 0) + " + " +
                                            F("#,##0.0###", 0) + " * " + F("#,##0.000", 0));
}

TEST(MachineHourLines, DepreciationWithItsInputs) {
  TParamMash m;
  m.FTipAmort = 1;
  m.SBalans = 1200000;
  m.SKol = 2;
  m.AmorKoeff = 10;
  m.STimePred = 2040;
  m.Amort = 29.41;
  std::vector<TStrValMashClc> lines;
  TCalculationLineTexts t = Line(m, 6, lines);
  // Asked twice: the array holds the second answer only.
  t = Line(m, 6, lines);
  EXPECT_EQ(t.Cost, F("#,##0.00", 29.41));
  EXPECT_EQ(t.Formula, "(" + F("#,##0.00", 1200000) + "/2)/(" + F("#,##0.0###", 10) + " * " +
                           F("#,##0.0##", 2040) + ")");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].Caption, "Срок полезного использования");
  EXPECT_EQ(lines[2].Unit, "лет");
  m.FTipAmort = 0;
  t = m.GetCalculationLine(6, 1, 2, false, lines);
  EXPECT_EQ(t.Formula, "((" + F("#,##0.00", 1200000) + "/2) * " + F("#,##0.0###", 10) + ") / (" +
                           F("#,##0.0##", 2040) + " / 2)");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].Caption, "Загальний баланс робочого часу групи машин за попередній рік");
  m.SKol = 0;
  EXPECT_EQ(Line(m, 6, lines).Formula, "");
  EXPECT_TRUE(lines.empty());
}

TEST(MachineHourLines, RelocationTaxesAndQuickWear) {
  TParamMash m;
  m.flPrm = 1;
  m.KolReis = 2;
  m.Dist = 50;
  m.Vsred = 0;
  m.PriceTyagach = 100;
  m.ZpTarif = 40;
  m.TEkspl = 2040;
  m.BazaMt = 1.5;
  std::vector<TStrValMashClc> lines;
  const TCalculationLineTexts relocation = Line(m, 23, lines);
  const std::string f2 = F("#,##0.00", 0), f6 = F("#,##0.0#####", 0);
  EXPECT_EQ(relocation.Formula, "[[2* 0 *(" + F("#,##0.00", 100) + " + " + f2 + ")+( 0 +" + f6 + "+" + f6 +
                                    ")*" + F("#,##0.00", 40) + "+" + f2 + "+" + f2 + "]*" +
                                    F("#,##0.0#####", 2) + "]/" + F("#,##0.0#####", 2040));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1].Caption, "Расстояние до объекта");
  EXPECT_EQ(lines[1].Value, F("#,##0.0#####", 50));
  EXPECT_EQ(m.GetCalculationLine(23, 1, 2, false, lines).Name, "Вартiсть перебазування");
  EXPECT_EQ(lines[1].Caption, "Відстань до об`єкта");

  TParamMash taxed;
  taxed.STimePred = 2000;
  taxed.flGAI = true;
  taxed.uGAI = 400;
  taxed.Nalogi = 0.2;
  const TCalculationLineTexts taxes = Line(taxed, 25, lines);
  EXPECT_EQ(taxes.Formula, "(" + F("#,##0.00", 400) + ") / " + F("#,##0.0##", 2000));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Caption, "Годовая плата за проведение осмотров в органах Гостехнадзора");
  EXPECT_EQ(lines[0].Unit, "грн.");

  taxed.flBustro = true;
  taxed.uBustro = 600;
  EXPECT_EQ(Line(taxed, 7, lines).Formula, F("#,##0.00", 600) + "/" + F("#,##0.0##", 2000));
  taxed.flBustro = false;
  taxed.PriseOsnast = 900;
  taxed.ResurOsnast = 1500;
  EXPECT_EQ(Line(taxed, 7, lines).Formula, F("#,##0.00", 900) + "/" + F("#,##0.####", 1500));
}

TEST(MachineHourLines, CostPartsForHours) {
  TParamMash m;
  m.VTrud = 1.5;
  m.Amort = 10;
  m.ArendnaPlata = 70;
  m.Osnastka = 2;
  m.Slot(2) = {10, 5, 50};
  struct Case {
    const char* name;
    bool rented;
    int kind;
    std::string text;
  };
  const Case kCases[] = {
      {"labour", false, 0, F("#,##0.00", 3)},
      {"depreciation", false, 2, F("#,##0.00", 20)},
      {"rent", true, 2, F("#,##0.00", 140)},
      {"quick-wear parts", false, 3, F("#,##0.00", 4)},
      {"quick-wear parts not rented", true, 3, ""},
      {"fuel", false, 4, F("#,##0.00", 100)},
      {"taxes none", false, 8, " -"},
      {"no such part", false, 9, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TParamMash r = m;
    r.FLCheckArenda = c.rented;
    r.Mark(2) = true;
    EXPECT_EQ(r.FormatCostPart(c.kind, 2), c.text);
  }
}

}  // namespace
}  // namespace orven
