// The price reset before a whole-tree recalculation: prices go, the supply
// options of the line and of its resources stay.

#include "model/rascenka/rascenka_reset.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/stream/stream.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"

namespace orven {
namespace {

std::string RunOf(const TCalckMaterial& calc) {
  TMemoryStream s;
  calc.SaveToStream(s);
  return s.ToString();
}

TCalckMaterial CalcOf(const std::string& run) {
  TCalckMaterial calc;
  TMemoryStream s(run);
  calc.LoadFromStream(s);
  return calc;
}

TCalckMaterial PricedCalc(bool switchesOn) {
  TCalckMaterial calc;
  SetMaterialSwitches(calc, {switchesOn, switchesOn, false, false, switchesOn, false, false});
  calc.PriceStr = "123.45";
  calc.HasExplicitPrice = true;
  calc.ExplicitPrice = 99;
  calc.LocDist = 17;
  return calc;
}

std::unique_ptr<TKvRascenka> PricedLine(std::uint8_t kind) {
  auto item = std::make_unique<TKvRascenka>();
  item->TipRasc = kind;
  item->Price = {10, 8, 1, 2, 3};
  item->Edinica = {5, 5, 5, 5, 5, 5, 5, 5, 5};
  item->UnitCost = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  item->Vsego = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  item->MatVStr = "1+2";
  item->PopravkaOB = "прайс";
  item->AuxText8 = "постачальник";
  item->Region.FRegion = 4200123;
  item->Region.RegionName = "Київ";
  item->Region.FZonaName = "зона 1";
  item->Options = rascopt::ExplicitPrice | rascopt::GeneralContractorSupply | rascopt::MainResource | 0x3;
  return item;
}

struct LineCase {
  const char* name;
  std::uint8_t kind;
  TPriceBlock price;  // after the reset
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ResetLineKinds : public ::testing::TestWithParam<LineCase> {};

TEST_P(ResetLineKinds, PricesGoSupplyOptionsStay) {
  const LineCase& c = GetParam();
  auto item = PricedLine(c.kind);
  item->SetCustomerSupplied(true);
  ResetForRecalculation(*item);
  EXPECT_EQ(item->Price, c.price);
  EXPECT_EQ(item->Edinica, TCostRow{});
  EXPECT_EQ(item->UnitCostAlt, TCostRow{});
  EXPECT_EQ(item->Vsego, TCostRow{});
  EXPECT_EQ(item->MatVStr, "");
  EXPECT_EQ(item->PopravkaOB, "");
  EXPECT_EQ(item->AuxText8, "");
  EXPECT_EQ(std::string(item->Region.RegionName), "");
  EXPECT_EQ(std::string(item->Region.FZonaName), "");
  EXPECT_EQ(item->Region.FRegion, 4200123);
  EXPECT_FALSE(item->IsExplicitPrice());
  EXPECT_TRUE(item->IsGeneralContractorSupply());
  EXPECT_TRUE(item->IsMainResource());
  EXPECT_TRUE(item->IsCustomerSupplied());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResetLineKinds,
                         ::testing::Values(LineCase{"material", kRascMaterial, {0, 0, 0, 0, 0}},
                                           LineCase{"machine", kRascMachine, {0, 0, 0, 0, 0}},
                                           LineCase{"lorry_keeps_transport", kRascLorry, {0, 0, 0, 2, 3}},
                                           LineCase{"equipment", kRascEquipment, {0, 0, 0, 0, 0}},
                                           LineCase{"transport", kRascTransport, {0, 0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaterialCase {
  const char* name;
  std::uint8_t kind;
  bool switchesOn;
  bool ownDistance;
  bool keepsCalculation;
};
void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.name; }

class ResetMaterialCalculation : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(ResetMaterialCalculation, RebuiltOnlyWithItsSwitches) {
  const MaterialCase& c = GetParam();
  auto item = PricedLine(c.kind);
  item->MaterialCalc = RunOf(PricedCalc(c.switchesOn));
  if (c.ownDistance) item->Options |= rascopt::OwnTransportDistance;
  ResetForRecalculation(*item);
  ASSERT_EQ(item->MaterialCalc.has_value(), c.keepsCalculation);
  EXPECT_EQ(item->HasOwnTransportDistance(), c.ownDistance);
  if (!c.keepsCalculation) return;
  const TCalckMaterial calc = CalcOf(*item->MaterialCalc);
  EXPECT_EQ(calc.PriceStr, "");
  EXPECT_FALSE(calc.HasExplicitPrice);
  EXPECT_EQ(MaterialSwitchesOf(calc),
            (TMaterialSwitches{c.switchesOn, c.switchesOn, false, false, c.switchesOn, false, false}));
  EXPECT_DOUBLE_EQ(calc.LocDist, c.ownDistance ? 17 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ResetMaterialCalculation,
    ::testing::Values(MaterialCase{"material_switches_off", kRascMaterial, false, false, false},
                      MaterialCase{"material_switches_on", kRascMaterial, true, false, true},
                      MaterialCase{"material_own_distance", kRascMaterial, false, true, true},
                      MaterialCase{"equipment_switches_on", kRascEquipment, true, false, true},
                      MaterialCase{"machine_drops_it", kRascMachine, true, false, false},
                      MaterialCase{"transport_whatever_its_kind", kRascTransport, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResetForRecalculation, ATransportLineKeepsOnlyItsLowOptionsAndLosesItsModel) {
  auto item = PricedLine(kRascTransport);
  item->Options |= rascopt::TransportModel | rascopt::RentedMachine;
  item->SetIndividualNorm(true);
  ResetForRecalculation(*item);
  EXPECT_EQ(item->Options, 0x3u | rascopt::GeneralContractorSupply | rascopt::MainResource);
  EXPECT_FALSE(item->HasIndividualNorm());
}

TEST(ResetForRecalculation, ARateWithoutResourcesKeepsItsOptions) {
  auto item = PricedLine(kRascNorm);
  item->Options = 0x4013;
  ResetForRecalculation(*item);
  EXPECT_EQ(item->Options, 0x4013u);
  item->AddResource(std::make_unique<TKvResursFull>(), false);
  ResetForRecalculation(*item);
  EXPECT_EQ(item->Options, 0x3u);
}

TEST(ResetForRecalculation, AResourceLosesItsPricesAndKeepsItsSupplyOptions) {
  auto item = PricedLine(kRascNorm);
  auto r = std::make_unique<TKvResursFull>();
  r->TipR = 1;
  r->PriceR = {1, 2, 3, 4, 5};
  r->PriceC = {6, 7, 8, 9, 10};
  r->Marker = 7;
  r->Note = "прайс";
  r->Note2 = "постачальник";
  r->Region.FRegion = 4200123;
  r->Region.RegionName = "Київ";
  r->Customer = true;
  r->Options = resopt::ExplicitPrice | resopt::RentedMachine | resopt::GeneralContractorSupply |
               resopt::MainResource | resopt::ContractorCrew | resopt::SeparateLine | resopt::OwnDistance;
  StoreMaterial(*r, PricedCalc(false));
  TKvResursFull& res = *r;
  item->AddResource(std::move(r), false);
  ResetForRecalculation(*item);
  EXPECT_EQ(res.PriceR, TPriceBlock{});
  EXPECT_EQ(res.PriceC, TPriceBlock{});
  EXPECT_EQ(res.Marker, 32);
  EXPECT_EQ(std::string(res.Note), "");
  EXPECT_EQ(std::string(res.Note2), "");
  EXPECT_EQ(std::string(res.Region.RegionName), "");
  EXPECT_EQ(res.Region.FRegion, 4200123);
  EXPECT_TRUE(res.Customer);
  EXPECT_EQ(res.Options, resopt::GeneralContractorSupply | resopt::MainResource | resopt::ContractorCrew |
                             resopt::SeparateLine | resopt::OwnDistance);
  // The own distance alone brings the calculation back, with its distance.
  ASSERT_TRUE(res.HasMaterial);
  const TCalckMaterial calc = MaterialOf(res);
  EXPECT_DOUBLE_EQ(calc.LocDist, 17);
  EXPECT_EQ(calc.PriceStr, "");
}

TEST(ResetForRecalculation, MachineParametersGoBackThroughTheService) {
  TKvResursServices services;
  services.ResetMachineParams = [](std::string_view stored) { return "reset:" + std::string(stored); };
  TKvResursServicesScope scope(services);
  auto item = PricedLine(kRascMachine);
  item->MachineParams = "run";
  ResetForRecalculation(*item);
  EXPECT_EQ(item->MachineParams, std::optional<std::string>("reset:run"));
}

TEST(ResetForRecalculation, AnItemWithItsOwnCalculationObjectKeepsItsUnitPrices) {
  auto item = PricedLine(kRascMaterial);
  item->AuxObject = true;
  ResetForRecalculation(*item);
  EXPECT_EQ(item->Vsego, TCostRow{});
  EXPECT_EQ(item->Edinica, (TCostRow{5, 5, 5, 5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(item->Price, (TPriceBlock{10, 8, 1, 2, 3}));
  EXPECT_EQ(item->MatVStr, "1+2");
}

TEST(ResetForRecalculation, ADamagedStoredCalculationIsDropped) {
  auto item = PricedLine(kRascMaterial);
  item->MaterialCalc = std::string("\x01\x00\xff\xff\xff\x7f", 6);
  ResetForRecalculation(*item);
  EXPECT_FALSE(item->MaterialCalc.has_value());
}

}  // namespace
}  // namespace orven
