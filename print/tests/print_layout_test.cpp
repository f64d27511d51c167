// The printed layout: what a report reads of it by name, the option letters,
// the placeholder texts, the price-level words and the number formats.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/number/locale_state.h"
#include "core/number/number_format.h"
#include "model/params/cur_param.h"
#include "print/layout/print_smet_face.h"

namespace orven {
namespace {

std::string Prop(const TPrintSmetFace& face, std::string_view name) {
  const auto value = face.Property(name);
  EXPECT_TRUE(value.has_value()) << name;
  return value.value_or("<none>");
}

TEST(PrintLayout, ANewLayoutHasItsDefaultsAndEveryOptionOff) {
  const TPrintSmetFace face;
  EXPECT_EQ(Prop(face, "TipSortirovki"), "1");
  EXPECT_EQ(Prop(face, "FBlockedRunok"), "1");
  EXPECT_EQ(Prop(face, "ZimaLeto"), "Зима/Лето");
  EXPECT_EQ(Prop(face, "NameMetod"), "базисно-индексным");
  EXPECT_EQ(Prop(face, "DudezN"), "") << "the reset bypasses the placeholder";
  EXPECT_TRUE(face.SignersSolid);
  EXPECT_TRUE(face.ShowSigners);
  EXPECT_TRUE(face.ThousandsTwoDecimals);
  for (const auto& [name, getter] : TPrintSmetFace::Properties().Entries()) {
    const std::string value = getter(face);
    if (name.ends_with("Str") || name.ends_with("str") || name == "FPrintItogiPoVidamRabot" ||
        name == "PrintSmetnuyRaschet") {
      EXPECT_EQ(value, "") << name;
    }
  }
  for (int n = 1; n <= 35; ++n) EXPECT_FALSE(face.HasOption(n)) << n;
  EXPECT_EQ(TPrintSmetFace::Properties().Entries().size(), 151u) << "every published property is readable";
}

TEST(PrintLayout, NamesAreFoundWithoutCaseAndUnknownOnesAreNone) {
  TPrintSmetFace face;
  face.NameStrojka = "Школа";
  EXPECT_EQ(face.Property("namestrojka"), "Школа");
  EXPECT_EQ(face.Property("NAMESTROJKA"), "Школа");
  EXPECT_EQ(face.Property("NoSuchProperty"), std::nullopt);
  face.FullStoimost = 1234.5;
  EXPECT_EQ(face.Property("FullStoimost"), "1234.5");
}

TEST(PrintLayout, PlaceholdersAndTrimmedTexts) {
  TPrintSmetFace face;
  face.SetDudezN("   ");
  EXPECT_EQ(face.DudezN(), "_______");
  face.SetDudezN(" 2-1 ");
  EXPECT_EQ(face.DudezN(), " 2-1 ") << "only the emptiness test trims";
  face.SetActSmetnStoimost("  ");
  EXPECT_EQ(face.ActSmetnStoimost(), std::string(26, '_'));

  EXPECT_EQ(Prop(face, "Dogovor_Ot"), std::string(20, '_'));
  face.Dogovor_Ot = "01.02.2026";
  EXPECT_EQ(Prop(face, "Dogovor_Ot"), "01.02.2026");
  face.Dogovor_Ot.clear();
  EXPECT_EQ(Prop(face, "Dogovor_Ot"), std::string(20, '_'));
  EXPECT_EQ(Prop(face, "ActDogovor_N"), "______");

  face.SetActZakazchik_OKPO("  12345678 ");
  EXPECT_EQ(Prop(face, "ActZakazchik_OKPO"), "12345678");

  face.Zakazchik = "  Невизначений ";
  face.Podrydchik = "ТОВ \"Будівельник\"";
  EXPECT_EQ(Prop(face, "Zakazchik"), "\u00A0");
  EXPECT_EQ(Prop(face, "Podrydchik"), "ТОВ \"Будівельник\"");
}

TEST(PrintLayout, OptionLettersAndTheirProperties) {
  TPrintSmetFace face;
  face.SetOptionLetters("DD");
  face.SetOption(kOptHKoeffRunok, false);
  EXPECT_TRUE(face.HasOption(kOptHKoeffRunok)) << "one of two letters removed";
  EXPECT_EQ(face.OptionLetters(), "D");

  TPrintSmetFace energy;
  energy.SetOption(kOptHKoeffRunok, true);  // what writing PrintRashifrEnergo does
  EXPECT_EQ(Prop(energy, "PrintHKoeffRunok"), "1");
  EXPECT_EQ(Prop(energy, "PrintHKoeffRunokStr"), "*");
  EXPECT_EQ(Prop(energy, "PrintRashifrEnergo"), "1");

  TPrintSmetFace estimate;
  estimate.SetPrintSmetnuyRaschet("x");
  EXPECT_TRUE(estimate.HasOption(kOptSmetnuyRaschet));
  EXPECT_EQ(Prop(estimate, "PrintSmetnuyRaschet"), "*");
  estimate.SetPrintSmetnuyRaschet("");
  EXPECT_EQ(Prop(estimate, "PrintSmetnuyRaschet"), "");

  // Line by line is always on for four forms, whatever option "C" says.
  for (const int form : {6, 25, 105, 106, 41}) {
    TPrintSmetFace f;
    f.FormNumber = form;
    EXPECT_EQ(f.PrintPostrochnaya(), form != 41) << form;
  }

  for (const int bad : {0, 36, -1}) {
    TPrintSmetFace f;
    f.SetOptionLetters("12");
    try {
      f.SetOption(bad, true);
      ADD_FAILURE() << bad;
    } catch (const EInvalid& e) {
      EXPECT_STREQ(e.what(), "Недопустимый индекс параметра печати!");
    }
    EXPECT_THROW((void)f.HasOption(bad), EInvalid);
    EXPECT_EQ(f.OptionLetters(), "12") << "no letter changed";
  }
}

struct PriceLevelCase {
  int form;
  int language;
  std::string letters;
  std::string text;
  std::string expected;
};

TEST(PrintLayout, PriceLevelWordsFollowTheFormLanguageAndOption) {
  const std::vector<PriceLevelCase> cases = {
      {45, 0, "", "в текущих ценах", "Составлена в текущих ценах"},
      {45, 0, "H", "в текущих ценах", "Составлен в текущих ценах"},
      {52, 0, "", "x", "Составлена x"},
      {75, 0, "", "x", "x"},
      {75, 1, "", "x", "x"},
      {52, 1, "", "x", "Складена x"},
      {45, 1, "H", "x", "Складений x"},
      {30, 0, "", "x", "Составлен x"},
      {224, 0, "", "x", "x"},
      {45, 0, "", "___ x", "___ x"},
      {52, 1, "", "____", "____"},
  };
  TCurParam params;
  for (const auto& c : cases) {
    TPrintSmetFace face;
    face.CalcParams = &params;
    face.FormNumber = c.form;
    face.Language = c.language;
    face.SetOptionLetters(c.letters);
    face.SetUrovenCen(c.text);
    EXPECT_EQ(Prop(face, "UrovenCen"), c.expected) << c.form << " " << c.language << " " << c.letters;
  }
  TPrintSmetFace noParams;
  noParams.FormNumber = 45;
  noParams.SetUrovenCen("x");
  EXPECT_EQ(noParams.UrovenCen(), "x") << "no words without calculation parameters";

  TPrintSmetFace used;
  used.SetSIspolzovaniem("ДСТУ");
  used.FormNumber = 36;
  EXPECT_EQ(used.SIspolzovaniem(), "") << "parameters not set";
  used.CalcParams = &params;
  EXPECT_EQ(used.SIspolzovaniem(), "С использованием: ДСТУ");
  used.FormNumber = 41;
  EXPECT_EQ(used.SIspolzovaniem(), "");
}

TEST(PrintLayout, NumberFormatsFromTheDigits) {
  EXPECT_EQ(AmountFormat(2, "-"), "#,##0.00;-#,##0.00; - ");
  EXPECT_EQ(AmountFormat(0, ""), "#,##0;-#,##0;  ");
  EXPECT_EQ(OpenFormat(0, "-"), "#,##0.#########;-#,##0.#########; - ");
  EXPECT_EQ(OpenFormat(2, "-"), "#,##0.00#######;-#,##0.00#######; - ");

  SetLocaleSeparators(".", ",", ".");
  TCurParam params;
  TPrintSmetFace face;
  face.CalcParams = &params;
  face.SetTotalCostDigits(2);
  EXPECT_EQ(face.ThousandsFormat, "#,##0.00000;-#,##0.00000; - ");
  face.FullStoimost = 1234567.891;
  EXPECT_EQ(face.FullStoimost1000(), "1,234.56789");
  EXPECT_EQ(face.FullStoimost1(), "1,234,567.89");

  params.ThousandsSwitch = true;
  face.SetTotalCostDigits(2);
  EXPECT_EQ(face.FullStoimost1000(), "1,234.57");
  face.ThousandsTwoDecimals = false;
  face.SetSummaryDigits(2);
  EXPECT_EQ(face.SummaryFormat, AmountFormat(5, "-"));
  face.ThousandsTwoDecimals = true;
  face.SetSummaryDigits(2);
  EXPECT_EQ(face.SummaryFormat, AmountFormat(2, "-"));

  face.FullStoimost = 0;
  EXPECT_EQ(face.FullStoimost1(), " - ");
  EXPECT_EQ(FormatFloatLocale(face.TotalCostFormatBlank, 0.0), "  ");

  // A zero total labour prints as blanks on forms 49 and 206, else a dash.
  for (const auto& [form, zero] : {std::pair{49, "   "}, {206, "   "}, {50, " - "}}) {
    TPrintSmetFace f;
    f.FormNumber = form;
    f.SetTotalLabourDigits(2);
    EXPECT_EQ(FormatFloatLocale(f.TotalLabourFormat, 0.0), zero) << form;
  }

  // No unit-cost digits: up to nine decimals, none for a whole number.
  TPrintSmetFace unit;
  unit.SetUnitCostDigits(0);
  EXPECT_EQ(FormatFloatLocale(unit.UnitCostFormat, 12.0), "12");
  EXPECT_EQ(FormatFloatLocale(unit.UnitCostFormat, 0.123456789), "0.123456789");
  ResetLocaleSeparators();
}

TEST(PrintLayout, ExtraValuesAreTrimmedAndBlankTheUndefinedCompany) {
  TPrintSmetFace face;
  face.ExtraValues = {"Customer= Невизначений ", "Place=  Київ ", "broken line"};
  EXPECT_EQ(face.ExtraValue("customer"), "\u00A0");
  EXPECT_EQ(face.ExtraValue("Place"), "Київ");
  EXPECT_EQ(face.ExtraValue("broken line"), std::nullopt);
  EXPECT_EQ(face.ExtraValue("Other"), std::nullopt);
}

TEST(PrintLineRecords, CommonLineColumnsByNameAndSectionsNest) {
  TKvCommonString line;
  EXPECT_EQ(TKvCommonString::ColumnNames().front(), "col_01_1");
  EXPECT_EQ(TKvCommonString::ColumnNames().back(), "col_14_3");
  EXPECT_EQ(TKvCommonString::ColumnIndex("COL_02_4"), 6u);
  EXPECT_EQ(TKvCommonString::ColumnIndex("col_15_1"), std::nullopt);
  line.SetColumn("col_03_7", "7");
  line.SetColumn("col_99_9", "lost");
  EXPECT_EQ(line.Columns[13], "7");
  EXPECT_EQ(line.Column("col_99_9"), "");

  TCollectionRascInfo section;
  section.Flags = 4;
  EXPECT_TRUE(section.HasFlag4());
  section.AddRate().Name = "Розробка ґрунту";
  section.AddSection().AddRate().Number = 2;
  ASSERT_EQ(section.Items.size(), 2u);
  EXPECT_EQ(std::get<std::unique_ptr<TKvRascenkaInfo>>(section.Items[0])->Name, "Розробка ґрунту");
  section.Name = "Розділ 1";
  section.Lines = {"a"};
  section.Reset();
  EXPECT_EQ(section.Name, "");
  EXPECT_FALSE(section.HasFlag4());
  EXPECT_TRUE(section.Lines.empty());
  EXPECT_EQ(section.Items.size(), 2u) << "the reset keeps the members";

  TItemSvodInfo item;
  EXPECT_TRUE(item.Mark2);
  EXPECT_FALSE(item.IsItog);
}

}  // namespace
}  // namespace orven
