#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/params/cur_param.h"
#include "model/params/price_set_xml.h"

namespace orven {
namespace {

TKvResursFull Resource(std::uint8_t kind, const std::string& code, double price) {
  TKvResursFull r;
  r.TipR = kind;
  r.SetCode(code);
  r.Name = "Ресурс " + code;
  r.Size = "т";
  r.Norma = 2;
  r.PriceR = {price, price, 0, 0, 0};
  return r;
}

std::string Xml(const TPriceNabor& set) {
  pugi::xml_document doc;
  SavePriceSetXml(set, doc.append_child("CurParam"), nullptr);
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

TEST(PriceSetXml, RoundTripKeepsEntriesEnergyAndVehicles) {
  TPriceNabor set;
  set.PLenta = 1.25;
  set.Resources.push_back(Resource(1, "С111-1", 10.5));
  set.Resources.push_back(Resource(1, "С111-2", 3));
  set.AvtoG.push_back(Resource(3, "С311-1", 120));
  set.AvtoAXml.push_back("<Auto><Code>КАМАЗ</Code></Auto>");
  set.Energos[7] = 8.5;
  set.EnergosM[23] = 24.5;
  set.EnergosI[0] = 1.5;
  set.EnergosGM[11] = 12;
  const std::string xml = Xml(set);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  TPriceNabor back;
  LoadPriceSetXml(back, doc.child("CurParam"), nullptr, false);
  EXPECT_EQ(back.Resources.size(), 2u);
  EXPECT_EQ(back.AvtoG.size(), 1u);
  EXPECT_EQ(back.EnergosGM[11], 12);
  EXPECT_EQ(back.AvtoAXml, set.AvtoAXml);
  // The set's form is written back byte for byte as read.
  EXPECT_EQ(Xml(back), xml);

  const pugi::xml_node prices = doc.child("CurParam").child("Prices");
  std::string order;
  for (pugi::xml_node c : prices.children()) order += std::string(c.name()) + " ";
  EXPECT_EQ(order, "PLenta Resurses Energos AvtoA EnergosM AvtoG EnergosI EnergosGM ");
  EXPECT_STREQ(prices.child("AvtoG").child("Prices").child("CodeSale").text().get(), "89900000")
      << "a vehicle without a region";
}

TEST(PriceSetXml, ReadingAddsOneEntryPerCodeAndIgnoresOddItems) {
  TPriceNabor first;
  first.Resources.push_back(Resource(1, "С1", 1));
  TPriceNabor second;
  second.Resources.push_back(Resource(1, "с1", 2));  // the same code in another case
  second.Resources.push_back(Resource(1, "А1", 3));
  pugi::xml_document a, b;
  ASSERT_TRUE(a.load_string(Xml(first).c_str()));
  ASSERT_TRUE(b.load_string(Xml(second).c_str()));
  pugi::xml_node energos = b.child("CurParam").child("Prices").child("Energos");
  pugi::xml_node odd = energos.append_child("item");
  odd.append_child("NUM").text().set("9");
  odd.append_child("Val").text().set("99");

  TPriceNabor set;
  set.Energos[0] = 5;
  LoadPriceSetXml(set, a.child("CurParam"), nullptr, false);
  LoadPriceSetXml(set, b.child("CurParam"), nullptr, false);
  ASSERT_EQ(set.Resources.size(), 2u);
  EXPECT_EQ(set.Resources[0].Obosnov, "А1") << "code order";
  EXPECT_EQ(set.Resources[1].PriceR[tprAll], 1) << "the first of a code stays";
  EXPECT_EQ(set.Energos[0], 0) << "the stored table";

  TPriceNabor untouched;
  untouched.PLenta = 3;
  pugi::xml_document none;
  LoadPriceSetXml(untouched, none.append_child("CurParam"), nullptr, false);
  EXPECT_EQ(untouched.PLenta, 3);
}

TEST(PriceSetXml, CalculationParametersCarryTheirSet) {
  TCurParam p;
  p.Prices.Resources.push_back(Resource(1, "С1", 7));
  p.Prices.AvtoG.push_back(Resource(3, "С3", 70));
  p.Prices.PLenta = 2;
  pugi::xml_document doc;
  p.WriteExchangeXml(doc);
  TCurParam back;
  back.ReadExchangeXml(doc.child("CurParam"), 0);
  ASSERT_EQ(back.Prices.Resources.size(), 1u);
  EXPECT_EQ(back.Prices.Resources[0].PriceR[tprAll], 7);
  EXPECT_EQ(back.Prices.PLenta, 2);
  TCurParam copy;
  copy.Assign(back, true);
  ASSERT_EQ(copy.Prices.AvtoG.size(), 1u) << "the vehicles go with the prices";
  EXPECT_EQ(copy.Prices.AvtoG[0].PriceR[tprAll], 70);
}

}  // namespace
}  // namespace orven
