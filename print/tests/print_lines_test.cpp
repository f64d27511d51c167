// The printed lines: column texts of rate items, sections and closing totals,
// summary rows, common rows, signature dates and the visibility codes.
#include "print/layout/print_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number/locale_state.h"
#include "model/params/cur_param.h"
#include "print/layout/print_smet_face.h"

namespace orven {
namespace {

class PrintLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocaleSeparators(".", ",", ".");
    face_.CalcParams = &params_;
    face_.FormNumber = 41;
    face_.SetUnitCostDigits(2);
    face_.SetTotalCostDigits(2);
    face_.SetUnitLabourDigits(2);
    face_.SetTotalLabourDigits(2);
  }
  void TearDown() override { ResetLocaleSeparators(); }

  static std::string Field(const TSmtLine& line, std::string_view name) {
    const auto v = line.Property(name);
    EXPECT_TRUE(v.has_value()) << name;
    return v.value_or("<none>");
  }

  TKvRascenkaInfo Rate(std::uint8_t kind) {
    TKvRascenkaInfo r;
    r.ItemKind = kind;
    r.Code = "КБ1-1-1";
    r.Name = "Розробка ґрунту";
    r.Unit = "100 м3";
    r.Quantity = 2.5;
    r.BasisUnit[0] = 10;
    r.BasisTotal[0] = 25;
    r.MarketUnit = {100, 40, 30, 5, 20, 7, 1.5, 0.5, 0};
    r.MarketTotal = {250, 100, 75, 12.5, 50, 17.5, 3.75, 1.25, 0};
    return r;
  }

  TCurParam params_;
  TPrintSmetFace face_;
};

TEST_F(PrintLinesTest, ARateItemPrintsItsColumnsWithTheLayoutsFormats) {
  TKvRascenkaInfo r = Rate(0);
  const TSmtLine line(&face_, &r, nullptr, nullptr);
  EXPECT_EQ(Field(line, "ShifrINomer"), "КБ1-1-1");
  EXPECT_EQ(Field(line, "Naimenovanie"), "Розробка ґрунту");
  EXPECT_EQ(Field(line, "EdinicaIzm"), "100 м3");
  EXPECT_EQ(Field(line, "IsRascenka"), "*");
  EXPECT_EQ(Field(line, "KolichestvoC"), "2.5");
  EXPECT_EQ(Field(line, "VsegoRunokVsego"), "250.00");
  EXPECT_EQ(Field(line, "VsegoRunokOZP"), "100.00");
  EXPECT_EQ(Field(line, "VsegoRunokTrudV"), "5.00");
  EXPECT_EQ(Field(line, "EdinicaRunokEMM"), "30.00");
  EXPECT_EQ(Field(line, "VsegoRunokOborud"), " - ") << "not equipment: zero";
  EXPECT_EQ(Field(line, "col_LT"), "0");
  EXPECT_EQ(Field(line, "ShifrINomer2"), "");
  EXPECT_EQ(line.Property("NoSuchField"), std::nullopt);

  params_.SecondQuantity = true;
  r.Quantity2 = 7;
  EXPECT_EQ(Field(line, "KolichestvoC"), "7.0");
}

TEST_F(PrintLinesTest, AKindSevenItemPrintsNameAndCodeButNoFigures) {
  TKvRascenkaInfo r = Rate(7);
  const TSmtLine line(&face_, &r, nullptr, nullptr);
  EXPECT_EQ(Field(line, "Naimenovanie"), "Розробка ґрунту");
  EXPECT_EQ(Field(line, "ShifrINomer"), "КБ1-1-1");
  for (const char* empty : {"KolichestvoC", "EdinicaBasisVsego", "VsegoBasisVsego", "EdinicaRunokVsego",
                            "VsegoRunokVsego", "NakPribVsego"})
    EXPECT_EQ(Field(line, empty), "") << empty;
}

TEST_F(PrintLinesTest, ParenthesisedAndEquipmentAmounts) {
  TKvRascenkaInfo r = Rate(1);
  r.Parenthesised = true;
  const TSmtLine line(&face_, &r, nullptr, nullptr);
  EXPECT_EQ(Field(line, "VsegoRunokVsego"), "(17.50)");
  EXPECT_EQ(Field(line, "VsegoRunokMaterial"), "(17.50)");
  EXPECT_EQ(Field(line, "NakPribVsego"), "(17.50)");

  face_.FormNumber = 47;
  TKvRascenkaInfo e = Rate(4);
  e.ResourceKind = 4;
  const TSmtLine equipment(&face_, &e, nullptr, nullptr);
  EXPECT_EQ(Field(equipment, "EdinicaRunokVsego"), " - ");
  EXPECT_EQ(Field(equipment, "EdinicaRunokMaterial"), " - ");
  EXPECT_EQ(Field(equipment, "VsegoRunokMaterial"), " - ");
  EXPECT_EQ(Field(equipment, "VsegoRunokVsego"), " - ") << "kind 4 on form 47";
  EXPECT_EQ(Field(equipment, "VsegoRunokOborud"), "250.00");
  EXPECT_EQ(Field(equipment, "EdinicaRunokOborud"), "100.00");
  EXPECT_EQ(Field(equipment, "RunokIndexEmm"), "") << "equipment-like";
}

TEST_F(PrintLinesTest, CodeAndNameColumnsAddTheirTextsByOption) {
  TKvRascenkaInfo r = Rate(0);
  r.CodeNote = "прим";
  r.CoefText = " К=1,2#К=1,1";
  r.MarketCoefText = "ринок";
  r.CorrectionText = "попр";
  r.NameNote = "примітка";
  r.FormulaVolume = "Обсяг = 2*1,25";
  const TSmtLine line(&face_, &r, nullptr, nullptr);
  EXPECT_EQ(line.ShifrINomer(), "КБ1-1-1");
  face_.SetOptionLetters("E7DFI6");
  EXPECT_EQ(line.ShifrINomer(), "КБ1-1-1\nприм К=1,2\nК=1,1\nринок\nпопр");
  EXPECT_EQ(line.Naimenovanie(), "Розробка ґрунту\nпримітка\nОбсяг = 2*1,25");

  TSmtLine total(&face_, nullptr, nullptr, nullptr);
  total.Stored.Set("Naimenovanie", "Итого по смете");
  total.WordMode = 2;
  face_.SetOptionLetters("H");
  EXPECT_EQ(total.Naimenovanie(), "Итого по расчету");
  face_.SetOptionLetters("");
  total.Stored.Set("Naimenovanie", "ИТОГО ПО РАСЧЕТУ");
  EXPECT_EQ(total.Naimenovanie(), "ИТОГО ПО смете");
}

TEST_F(PrintLinesTest, SectionTotalRowsAndClosingTotalsReadTheirRecords) {
  TCollectionRascInfo section;
  section.Name = "Розділ 1";
  section.Totals.Equipment[0][nakop::ALLOBV] = 5;
  section.Totals.Totals[nakop::OPRA] = 3;
  TSmtLine heading(&face_, nullptr, &section, nullptr);
  EXPECT_EQ(heading.Naimenovanie(), "Розділ 1");
  EXPECT_EQ(Field(heading, "VsegoRunokOborud"), "5.00");
  heading.Stored.Set("NakladnVsego", "stored");
  EXPECT_EQ(Field(heading, "NakladnVsego"), "stored") << "only the total row reads the section";
  heading.Stored.Set("Condition", "4");
  EXPECT_EQ(Field(heading, "NakladnVsego"), "3.00");

  TItogRascenkaInfo closing;
  closing.Sums = {0, 1000, 400, 300, 12};
  closing.OverheadCalc[0] = 1.5;
  closing.OverheadCalc[1] = 15;
  const TSmtLine totalLine(&face_, nullptr, nullptr, &closing);
  EXPECT_EQ(Field(totalLine, "VsegoRunokVsego"), "1,000.00");
  EXPECT_EQ(Field(totalLine, "NakPribVsego"), "1,000.00");
  EXPECT_EQ(Field(totalLine, "VsegoRunokEMM"), "300.00");
  EXPECT_EQ(Field(totalLine, "VsegoRunokTrudOsn"), "12.00");
  EXPECT_EQ(Field(totalLine, "orTrud"), "1.50") << "kind 0: the per-unit value";
  closing.TipItog = 1;
  EXPECT_EQ(Field(totalLine, "orTrud"), "15.00") << "else the total";
  EXPECT_EQ(Field(totalLine, "orTrudV"), "15.00");
  EXPECT_EQ(Field(totalLine, "orTipItog"), "1");
}

struct VisibilityCase {
  int form;
  std::string param;
  std::string letters;
  bool visible;
};

TEST_F(PrintLinesTest, EstimateRowVisibilityByCodesAndOptions) {
  const std::vector<VisibilityCase> cases = {
      {41, "", "", true},       {41, "4-K", "4K", false}, {41, "4-K", "4", true}, {41, "4-K", "K", false},
      {75, "5", "5", false},    {75, "5", "", true},      {45, "5", "5", true},   {45, "5", "", false},
      {41, "1", "", false},     {41, "1-5", "15", false}, {41, "1-5", "1", true}, {41, "21", "12", true},
      {41, "2-5", "25", false}, {41, "25", "2", false},   {41, "4D", "4D", true}, {41, "4D", "4", false},
      {41, "A", "", false},     {25, "C", "", true},      {41, "C", "", false},   {41, "-K", "K", false},
      {41, "K", "K", true},     {41, "6", "6", true},     {41, "Z", "", true},
  };
  for (const auto& c : cases) {
    face_.FormNumber = c.form;
    face_.SetOptionLetters(c.letters);
    EXPECT_EQ(SmtLineVisibility(&face_, c.param) == "1", c.visible)
        << "form " << c.form << " param " << c.param << " options " << c.letters;
  }
  EXPECT_EQ(SmtLineVisibility(nullptr, "1"), "1");
}

TEST_F(PrintLinesTest, CommonRowVisibilityByForm) {
  const std::vector<VisibilityCase> cases = {
      {45, "-0", "", false}, {45, "1", "", true},     {50, "1", "", false},   {50, "1", "1", true},
      {50, "01", "1", true}, {45, "-J", "", false},   {14, "-J", "J", false}, {14, "-J", "", true},
      {14, "H", "", false},  {14, "J1", "J", false},  {14, "J1", "J1", true}, {181, "K", "", false},
      {181, "-K", "", true}, {210, "JC", "J", false}, {106, "C", "", true},
  };
  for (const auto& c : cases) {
    face_.FormNumber = c.form;
    face_.SetOptionLetters(c.letters);
    TKvCommonString record;
    record.PrintParam = c.param;
    const TKvComStrLine line(&face_, &record, false);
    EXPECT_EQ(line.RecVisible() == "1", c.visible) << "form " << c.form << " param " << c.param;
  }
}

TEST_F(PrintLinesTest, CommonRowsShowTheirRecordAndMayOwnIt) {
  auto* record = new TKvCommonString;
  record->SetColumn("col_02_3", "x");
  record->Separator = "s";
  TKvComStrLine line(&face_, record, true);
  EXPECT_EQ(line.Property("COL_02_3"), "x");
  EXPECT_EQ(line.Property("Separator"), "s");
  line.SeparatorMark = true;
  EXPECT_EQ(line.Property("Separator"), "*");
  const TKvComStrLine empty(&face_, nullptr, false);
  EXPECT_EQ(empty.Property("col_01_1"), "");
  EXPECT_EQ(empty.Property("unknown"), std::nullopt);
}

TEST_F(PrintLinesTest, SummaryRowsPrintHryvniasOrThousands) {
  face_.FormNumber = 45;
  TItemSvodInfo item;
  item.FormatKind = 2;
  item.ItogoAll = 1234567.8;
  item.ItogoStroit = 100;
  item.ItogoMont = 20;
  TSmtDopLine line(&face_, nullptr, &item);
  EXPECT_EQ(line.Property("ItogoAll"), "1,234.56780");
  EXPECT_EQ(line.Property("ItogoStroit"), "0.12000") << "form 45 adds installation";
  item.ItogoAll = 5e-9;
  EXPECT_EQ(line.Property("ItogoAll"), "");
  item.IsRazdel = true;
  item.ItogoAll = 1000;
  EXPECT_EQ(line.Property("ItogoAll"), "") << "a section heading prints only on its total row";
  line.ThisRItog = true;
  EXPECT_EQ(line.Property("ItogoAll"), "1.00000");
  EXPECT_EQ(line.Property("Name"), "Итого по ");

  face_.FormNumber = 41;
  item.IsRazdel = false;
  item.FormatKind = 1;
  EXPECT_EQ(line.Property("ItogoAll"), "1,000");
  EXPECT_EQ(line.Property("Size"), "-");
  item.IsVtomChisle = true;
  EXPECT_EQ(line.Property("Size"), " ");
  EXPECT_EQ(line.Property("sAll"), " ");
  EXPECT_EQ(line.Property("tMont1"), "-");

  TChapterSvodInfo chapter;
  chapter.Name = "Глава 1";
  chapter.Num = 1;
  TSmtDopLine chapterLine(&face_, &chapter, nullptr);
  EXPECT_EQ(chapterLine.Property("Name"), "Глава 1");
  chapterLine.ThisRItog = true;
  face_.Language = 1;
  EXPECT_EQ(chapterLine.Property("Name"), "Всього по кошторису");
  face_.SetOptionLetters("H");
  EXPECT_EQ(chapterLine.Property("Name"), "Всього по розрахунку");
  chapterLine.Stored.Set("PrintParam", "J");
  EXPECT_EQ(chapterLine.Property("RecVisible"), "");
  face_.SetOptionLetters("J");
  EXPECT_EQ(chapterLine.Property("RecVisible"), "*");
}

TEST(PrintSignatureLine, TheSigningDateFillsItsPartsFromTwoThousandOn) {
  TPodpisLine line;
  line.SetDateSign("05.03.2021");
  EXPECT_EQ(line.ddS, "05");
  EXPECT_EQ(line.mmS, "03");
  EXPECT_EQ(line.yyS, "21");
  EXPECT_EQ(line.yyyyS, "2021");
  EXPECT_EQ(line.mmmmS, "березня");
  for (const char* kept : {"05.03.1999", "", "31.02.2021", "5 березня", "01.01.2000", "1.1.2000.1"}) {
    TPodpisLine other;
    other.SetDateSign(kept);
    EXPECT_EQ(other.ddS + other.mmS + other.yyS + other.mmmmS + other.yyyyS,
              "_________" + std::string(14, '_') + "20___")
        << kept;
  }
}

}  // namespace
}  // namespace orven
