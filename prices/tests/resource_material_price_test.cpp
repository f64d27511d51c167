// The material and equipment price of a resource. Pricing cases are data:
// every tests/data/resource_price/*.json is a resource, its material
// calculation, the pricing figures and the expected prices.

#include "prices/resources/resource_material_price.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "prices/tests/price_case_files.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using price_cases::ExpectBlock;
using price_cases::Fill;

std::vector<std::string> CaseFiles() { return price_cases::CaseFiles("resource_price"); }

// The cargo groups of a case, kept for the pricing's look-up.
struct TCaseTariff {
  std::map<std::int32_t, TCargoGroup> groups;
};

TMaterialPricing ReadPricing(const json& pj, TCaseTariff& tariff) {
  TMaterialPricing pricing;
  pricing.DefaultDistance = pj.value("defaultDistance", 0.0);
  pricing.TransportShare = pj.value("transportShare", 0.0);
  pricing.Language = pj.value("language", 0);
  if (pj.contains("storageRates")) {
    pricing.StorageRates[0] = pj["storageRates"][0].get<double>();
    pricing.StorageRates[1] = pj["storageRates"][1].get<double>();
  }
  for (const auto& g : pj.value("cargoGroups", json::array()))
    tariff.groups[g.at("number").get<std::int32_t>()] = {g.value("label", ""), g.value("prinyato", 0.0),
                                                         g.value("tnkm", 0.0), g.value("pogr", 0.0),
                                                         g.value("tara", 0.0)};
  pricing.FindCargoGroup = [&tariff](std::int32_t n) -> std::optional<TCargoGroup> {
    const auto it = tariff.groups.find(n);
    return it == tariff.groups.end() ? std::nullopt : std::optional<TCargoGroup>(it->second);
  };
  return pricing;
}

void ReadResource(const json& c, TKvResursFull& r) {
  const json rj = c.value("resource", json::object());
  r.TipR = rj.value("kind", std::uint8_t{1});
  r.SetCode(rj.value("code", std::string("С111-1")));
  r.Massa = rj.value("massa", 0.0);
  r.Options = rj.value("options", 0u);
  r.GruppaTr = rj.value("gruppaTr", 0);
  r.Customer = rj.value("customer", false);
  r.Norma = rj.value("norma", 0.0);
  r.Region.CatalogGuid = rj.value("catalogGuid", "");
  if (rj.contains("price")) Fill(rj["price"], r.PriceR);
  const json cj = c.value("calc", json::object());
  TCalckMaterial calc;
  calc.PriceStr = cj.value("priceStr", "");
  calc.Calc1 = cj.value("calc1", "");
  calc.Calc2 = cj.value("calc2", "");
  calc.HasExplicitPrice = cj.value("explicit", false);
  calc.ExplicitPriceText = cj.value("explicitText", "");
  calc.ExplicitPrice = cj.value("explicitPrice", 0.0);
  calc.NormaTransOb = cj.value("normaTrans", 0.0);
  calc.NormaZagotOb = cj.value("normaZagot", 0.0);
  calc.chLoad = cj.value("chLoad", true);
  calc.chTara = cj.value("chTara", true);
  calc.chCustZgh = cj.value("chCustZgh", false);
  calc.chCustTr = cj.value("chCustTr", false);
  calc.chCustOpt = cj.value("chCustOpt", false);
  calc.VatFreeZag = cj.value("vatFreeZag", false);
  calc.VatFreeOpt = cj.value("vatFreeOpt", false);
  calc.VatFreeTr = cj.value("vatFreeTr", false);
  calc.VatReduced = cj.value("vatReduced", false);
  StoreMaterial(r, calc);
}

class ResourcePriceCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourcePriceCase, GivesExpectedPrices) {
  std::ifstream file(fs::path(ORVEN_TEST_DATA_DIR) / "resource_price" / (GetParam() + ".json"));
  ASSERT_TRUE(file) << GetParam();
  const json c = json::parse(file);
  TKvResursFull r;
  ReadResource(c, r);
  TCaseTariff tariff;
  const TMaterialPricing pricing = ReadPricing(c.value("pricing", json::object()), tariff);
  TMaterialPriceArgs args;
  args.Factor = c.value("factor", 1.0);
  CalcMaterialPrice(r, pricing, args);

  const json& e = c.at("expect");
  ExpectBlock(e.at("price"), r.PriceR, "PriceR");
  ExpectBlock(e.at("price"), r.PriceC, "PriceC");
  const TCalckMaterial calc = MaterialOf(r);
  if (e.contains("customerPart")) ExpectBlock(e["customerPart"], calc.PriceCustomer, "customer part");
  if (e.contains("options")) {
    EXPECT_EQ(r.Options, e["options"].get<std::uint32_t>());
  }
  if (e.contains("supplied")) ExpectBlock(e["supplied"], GetCustomerSuppliedAmounts(r, pricing), "supplied");
  if (e.contains("vatFree")) ExpectBlock(e["vatFree"], GetVatFreeAmounts(r), "VAT-free");
  if (e.contains("reducedVat")) ExpectBlock(e["reducedVat"], GetReducedVatAmounts(r), "reduced VAT");
  if (e.contains("distance")) {
    EXPECT_DOUBLE_EQ(GetTransportDistance(r, pricing), e["distance"].get<double>());
  }
  if (e.contains("explanation")) {
    EXPECT_EQ(GetTransportExplanation(r, pricing, true), e["explanation"].get<std::string>());
  }
  if (e.contains("formulaText")) {
    EXPECT_EQ(GetPriceFormulaText(r, pricing.Language), e["formulaText"].get<std::string>());
  }
  if (e.contains("storageRate")) {
    EXPECT_DOUBLE_EQ(GetStorageRate(r, pricing), e["storageRate"].get<double>());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ResourcePriceCase, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The total is the plain sum of the rounded parts, so a printed statement
// adds up to the kopeck as shown; rounding it again would hide nothing here
// but would differ in the last binary digit.
TEST(ResourceMaterialPrice, TotalIsTheUnroundedSumOfTheRoundedParts) {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode("С111-1");
  r.PriceR[tprOpt] = 0.1;
  r.Massa = 1;
  r.GruppaTr = 1;
  TMaterialPricing p;
  p.FindCargoGroup = [](std::int32_t) { return std::optional<TCargoGroup>(TCargoGroup{"1", 0, 0.2, 0, 0}); };
  CalcMaterialPrice(r, p, {});
  EXPECT_EQ(r.PriceR[tprTr], 0.2);
  EXPECT_EQ(r.PriceR[tprAll], 0.1 + 0.2);
}

TEST(ResourceMaterialPrice, PriceFormulaOfALine) {
  struct Case {
    const char* name;
    bool hasFormula;
    const char* formula;
    double expected;
  } cases[] = {
      {"no formula", false, "ОТП*2", 0},
      {"blank formula takes the factor", true, " ", 12},
      {"variables", true, "отп+ТРАНС+заГОТ+ССМ-СМТМ", 10 + 1 + 0.5},
      {"not rounded", true, "ОТП/3", 10.0 / 3},
      {"parse error", true, "ОТП*(", 0},
  };
  for (const auto& c : cases) {
    TKvResursFull r;
    r.PriceR = {100, 10, 0, 1, 0.5};
    r.PriceFactor = 1.2;
    r.HasPriceFormula = c.hasFormula;
    r.PriceFormula = c.formula;
    EXPECT_DOUBLE_EQ(EvalPriceFormula(r), c.expected) << c.name;
  }
}

TEST(ResourceMaterialPrice, ALongFormulaIsRefused) {
  std::string formula = "1";
  while (formula.size() <= kMaxFormulaLength) formula += "+1";
  EXPECT_EQ(EvaluatePriceFormula(formula, {}), 0);
  EXPECT_EQ(EvaluatePriceText(formula), 0);
  EXPECT_EQ(EvaluatePriceText("1+1"), 2);
}

TEST(ResourceMaterialPrice, CustomerComponentsByKind) {
  TKvResursFull r;
  r.PriceR = {10, 8, 0, 1, 1};
  TCalckMaterial calc;
  calc.PriceCustomer = {8, 8, 0, 0, 0};
  StoreMaterial(r, calc);
  r.TipR = 1;
  EXPECT_EQ(GetCustomerPriceComponents(r), TPriceBlock{});
  r.Customer = true;
  EXPECT_EQ(GetCustomerPriceComponents(r), calc.PriceCustomer);
  r.TipR = 2;
  EXPECT_EQ(GetCustomerPriceComponents(r), r.PriceR);
}

}  // namespace
}  // namespace orven
