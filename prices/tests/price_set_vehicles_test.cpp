#include "prices/resources/price_set_vehicles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/params/cur_param.h"
#include "model/records/calck_material.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/params/price_parts.h"
#include "prices/resources/resource_services.h"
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

// A material carried by a vehicle model whose stored figures are given.
TKvResursFull MaterialWithModel(const char* code, double workTime, double cost) {
  TStoimPerevoz model;
  model.TRabot = workTime;
  model.All = cost;
  model.AllTrud = 2.004;
  model.AllZp = 50.004;
  model.AllEnergo = 7.5;
  TCalckMaterial calc;
  calc.TransportStored = Stored(model);
  TKvResursFull r;
  r.SetCode(code);
  r.TipR = 1;
  r.Norma = 3;
  r.SetTransportCalculation(true);
  StoreMaterial(r, calc);
  return r;
}

// Resources merged into one entry settle the figures of its vehicle model:
// the first starts them, each further one adds its work, the sums rounded
// to the merge's digits; an entry without a model has none, and without the
// transport costs' hook the set keeps none at all.
TEST(PriceSetVehicles, MergedMaterialsSettleTheWorkOfTheirVehicleModel) {
  TCalckMaterialServices services = MaterialPriceServices();
  TCalckMaterialServicesScope scope(services);
  TPriceNabor set;
  const TKvResursFull carried = MaterialWithModel("С111-1", 3, 100.006);
  const std::string id = set.AddOrMerge(carried, "doc", {}, 2, 0, -1, "1");
  ASSERT_EQ(set.AddOrMerge(carried, "doc", {}, 2, 0, -1, "2"), id);
  TKvResursFull plain;
  plain.SetCode("С111-2");
  plain.TipR = 1;
  const std::string plainId = set.AddOrMerge(plain, "doc", {}, 2, 0, -1, "3");

  const TStoimPerevoz* settled = SettledTransportOf(set, id);
  ASSERT_NE(settled, nullptr);
  EXPECT_DOUBLE_EQ(settled->SumTRabot, 6);
  EXPECT_DOUBLE_EQ(settled->SumAll, 200.02);
  EXPECT_DOUBLE_EQ(settled->SumAllTrud, 4.0);
  EXPECT_DOUBLE_EQ(settled->SumAllZp, 100.0);
  EXPECT_DOUBLE_EQ(settled->SumAllEnergo, 15);
  EXPECT_EQ(SettledTransportOf(set, plainId), nullptr);
  EXPECT_DOUBLE_EQ(set.FindMatching(carried)->Norma, 6);

  set.ClearEntries();
  EXPECT_TRUE(set.SettledTransport.empty());
  TCalckMaterialServices none;
  TCalckMaterialServicesScope without(none);
  set.AddOrMerge(carried, "doc", {}, 2, 0, -1, "1");
  EXPECT_TRUE(set.SettledTransport.empty());
}

// The XML form of a resource carries its vehicle model ("STOIMP", only
// when written with parameters) and its machine record ("PARM"); read back,
// the model takes its vehicle from the parameters' price set by its key,
// without the variant suffix.
TEST(ResourceXml, TheVehicleModelAndTheMachineRecordTravelWithTheResource) {
  TKvResursServices services = ResourceRecordServices();
  TKvResursServicesScope scope(services);
  TCurParam params;
  TKvResursFull lorry;
  lorry.Obosnov = "С200-9#2";
  lorry.TipR = 2;
  lorry.PriceR = {400, 400, 50, 1, 4};
  params.Prices.AvtoG.push_back(lorry);

  TStoimPerevoz model;
  model.ObMash = "С200-9#2";
  model.DistCommon = 12;
  model.All = 75;
  TCalckMaterial calc;
  calc.TransportStored = Stored(model);
  TKvResursFull material;
  material.SetCode("С111-1");
  material.TipR = 1;
  material.SetTransportCalculation(true);
  StoreMaterial(material, calc);

  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Resurses");
  material.SaveToXml(root, nullptr);
  EXPECT_FALSE(root.first_child().child("STOIMP"));
  root.remove_children();
  material.SaveToXml(root, &params);
  ASSERT_TRUE(root.first_child().child("STOIMP"));

  TKvResursFull back;
  back.LoadFromXml(root.first_child(), &params, true);
  EXPECT_TRUE(back.HasTransportCalculation());
  const TCalckMaterial read = MaterialOf(back);
  ASSERT_TRUE(read.TransportStored);
  TStoimPerevoz readModel;
  TMemoryView bytes(read.TransportStored->data(), read.TransportStored->size());
  readModel.LoadFromStream(bytes);
  EXPECT_EQ(readModel.ObMash, "С200-9");
  EXPECT_DOUBLE_EQ(readModel.DistCommon, 12);
  EXPECT_DOUBLE_EQ(readModel.All, 75);
  std::int32_t kind = 0;
  ASSERT_GE(readModel.ResourceStored.size(), 4u);
  std::memcpy(&kind, readModel.ResourceStored.data(), 4);
  EXPECT_EQ(kind, 1);
  TMemoryView carried(readModel.ResourceStored.data() + 4, readModel.ResourceStored.size() - 4);
  TKvResursFull vehicle(kForReading);
  vehicle.LoadFromStream(carried);
  EXPECT_EQ(std::string(vehicle.Obosnov), "С200-9");
  EXPECT_DOUBLE_EQ(vehicle.PriceR[tprAll], 400);

  TKvResursFull machine;
  machine.SetCode("С300-1");
  machine.TipR = 2;
  TParamMash record;
  record.VAll = 123.45;
  record.RazriadC = 4.2;
  machine.ParamMashStored = Stored(record);
  root.remove_children();
  machine.SaveToXml(root, &params);
  ASSERT_TRUE(root.first_child().child("PARM"));
  TKvResursFull machineBack;
  machineBack.LoadFromXml(root.first_child(), &params, true);
  TParamMash recordBack;
  ASSERT_TRUE(ReadMachineRecord(machineBack, recordBack));
  EXPECT_DOUBLE_EQ(recordBack.VAll, 123.45);
  EXPECT_DOUBLE_EQ(recordBack.RazriadC, 4.2);
}

}  // namespace
}  // namespace orven
