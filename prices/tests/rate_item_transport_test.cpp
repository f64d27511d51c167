// A material line's transport model refreshed: the carried vehicle's
// calculation reloaded from the first transport region that keeps one, the
// carried resource's price reloaded, and nothing reloaded when the line
// keeps what its model holds.

#include "prices/transport/rate_item_transport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "calc/engine/rate_item_xml.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/machines/param_mash.h"
#include "prices/resources/kv_resurs_full_auto.h"
#include "prices/transport/param_mash_perev.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven {
namespace {

template <typename T>
std::string StoredRunOf(const T& record) {
  TMemoryStream out;
  record.SaveToStream(out);
  return out.ToString();
}

template <typename T>
T Read(const std::string& run) {
  T record;
  TMemoryStream in(run);
  record.LoadFromStream(in);
  return record;
}

std::string Carried(std::int32_t kind, const std::string& run) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &kind, 4);
  return bytes + run;
}

// A material line whose model carries `carried` of `kind` (2 a vehicle, 1
// a machine).
void MakeLine(TKvRascenka& item, std::int32_t kind, const std::string& carried) {
  item.TipRasc = kRascMaterial;
  item.SetTransportModel(true);
  TStoimPerevoz model;
  model.KolGruza = 10;
  model.MassaEdin = 1;
  model.DistCommon = 12;
  model.ResourceStored = Carried(kind, carried);
  TCalckMaterial calc;
  calc.TransportStored = StoredRunOf(model);
  item.MaterialCalc = StoredRunOf(calc);
}

TStoimPerevoz ModelOf(const TKvRascenka& item) {
  const TCalckMaterial calc = Read<TCalckMaterial>(*item.MaterialCalc);
  TStoimPerevoz model;
  TMemoryStream in(*calc.TransportStored);
  model.LoadFromStream(in);
  return model;
}

TKvResursFullAuto VehicleOf(const TKvRascenka& item) {
  const TStoimPerevoz model = ModelOf(item);
  return Read<TKvResursFullAuto>(model.ResourceStored.substr(4));
}

void MakeVehicleLine(TKvRascenka& item) {
  TKvResursFullAuto vehicle;
  vehicle.Obosnov = "С311-1";
  vehicle.Params.Gruzopod = 10;
  vehicle.Params.Balans = 100;
  vehicle.Params.ZpTarif = 5;
  vehicle.Params.NormaAmort = 12;
  MakeLine(item, 2, StoredRunOf(vehicle));
}

// Keeps a calculation in the second region only.
struct TRegions {
  std::vector<std::int32_t> asked;
  TTransportRefresh how;
  TRegions() {
    how.FirstRegion = 89900011;
    how.SecondRegion = 89900021;
    how.LoadVehicleCalc = [this](std::int32_t region, std::string_view code, std::string& run) {
      asked.push_back(region);
      if (region != 89900021 || code != "С311-1") return false;
      TParamMashPerev kept;
      kept.Gruzopod = 20;
      kept.Balans = 300;
      kept.ZpTarif = 7;
      run = StoredRunOf(kept);
      return true;
    };
  }
};

TEST(RateItemTransport, AVehiclesCalculationComesFromTheFirstRegionThatKeepsOne) {
  TKvRascenka item;
  MakeVehicleLine(item);
  TRegions regions;
  ASSERT_TRUE(RefreshTransportModel(item, regions.how, transportrefresh::Reload, false));
  EXPECT_EQ(regions.asked, (std::vector<std::int32_t>{89900011, 89900021}));
  const TKvResursFullAuto vehicle = VehicleOf(item);
  EXPECT_EQ(vehicle.RegionCode, 89900021);
  EXPECT_EQ(vehicle.Params.Gruzopod, 20);
  EXPECT_EQ(vehicle.Params.Balans, 300);
  EXPECT_GT(ModelOf(item).All, 0);  // calculated
}

TEST(RateItemTransport, AReloadIntoScratchTakesOnlyTheBalanceAndTariff) {
  TKvRascenka item;
  MakeVehicleLine(item);
  TRegions regions;
  ASSERT_TRUE(RefreshTransportModel(item, regions.how, transportrefresh::Reload, true));
  const TKvResursFullAuto vehicle = VehicleOf(item);
  EXPECT_EQ(vehicle.Params.Gruzopod, 10);
  EXPECT_EQ(vehicle.Params.Balans, 300);
  EXPECT_EQ(vehicle.Params.ZpTarif, 7);
}

TEST(RateItemTransport, KeepingWhatTheModelHoldsReloadsNothing) {
  TKvRascenka item;
  MakeVehicleLine(item);
  TRegions regions;
  ASSERT_TRUE(RefreshTransportModel(item, regions.how, transportrefresh::KeepLoaded, false));
  EXPECT_TRUE(regions.asked.empty());
  EXPECT_EQ(VehicleOf(item).Params.Balans, 100);
}

TEST(RateItemTransport, ACarriedResourceIsRepricedAndPrepared) {
  TKvResursFull lorry;
  lorry.SetCode("С311-9");
  lorry.TipR = 2;
  lorry.PriceR[tprAll] = 50;
  TKvRascenka item;
  MakeLine(item, 1, StoredRunOf(lorry));
  TTransportRefresh how;
  int prepared = 0;
  how.ReloadPrice = [](TKvResursFull& r) { r.PriceR[tprAll] = 80; };
  how.PrepareAndPrice = [&](TKvResursFull&) { ++prepared; };
  ASSERT_TRUE(RefreshTransportModel(item, how, transportrefresh::Reload, false));
  EXPECT_EQ(prepared, 1);
  const TStoimPerevoz model = ModelOf(item);
  const TKvResursFull again = Read<TKvResursFull>(model.ResourceStored.substr(4));
  EXPECT_EQ(again.PriceR[tprAll], 80);
}

TEST(RateItemTransport, NothingHappensUnlessAskedOrWithoutAModel) {
  TRegions regions;
  TKvRascenka item;
  MakeVehicleLine(item);
  const std::string before = *item.MaterialCalc;
  EXPECT_FALSE(RefreshTransportModel(item, regions.how, 0, false));
  item.SetTransportModel(false);
  EXPECT_FALSE(RefreshTransportModel(item, regions.how, transportrefresh::Reload, false));
  EXPECT_EQ(*item.MaterialCalc, before);
  EXPECT_TRUE(regions.asked.empty());
}

TEST(RateItemTransport, ADamagedModelLeavesTheLineAsItWas) {
  TKvRascenka item;
  MakeVehicleLine(item);
  TCalckMaterial calc = Read<TCalckMaterial>(*item.MaterialCalc);
  calc.TransportStored = calc.TransportStored->substr(0, calc.TransportStored->size() / 2);
  item.MaterialCalc = StoredRunOf(calc);
  const std::string before = *item.MaterialCalc;
  TRegions regions;
  EXPECT_FALSE(RefreshTransportModel(item, regions.how, transportrefresh::Reload, false));
  EXPECT_EQ(*item.MaterialCalc, before);
}

TEST(RateItemTransport, AMachineLeavesRentMode) {
  TParamMash params;
  params.FLCheckArenda = true;
  params.ArendnaPlata = 120;
  params.Marks[3] = true;
  std::string run = StoredRunOf(params);
  LeaveRentMode(run);
  const TParamMash after = Read<TParamMash>(run);
  EXPECT_FALSE(after.IsRentMode());
  EXPECT_EQ(after.ArendnaPlata, 0);
  EXPECT_FALSE(after.Marks[3]);
  std::string damaged = "\x01\x02";
  LeaveRentMode(damaged);
  EXPECT_EQ(damaged, "\x01\x02");
}

// An exchange document's line with a transport model keyed `key`, read
// with the program's rate-item services and a price set holding a priced
// vehicle "С311-1#2" and a material "С111-5#1".
struct TExchangeLine {
  TCurParam params;
  TKvRascenka item;
  explicit TExchangeLine(const char* key) {
    TKvResursFull lorry;
    lorry.SetCode("С311-1#2");
    lorry.TipR = 2;
    lorry.PriceR[tprAll] = 40;
    params.Prices.AvtoG.push_back(lorry);
    TKvResursFull sand;
    sand.SetCode("С111-5#1");
    sand.TipR = 1;
    sand.PriceR[tprAll] = 15;
    params.Prices.Resources.push_back(sand);
    pugi::xml_document doc;
    pugi::xml_node line = doc.append_child("items");
    line.append_attribute("TipRasc") = 1;
    line.append_attribute("Obosnov") = "С101-7";
    TStoimPerevoz model;
    model.ObMash = key;
    model.DistCommon = 20;
    model.SaveToXml(line.append_child("TStoimPerevoz"));
    TRateItemRefreshServices services = RateItemRefreshServicesOfPrices();
    TRateItemRefreshServicesScope scope(services);
    LoadRateItemXml(item, line, &params, 0, 0);
  }
};

struct ModelCase {
  const char* name;
  const char* key;
  const char* kept;      // the model's key after reading
  std::int32_t carried;  // what it carries: 1 a machine or resource, 0 nothing
  double carriedPrice;
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ExchangeTransportModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ExchangeTransportModel, TakesItsVehicleOrResourceFromThePriceSet) {
  const ModelCase& c = GetParam();
  TExchangeLine line(c.key);
  EXPECT_NE(line.item.Options & rascopt::TransportModel, 0U);
  const TStoimPerevoz model = ModelOf(line.item);
  EXPECT_EQ(model.ObMash, c.kept);
  EXPECT_EQ(model.DistCommon, 20);
  if (c.carried == 0) {
    EXPECT_TRUE(model.ResourceStored.empty());
    return;
  }
  std::int32_t kind = 0;
  ASSERT_GE(model.ResourceStored.size(), 4U);
  std::memcpy(&kind, model.ResourceStored.data(), 4);
  EXPECT_EQ(kind, c.carried);
  const TKvResursFull carried = Read<TKvResursFull>(model.ResourceStored.substr(4));
  EXPECT_EQ(std::string(carried.Obosnov), c.kept);
  EXPECT_EQ(carried.PriceR[tprAll], c.carriedPrice);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExchangeTransportModel,
                         ::testing::Values(ModelCase{"priced_vehicle", "С311-1#2", "С311-1", 1, 40},
                                           ModelCase{"material_of_the_set", "С111-5#1", "С111-5", 1, 15},
                                           ModelCase{"nothing_in_the_set", "С999-9", "С999-9", 0, 0}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RateItemTransport, WithoutTheServicesAnExchangeLineReadsNoModel) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      R"(<items TipRasc="1" Obosnov="С101-7"><TStoimPerevoz><STOIMP/></TStoimPerevoz></items>)"));
  TKvRascenka item;
  LoadRateItemXml(item, doc.first_child(), nullptr, 0, 0);
  EXPECT_EQ(item.Options & rascopt::TransportModel, 0U);
  ASSERT_TRUE(item.MaterialCalc.has_value());  // made when missing
}

}  // namespace
}  // namespace orven
