#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>
#include <string>

#include "model/params/cur_param.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/params/price_parts.h"
#include "prices/resources/resource_services.h"
#include "prices/transport/tarif_gruza.h"

namespace orven {
namespace {

// How a material or equipment read from its XML form is priced: a material
// keeps its stored transport and procurement parts (as formulas where the
// calculation would give others); equipment read for calculation is priced
// from its norms; an explicit price stays as stored.
struct TReadCase {
  const char* name;
  int kind;
  const char* extraKeys;  // inside the resource element
  const char* priceR;     // keys of "PriceR"
  bool asStored;
  TPriceBlock price;
  const char* calc1;
  const char* calc2;
};

class ResourceXmlReading : public testing::TestWithParam<TReadCase> {};

TEST_P(ResourceXmlReading, PricesAsTheCaseSays) {
  const TReadCase& c = GetParam();
  TKvResursServices services = ResourceRecordServices();
  TKvResursServicesScope scope(services);
  const std::string xml = "<Prices><TipR>" + std::to_string(c.kind) + "</TipR><Obosnov>С111-1</Obosnov>" +
                          c.extraKeys + "<PriceR>" + c.priceR + "</PriceR></Prices>";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  TCurParam params;
  TKvResursFull r;
  r.LoadFromXml(doc.document_element(), &params, c.asStored);
  for (int i : {tprAll, tprOpt, tprTr, tprZag}) EXPECT_NEAR(r.PriceR[i], c.price[i], 1e-9) << i;
  const TCalckMaterial calc = MaterialOf(r);
  EXPECT_EQ(calc.Calc1, c.calc1);
  EXPECT_EQ(calc.Calc2, c.calc2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceXmlReading,
    testing::Values(
        TReadCase{"MaterialKeepsItsStoredParts",
                  1,
                  "",
                  R"(<tprAll>135.5</tprAll><tprOpt>100</tprOpt><tprTr>30.25</tprTr><tprZag>5.25</tprZag>)",
                  true,
                  {135.5, 100, 0, 30.25, 5.25},
                  "30.25",
                  "5.25"},
        TReadCase{"MaterialWithoutPartsNeedsNoFormula",
                  1,
                  "",
                  R"(<tprAll>100</tprAll><tprOpt>100</tprOpt>)",
                  true,
                  {100, 100, 0, 0, 0},
                  "",
                  ""},
        TReadCase{"MaterialFormulasGiveItsParts",
                  1,
                  "<Calc1>МАССА*0+12</Calc1>",
                  R"(<tprAll>112</tprAll><tprOpt>100</tprOpt><tprTr>12</tprTr>)",
                  true,
                  {112, 100, 0, 12, 0},
                  "МАССА*0+12",
                  ""},
        TReadCase{"ExplicitMaterialPriceStays",
                  1,
                  "<Paramtr>16</Paramtr>",
                  R"(<tprAll>150</tprAll><tprOpt>100</tprOpt><tprTr>30</tprTr>)",
                  true,
                  {150, 100, 0, 30, 0},
                  "",
                  ""},
        TReadCase{"EquipmentAsStoredKeepsItsPrice",
                  4,
                  "<NormaTransOb>5</NormaTransOb>",
                  R"(<tprAll>999</tprAll><tprOpt>200</tprOpt><tprTr>7</tprTr>)",
                  true,
                  {999, 200, 0, 7, 0},
                  "",
                  ""},
        TReadCase{"EquipmentForCalculationIsPricedFromItsNorms",
                  4,
                  "<NormaTransOb>5</NormaTransOb><NormaZagotOb>2</NormaZagotOb>",
                  R"(<tprAll>999</tprAll><tprOpt>200</tprOpt><tprTr>7</tprTr>)",
                  false,
                  {214.2, 200, 0, 10, 4.2},
                  "",
                  ""}),
    [](const testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.name); });

// A machinist (kind 3) stores its wage part in tprTara, its labour in tprTr
// and its grade in tprZag. Read back, a wage the machinists' table gives is
// left alone, one the base table gives marks the base table, any other is
// the user's own (explicit) price; other kinds are not checked.
enum class TWageBy { Machinists, Base, User };
struct TWageCase {
  const char* name;
  int kind;
  TWageBy by;
  std::int32_t wageTable;
  bool explicitPrice;
};

class ResourceXmlWageTable : public testing::TestWithParam<TWageCase> {
 private:
  TCurParamPartFactory parts_ = PricePartFactory();
  TCurParamPartsScope partsScope_{parts_};
  TKvResursServices services_ = ResourceRecordServices();
  TKvResursServicesScope servicesScope_{services_};
};

TEST_P(ResourceXmlWageTable, TheStoredWageNamesItsTable) {
  const TWageCase& c = GetParam();
  TCurParam params;
  _uTCollectionRaz* grades = GradesOf(params);
  ASSERT_NE(grades, nullptr);
  // The current editions give both tables one rate: make them differ.
  grades->GridMachinists.SetRate(40, 80);
  grades->GridBase.SetRate(40, 60);
  const double grade = 4, labour = 2.5;
  const double machinists = grades->RateForGrade(16, grade) * labour;
  const double base = grades->RateForGrade(1, grade) * labour;
  ASSERT_GT(std::fabs(machinists - base), 0.05);
  const double wage = c.by == TWageBy::Machinists ? machinists : c.by == TWageBy::Base ? base : base + 1;

  TKvResursFull r;
  r.TipR = static_cast<std::uint8_t>(c.kind);
  r.SetCode("С1-1");
  r.PriceR = {wage + 10, wage + 10, wage, labour, grade};
  pugi::xml_document doc;
  r.SaveToXml(doc.append_child("Resurses"), &params);
  TKvResursFull back;
  back.LoadFromXml(doc.first_child().first_child(), &params, true);
  EXPECT_NEAR(back.PriceR[tprTara], wage, 1e-6);
  EXPECT_EQ(back.WageTable, c.wageTable);
  EXPECT_EQ(back.IsExplicitPrice(), c.explicitPrice);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResourceXmlWageTable,
                         testing::Values(TWageCase{"ByTheMachinistsTable", 3, TWageBy::Machinists, 0, false},
                                         TWageCase{"ByTheBaseTable", 3, TWageBy::Base, 1, false},
                                         TWageCase{"ByTheUser", 3, TWageBy::User, 0, true},
                                         TWageCase{"MachinesAreNotChecked", 2, TWageBy::User, 0, false}),
                         [](const testing::TestParamInfo<TWageCase>& info) {
                           return std::string(info.param.name);
                         });

// A material read with parameters is priced with their freight tariffs: a
// stored transport part the tariff gives needs no formula, and its cargo
// group's fee and the procurement rate give the price.
TEST(ResourceXmlReadingTariffs, AStoredTransportTheTariffGivesStaysAPrice) {
  TCurParamPartFactory parts = PricePartFactory();
  TCurParamPartsScope partsScope(parts);
  TKvResursServices services = ResourceRecordServices();
  TKvResursServicesScope scope(services);
  TCurParam params;
  TTarifGruza* tariffs = TariffsOf(params);
  ASSERT_NE(tariffs, nullptr);
  TTransGrup group;
  group.Nomer = 53;
  group.NumGrp = "53";
  group.Prinyato = 20;
  group.TnKm = 15;
  tariffs->Groups = {group};
  tariffs->IndexGroups();
  params.Zagot = 2;

  const char* xml =
      "<Prices><TipR>1</TipR><Obosnov>С111-1</Obosnov><GruppaTr>53</GruppaTr>"
      "<PriceR><tprAll>132.6</tprAll><tprOpt>100</tprOpt><tprTara>2</tprTara><tprTr>30</tprTr><tprZag>2.6</"
      "tprZag></PriceR></Prices>";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml));
  TKvResursFull r;
  r.LoadFromXml(doc.document_element(), &params, true);
  const TCalckMaterial calc = MaterialOf(r);
  EXPECT_EQ(calc.Calc1, "");
  EXPECT_EQ(calc.Calc2, "");
  for (int i : {tprAll, tprOpt, tprTr, tprZag})
    EXPECT_NEAR(r.PriceR[i], (TPriceBlock{132.6, 100, 0, 30, 2.6})[i], 1e-9) << i;

  // Without parameters there is no tariff: the part is kept as a formula.
  TKvResursFull bare;
  bare.LoadFromXml(doc.document_element(), nullptr, true);
  EXPECT_EQ(MaterialOf(bare).Calc1, "30.00");
}

}  // namespace
}  // namespace orven
