// The formula texts of the standard list: the tax items by system and
// shape, the other standard items by their chapter data, and the lines the
// project options make the builder generate (subtotals, customer supply,
// returnables, final totals) with their places.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/summary/standard_item_texts.h"
#include "calc/summary/vat_formula_texts.h"
#include "model/document/project.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

const TCustomerSupplyTexts kNoSupply{};
// Materials and machines of the customer, equipment too.
const TCustomerSupplyTexts kSupply{"(МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА+ОБ_ЗАКАЗЧИКА)", "(МТ_ЗАКАЗЧИКА)",
                                   "ОБ_ЗАКАЗЧИКА", "(МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА)"};

TEST(TaxItemTexts, ByCodeSystemAndShape) {
  struct Case {
    const char* name;
    const char* code;
    TTaxTextCase taxCase;
    const TCustomerSupplyTexts* texts;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Н2 system 5 apart, no supply, no Н110",
       "Н2",
       {5, true, false},
       &kNoSupply,
       "Н2.ПР = (ИТОГО2 - ИТОГО2.ОБ) * ((1/0.97) - 1); Н2.ОБ = ИТОГО2.ОБ * ((1/0.97) - 1); "},
      {"Н2 system 5 apart, no supply, with Н110",
       "Н2",
       {5, true, true},
       &kNoSupply,
       "Н2.ПР = (ИТОГО2 - ИТОГО2.ОБ )|0 /0.96 * 0.03; Н2.ОБ = (ИТОГО2.ОБ)|0 /0.96 * 0.03; "},
      {"Н4 system 5 not apart, no supply",
       "Н4",
       {5, false, false},
       &kNoSupply,
       "Н4.ПР = (ИТОГО2) * ((1/0.97) - 1); "},
      {"Н2 system 5 not apart, supply",
       "Н2",
       {5, false, false},
       &kSupply,
       "Н2.ПР = (ИТОГО2 - (МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА+ОБ_ЗАКАЗЧИКА))|0 * ((1/0.97) - 1); "},
      {"Н2 system 5 apart, supply",
       "Н2",
       {5, true, false},
       &kSupply,
       "Н2.ПР = (ИТОГО2 - ИТОГО2.ОБ - (МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА))|0 * ((1/0.97) - 1); Н2.ОБ = (ИТОГО2.ОБ - "
       "ОБ_ЗАКАЗЧИКА)|0 * ((1/0.97) - 1); "},
      {"Н2 system 2 has no supply variant",
       "Н2",
       {2, false, false},
       &kSupply,
       "Н2.ПР = (((ИТОГОС - НЕОБЛАГНДСПР) * 0.06)  / (1.0-1.0/6.0-0.06))  + (НЕОБЛАГНДСПР * 0.06)  / "
       "(1.0-0.06); "},
      {"Н3 system 6 with Н110: two blanks in the head",
       "Н3",
       {6, false, true},
       &kSupply,
       "Н3.ПР = (ИТОГО2  - (МТ_ЗАКАЗЧИКА+МАШ_ЗАКАЗЧИКА+ОБ_ЗАКАЗЧИКА))|0 * (1/0.94 - 1) * 5 / 6;"},
      {"Н3 system 6 without Н110",
       "Н3",
       {6, false, false},
       &kNoSupply,
       "Н3.ПР = (ИТОГО2) * ((1/0.95) - 1); "},
      {"Н7 system 8 shares Н3's row",
       "Н7",
       {8, false, false},
       &kNoSupply,
       "Н7.ПР = (ИТОГО2) * ((1/0.95) - 1); "},
      {"Н3 in system 8 keeps its text", "Н3", {8, false, false}, &kNoSupply, std::nullopt},
      {"Н7 in system 6 keeps its text", "Н7", {6, false, false}, &kNoSupply, std::nullopt},
      {"Н3 in system 1 keeps its text", "Н3", {1, false, false}, &kNoSupply, std::nullopt},
      {"Н9 in every system", "Н9", {1, false, false}, &kNoSupply, "Н9.ПР = (ИТОГО2) * ((1/0.98) - 1); "},
      {"Н10 has no supply variant",
       "Н10",
       {4, false, false},
       &kSupply,
       "Н10.ПР = (ИТОГО2) * ((1/0.96) - 1); "},
      {"Н110 system 5 apart",
       "Н110",
       {5, true, false},
       &kNoSupply,
       "Н110.ПР = (ИТОГО2 - ИТОГО2.ОБ )|0 /0.96 * 0.01;Н110.ОБ = (ИТОГО2.ОБ)|0 /0.96 * 0.01; "},
      {"Н110 system 6 not apart with Н110",
       "Н110",
       {6, false, true},
       &kNoSupply,
       "Н110.ПР = (ИТОГО2 )|0 * (1/0.94-1) / 6; "},
      {"Н110 not apart needs an enabled Н110", "Н110", {6, false, false}, &kNoSupply, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TaxItemFormula(c.code, c.taxCase, *c.texts, c.code), c.expected) << c.name;
}

TEST(TaxItemTexts, TheItemsCodeNamesTheColumns) {
  EXPECT_EQ(TaxItemFormula("Н9", {}, kNoSupply, "Н9А"), "Н9А.ПР = (ИТОГО2) * ((1/0.98) - 1); ");
}

// An item with chapter data as the catalogs give it.
TDopZatrat StandardItem(const char* code, int rateKind, int calculationKind, double rate) {
  TDopZatrat item;
  item.Reset();
  item.Def = code;
  item.Name = std::string("Витрати ") + code;
  item.SostavSvod.VARNAME = code;
  item.SostavSvod.USR = false;
  item.SostavSvod.tSelect = static_cast<std::uint8_t>(rateKind);
  item.SostavSvod.CodSelect = static_cast<std::uint8_t>(calculationKind);
  item.SostavSvod.NAME = "Зимнее удорожание";
  item.SostavSvod.NAMEUA = "Зимове здорожчання";
  item.Params.Val = rate;
  return item;
}

TEST(StandardItemTexts, FormulasByDefinition) {
  struct Case {
    const char* name;
    TDopZatrat item;
    int totalsChapter;
    const char* expected;
  };
  auto wagesBase = StandardItem("НАКС", 4, 0, 12.5);
  wagesBase.Params.SwitchC = 2;
  auto perUnit = StandardItem("П999", 5, 0, 150);
  perUnit.SostavSvod.STR = perUnit.SostavSvod.GOR = true;
  auto perHour = StandardItem("П998", 6, 0, 2.5);
  perHour.SostavSvod.MNT = true;
  auto unlisted = StandardItem("П997", 4, 0, 3);
  unlisted.SostavSvod.PR = true;
  auto withoutEquipment = StandardItem("П101_2", 4, 0, 1);
  withoutEquipment.SostavSvod.PR = true;
  withoutEquipment.Params.HozSposob = 3;  // the first bit wins
  auto temporary = StandardItem("ВРЕМ", 0, 1, 3.1);
  temporary.Params.SwitchB = true;
  temporary.Params.Zone = 1;
  temporary.Params.NormValue = 10;
  auto review = StandardItem("ЭКСП", 2, 3, 0);
  review.Params.Zone = 6;
  auto unknownReview = StandardItem("ЭКСП", 2, 3, 0);
  unknownReview.Params.Zone = 13;
  const Case cases[] = {
      {"overhead on costs", StandardItem("НАКС", 4, 0, 12.5), 9,
       "НормаНак=0.1250; НАКС.СР=Итог1_9.СР*НормаНак; НАКС.МР=Итог1_9.МР*НормаНак; "
       "НАКС.ПНР=Итог1_9.ПНР*НормаНак; "
       "НАКС.ГОР=Итог1_9.ГОР*НормаНак; "},
      {"overhead on wages, railway", wagesBase, 14,
       "НормаНак=0.1250; НАКС.СР=(Итог1_10.ЗПС + Итог1_10.ЗПМАШ) *НормаНак; НАКС.МР=Итог1_10.ЗПМ*НормаНак; "
       "НАКС.ПНР=Итог1_10.ЗППНР*НормаНак; НАКС.ГОР=Итог1_10.ЗПГ*НормаНак;"},
      {"profit over the totals", StandardItem("ПРИБС", 4, 0, 8), 9,
       "НормаПРИБ=0.0800; ПРИБС.СР=(Итог1_9.СР + Итог1_9.МР + Итог1_9.ПНР + Итог1_9.ГОР  + НАКС + АДМИН ) * "
       "НормаПРИБ;ПРИБС.ОБ = (Итог1_9.ОБ) * НормаПРИБ; "},
      {"road administrative costs", StandardItem("АДМИНАВТО", 4, 0, 2), 9,
       "НормаАДМ=0.0200; АДМИНАВТО.ПР=((ЗП_СТРОИТ + МТ_СТРОИТ + МАШ_СТРОИТ)+ (ЗП_МОНТАЖ + МТ_МОНТАЖ + "
       "МАШ_МОНТАЖ) + "
       "(ЗП_ПНР) + (ЗП_ГОР + МТ_ГОР + МАШ_ГОР)) * НормаАДМ; "},
      {"risk, railway", StandardItem("РИСК", 4, 7, 1.5), 14,
       "НормаРиска=0.0150; РИСК.СР=Итог1_14.СР*НормаРиска; РИСК.МР=Итог1_14.МР*НормаРиска; "
       "РИСК.ОБ=Итог1_14.ОБ*НормаРиска; РИСК.ПР=(Итог1_14.ПР + Итог1_14.ПИР)*НормаРиска; "
       "РИСК.ПНР=Итог1_14.ПНР*НормаРиска; РИСК.ГОР=Итог1_14.ГОР*НормаРиска;"},
      {"per unit: СР before ГОР", perUnit, 9, "ПоказП999=150.0; П999.СР=ПоказП999; П999.ГОР=ПоказП999; "},
      {"per labour hour from ИТОГ1_8", perHour, 9, "ПоказП998=2.5; П998.МР=ИТОГ1_8.ТРУДМ*ПоказП998; "},
      {"per labour hour П974, railway", StandardItem("П974", 6, 0, 4), 14,
       "ПоказП974=4.0; П974.ПР =  (ИТОГ1_10.ТРУД + ИТОГ1_10.МАШ) * ПОКАЗП974; "},
      {"an unlisted percentage keeps the prefix", unlisted, 9, "ПОКАЗП997=0.03; "},
      {"base without equipment", withoutEquipment, 9,
       "ПОКАЗП101_2=0.01; П101_2.ПР = (ИТОГ1_9-ИТОГ1_9.ОБ ) * ПОКАЗП101_2; "},
      {"temporary buildings with returnables at 10 per cent", temporary, 9,
       "ВРЕМ.СР = ВРЕМ6.СР;  ВРЕМ.МР=ВРЕМ6.МР; ВРЕМ.ГОР=ВРЕМ6.ГОР; ВРЕМ.ТРУДС=ВРЕМ6.ТРУДС; "
       "ВРЕМ.ТРУДМ=ВРЕМ6.ТРУДМ; "
       "ВРЕМ.ТРУДГ=ВРЕМ6.ТРУДГ; ТРУД_ВРЕМЕННЫЕ_Р = ВРЕМ.ТРУДС + ВРЕМ.ТРУДМ + ВРЕМ.ТРУДГ;  "
       "ТРУД_ВРЕМЕННЫЕ_Р.ТРУДС = ВРЕМ.ТРУДС;  ТРУД_ВРЕМЕННЫЕ_Р.ТРУДМ = ВРЕМ.ТРУДМ;  ТРУД_ВРЕМЕННЫЕ_Р.ТРУДГ = "
       "ВРЕМ.ТРУДГ; ВРЕМ.МТВ=ВРЕМ*0.1; "},
      {"expert review kind 6", review, 9, " ЭКСП.ПР=ЭКСПЕРТ132;"},
      {"expert review of an unknown kind", unknownReview, 9, ""},
  };
  for (const Case& c : cases) {
    TDopZatrat item;
    item.Assign(c.item);
    TStandardTextContext context;
    context.TotalsChapter = c.totalsChapter;
    EXPECT_FALSE(ApplyStandardItemText(item, context)) << c.name;
    EXPECT_EQ(item.Expr, c.expected) << c.name;
  }
}

TEST(StandardItemTexts, WinterByItsOwnCalculationOrByTheTable) {
  TStandardTextContext context;
  context.WinterCalculation = true;
  auto kept = StandardItem("ЗИМА", 0, 2, 1.2);
  kept.Obosnov = "Свій розрахунок";
  ASSERT_FALSE(ApplyStandardItemText(kept, context));
  EXPECT_EQ(kept.Expr, "СУММА(ЗИМА,ЗИМНИЕ);");
  EXPECT_EQ(kept.NumRaschet, "1-4");
  EXPECT_EQ(kept.Obosnov, "Свій розрахунок");
  EXPECT_EQ(kept.NameRaschet, kept.Name);

  auto split = StandardItem("ЗИМА", 0, 2, 1.2);
  split.Params.LParamBase = 1;
  ApplyStandardItemText(split, context);
  EXPECT_TRUE(split.Expr.starts_with("ЗИМА.СР=ЗИМА6.СР; ")) << split.Expr;
  EXPECT_TRUE(split.Expr.ends_with(" ТРУД_ЗИМИНИЕ_Р.ТРУДГ = ЗИМА.ТРУДГ;")) << split.Expr;
  EXPECT_EQ(split.NumRaschet, "3");
  EXPECT_EQ(split.Obosnov, "\n(Зимове здорожчання)");

  auto table = StandardItem("ЗИМА", 0, 2, 1.2);
  context.WinterCalculation = false;
  context.Language = 0;
  ApplyStandardItemText(table, context);
  EXPECT_EQ(table.Obosnov, "Расчёт №3\n(Зимнее удорожание)");
}

TEST(StandardItemTexts, OtherRateKindsStayAndAreReported) {
  auto item = StandardItem("П500", 0, 0, 1);
  item.Expr = "П500.СР=5";
  item.Std = 7;
  EXPECT_TRUE(ApplyStandardItemText(item, {}));
  EXPECT_EQ(item.Expr, "П500.СР=5");
  EXPECT_EQ(item.Std, 7);
}

TEST(StandardItemTexts, CustomerSupplyDeductionOfWorkerTransport) {
  TProjectOptions o;
  o.RecvFlags.fill(0);
  EXPECT_EQ(CustomerSupplyDeduction(o, 9), "");
  o.RecvFlags[kRecvMtTr] = o.RecvFlags[kRecvMash] = o.RecvFlags[kRecvMtVozvrat8] = 1;
  EXPECT_EQ(CustomerSupplyDeduction(o, 9), "МТ_ЗАКАЗЧИКА.ТР+МАШ_ЗАКАЗЧИКА+Г8.МТВ");
  EXPECT_EQ(CustomerSupplyDeduction(o, 14), "МТ_ЗАКАЗЧИКА.ТР+МАШ_ЗАКАЗЧИКА+Г10.МТВ");

  auto item = StandardItem("ПЕРЕВОЗЛ", 4, 0, 2);
  item.SostavSvod.PR = true;
  item.Params.SwitchB = true;
  TStandardTextContext context;
  context.Deduction = CustomerSupplyDeduction(o, 9);
  ApplyStandardItemText(item, context);
  EXPECT_EQ(
      item.Expr,
      "ПОКАЗПЕРЕВОЗЛ=0.02; ПЕРЕВОЗЛ.ПР = (ИТОГ1_8.СР+ИТОГ1_8.МР+ИТОГ1_8.ГОР+ИТОГ1_8.ПНР-(МТ_ЗАКАЗЧИКА.ТР+"
      "МАШ_ЗАКАЗЧИКА+Г8.МТВ))* ПОКАЗПЕРЕВОЗЛ; ");
}

// ---- the whole build ---------------------------------------------------------

struct TListFixture {
  TProject project;
  TListFixture() {
    project.Root().Kind = kDocProject;
    project.Options().RecvFlags.fill(0);
    project.Options().FLanguage = 1;
  }
  TProjectOptions& Options() { return project.Options(); }
  DopZatratList& List() { return project.Options().DopZatrat; }
  TDopZatrat& Add(const char* code, double value) {
    TDopZatrat* item = AddCatalogItem(project.Root(), List(), code, value);
    if (item == nullptr) throw std::runtime_error(std::string("no catalog item ") + code);
    return *item;
  }
  std::vector<std::string> Build() {
    BuildVatFormulaTexts(project.Root(), List());
    std::vector<std::string> codes;
    for (int i = 0; i < List().Count(); ++i) codes.push_back(List().GetItem(i)->Def);
    return codes;
  }
};

using Codes = std::vector<std::string>;

TEST(StandardListBuild, GeneratedLinesByOptions) {
  struct Case {
    const char* name;
    std::uint8_t documentKind;
    std::vector<TRecvFlag> on;
    int customerMode;
    bool vat;
    Codes expected;
  };
  const Case cases[] = {
      {"customer supply returned",
       kDocProject,
       {kRecvMt},
       1,
       true,
       {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС", "ИТОГО6", "НЕОБЛАГНДСН", "ОБ_7НДСН",
        "МТЗКНДС", "ВМТ", "ИТОГО7", "НЕОБЛАГНДСФ", "ОБ_7НДСФ", "НДС2", "ИТОГО8"}},
      {"customer supply included",
       kDocProject,
       {kRecvMt},
       0,
       true,
       {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС", "ИТОГО6", "МТЗКНДС", "ВМТ"}},
      {"a summary with estimates counted in: one line",
       kDocProject,
       {kRecvFVozvratSMRIn},
       0,
       true,
       {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС", "ВОЗВРАТ"}},
      {"a contract price with estimates counted in: a group",
       kDocContractPrice,
       {kRecvFVozvratSMRIn},
       0,
       true,
       {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС", "ВОЗВРАТСМР", "ВОЗВРАТСМРНДС", "ВОЗВРАТ"}},
      {"estimates returned: their group, then the final totals",
       kDocProject,
       {kRecvMtVozvratSmr},
       0,
       true,
       {"ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС", "ЛСМТВ", "ЛСМТВНДС", "ЛСМТВП", "ИТОГО7",
        "НДС2", "ИТОГО8"}},
      {"both returned and both counted in: pass 0 before pass 1",
       kDocContractPrice,
       {kRecvMtVozvratSmr, kRecvMtVozvrat8, kRecvFVozvratSMRIn, kRecvFVozvratVremIn},
       0,
       true,
       {"ИТОГОС",     "ОБ_7НДСР",      "НЕОБЛАГНДСР", "НДС",       "ИТОГОСНДС",    "ЛСМТВ",     "ЛСМТВНДС",
        "ЛСМТВП",     "ВРЕММТВ",       "ВРЕММТВНДС",  "ВРЕММТВП",  "ИТОГО7",       "НДС2",      "ИТОГО8",
        "ВОЗВРАТСМР", "ВОЗВРАТСМРНДС", "ВОЗВРАТСМРП", "ВОЗВРАТВЗ", "ВОЗВРАТВЗНДС", "ВОЗВРАТВЗП"}},
      {"without a VAT item the groups have one line",
       kDocProject,
       {kRecvMtVozvratSmr},
       0,
       false,
       {"ИТОГОС", "ЛСМТВ", "ИТОГО7"}},
  };
  for (const Case& c : cases) {
    TListFixture f;
    f.project.Root().Kind = c.documentKind;
    for (TRecvFlag flag : c.on) f.Options().RecvFlags[flag] = 1;
    f.Options().FVozvratCust = c.customerMode;
    if (c.vat) f.Add("НДС", 20);
    EXPECT_EQ(f.Build(), c.expected) << c.name;
  }
}

TEST(StandardListBuild, TaxItemsGetSubtotalsAndTheSummaryTotal) {
  TListFixture f;
  f.Options().FSystemNalog = 5;
  f.Options().RND = true;
  f.Add("НДС", 20);
  f.Add("Н2", 3);
  const Codes expected{"ИТОГО2", "Н2", "ИТОГОС", "ОБ_7НДСР", "НЕОБЛАГНДСР", "НДС", "ИТОГОСНДС"};
  ASSERT_EQ(f.Build(), expected);
  const TDopZatrat& tax = *f.List().GetItem(1);
  EXPECT_EQ(tax.Expr, "Н2.ПР = (ИТОГО2) * ((1/0.97) - 1); ");
  EXPECT_EQ(tax.Params.RoundingKind, 2);
  EXPECT_EQ(tax.TipZt, 0);
  const TDopZatrat& total = *f.List().GetItem(2);
  EXPECT_EQ(total.Expr, "СУММА(ИТОГОС,ИТОГ1_12,ИТОГ_Б);");
  EXPECT_EQ(total.Name, "Разом");
  EXPECT_EQ(total.TipZt, 1);
  EXPECT_EQ(total.Params.RoundingKind, 2);
  EXPECT_EQ(f.List().GetItem(0)->Expr, "СУММА(ИТОГО2,ИТОГ1_12,ИТОГ_Б);");
}

TEST(StandardListBuild, ContractorMaterialsVatStandsBeforeTheTaxSubtotal) {
  for (int system : {1, 6}) {
    TListFixture f;
    f.Options().FSystemNalog = static_cast<std::uint8_t>(system);
    f.Options().NdsFlags[kNdsMtTr] = f.Options().NdsFlags[kNdsMtZgh] = f.Options().NdsFlags[kNdsMash] = 1;
    f.Add("Н3", 5);
    const Codes codes = f.Build();
    if (system == 1) {
      EXPECT_EQ(codes, (Codes{"ИТОГО2", "Н3", "ИТОГОС"}));
      continue;
    }
    ASSERT_EQ(codes, (Codes{"НДСМТПР", "НДСМШПР", "ИТОГО2", "Н3", "ИТОГОС"}));
    EXPECT_EQ(f.List().GetItem(0)->Expr,
              "НДСМТПР.ПР= (МТ_ПОДРЯДЧИКА.ТР-МТ_Т_БЕЗНДС_ПОДР+МТ_ПОДРЯДЧИКА.ЗГ-МТ_З_БЕЗНДС_ПОДР) * 0,2; ");
    EXPECT_TRUE(f.List().GetItem(0)->Include);
    // Without a VAT item the total is the one with VAT's name.
    EXPECT_EQ(f.List().GetItem(4)->Name, "Всього по зведеному кошторисному розрахунку");
  }
}

TEST(StandardListBuild, FinalVatSumsTheVatLinesUnderTheLabourSplit) {
  TListFixture f;
  f.Options().FVozvratCust = 1;
  f.Options().RecvFlags[kRecvMt] = f.Options().RecvFlags[kRecvMtVozvrat8] = 1;
  f.Add("НДС", 20).Params.LParamBase = 1;
  f.Build();
  EXPECT_EQ(f.List().FindByCode("НДС2")->Expr, "СУММА(НДС2,НДС,МТЗКНДС,ВРЕММТВНДС);");
  EXPECT_EQ(f.List().FindByCode("ИТОГО7")->Expr, "СУММА(ИТОГО7,ИТОГОС,ИТОГО6,ВРЕММТВ); ");

  TListFixture g;
  g.Options().RecvFlags[kRecvMtVozvratSmr] = 1;
  g.Add("НДС", 20);
  g.Build();
  EXPECT_EQ(
      g.List().FindByCode("НДС2")->Expr,
      "СтавкаНДСВ=0.2; СтавкаНДС7В=0.07; НДС2.ПР = (ИТОГО7 - НЕОБЛАГНДС - ОБ_7НДС   )*СтавкаНДСВ  + (ОБ_7НДС "
      ")*СтавкаНДС7В; НДС2.ПРЕДПЕРПР = НДС.ПРЕДПЕРПР + (0  + ЛСМТВ.ПРЕДПЕРСР )*СтавкаНДСВ; ");
}

TEST(StandardListBuild, TheSingleReturnLine) {
  TListFixture f;
  f.Options().RecvFlags[kRecvFVozvratSMRIn] = f.Options().RecvFlags[kRecvFVozvratVremIn] = 1;
  f.Add("НДС", 20);
  f.Build();
  EXPECT_EQ(f.List().FindByCode("ВОЗВРАТ")->Expr,
            "ВОЗВРАТ.СР = ( ИТОГ1_7.МТВ  +  Г8.МТВ) + (( ИТОГ1_7.МТВ  +  Г8.МТВ) - ВОЗВРАТНЫЕБЕЗНДС)*0.20;"
            "ВОЗВРАТ.МТВ = ( ИТОГ1_7.МТВ +  Г8.МТВ)*1.20;ВОЗВРАТ.ПРЕДПЕРСР = ( ИТОГ1_7.ПРЕДПЕРМТВ +  "
            "Г8.ПРЕДПЕРМТВ)*1.20;ВОЗВРАТ.ПРЕДПЕРМТВ = ( ИТОГ1_7.ПРЕДПЕРМТВ +  Г8.ПРЕДПЕРМТВ)*1.20; "
            "ВОЗВРАТБЕЗНДСВРЕМ = ( ИТОГ1_7.МТВ  +  Г8.МТВ); ВОЗВРАТНДСВРЕМ = (( ИТОГ1_7.МТВ  +  Г8.МТВ)- "
            "ВОЗВРАТНЫЕБЕЗНДС) *0.20;");
}

TEST(StandardListBuild, TheSameListBuiltTwiceIsTheSame) {
  TListFixture f;
  f.Options().FSystemNalog = 5;
  f.Options().FVozvratCust = 1;
  f.Options().RecvFlags.fill(1);
  f.Options().NdsFlags.fill(1);
  f.Add("НДС", 20);
  f.Add("Н2", 3);
  f.Add("РИСК", 2);
  f.Add("ЗИМА", 1.2);
  f.List().DOGOV = 5;
  f.List().DOGOVP = true;
  const Codes first = f.Build();
  std::vector<std::string> texts;
  for (int i = 0; i < f.List().Count(); ++i) texts.push_back(f.List().GetItem(i)->Expr);
  EXPECT_EQ(f.Build(), first);
  for (int i = 0; i < f.List().Count(); ++i)
    EXPECT_EQ(f.List().GetItem(i)->Expr, texts[static_cast<std::size_t>(i)])
        << first[static_cast<std::size_t>(i)];
}

TEST(StandardListBuild, ADisabledStandardItemIsLeftAlone) {
  TListFixture f;
  TDopZatrat& risk = f.Add("РИСК", 2);
  risk.Calculate = false;
  risk.Expr = "РИСК.СР=1";
  f.Build();
  EXPECT_EQ(f.List().FindByCode("РИСК")->Expr, "РИСК.СР=1");
}

}  // namespace
}  // namespace orven
