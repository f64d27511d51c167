#pragma once
// Rate items of the calculation cases kept as data: the item, its resources
// and the price services' fixed answers, read from a case's JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "calc/engine/rascenka_cost.h"
#include "model/rascenka/kv_rascenka.h"

namespace orven::test {

using nlohmann::json;

// The engine's case files whose names begin with one of `prefixes`, sorted.
inline std::vector<std::string> EngineCaseFiles(std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(ORVEN_TEST_DATA_DIR) / "engine")) {
    const std::string name = e.path().filename().string();
    const bool wanted = std::any_of(prefixes.begin(), prefixes.end(),
                                    [&name](std::string_view p) { return name.starts_with(p); });
    if (wanted && e.path().extension() == ".json") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A case's test name: its file name without ".json", other characters "_".
inline std::string CaseFileTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param.substr(0, info.param.size() - 5);
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

// Price services answering fixed figures from the case.
class CasePrices : public TPriceServices {
 public:
  double EnergyCostPerHour(const TKvRascenka& item, const TPriceBlock& price) const override {
    return energy < 0 ? TPriceServices::EnergyCostPerHour(item, price) : energy;
  }
  double ExtraHourCost(const TKvRascenka&, const TPriceBlock&) const override { return extraHour; }
  double CarriageFeeForDistance(int, double) const override { return carriageFee; }
  std::string CargoGroupName(int group) const override {
    const auto it = cargoGroups.find(group);
    return it == cargoGroups.end() ? std::string() : it->second;
  }
  std::map<int, std::string> cargoGroups;
  double energy = -1;
  double extraHour = 0;
  double carriageFee = 0;
};

template <std::size_t N>
inline void Fill(const json& j, std::array<double, N>& target) {
  for (std::size_t i = 0; i < N && i < j.size(); ++i) target[i] = j[i].get<double>();
}

inline void BuildItem(const json& c, TKvRascenka& item) {
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = 1.0;
  const json& it = c.at("item");
  item.TipRasc = it.at("tipRasc").get<std::uint8_t>();
  item.VidZatrat = it.value("vidZatrat", std::uint8_t{0});
  item.Obosnov = it.value("code", std::string());
  item.VolumeUser = it.value("volume", 1.0);
  // The calculation volumes, for what reads a priced item.
  item.Volume = it.value("calcVolume", 0.0);
  item.VolumePerformed = it.value("calcVolumePerformed", 0.0);
  item.Name = it.value("name", std::string());
  item.Size = it.value("unit", std::string());
  item.Num = it.value("num", 0);
  if (it.contains("vsego")) Fill(it["vsego"], item.Vsego);
  if (it.contains("unitCost")) Fill(it["unitCost"], item.UnitCost);
  item.FDefinition = it.value("definition", 0);
  item.Massa = it.value("massa", 0.0);
  item.Options = it.value("options", 0u);
  item.GruppaTr = it.value("cargoGroup", 0);
  if (it.value("crew", false)) item.SetContractorCrew(true);
  if (it.contains("seasons")) {
    item.Coefficients.SetFirstKindOn(it["seasons"][0].get<bool>());   // summer
    item.Coefficients.SetSecondKindOn(it["seasons"][1].get<bool>());  // winter
  }
  if (it.contains("price")) Fill(it["price"], item.Price);
  if (it.contains("edinica")) Fill(it["edinica"], item.Edinica);
  if (it.contains("coefficients"))
    for (const auto& [n, v] : it["coefficients"].items())
      item.Coefficients.Item(std::stoi(n)).Value = v.get<double>();
  const json resources = c.value("resources", json::array());
  for (const auto& r : resources) {
    auto res = std::make_unique<TKvResursFull>();
    res->SetCode(r.at("code").get<std::string>());
    res->TipR = r.at("kind").get<std::uint8_t>();
    res->SourceKind = r.at("group").get<std::uint8_t>();
    res->Norma = r.at("quantity").get<double>();
    if (r.contains("price")) Fill(r["price"], res->PriceR);
    if (r.value("crew", false)) res->SetContractorCrew(true);
    res->ChangeType = r.value("state", std::uint8_t{0});
    res->GruppaTr = r.value("cargoGroup", 0);
    res->CustomerVolume = r.value("fact", 0.0);
    item.AddResource(std::move(res), false);
  }
}

}  // namespace orven::test
