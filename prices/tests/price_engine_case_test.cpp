// Rate items priced by the engine with the project's own price parts: the
// tariff grids of a wage edition, carriage tariffs, machine records and a
// freight line's transport cost. Every tests/data/engine_cases/*.json is a
// case: the item, the parts it reads, and the figures worked out by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "calc/engine/rascenka_calc.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/price_services.h"
#include "prices/tests/price_case_files.h"
#include "prices/transport/stoim_perevoz.h"
#include "prices/transport/tarif_gruza.h"
#include "prices/wages/tariff_grids.h"
#include "prices/wages/wage_editions.h"

namespace orven {
namespace {

using nlohmann::json;

std::string Stored(const auto& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

TTarifGruza Tariffs(const json& j) {
  TTarifGruza t;
  t.Edition = j.value("edition", 1);
  for (const json& g : j.value("groups", json::array())) {
    TTransGrup& x = t.Groups.emplace_back();
    x.Nomer = g.at("nomer").get<int>();
    x.Tara = g.value("tara", 0.0);
    x.Pogr = g.value("pogr", 0.0);
    const json v = g.at("v");
    double* cols[] = {&x.V1, &x.V2, &x.V3, &x.V4, &x.V5, &x.V6, &x.V7};
    for (std::size_t i = 0; i < 7; ++i) *cols[i] = v.at(i).get<double>();
    const json a = g.value("adding", json::array({0, 0, 0}));
    x.Adding71 = a.at(0).get<double>();
    x.Adding101 = a.at(1).get<double>();
    x.Adding201 = a.at(2).get<double>();
  }
  return t;
}

TParamMash MachineRecord(const json& j) {
  TParamMash m;
  m.RazriadC = j.value("grade", 0.0);
  m.TrudMash = j.value("labour", 0.0);
  m.FSetkaGos = j.value("workKind", 17);
  const json slots = j.value("slots", json::object());
  for (const auto& [slot, pair] : slots.items())
    m.Slot(std::stoi(slot)) = {pair.at(0).get<double>(), pair.at(1).get<double>(), 0};
  if (j.contains("depreciation")) {
    const json& d = j["depreciation"];
    m.FTipAmort = d.at("method").get<int>();
    m.SBalans = d.at("balance").get<double>();
    m.SKol = d.at("machines").get<double>();
    m.AmorKoeff = d.at("coefficient").get<double>();
    m.STimePred = d.at("hours").get<double>();
  }
  return m;
}

// A freight line's material calculation holding its transport cost by a
// machine of explicit price.
std::string FreightCalc(const json& j) {
  TKvResursFull machine;
  machine.Options |= resopt::ExplicitPrice;
  price_cases::Fill(j.at("machinePrice"), machine.PriceR);
  TStoimPerevoz cost;
  cost.MassaEdin = j.value("mass", 1.0);
  cost.KIspGruza = j.value("loadFactor", 0.9);
  cost.FGruzopod = j.value("capacity", 10.0);
  cost.DistCommon = j.value("distance", 0.0);
  cost.DistNull = j.value("zeroRun", 1.0);
  cost.TProstoya = j.value("idleMinutes", 0.0);
  cost.ResourceStored.resize(4);
  const std::int32_t kind = 1;
  std::memcpy(cost.ResourceStored.data(), &kind, 4);
  cost.ResourceStored += Stored(machine);
  TCalckMaterial calc;
  calc.TransportStored = Stored(cost);
  return Stored(calc);
}

// A material calculation holding price variants, averaged over `norma`.
TCalckMaterial VariantCalc(const json& j, double norma) {
  TVariantOfResurses v;
  for (const json& x : j.at("items")) {
    TItemTMC item;
    item.KVol = x.value("kvol", 1.0);
    item.Price.Opt = x.at("opt").get<double>();
    v.AddVariant(item, false, 0)->Volume = x.at("volume").get<double>();
  }
  v.SetActive(j.value("active", true));
  v.Average(2, norma);
  TCalckMaterial calc;
  StoreVariants(calc, v);
  return calc;
}

void ExpectCells(const json& expected, const TCostRow& row, const char* what) {
  for (const auto& [i, v] : expected.items())
    EXPECT_NEAR(row.at(static_cast<std::size_t>(std::stoi(i))), v.get<double>(), 1e-9)
        << what << "[" << i << "]";
}

class EngineCase : public ::testing::TestWithParam<std::string> {};

TEST_P(EngineCase, PricedFromTheProjectParts) {
  std::ifstream file(std::filesystem::path(ORVEN_TEST_DATA_DIR) / "engine_cases" / (GetParam() + ".json"));
  ASSERT_TRUE(file) << GetParam();
  const json c = json::parse(file);

  _uTCollectionRaz grades;
  grades.LoadStandardGrid(c.value("wageEdition", kLatestWageEdition), "");
  const TTarifGruza tariffs = Tariffs(c.value("tariffs", json::object()));
  const TProjectPriceServices services(&tariffs);
  TMachineHourCosts hourCosts = MachineHourCostsFromRecords();
  const TMachineHourCostsScope hourCostsScope(hourCosts);

  TKvRascenka item;
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = 1.0;
  const json& it = c.at("item");
  item.TipRasc = it.at("tipRasc").get<std::uint8_t>();
  item.Obosnov = it.value("code", std::string());
  item.VolumeUser = it.value("volume", 1.0);
  item.GruppaTr = it.value("cargoGroup", 0);
  if (it.value("crew", false)) item.SetContractorCrew(true);
  if (it.contains("price")) price_cases::Fill(it["price"], item.Price);
  if (c.contains("freight")) item.MaterialCalc = FreightCalc(c["freight"]);
  for (const json& r : c.value("resources", json::array())) {
    auto res = std::make_unique<TKvResursFull>();
    res->SetCode(r.at("code").get<std::string>());
    res->TipR = r.at("kind").get<std::uint8_t>();
    res->SourceKind = r.value("group", std::uint8_t{1});
    res->Norma = r.at("quantity").get<double>();
    if (r.value("crew", false)) res->SetContractorCrew(true);
    res->Marker = r.value("class", std::uint8_t{32});
    if (r.contains("price")) price_cases::Fill(r["price"], res->PriceR);
    if (r.contains("variants")) res->MaterialStored = Stored(VariantCalc(r["variants"], res->Norma));
    if (r.contains("record")) {
      res->ParamMashStored = Stored(MachineRecord(r["record"]));
      ASSERT_TRUE(PriceMachineFromRecord(*res, grades));
    }
    item.AddResource(std::move(res), false);
  }

  TCalcParams params;
  params.Grades = &grades;
  params.Prices = &services;
  params.OverheadMethod = 100;
  ComputeCost(item, params, TComputeCostArgs{});

  const json& e = c.at("expect");
  if (e.contains("resourcePrice"))
    price_cases::ExpectBlock(e["resourcePrice"], item.Resources()[0]->PriceR, "price");
  if (e.contains("unitCost")) ExpectCells(e["unitCost"], item.UnitCost, "unitCost");
  if (e.contains("vsego")) ExpectCells(e["vsego"], item.Vsego, "vsego");
  if (e.contains("note")) {
    EXPECT_EQ(item.Primechanie, e["note"].get<std::string>());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineCase, ::testing::ValuesIn(price_cases::CaseFiles("engine_cases")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace orven
