// Correction, price and volume texts of rate items, and resources rebuilt
// from corrections.

#include "model/rascenka/rascenka_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/number/locale_state.h"
#include "model/rascenka/build_resources.h"
#include "model/rascenka/correction_rascenka_services.h"
#include "model/rascenka/rate_code_services.h"
#include "model/records/calck_material.h"

namespace orven {
namespace {

std::string Sep() { return LocaleDecimalSeparator(); }

std::unique_ptr<_TPoprCollect> Corrections(const std::vector<std::pair<std::string, std::string>>& list,
                                           const std::string& resOb = "") {
  auto c = std::make_unique<_TPoprCollect>();
  for (const auto& [formula, resources] : list) {
    _TPoprItem p;
    p.PoprK = formula;
    p.PoprRes = resources;
    p.PoprName = "Поправка";
    c->Add(p);
  }
  c->Recalc(false);
  if (!resOb.empty()) c->ResOb = resOb;
  return c;
}

// ---- corrections texts ---------------------------------------------------------

TEST(RascenkaCorrectionsText, InactiveItemKeepsOnlyItsMarks) {
  TKvRascenka item;
  item.TipRasc = kRascMaterial;
  item.FVozvratMateriala = 1;
  item.ChangeMarks = kMarkIndividualNorm;
  item.Corrections = Corrections({}, "Поправка 1");
  for (std::int32_t state : {kRascExcluded, kRascDeleted}) {
    item.State = state;
    EXPECT_EQ(GetCorrectionsText(item, {.withRecalculationMark = true}), "(И)#(возврат материала)");
    EXPECT_EQ(GetCorrectionsText(item, {.language = 1}), "#(повернення матеріалу)");
  }
  item.State = 0;
  item.AuxObject = true;
  EXPECT_EQ(GetCorrectionsText(item, {.withRecalculationMark = true}), "(И)#(возврат материала)");
}

TEST(RascenkaCorrectionsText, JustificationsLoseAssignments) {
  TKvRascenka item;
  item.TipRasc = kRascSpecial;  // no coefficient list of its own but 15
  item.Corrections = Corrections({}, "К=1,2 Поправка на стеснённость");
  EXPECT_EQ(GetCorrectionsText(item, {}), "#Поправка на стеснённость");
  EXPECT_EQ(GetCorrectionsTextPlain(item, {}), "#К=1,2 Поправка на стеснённость");
  EXPECT_EQ(GetCorrectionNamesText(item, 0), "#К=1,2 Поправка на стеснённость");
  item.Corrections->ResOb = "#Уже с решёткой";
  EXPECT_EQ(GetCorrectionsText(item, {}), "#Уже с решёткой");
}

TEST(RascenkaCorrectionsText, FormulaCoefficientWithCorrectionContribution) {
  TKvRascenka item;
  item.Obosnov = "С1-1";
  item.Corrections = Corrections({{"16=1.15", ""}});
  TParamKoefItem& k = item.Coefficients.Item(16);
  k.ValueText = "1.2*1.1";
  k.Value = 1.518;
  k.InheritedValue = 1.32;
  k.Changed = true;
  const std::string text = GetCorrectionsText(item, {});
  // The contribution keeps the stored form of the factors ('.').
  const std::string entry = "K16=1" + Sep() + "518 =(1.2*1.1)*1.15";
  EXPECT_NE(text.find(entry), std::string::npos) << text;
  EXPECT_TRUE(item.AuxBool1);
}

TEST(RascenkaCorrectionsText, NoteOfAnInheritedCoefficientStays) {
  TKvRascenka item;
  item.Obosnov = "С1-1";
  TParamKoefItem& k = item.Coefficients.Item(16);
  k.Group = 0;
  k.InheritedValue = 1.2;
  k.Value = 1.2;
  k.ValueText.clear();
  // A note that reads as no expression stays as the entry.
  k.OriginText = "2*";
  EXPECT_NE(GetCorrectionsText(item, {}).find("K16=(2*) "), std::string::npos)
      << GetCorrectionsText(item, {});
}

TEST(RascenkaCorrectionsText, Coefficient42ListedAnd141Never) {
  TKvRascenka material;
  material.TipRasc = kRascMaterial;
  material.ShownAsReturnedMaterial = true;
  material.Coefficients.Item(42).ValueText = "1.1";
  material.Coefficients.Item(42).Changed = true;
  EXPECT_NE(GetCorrectionsText(material, {}).find("K42=1.1"), std::string::npos);

  TKvRascenka pn;
  pn.Obosnov = "ПН2-1-1";
  pn.Coefficients.Item(141).ValueText = "2";
  pn.Coefficients.Item(141).InheritedValue = 2;
  EXPECT_EQ(GetCorrectionsText(pn, {}).find("K141"), std::string::npos);
}

TEST(RascenkaCorrectionsText, RemoveKoeffAssignmentsTable) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c : std::vector<Case>{{"К=1,2 Поправка", "Поправка"},
                                         {"k = 1.15  работы", "работы"},
                                         {"KK=5 x", "KK=5 x"},
                                         {"Кровля  K=2", "Кровля"},
                                         {"без   коэффициента", "без  коэффициента"}}) {
    EXPECT_EQ(RemoveKoeffAssignments(c.in), c.out) << c.in;
  }
}

// ---- price and formula texts ---------------------------------------------------

std::string MaterialRun(const TCalckMaterial& calc) {
  TMemoryStream s;
  calc.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

TEST(RascenkaPriceTexts, NoteSectionsAndMaterialPrice) {
  TKvRascenka item;
  item.Primechanie = "до&скрытая часть&после";
  EXPECT_EQ(GetCorrectionFormulaText(item, 0), "\nдопосле");
  EXPECT_EQ(GetCorrectionFormulaTextShort(item), "\nдопосле");

  item.TipRasc = kRascMaterial;
  TCalckMaterial calc;
  calc.PriceStr = "100+20";
  item.MaterialCalc = MaterialRun(calc);
  item.Price[tprTr] = 5;
  item.Price[tprZag] = 2.5;
  EXPECT_EQ(GetMaterialPriceText(item, 1), "Ціна = (100+20) + 5" + Sep() + "00 + 2" + Sep() + "50");
  EXPECT_EQ(GetMaterialPriceFormula(item), "(100+20)+5" + Sep() + "00+2" + Sep() + "50");
  calc.ExplicitPriceText = "125";
  item.MaterialCalc = MaterialRun(calc);
  EXPECT_EQ(GetMaterialPriceText(item, 0), "Цена = 125");
  EXPECT_EQ(GetPriceFormulaText(item, 0), " допосле#Цена = 125");
  EXPECT_EQ(GetCorrectionFormulaText(item, 0), "\nдопосле\nЦена = 125");

  item.VidZatrat = 2;
  item.ObosnovPrice = "Прайс#2024";
  EXPECT_EQ(GetCorrectionFormulaTextShort(item), "\nдопосле\nПрайс\n2024");
}

TEST(RascenkaPriceTexts, VolumeFormula) {
  TKvRascenka item;
  EXPECT_EQ(GetVolumeFormulaText(item, false, 0), "");
  item.VolumeT = "2*3";
  item.VipT = "1+1";
  EXPECT_EQ(GetVolumeFormulaText(item, false, 0), "\nОбъём = 2*3");
  EXPECT_EQ(GetVolumeFormulaText(item, false, 1), "\nОбсяг = 2*3");
  EXPECT_EQ(GetVolumeFormulaText(item, true, 4), "\nв т. ч. виконаних робіт 1+1");
}

// ---- resources from corrections ------------------------------------------------

std::unique_ptr<TKvResursFull> Res(const std::string& code, double norma) {
  auto r = std::make_unique<TKvResursFull>();
  r->Obosnov = code;
  r->Norma = norma;
  r->TipR = 1;
  return r;
}

struct BaseFixture : ::testing::Test {
  BaseFixture() {
    services.MakeResourceFromBase = [](std::string_view code,
                                       const TCurParam*) -> std::unique_ptr<TKvResursFull> {
      if (code == "С999") return nullptr;
      auto r = Res(std::string(code), 0);
      r->Name = "Из базы";
      return r;
    };
  }
  TRateCodeServices services;
  TRateCodeServicesScope scope{services};
};

std::vector<std::pair<std::string, double>> Lines(const TKvRascenka& item) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& r : item.Resources())
    out.emplace_back(std::string(r->Obosnov.view()) + "/" + std::to_string(r->ChangeType), r->Norma);
  return out;
}

using RascenkaBuildResources = BaseFixture;

TEST_F(RascenkaBuildResources, OperationsApplyAndRerunStartsFromTheKeptResources) {
  TKvRascenka item;
  item.AddResource(Res("С1", 2), false);
  item.AddResource(Res("С2", 3), false);
  item.AddResource(Res("С3", 4), false);
  item.Corrections = Corrections({{"", "+С1.1/-С2.0,5/ХС3.2/+С7.1"}, {"", "Д14.0/Д15.1,5/ЗС2.201"}});
  const TBuildResourcesParams params{.applyCoefficients = false};
  BuildResources(item, params);
  const std::vector<std::pair<std::string, double>> expected{
      {"С1/0", 3}, {"С2/2", 2.5}, {"С3/0", 8}, {"С15/0", 1.5}, {"СН201/0", 2.5}};
  EXPECT_EQ(Lines(item), expected);
  EXPECT_EQ(item.ExtraResources.size(), 3u);
  BuildResources(item, params);
  EXPECT_EQ(Lines(item), expected);
}

TEST_F(RascenkaBuildResources, ExcludeAndDropAll) {
  TKvRascenka item;
  item.AddResource(Res("С1", 2), false);
  item.AddResource(Res("С2", 3), false);
  item.Corrections = Corrections({{"", "УС1/Д999.1"}});
  BuildResources(item, {.applyCoefficients = false});
  EXPECT_EQ(Lines(item), (std::vector<std::pair<std::string, double>>{{"С1/1", 2}, {"С2/0", 3}}));
  item.Corrections = Corrections({{"", "УALL"}});
  BuildResources(item, {.applyCoefficients = false});
  EXPECT_EQ(item.ResourceCount(), 0);
  item.Corrections = Corrections({});
  BuildResources(item, {.applyCoefficients = false});
  EXPECT_EQ(Lines(item), (std::vector<std::pair<std::string, double>>{{"С1/0", 2}, {"С2/0", 3}}));
  EXPECT_TRUE(item.ExtraResources.empty());
}

TEST_F(RascenkaBuildResources, CorrectionCodeForm) {
  EXPECT_EQ(FormatCorrectionCode("101"), "С101");
  EXPECT_EQ(FormatCorrectionCode("2011"), "СН2011");
  EXPECT_EQ(FormatCorrectionCode("7"), "7");
  EXPECT_EQ(FormatCorrectionCode("С101"), "С101");
  TRateCodeServices standard = services;
  standard.IsStandardResource = [](std::string_view code) { return code == "101"; };
  TRateCodeServicesScope scope2(standard);
  EXPECT_EQ(FormatCorrectionCode("101"), "101");
}

TEST_F(RascenkaBuildResources, CoefficientsFirstValueWins) {
  TKvRascenka item;
  item.Obosnov = "С1-1";
  item.Coefficients.Item(3).Value = 1.0;
  item.Coefficients.Item(47).ValueText = "1.1";
  item.Corrections = Corrections({{"3=1.5;2=2", ""}, {"4=3;5=1.2", ""}});
  BuildResources(item, {.rebuildResources = false});
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(2), 2.0);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(3), 1.5);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(47), 2.2);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(5), 1.2);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(4), 1.0);  // 4 is skipped beside 5
  EXPECT_TRUE(item.Coefficients.Item(47).Changed);
}

// A coefficient text that does not evaluate: the direct call refuses and
// changes nothing; the program's service, called while a section loads,
// leaves the item as it was stored.
TEST_F(RascenkaBuildResources, AFaultyCoefficientTextChangesNothing) {
  const auto make = [] {
    auto item = std::make_unique<TKvRascenka>();
    item->AddResource(Res("С1", 2), false);
    item->Coefficients.Item(3).Value = 1.25;
    item->Coefficients.Item(47).ValueText = "1.1*(";
    item->Corrections = Corrections({{"3=1.5", "+С1.1/+С7.1"}});
    return item;
  };
  const auto unchanged = [](const TKvRascenka& item) {
    EXPECT_EQ(Lines(item), (std::vector<std::pair<std::string, double>>{{"С1/0", 2}}));
    EXPECT_TRUE(item.ExtraResources.empty());
    EXPECT_DOUBLE_EQ(item.Coefficients.Koef(3), 1.25);
  };
  auto item = make();
  EXPECT_THROW(BuildResources(*item, {}), EInvalid);
  unchanged(*item);
  TCorrectionRascenkaServices program;
  item = make();
  EXPECT_NO_THROW(program.BuildResources(*item, 0));
  unchanged(*item);
}

TEST_F(RascenkaBuildResources, ResourceFactorByKind) {
  TKvRascenka item;
  item.Obosnov = "С1-1";
  item.Coefficients.Item(0).Value = 2;
  item.Coefficients.Item(1).Value = 3;
  item.Coefficients.Item(5).Value = 5;
  item.Coefficients.Item(6).Value = 7;
  item.Coefficients.Item(16).Value = 1.5;
  TKvResursFull r;
  r.TipR = 1;
  EXPECT_DOUBLE_EQ(GetResourceFactor(item, r), 42);
  r.TipR = 2;
  EXPECT_DOUBLE_EQ(GetResourceFactor(item, r), 2 * 3 * 5 * 1.5);
  r.TipR = 12;
  EXPECT_DOUBLE_EQ(GetResourceFactor(item, r), 1.5);
  item.State = kRascExcluded;
  EXPECT_DOUBLE_EQ(GetResourceFactor(item, r), 1.0);
}

}  // namespace
}  // namespace orven
