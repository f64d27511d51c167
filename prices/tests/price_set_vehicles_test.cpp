#include "prices/resources/price_set_vehicles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/calck_material.h"
#include "prices/tests/carried_material.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven {
namespace {

using testing_prices::CarriedMaterial;

std::string Stored(const auto& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

TKvResursFullAuto Lorry(const char* code) {
  TKvResursFullAuto v;
  v.Obosnov = code;
  v.Name = "Самоскид\tКрАЗ";
  v.Size = "маш.-год";
  v.RegionCode = 89900007;
  v.FPrimechan = "власний";
  v.FPrintPrimechan = 3;
  v.FGColor = 0x0000FF;
  v.Paramt = 1;
  v.Params.Slot(1) = {12.5, 40, 0};
  return v;
}

TEST(KvResursFullAuto, StreamRoundTripsByteForByteAndOlderFormsRead) {
  const TKvResursFullAuto v = Lorry("А100");
  const std::string bytes = Stored(v);
  TKvResursFullAuto back;
  TMemoryStream in(bytes);
  back.LoadFromStream(in);
  EXPECT_EQ(Stored(back), bytes);
  EXPECT_EQ(TKvResursFullAuto::Compare(back, v), 0);

  // An older writer knew no block 4: the options read 0.
  TMemoryStream older;
  {
    TKvResursFullAuto copy = v;
    copy.Paramt = 0;
    copy.SaveToStream(older);
  }
  std::string cut = older.ToString();
  const std::string tail = std::string("\x04\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 12);
  ASSERT_EQ(cut.substr(cut.size() - tail.size()), tail);
  cut = cut.substr(0, cut.size() - tail.size()) + "\xFF\xFF";
  TMemoryStream olderIn(cut);
  TKvResursFullAuto fromOlder = Lorry("X");
  fromOlder.LoadFromStream(olderIn);
  EXPECT_EQ(fromOlder.Paramt, 0);
  EXPECT_EQ(fromOlder.Obosnov, "А100");

  // A run cut short leaves the record as it was.
  TMemoryStream shortIn(bytes.substr(0, bytes.size() - 3));
  TKvResursFullAuto kept = Lorry("Б1");
  EXPECT_THROW(kept.LoadFromStream(shortIn), EReadError);
  EXPECT_EQ(kept.Obosnov, "Б1");
}

TEST(KvResursFullAuto, XmlKeepsTheRecordAndBlanksControlCharacters) {
  TKvResursFullAuto v = Lorry("А100");
  v.VariantNumber = 2;
  pugi::xml_document doc;
  v.SaveToXml(doc);
  const pugi::xml_node e = doc.child("PricesAuto");
  ASSERT_TRUE(e);
  EXPECT_STREQ(e.attribute("Obosnov").value(), "А100#2");
  EXPECT_STREQ(e.attribute("Name").value(), "Самоскид КрАЗ");
  EXPECT_EQ(e.attribute("CodeSale").as_llong(), -7);
  EXPECT_FALSE(e.attribute("BGColor"));
  EXPECT_TRUE(e.child("PRMAuto"));

  TKvResursFullAuto back;
  back.LoadFromXml(e);
  EXPECT_EQ(back.Obosnov, "А100#2");
  EXPECT_EQ(back.RegionCode, 89900007);
  EXPECT_EQ(back.FGColor, 0x0000FF);
  EXPECT_EQ(back.BGColor, kNoColor);
  EXPECT_EQ(back.Paramt, 1);
  EXPECT_EQ(back.Params.Compare(v.Params), 0);

  // A blank note is not written; no sale code reads as the averaged region.
  TKvResursFullAuto bare;
  bare.Obosnov = "В1";
  bare.FPrimechan = "   ";
  pugi::xml_document doc2;
  bare.SaveToXml(doc2);
  EXPECT_FALSE(doc2.child("PricesAuto").attribute("FPrimechan"));
  doc2.child("PricesAuto").remove_attribute("CodeSale");
  TKvResursFullAuto read;
  read.LoadFromXml(doc2.child("PricesAuto"));
  EXPECT_EQ(read.RegionCode, 89900000);
}

TEST(KvResursFullAuto, TextsAndTotals) {
  TKvResursFullAuto v = Lorry("А100");
  v.TotalCost = 1234.5;
  v.Line3 = 10;
  EXPECT_EQ(v.GetDisplayName(), "Самоскид\tКрАЗ\r\n[власний]");
  v.FPrintPrimechan = 2;
  EXPECT_EQ(v.GetDisplayName(), "Самоскид\tКрАЗ");
  EXPECT_EQ(v.GetLineText(2), "");
  EXPECT_EQ(v.GetLineText(7), " ");
  EXPECT_NE(v.GetLineText(74).find("234"), std::string::npos);
  std::array<double, 12> totals{};
  totals[5] = 7;
  v.AddToTotals(totals);
  EXPECT_EQ(totals[0], 1234.5);
  EXPECT_EQ(totals[1], 10);
  EXPECT_EQ(totals[5], 7);
  // Cost figures take no part in the comparison.
  TKvResursFullAuto cheaper = v;
  cheaper.TotalCost = 1;
  EXPECT_EQ(TKvResursFullAuto::Compare(v, cheaper), 0);
}

// Every vehicle stands once among the set's vehicles with the figures of all
// the transport work it does.
TEST(PriceSetVehicles, MergeAutoKeepsOneVehicleWithAllItsWork) {
  TPriceNabor set;
  TPriceSetVehicles vehicles;
  TStoimPerevoz first;
  first.All = 10.004;
  first.AllTrud = 2.006;
  first.AllZp = 3;
  first.TRabot = 1.5;
  first.SumFactor = 1.2;
  TStoimPerevoz second;
  second.All = 5;
  second.AllTrud = 1;
  second.AllZp = 1;
  second.TRabot = 0.5;
  second.SumFactor = 1.1;
  const std::string id = MergeAuto(set, vehicles, Lorry("А100"), first);
  EXPECT_EQ(MergeAuto(set, vehicles, Lorry("А100"), second), id);
  EXPECT_NE(MergeAuto(set, vehicles, Lorry("А099"), second), id);
  ASSERT_EQ(vehicles.AvtoA.size(), 2u);
  EXPECT_EQ(set.AddedCount, 2);
  const TKvResursFullAuto& a = vehicles.AvtoA[vehicles.IndexOfAuto(Lorry("А100"))];
  EXPECT_EQ(a.Id, id);
  EXPECT_DOUBLE_EQ(a.Accumulated.WorkTime, 2);
  EXPECT_DOUBLE_EQ(a.Accumulated.Cost, 15);
  EXPECT_DOUBLE_EQ(a.Accumulated.Labour, 3.01);
  EXPECT_DOUBLE_EQ(a.Accumulated.Factor, 1.1);

  // The set carries them as elements and gives them back.
  vehicles.ToSet(set);
  ASSERT_EQ(set.AvtoAXml.size(), 2u);
  const TPriceSetVehicles back = TPriceSetVehicles::FromSet(set);
  ASSERT_EQ(back.AvtoA.size(), 2u);
  // The XML form carries the name's tab as a blank; the rest comes back.
  EXPECT_EQ(back.AvtoA[0].Obosnov, vehicles.AvtoA[0].Obosnov);
  EXPECT_EQ(back.AvtoA[0].Name, "Самоскид КрАЗ");
  EXPECT_EQ(back.AvtoA[0].Params.Compare(vehicles.AvtoA[0].Params), 0);
}

// A material carried 10 km by a machine of explicit price.

TEST(PriceSetVehicles, TransportRecalculationCarriesEveryMaterialByItsVehicle) {
  TPriceNabor one;
  one.Resources.push_back(CarriedMaterial("С111-1", 20));
  TPriceSetVehicles vehicles;
  RecalcTransportCosts(one, vehicles, {});
  ASSERT_EQ(one.AvtoG.size(), 1u);
  const double hours = one.AvtoG[0].DocTotals[0];
  EXPECT_GT(hours, 0);
  EXPECT_EQ(one.Resources[0].TransportText, one.AvtoG[0].EntryId);

  // Two materials by the same machine: one lorry with the work of both; a
  // material without a vehicle model keeps no transport text.
  TPriceNabor two;
  two.Resources.push_back(CarriedMaterial("С111-1", 20));
  two.Resources.push_back(CarriedMaterial("С111-2", 20));
  TKvResursFull plain;
  plain.SetCode("С111-3");
  plain.TipR = 1;
  plain.TransportText = "stale";
  two.Resources.push_back(plain);
  two.AvtoG.push_back(plain);
  RecalcTransportCosts(two, vehicles, {});
  ASSERT_EQ(two.AvtoG.size(), 1u);
  EXPECT_DOUBLE_EQ(two.AvtoG[0].DocTotals[0], 2 * hours);
  EXPECT_EQ(two.Resources[0].TransportText, two.AvtoG[0].EntryId);
  EXPECT_EQ(two.Resources[1].TransportText, two.AvtoG[0].EntryId);
  EXPECT_EQ(two.Resources[2].TransportText, "");
  EXPECT_TRUE(vehicles.AvtoA.empty());
}

}  // namespace
}  // namespace orven
