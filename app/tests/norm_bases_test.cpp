#include "app/norm_bases.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli_texts.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

fs::path SourceData() {
  return fs::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data";
}

class NormBases : public ::testing::Test {
 protected:
  void SetUp() override {
    db_test::Engine();
    dir_ = db_test::Engine().root / "app_norm_bases";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(NormBases, TheDemoRegionBaseCarriesTheDemoFreightTariffsAndIsListed) {
  const TDemoBasesResult made = PrepareDemoBases(dir_, SourceData());
  ASSERT_EQ(made.created.size(), 4u);
  const fs::path region = dir_ / "SERVER" / "DATA" / "NORM" / "DEMO-899000.GDN";
  {
    FbConnectParams c;
    c.location = region.string();
    c.user = "SYSDBA";
    FbDatabase db = FbDatabase::Attach(c);
    FbTransaction tr(db);
    FbStatement st(tr, "SELECT COUNT(*) FROM TARIFTR");
    st.Execute();
    ASSERT_TRUE(st.Fetch());
    EXPECT_GT(st.Column(0).AsInt64(), 0) << "no carriage tariffs in the demo region base";
  }
  std::ostringstream first;
  ASSERT_TRUE(ListNormBases(made, first));
  const std::string listed = first.str();
  EXPECT_NE(listed.find("801000  " + CliText("вид") + " 1  "), std::string::npos) << listed;
  EXPECT_NE(listed.find(": 169, "), std::string::npos) << listed;
  EXPECT_NE(listed.find("899000  " + CliText("вид") + " 17  "), std::string::npos) << listed;

  // A second start makes nothing and lists the same.
  const TDemoBasesResult again = PrepareDemoBases(dir_, SourceData());
  EXPECT_TRUE(again.created.empty());
  std::ostringstream second;
  ASSERT_TRUE(ListNormBases(again, second));
  EXPECT_EQ(second.str(), listed);
}

}  // namespace
}  // namespace orven
