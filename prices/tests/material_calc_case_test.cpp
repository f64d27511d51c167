// Material price calculation cases kept as data: a resource, its material
// calculation, the inputs and the pricing figures, and the expected prices
// and notes. Every tests/data/material/*.json is a case.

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
#include "prices/resources/material_calc.h"
#include "prices/tests/price_case_files.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using price_cases::ExpectBlock;
using price_cases::Fill;

std::vector<std::string> CaseFiles() { return price_cases::CaseFiles("material"); }

void ReadCalc(const json& j, TCalckMaterial& calc) {
  calc.PriceStr = j.value("priceStr", "");
  calc.Calc1 = j.value("calc1", "");
  calc.Calc2 = j.value("calc2", "");
  calc.HasExplicitPrice = j.value("explicit", false);
  calc.ExplicitPriceText = j.value("explicitText", "");
  calc.ExplicitPrice = j.value("explicitPrice", 0.0);
  calc.LocDist = j.value("locDist", 0.0);
  calc.chLoad = j.value("chLoad", true);
  calc.chTara = j.value("chTara", true);
  calc.chCustZgh = j.value("chCustZgh", false);
  calc.chCustTr = j.value("chCustTr", false);
  calc.chCustOpt = j.value("chCustOpt", false);
  if (j.contains("customerPart")) Fill(j["customerPart"], calc.PriceCustomer);
}

class MaterialCase : public ::testing::TestWithParam<std::string> {};

TEST_P(MaterialCase, GivesExpectedPriceAndNotes) {
  std::ifstream file(fs::path(ORVEN_TEST_DATA_DIR) / "material" / (GetParam() + ".json"));
  ASSERT_TRUE(file) << GetParam();
  const json c = json::parse(file);

  TKvResursFull resource;
  const json rj = c.value("resource", json::object());
  resource.Region.FRegion = rj.value("region", 0);
  resource.Massa = rj.value("massa", 0.0);
  resource.Options = rj.value("options", 0u);
  resource.GruppaTr = rj.value("gruppaTr", 0);

  TCalckMaterial calc;
  ReadCalc(c.value("calc", json::object()), calc);

  const json ij = c.value("input", json::object());
  TMaterialCalcInput input;
  input.Factor = ij.value("factor", 1.0);
  input.ReleasePrice = ij.value("release", 0.0);
  input.Mass = ij.value("mass", 0.0);
  input.NormaTrans = ij.value("normaTrans", 0.0);
  input.TransportPerTonne = ij.value("perTonne", 0.0);
  input.NormaZagot = ij.value("normaZagot", 0.0);
  input.UseTransportModel = ij.value("model", false);

  const json pj = c.value("pricing", json::object());
  TMaterialPricing pricing;
  pricing.PartDigits = pj.value("partDigits", 2);
  pricing.PreciseRounding = pj.value("precise", false);
  pricing.DefaultDistance = pj.value("defaultDistance", 0.0);
  std::map<std::int32_t, TCargoGroup> groups;
  for (const auto& g : pj.value("cargoGroups", json::array()))
    groups[g.at("number").get<std::int32_t>()] = {g.value("label", ""), g.value("prinyato", 0.0),
                                                  g.value("tnkm", 0.0), g.value("pogr", 0.0),
                                                  g.value("tara", 0.0)};
  if (!groups.empty())
    pricing.FindCargoGroup = [&](std::int32_t n) -> std::optional<TCargoGroup> {
      const auto it = groups.find(n);
      return it == groups.end() ? std::nullopt : std::optional<TCargoGroup>(it->second);
    };
  if (pj.contains("carriageFee")) {
    const double fee = pj["carriageFee"].get<double>();
    pricing.CarriageFee = [fee](const TCargoGroup&, double km, bool, bool) { return fee * km; };
  }

  bool customer = c.value("customer", false);
  TPriceBlock dest{};
  if (c.contains("dest")) Fill(c["dest"], dest);
  CalculateMaterial(calc, customer, dest, resource, input, pricing);

  const json& e = c.at("expect");
  ExpectBlock(e.at("price"), dest, "price");
  if (e.contains("customerPart")) ExpectBlock(e["customerPart"], calc.PriceCustomer, "customer part");
  EXPECT_EQ(customer, e.value("customer", c.value("customer", false)));
  if (e.contains("transportNote")) {
    EXPECT_EQ(calc.TransportNote, e["transportNote"].get<std::string>());
  }
  if (e.contains("storageNote")) {
    EXPECT_EQ(calc.StorageNote, e["storageNote"].get<std::string>());
  }
  if (e.contains("explicitPrice")) {
    EXPECT_DOUBLE_EQ(calc.ExplicitPrice, e["explicitPrice"].get<double>());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MaterialCase, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace orven
