// The session's normative bases: the registry read once, the controller
// opened on the demo bases of a temporary data folder, the services it
// installs answering from those bases, and all of it gone, services first,
// when the session's bases close.

#include "app/session_bases.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/norm_bases.h"
#include "db/tests/db_test_support.h"
#include "model/records/region_type.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/machine_calc.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

fs::path SourceData() {
  return fs::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data";
}

TRegisteredBase Row(const char* code, int dmn_type, int kind) {
  TRegisteredBase b;
  b.code = code;
  b.dmn_type = dmn_type;
  b.kind = kind;
  b.file_name = std::string("/nowhere/") + code + ".gdn";
  return b;
}

class FakeRegistry : public TBaseRegistry {
 public:
  std::vector<TRegisteredBase> rows;
  bool fail = false;
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int>) override {
    if (fail) throw std::runtime_error("no register");
    return rows;
  }
  std::string HostRights(std::string_view group, std::string_view code) override {
    return group == "G1" && code == "801000" ? "n" : "w";
  }
};

std::vector<std::string> Codes(TBaseRegistry& registry, std::initializer_list<int> types) {
  std::vector<std::string> codes;
  for (const auto& b : registry.ListBases(types)) codes.push_back(b.code);
  return codes;
}

// The registered rows come first with the group's letters as read at the
// start; a demo base the register already lists is not listed twice; an
// unreadable register leaves the demo bases alone.
TEST(SessionBaseRegistry, RegisteredRowsThenTheDemoBasesItLacks) {
  FakeRegistry settings;
  settings.rows = {Row("801000", kDmnNormBase, 1), Row("899000", kDmnRegion, 17)};
  const std::vector<TRegisteredBase> demo = {Row("899000", kDmnRegion, 17), Row("802000", kDmnNormBase, 1)};
  TSessionBaseRegistry read(&settings, "G1", demo);
  settings.rows.clear();  // read once: later changes of the register do not show
  EXPECT_EQ(Codes(read, {kDmnNormBase, kDmnRegion}),
            (std::vector<std::string>{"801000", "899000", "802000"}));
  EXPECT_EQ(Codes(read, {kDmnRegion}), (std::vector<std::string>{"899000"}));
  EXPECT_EQ(read.HostRights("G1", "801000"), "n");
  EXPECT_EQ(read.HostRights("G1", "899000"), "w");
  EXPECT_EQ(read.HostRights("G1", "802000"), "r") << "a demo base the register does not name";

  settings.fail = true;
  TSessionBaseRegistry unread(&settings, "G1", demo);
  EXPECT_EQ(Codes(unread, {kDmnNormBase, kDmnRegion}), (std::vector<std::string>{"899000", "802000"}));
}

class SessionBasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_test::Engine();
    dir_ = db_test::Engine().root / "app_session_bases";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(SessionBasesTest, TheServicesAnswerFromTheBasesUntilTheyCloseAndGoFirst) {
  TSessionBasesParams params;
  params.demo_bases = PrepareDemoBases(dir_, SourceData()).bases;
  ASSERT_EQ(SessionBaseController(), nullptr);
  auto bases = std::make_unique<TSessionBases>(std::move(params));
  TDBcontroller& controller = bases->Controller();
  EXPECT_EQ(SessionBaseController(), &controller);
  ASSERT_TRUE(controller.RegionBase().Connected());
  EXPECT_NE(controller.GetUserCatalogBase(), nullptr);
  ASSERT_TRUE(CatalogLookupServices().CodeInCatalog);
  ASSERT_TRUE(RateItemRefreshServices().RefreshTransportModel);

  // The regions' bases: by base id, by catalog, none for a catalog no base
  // holds.
  _TRegionType region;
  region.FRegion = 89900011;
  EXPECT_EQ(BaseOfRegion(controller, region), &controller.RegionBase());
  region.FRegion = 12300011;
  EXPECT_EQ(BaseOfRegion(controller, region), nullptr);
  region.FIDBase = "899000";
  EXPECT_EQ(BaseOfRegion(controller, region), &controller.RegionBase());

  // A vehicle's calculation kept in the region base reaches a refresh; a
  // region without a base answers nothing and keeps what the model has.
  TdmNDI& regionBase = controller.RegionBase();
  regionBase.SetWritable(true);
  SaveMachineCalc(regionBase, 89900011, "С311-1", std::string("vehicle-run-0123", 16));
  TTransportRefresh how;
  AddBaseLookups(how, controller);
  std::string run = "kept";
  ASSERT_TRUE(how.LoadVehicleCalc(89900011, "С311-1", run));
  EXPECT_EQ(run.substr(0, 16), "vehicle-run-0123");
  run = "kept";
  EXPECT_FALSE(how.LoadVehicleCalc(12300011, "С311-1", run));
  EXPECT_FALSE(how.LoadVehicleCalc(89900011, "С311-2", run));
  EXPECT_EQ(run, "kept");

  // Gone: no accessor, no service left holding the closed controller.
  bases.reset();
  EXPECT_EQ(SessionBaseController(), nullptr);
  EXPECT_FALSE(CatalogLookupServices().CodeInCatalog);
  EXPECT_FALSE(RateItemRefreshServices().RefreshTransportModel);
}

}  // namespace
}  // namespace orven
