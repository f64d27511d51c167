// Whole projects calculated by the driver, kept as data: every file of
// tests/data/project holds the estimates with their rate items and the
// totals worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "calc/document/document_calc.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/tests/table_grades.h"
#include "model/document/collection_store.h"
#include "model/document/document_services.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_json.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

// The form a project read from the database has: rate items only in the
// compressed blob, nothing waiting to be written; ids named after numbers.
TKvDocument* AddEstimate(TKvDocument& root, const nlohmann::json& e) {
  TKvDocument* doc = AddEstimateFromJson(root, e, true);
  doc->Id = "EST-" + e["number"].get<std::string>();
  return doc;
}

void ExpectColumns(const TKvDocument& d, const nlohmann::json& expected, const std::string& what) {
  const auto& names = SummaryColumnNames();
  for (const auto& [name, value] : expected.items()) {
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    EXPECT_NEAR(d.Options().ColumnTotals[static_cast<std::size_t>(at - names.begin())], value.get<double>(),
                1e-9)
        << what << " " << name;
  }
}

template <std::size_t N>
void ExpectRows(const std::array<std::array<double, N>, kCostLineCount>& rows, const nlohmann::json& expected,
                const std::string& what) {
  for (const auto& [line, row] : expected.items()) {
    const auto& actual = rows[static_cast<std::size_t>(std::stoi(line))];
    ASSERT_EQ(row.size(), N) << what;
    for (std::size_t i = 0; i < N; ++i)
      EXPECT_NEAR(actual[i], row[i].template get<double>(), 1e-9)
          << what << " line " << line << " [" << i << "]";
  }
}

std::vector<std::string> ProjectCases() {
  std::vector<std::string> files;
  const auto dir = std::filesystem::path(ORVEN_TEST_DATA_DIR) / "project";
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class ProjectCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ProjectCase, MatchesTotalsWorkedOutByHand) {
  std::ifstream file(std::filesystem::path(ORVEN_TEST_DATA_DIR) / "project" / GetParam());
  ASSERT_TRUE(file) << GetParam();
  const nlohmann::json c = nlohmann::json::parse(file);

  TCurParam params;
  const auto& p = c["params"];
  params.RounderVartistEdinica = p["unitCostDigits"];
  params.RounderVartistVsego = p["costDigits"];
  params.RounderTrudEdinica = p["unitLabourDigits"];
  params.RounderTrudVsegoR = p["labourDigits"];
  params.FRaschetLetnih = p.value("summer", false);
  params.FRaschetZimnih = p.value("winter", false);
  params.OprMethod = p.value("overheadMethod", 100);
  test::TableGrades grades;
  for (const auto& [code, rate] : c["rates"].items()) grades.rates[code] = rate.get<double>();
  const TCalcParams engine = MakeCalcParams(params, &grades);

  TKvDocument root;
  root.Kind = kDocProject;
  root.Id = "PROJECT";
  SetAllCoefficients(root.Coefficients, 1.0);
  std::map<std::string, TKvDocument*> byNumber;
  for (const auto& e : c["estimates"]) byNumber[e["number"].get<std::string>()] = AddEstimate(root, e);

  TDocumentCalcRun run;
  run.Engine = &engine;
  CalculateDocument(root, params, run);
  for (const auto& [key, expected] : c["expect"].items()) {
    const TKvDocument& d = key == "project" ? root : *byNumber.at(key);
    if (expected.contains("columns")) ExpectColumns(d, expected["columns"], key);
    if (expected.contains("inputP")) ExpectRows(d.Options().InputP, expected["inputP"], key + " InputP");
    if (expected.contains("kindValues"))
      ExpectRows(d.Options().KindValues, expected["kindValues"], key + " KindValues");
    if (expected.contains("grandTotal")) {
      EXPECT_NEAR(d.Totals().GetCostWithOverhead(), expected["grandTotal"].get<double>(), 1e-9) << key;
    }
    EXPECT_TRUE(d.ResultsDirty()) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Data, ProjectCase, ::testing::ValuesIn(ProjectCases()));

// ---- collections and the collection at hand ------------------------------------------

const char* const kSmallEstimate = R"({"number": "02-09", "chapter": 2, "items": [
  {"tipRasc": 1, "vidZatrat": 0, "code": "С1", "volume": "2", "price": [10, 0, 0, 0, 0]},
  {"tipRasc": 4, "vidZatrat": 4, "code": "ОБ-2", "volume": "1", "price": [0, 700, 0, 0, 0]}]})";

class DocumentCollections : public ::testing::Test {
 protected:
  DocumentCollections() {
    params.RounderVartistEdinica = 2;
    params.RounderVartistVsego = 2;
    params.RounderTrudEdinica = 4;
    params.RounderTrudVsegoR = 2;
    params.FRaschetLetnih = false;
    params.FRaschetZimnih = false;
    root.Kind = kDocProject;
    root.Id = "PROJECT";
    SetAllCoefficients(root.Coefficients, 1.0);
    estimate = AddEstimate(root, nlohmann::json::parse(kSmallEstimate));
  }
  TDocumentServices documents;  // the unload switch
  TDocumentServicesScope documentsScope{documents};
  TCurParam params;
  TKvDocument root;
  TKvDocument* estimate = nullptr;
};

TEST_F(DocumentCollections, FreedOnlyWhenLoadedByTheCalculationAndAsked) {
  TDocumentCalcRun run;
  run.Context.FreeLoadedCollections = true;
  documents.UnloadCollections = true;
  CalculateDocument(root, params, run);
  EXPECT_EQ(estimate->Collection, nullptr);
  EXPECT_DOUBLE_EQ(estimate->Options().ColumnTotals[0], 20);
  // Loading gave the items their unique numbers: the blob was rewritten
  // before the collection went, so the next load finds them there.
  EXPECT_TRUE(estimate->ListDirty());
  estimate->SetDirtyFlags(false, kAllDirtyFlags);
  CalculateDocument(root, params, run);
  EXPECT_EQ(estimate->Collection, nullptr);
  EXPECT_FALSE(estimate->ListDirty());

  // A collection that was loaded before stays.
  ASSERT_TRUE(LoadCollection(*estimate, false));
  CalculateDocument(root, params, run);
  EXPECT_NE(estimate->Collection, nullptr);

  // A document whose common block waits to be written keeps it too.
  estimate->Collection.reset();
  estimate->SetOwnDirtyFlags({.common = true}, true);
  CalculateDocument(root, params, run);
  EXPECT_NE(estimate->Collection, nullptr);

  // Without the program-wide switch nothing is freed.
  estimate->Collection.reset();
  estimate->SetOwnDirtyFlags({.common = true}, false);
  documents.UnloadCollections = false;
  CalculateDocument(root, params, run);
  EXPECT_NE(estimate->Collection, nullptr);
}

TEST_F(DocumentCollections, CalculateWithCollectionAtHand) {
  ASSERT_TRUE(LoadCollection(*estimate, false));
  SetUpOptions(*estimate, [&](TOptions& o) { o.ColumnTotals[5] = 99; });  // cleared first
  struct Tables : TIndividualTablesBuilder {
    void AppendFromCollection(TKvDocument& d, TCollectionRasc&, const TCurParam&) override {
      lines.push_back("coll " + d.Id);
    }
    void AppendFromDocument(TKvDocument& d, int digits, bool flagged) override {
      lines.push_back("doc " + d.Id + " " + std::to_string(digits) + (flagged ? " *" : ""));
    }
    std::vector<std::string> lines;
  } tables;
  TCollectionCalcArgs args;
  args.Tables = &tables;
  args.ChapterLimit = 2;
  CalculateWithCollection(*estimate, *estimate->Collection, params, args);
  EXPECT_DOUBLE_EQ(estimate->Options().ColumnTotals[0], 20);
  EXPECT_DOUBLE_EQ(estimate->Options().ColumnTotals[2], 700);
  EXPECT_EQ(estimate->Options().ColumnTotals[5], 0);
  EXPECT_DOUBLE_EQ(estimate->Options().InputP[0][0], 20);
  EXPECT_EQ(tables.lines, (std::vector<std::string>{"coll EST-02-09", "doc EST-02-09 2 *"}));
  // An excluded document ends cleared and untouched by the passes.
  SetUpOptions(*estimate, [&](TOptions& o) { o.FCalculateDoc = 1; });
  CalculateWithCollection(*estimate, *estimate->Collection, params, args);
  EXPECT_EQ(estimate->Options().ColumnTotals[0], 0);
}

}  // namespace
}  // namespace orven
