#include "app/services_setup.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "app/cli_texts.h"
#include "core/net/net_texts.h"
#include "model/rascenka/build_resources.h"
#include "model/rascenka/rate_code_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/variant_of_resurses.h"
#include "model/section/collection_rasc.h"
#include "normbase/codes/norm_code_forms.h"
#include "platform/text/ui_language.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"

namespace orven {
namespace {

// The program's services install the shell's interface language for core's
// own texts and for the network texts, and give the previous ones back:
// nothing else sets either any more.
TEST(ProgramServices, InstallTheShellsLanguageForCoreAndNetworkTexts) {
  for (const TCliLanguage language : {TCliLanguage::Russian, TCliLanguage::Ukrainian}) {
    std::ostringstream sink;
    TCliShell shell(sink);
    shell.SetLanguage(language);
    const int uiBefore = UiLanguage();
    const int netBefore = NetTextLanguage();
    const int expected = language == TCliLanguage::Russian ? 0 : 1;
    {
      const TProgramServices services(shell);
      EXPECT_EQ(UiLanguage(), expected);
      EXPECT_EQ(NetTextLanguage(), expected);
      EXPECT_EQ(NetText("Редакция не обслуживается"),
                expected == 0 ? "Редакция не обслуживается" : "Редакція не обслуговується");
    }
    EXPECT_EQ(UiLanguage(), uiBefore);
    EXPECT_EQ(NetTextLanguage(), netBefore);
  }
}

// A material bought by two variants with an explicit estimate price and a
// VAT-exempt release price; the program's services answer from its
// calculation, the record's defaults outside them do not.
TEST(ProgramServices, ResourceRecordsAnswerFromTheirMaterialCalculation) {
  TKvResursFull material;
  material.TipR = 1;
  material.Norma = 15;
  TVariantOfResurses variants;
  TItemTMC variant;
  variant.Price.Opt = 100;
  variants.AddVariant(variant, false, 0)->Volume = 10;
  variants.AddVariant(variant, false, 0)->Volume = 5;
  variants.SetActive(true);
  TCalckMaterial calc;
  calc.HasExplicitPrice = true;
  calc.ExplicitPrice = 120;
  calc.VatFreeOpt = true;
  StoreVariants(calc, variants);
  StoreMaterial(material, calc);
  material.SetTransportCalculation(true);

  TKvResursFull rented;
  rented.TipR = 2;
  rented.PriceR = {450, 0, 60, 1.5, 4};
  rented.SetRentedMachine(true);

  std::ostringstream sink;
  TCliShell shell(sink);
  {
    const TProgramServices services(shell);
    EXPECT_TRUE(material.HasPriceVariants());
    EXPECT_TRUE(material.HasExplicitEstimatePrice());
    EXPECT_EQ(material.GetVatRateText(), " - ");
    // Transport by the vehicle model gives way to the variants.
    EXPECT_FALSE(material.HasTransportCalculation());
    rented.EnsureRentedMachineParams(true);
    TParamMash record;
    ASSERT_TRUE(ReadMachineRecord(rented, record));
    EXPECT_TRUE(record.IsRentMode());
    EXPECT_DOUBLE_EQ(record.ArendnaPlata, 450);
    EXPECT_DOUBLE_EQ(rented.PriceR[tprTara], 0);
  }
  EXPECT_FALSE(material.HasPriceVariants());
  EXPECT_FALSE(material.HasExplicitEstimatePrice());
  EXPECT_EQ(material.GetVatRateText(), "20");
  EXPECT_TRUE(material.HasTransportCalculation());
}

// Rate items read and show codes in the normative base's forms once the
// program runs: a blank beside a dash and a zero-led segment are the base's
// cases the headless defaults do not share.
TEST(ProgramServices, RateItemsTakeTheBasesCodeForms) {
  struct TCase {
    const char* code;
    const char* display;
  };
  const TCase cases[] = {
      {"Е1 - 1", "Е1-1"},
      {"Е1-01", "Е1-1"},
      {"КБ46-306-2", "КБ46-306-2"},
      {"000000Е100000001000000000000000000000000", "Е1-1"},
  };
  std::ostringstream sink;
  TCliShell shell(sink);
  const TProgramServices services(shell);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(NormalizeRateCode(c.code), NormalizeCode(c.code));
    EXPECT_EQ(FormatRateCodeForm(NormalizeRateCode(c.code)), c.display);
    EXPECT_EQ(FormatRateCodeForm(c.code), FormatRateCode(c.code));
  }
  EXPECT_EQ(FormatCorrectionCode("101 - 2"), "С101-2");
}

// An item with corrections put into a section of the running program has its
// resources rebuilt from them, and a second section's hand-down starts again
// from the kept resources.
TEST(ProgramServices, ItemsPutIntoASectionApplyTheirCorrections) {
  std::ostringstream sink;
  TCliShell shell(sink);
  const TProgramServices services(shell);
  auto item = std::make_unique<TKvRascenka>();
  auto resource = std::make_unique<TKvResursFull>();
  resource->Obosnov = "С101";
  resource->Norma = 2;
  resource->TipR = 1;
  item->AddResource(std::move(resource), false);
  item->Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem correction;
  correction.PoprName = "Поправка";
  correction.PoprRes = "+101.0,5/";
  correction.PoprK = "2=1.5";
  item->Corrections->Add(correction);
  item->Corrections->Recalc(false);

  TCollectionRasc section;
  TKvRascenka& placed = *item;
  section.AddItem(std::move(item));
  ASSERT_EQ(placed.ResourceCount(), 1);
  EXPECT_DOUBLE_EQ(placed.Resources()[0]->Norma, 2.5);
  EXPECT_DOUBLE_EQ(placed.Coefficients.Koef(2), 1.5);
  EXPECT_EQ(placed.ExtraResources.size(), 1u);
  section.InheritCoefficientsTree(nullptr, false, 0);
  EXPECT_DOUBLE_EQ(placed.Resources()[0]->Norma, 2.5);
  EXPECT_DOUBLE_EQ(placed.Coefficients.Koef(2), 1.5);
}

// A machine line refreshed from another item in the running program
// leaves rent mode through the price area's machine record.
TEST(ProgramServices, AMachineLineRefreshedFromAnotherLeavesRentMode) {
  std::ostringstream sink;
  TCliShell shell(sink);
  const TProgramServices services(shell);
  TParamMash rented;
  rented.FLCheckArenda = true;
  rented.ArendnaPlata = 90;
  TMemoryStream out;
  rented.SaveToStream(out);
  TKvRascenka item;
  item.TipRasc = kRascMachine;
  item.MachineParams = out.ToString();
  TKvRascenka source;
  source.TipRasc = kRascMachine;
  UpdateResourcesFrom(item, source, false, {.kinds = 1u << kRascMaterial});
  TParamMash after;
  TMemoryStream in(*item.MachineParams);
  after.LoadFromStream(in);
  EXPECT_FALSE(after.IsRentMode());
  EXPECT_EQ(after.ArendnaPlata, 0);
}

// A section of the exchange document read in the running program takes its
// positions through the rate items' reader.
TEST(ProgramServices, PositionsOfTheExchangeDocumentAreRead) {
  std::ostringstream sink;
  TCliShell shell(sink);
  const TProgramServices services(shell);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(R"(<Collect><items Class="POSITION" TipRasc="0" Obosnov="Е1-1-1" Name="Бетон">
      <FResurse><R Obosnov="1" Norma="4"/><R Obosnov="2" Norma="3.8"/></FResurse></items></Collect>)"));
  TCollectionRasc section;
  section.LoadFromXml(doc.first_child(), nullptr, 0, nullptr, 0);
  ASSERT_EQ(section.Count(), 1);
  const TKvRascenka* item = section.ItemAt(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, "Бетон");
  ASSERT_EQ(item->ResourceCount(), 1);
  EXPECT_EQ(item->GetResource(0)->Obosnov, "ТСО-3-8");
}

}  // namespace
}  // namespace orven
