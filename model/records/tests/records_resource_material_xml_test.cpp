#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/stream/stream.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/variant_of_resurses.h"

namespace orven {
namespace {

std::vector<std::string> KeyNames(const pugi::xml_node& e) {
  std::vector<std::string> names;
  for (const pugi::xml_node& k : e.children()) names.emplace_back(k.name());
  return names;
}

TKvResursFull MaterialResource() {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode("С111-1");
  r.Name = "Песок";
  r.Size = "м3";
  r.Norma = 2;
  r.Massa = 1.5;
  r.PriceR = {120, 100, 0, 15, 5};
  r.Customer = true;
  TCalckMaterial calc;
  calc.PriceStr = "100";
  calc.Calc1 = "ОТП*0.15";
  calc.Calc2 = "5";
  calc.FZimaTip = 23;
  calc.chTara = false;
  calc.chCustOpt = true;
  calc.PriceCustomer = {100, 100, 0, 0, 0};
  calc.LocDist = 12.5;
  StoreMaterial(r, calc);
  return r;
}

TEST(ResourceXmlMaterial, KeysOfTheCalculationInTheirPlaces) {
  pugi::xml_document doc;
  MaterialResource().SaveToXml(doc.append_child("Res"), nullptr);
  const pugi::xml_node prices = doc.child("Res").child("Prices");
  const std::vector<std::string> expected = {
      "CodeSale",  "Paramtr", "Customer", "BuloZveno",     "FZimaTip", "FGColor",  "BGColor", "TipR",
      "Obosnov",   "Name",    "Size",     "Calc1",         "Calc2",    "PriceStr", "Cust",    "chTara",
      "chCustOpt", "PriceR",  "PriceC",   "PriceCustomer", "Norma",    "LocDist"};
  EXPECT_EQ(KeyNames(prices), expected);
  EXPECT_STREQ(prices.child("FZimaTip").text().get(), "2");
  EXPECT_STREQ(prices.child("PriceCustomer").child("tprTara").text().get(), "1.5");
}

TEST(ResourceXmlMaterial, CalculationReadBack) {
  pugi::xml_document doc;
  MaterialResource().SaveToXml(doc.append_child("Res"), nullptr);
  TKvResursFull back;
  back.LoadFromXml(doc.child("Res").child("Prices"), nullptr, true);
  const TCalckMaterial calc = MaterialOf(back);
  EXPECT_EQ(calc.PriceStr, "100");
  EXPECT_EQ(calc.Calc1, "ОТП*0.15");
  EXPECT_EQ(calc.Calc2, "5");
  EXPECT_EQ(calc.FZimaTip, 2);
  EXPECT_TRUE(calc.chLoad);
  EXPECT_FALSE(calc.chTara);
  EXPECT_TRUE(calc.chCustOpt);
  EXPECT_FALSE(calc.chCustTr);
  EXPECT_EQ(calc.PriceCustomer[tprOpt], 100);
  EXPECT_EQ(calc.PriceCustomer[tprTara], 0);  // the mass, which the calculation does not keep
  EXPECT_EQ(calc.LocDist, 12.5);
  EXPECT_EQ(back.Massa, 1.5);
}

TEST(ResourceXmlMaterial, EquipmentNormsAndFreightDistance) {
  struct Case {
    const char* name;
    const char* xml;
    bool asStored;
    double normTrans, normZagot;
    const char* calc1;
    const char* calc2;
    bool cargoTariff;
  } cases[] = {
      {"norms fix zero prices as formulas",
       "<Prices><TipR>4</TipR><Paramtr>0</Paramtr><NormaTransOb>5</NormaTransOb><NormaZagotOb>2</"
       "NormaZagotOb>"
       "<PriceR><tprOpt>100</tprOpt></PriceR></Prices>",
       true, 5, 2, "0.00", "0.00", false},
      {"norms without the as-stored switch",
       "<Prices><TipR>4</TipR><Paramtr>0</Paramtr><NormaTransOb>5</NormaTransOb><NormaZagotOb>2</"
       "NormaZagotOb>"
       "</Prices>",
       false, 5, 2, "", "", false},
      {"a transport formula keeps the norm out",
       "<Prices><TipR>4</TipR><Paramtr>0</Paramtr><Calc1>7</Calc1><NormaTransOb>5</NormaTransOb></Prices>",
       true, 0, 0, "7", "", false},
      {"cargo tariff bit",
       "<Prices><TipR>4</TipR><Paramtr>274</Paramtr><NormaTransOb>5</NormaTransOb></Prices>", true, 0, 0, "",
       "", true},
  };
  for (const auto& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.xml)) << c.name;
    TKvResursFull r;
    r.LoadFromXml(doc.child("Prices"), nullptr, c.asStored);
    const TCalckMaterial calc = MaterialOf(r);
    EXPECT_EQ(calc.NormaTransOb, c.normTrans) << c.name;
    EXPECT_EQ(calc.NormaZagotOb, c.normZagot) << c.name;
    EXPECT_EQ(calc.Calc1, c.calc1) << c.name;
    EXPECT_EQ(calc.Calc2, c.calc2) << c.name;
    EXPECT_EQ(r.UsesCargoTariffTransport(), c.cargoTariff) << c.name;
    EXPECT_FALSE(r.HasTransportCalculation()) << c.name;
  }

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<Prices><TipR>9</TipR><PriceR><tprTara>35</tprTara></PriceR></Prices>"));
  TKvResursFull freight;
  freight.LoadFromXml(doc.child("Prices"), nullptr, true);
  EXPECT_EQ(MaterialOf(freight).LocDist, 35);
  EXPECT_TRUE(freight.HasOwnDistance());
}

TEST(ResourceXmlMaterial, VariantsReadFromTheElement) {
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<Prices><TipR>1</TipR><ListOfPr FActive=\"1\" Volume=\"20\"><Items>"
                      "<I KVol=\"1\" Volume=\"10\"><Price Opt=\"100\"/></I>"
                      "<I KVol=\"2\" Volume=\"5\"><Price Opt=\"210\"/></I></Items></ListOfPr></Prices>"));
  TKvResursFull r;
  r.LoadFromXml(doc.child("Prices"), nullptr, true);
  TVariantOfResurses v = VariantsOf(MaterialOf(r));
  ASSERT_EQ(v.Count(), 2);
  EXPECT_TRUE(v.IsActive());
  v.Average(2, 20);
  EXPECT_DOUBLE_EQ(v.Price.Opt, 102.5);

  // Without variants and with nothing else the calculation stays cleared.
  pugi::xml_document plain;
  ASSERT_TRUE(plain.load_string("<Prices><TipR>1</TipR></Prices>"));
  TKvResursFull p;
  p.LoadFromXml(plain.child("Prices"), nullptr, true);
  EXPECT_TRUE(p.HasMaterial);
  EXPECT_TRUE(p.MaterialStored.empty());
}

}  // namespace
}  // namespace orven
