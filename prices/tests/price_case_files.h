// Shared by the price tests that run one case per JSON file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/records/kv_resurs_full.h"

namespace orven::price_cases {

// The case names (file stems) of the .json files in a folder of the test data, sorted.
inline std::vector<std::string> CaseFiles(const char* folder) {
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(ORVEN_TEST_DATA_DIR) / folder))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline void Fill(const nlohmann::json& j, TPriceBlock& target) {
  for (std::size_t i = 0; i < target.size() && i < j.size(); ++i) target[i] = j[i].get<double>();
}

inline void ExpectBlock(const nlohmann::json& expected, const TPriceBlock& actual, const char* what) {
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i].get<double>(), 1e-9) << what << "[" << i << "]";
}

}  // namespace orven::price_cases
