// The machine-hour price of a resource. Pricing cases are data: every
// tests/data/machine/*.json is a resource with its operating-cost record,
// the pricing figures, one operation and the expected prices.

#include "prices/resources/machine_price.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/number/locale_state.h"
#include "core/stream/tagged.h"
#include "prices/tests/price_case_files.h"

namespace orven {
namespace {

using json = nlohmann::json;
using price_cases::ExpectBlock;
using price_cases::Fill;

// A record made from its XML attributes; "slots" lists [slot, norm, price].
TParamMash RecordFrom(const json& j) {
  pugi::xml_document doc;
  pugi::xml_node parm = doc.append_child("PARM");
  for (const auto& [key, value] : j.items()) {
    if (key == "slots") continue;
    parm.append_attribute(key.c_str()).set_value(value.get<double>());
  }
  for (const auto& s : j.value("slots", json::array())) {
    pugi::xml_node item = parm.append_child("iteme");
    item.append_attribute("NUM").set_value(s[0].get<int>());
    item.append_attribute("val").set_value(s[1].get<double>());
    item.append_attribute("cena").set_value(s[2].get<double>());
  }
  TParamMash record;
  record.LoadFromXml(parm);
  return record;
}

void Store(TKvResursFull& r, const TParamMash& record) {
  TMemoryStream out;
  record.SaveToStream(out);
  r.ParamMashStored = out.ToString();
}

TParamMash Stored(const TKvResursFull& r) {
  TParamMash record;
  TMemoryView in(r.ParamMashStored->data(), r.ParamMashStored->size());
  record.LoadFromStream(in);
  return record;
}

TMachinePricing PricingFrom(const json& j) {
  TMachinePricing p;
  p.PricingMethod = j.value("method", 0);
  p.DefinitionFactor1 = j.value("f1", 0.0);
  p.DefinitionFactor2 = j.value("f2", 0.0);
  p.RentFactor1 = j.value("r1", 0.0);
  p.RentFactor2 = j.value("r2", 0.0);
  p.RentPercent3 = j.value("r3", 0.0);
  p.ContributionsPercent = j.value("percent", kDefaultRentContributionsPercent);
  return p;
}

TMachineCoefficients CoefficientsFrom(const json& a) {
  TMachineCoefficients k;
  k.IncludePower = a.value("includePower", true);
  k.DropPower = a.value("dropPower", false);
  k.Class0 = a.value("class0", 1.0);
  k.K1 = a.value("k1", 1.0);
  k.K2 = a.value("k2", 1.0);
  k.K3 = a.value("k3", 1.0);
  k.Class2 = a.value("class2", 1.0);
  k.Class1 = a.value("class1", 1.0);
  k.Labour = a.value("labour", 1.0);
  return k;
}

class MachinePriceCase : public ::testing::TestWithParam<std::string> {};

TEST_P(MachinePriceCase, Prices) {
  std::ifstream file(std::filesystem::path(ORVEN_TEST_DATA_DIR) / "machine" / (GetParam() + ".json"));
  ASSERT_TRUE(file) << GetParam();
  const json c = json::parse(file);
  const json rj = c.value("resource", json::object());
  TKvResursFull r;
  r.TipR = rj.value("kind", std::uint8_t{2});
  r.SetCode(rj.value("code", std::string("С1-1")));
  r.SetExplicitPrice(rj.value("explicit", false));
  r.SetRentedMachine(rj.value("rented", false));
  if (rj.contains("price")) Fill(rj["price"], r.PriceR);
  r.PriceCoef = rj.value("priceCoef", 1.0);
  r.WageCoef = rj.value("wageCoef", 1.0);
  if (c.contains("record")) Store(r, RecordFrom(c["record"]));
  const TMachinePricing p = PricingFrom(c.value("pricing", json::object()));
  const json a = c.value("args", json::object());
  const std::string op = c.at("op");
  const json& e = c.at("expect");

  bool result = false;
  for (int i = 0; i < c.value("times", 1); ++i) {
    if (op == "CalcMachinePrice") {
      CalcMachinePrice(r, p, a.value("class2", 1.0), a.value("class1", 1.0));
    } else if (op == "CalcMachinePriceByGrades") {
      result = CalcMachinePriceByGrades(r, p, a.at("includePower"), a.at("dropPower"));
    } else if (op == "ApplyPriceCoefficients") {
      result = ApplyPriceCoefficients(r, p, CoefficientsFrom(a));
    } else if (op == "ApplyPriceCoefficientsWithRaise") {
      const TWageRaise raise{a.value("raise", 0.0), a.value("multiplier", 1.0)};
      result = ApplyPriceCoefficientsWithRaise(r, p, CoefficientsFrom(a),
                                               CoefficientsFrom(a.value("explicit", json::object())), raise);
    } else if (op == "SetWagePartByRate") {
      SetWagePartByRate(r, a.at("rate"));
    } else if (op == "RecalcMachinistWages") {
      RecalcMachinistWages(r, p, a.value("k1", 1.0), a.value("k2", 1.0), a.value("k3", 1.0));
    } else if (op == "CalcRentPayment") {
      EXPECT_DOUBLE_EQ(CalcRentPayment(p, a.at("limitMode"), a.at("wages"), a.at("labour"), a.at("price")),
                       e.at("payment").get<double>());
      return;
    } else {
      FAIL() << "unknown operation " << op;
    }
  }
  ExpectBlock(e.at("price"), r.PriceR, "PriceR");
  if (e.contains("result")) {
    EXPECT_EQ(result, e["result"].get<bool>());
  }
  if (e.contains("kind")) {
    EXPECT_EQ(r.TipR, e["kind"].get<int>());
  }
  if (e.contains("priceCoef")) {
    EXPECT_NEAR(r.PriceCoef, e["priceCoef"].get<double>(), 1e-12);
  }
  if (e.contains("wageCoef")) {
    EXPECT_NEAR(r.WageCoef, e["wageCoef"].get<double>(), 1e-12);
  }
  if (e.contains("powerNorm")) {
    EXPECT_DOUBLE_EQ(Stored(r).Slot(3).val, e["powerNorm"].get<double>());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MachinePriceCase, ::testing::ValuesIn(price_cases::CaseFiles("machine")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(MachinePrice, CodeClassByNormalisedBase) {
  const std::pair<const char*, int> cases[] = {
      {"С226-1", 1},        {"СН0226-5", 1},        {"СН226-1#2", 1}, {"С227-3", 2}, {"СН227-1000-1", 2},
      {"СН227-1000-РЗ", 0}, {"СН227-1000-РЗ#1", 0}, {"С2260-1", 0},   {"С1-1", 0},   {"", 0},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(MachineCodeClass(code), expected) << code;
}

TEST(MachinePrice, RecordRegionByCodeKind) {
  struct TCase {
    const char* code;
    std::int32_t region1, region2, expected;
  };
  const TCase cases[] = {
      {"С1-1", 12345671, 12345679, 12345671},    {"С1-1", 12345675, 12345679, 12345679},
      {"С1-1", 12345675, 12345676, 777},         {"С1-1", 0, 0, 777},
      {"С1-1-ДР", 12345671, 12345676, 12345676}, {"С1-1-ДР", 89910001, 12345676, 89910001},
      {"ВД1-1", 12345671, 12345672, 999},        {"С1-1-ДР", 12345675, 12345671, 12345675},
  };
  for (const TCase& c : cases) {
    TMachinePricing p;
    p.MachineRegion1 = c.region1;
    p.MachineRegion2 = c.region2;
    p.OwnPriceRegion = [] { return 777; };
    p.TopRegionCode = [] { return 999; };
    EXPECT_EQ(MachineRecordRegion(c.code, p), c.expected) << c.code << " " << c.region1 << " " << c.region2;
  }
}

TEST(MachinePrice, RecordFromBaseOrLeftAsItWas) {
  std::map<std::pair<std::int32_t, std::string>, std::string> table;
  TParamMash stored =
      RecordFrom(json{{"RazriadC", 4}, {"TrudMash", 2}, {"ZpTarif", 50}, {"slots", {{1, 10, 3}}}});
  TMemoryStream out;
  stored.SaveToStream(out);
  table[{12345671, "С1-1"}] = out.ToString();
  TMachinePricing p;
  p.MachineRegion1 = 12345671;
  p.ReadMachineRecord = [&table](std::int32_t region, std::string_view code) -> std::optional<std::string> {
    const auto it = table.find({region, std::string(code)});
    return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  TParamMash record = RecordFrom(json{{"TrudMash", 9}});
  EXPECT_FALSE(LoadMachineParamsFromBase("С1-2", p, record));
  EXPECT_DOUBLE_EQ(record.TrudMash, 9);
  table[{12345671, "С1-3"}] = "\x01\x00\x10";  // cut short
  EXPECT_THROW(LoadMachineParamsFromBase("С1-3", p, record), EReadError);
  EXPECT_DOUBLE_EQ(record.TrudMash, 9);
  ASSERT_TRUE(CalcMachineHourCost("С1-1", p, record));
  EXPECT_DOUBLE_EQ(record.TrudMash, 2);
  EXPECT_DOUBLE_EQ(record.VAll, 130);  // 10 x 3 + 2 x 50
}

TEST(MachinePrice, CalculationValues) {
  ResetLocaleSeparators();
  TKvResursFull bare;
  bare.TipR = 2;
  bare.PriceR = {12.5, 12.5, 4, 1, 3};
  const TMachineCalcValue total = GetMachineCalcValue(bare, 74);
  EXPECT_EQ(total.Label, "ВСЕГО");
  EXPECT_EQ(total.Value, "12,50");
  EXPECT_EQ(GetMachineCalcValue(bare, 8).Label, "?");

  TKvResursFull machine = bare;
  Store(machine, RecordFrom(json{{"RazriadC", 4.5}, {"Amort", 1234.5}}));
  EXPECT_EQ(GetMachineCalcValue(machine, 8).Value, "4,5");
  EXPECT_EQ(GetMachineCalcValue(machine, 8).Label, "П8");
  EXPECT_EQ(GetMachineCalcValue(machine, 3).Value, "1 234,50");
  EXPECT_EQ(GetMachineCalcValue(machine, 55).Label, "?");  // the tax is not switched on
  EXPECT_EQ(GetMachineCalcValue(machine, 60).Label, "?");

  machine.SetExplicitPrice(true);
  EXPECT_EQ(GetMachineCalcValue(machine, 7).Value, "4,00");
  EXPECT_EQ(GetMachineCalcValue(machine, 3).Label, "?");
}

TEST(MachinePrice, DamagedRecordLeavesTheResource) {
  TKvResursFull r;
  r.TipR = 2;
  r.PriceR = {10, 10, 4, 1, 3};
  r.ParamMashStored = std::string("\x01\x00\x50\x00\x00\x00", 6);
  const TKvResursFull before = r;
  EXPECT_THROW(CalcMachinePrice(r, TMachinePricing{}, 1, 1), EReadError);
  EXPECT_EQ(r.PriceR, before.PriceR);
  EXPECT_EQ(r.ParamMashStored, before.ParamMashStored);
}

}  // namespace
}  // namespace orven
