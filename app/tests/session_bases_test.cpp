// The session's normative bases: the registry read once, the controller
// opened on the demo bases of a temporary data folder, the services it
// installs answering from those bases, and all of it gone, services first,
// when the session's bases close.

#include "app/session_bases.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/machine_records.h"
#include "app/norm_bases.h"
#include "db/tests/db_test_support.h"
#include "model/params/cur_param.h"
#include "model/rascenka/correction_base.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"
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

// The demo bases of one data folder, made once for the suite.
class SessionBasesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_test::Engine();
    Dir() = db_test::Engine().root / "app_session_bases";
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    Demo() = PrepareDemoBases(Dir(), SourceData()).bases;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(Dir(), ec);
  }
  static fs::path& Dir() {
    static fs::path dir;
    return dir;
  }
  static std::vector<TRegisteredBase>& Demo() {
    static std::vector<TRegisteredBase> demo;
    return demo;
  }
  static std::unique_ptr<TSessionBases> Open() {
    TSessionBasesParams params;
    params.demo_bases = Demo();
    return std::make_unique<TSessionBases>(std::move(params));
  }
};

TEST_F(SessionBasesTest, TheServicesAnswerFromTheBasesUntilTheyCloseAndGoFirst) {
  ASSERT_EQ(SessionBaseController(), nullptr);
  auto bases = Open();
  TDBcontroller& controller = bases->Controller();
  EXPECT_EQ(SessionBaseController(), &controller);
  ASSERT_TRUE(controller.RegionBase().Connected());
  EXPECT_NE(controller.GetUserCatalogBase(), nullptr);
  ASSERT_TRUE(CatalogLookupServices().CodeInCatalog);
  ASSERT_TRUE(RateItemRefreshServices().RefreshTransportModel);
  ASSERT_TRUE(ResourceReplacementServices().FreshItem);
  ASSERT_TRUE(SeriesServices().ConvertWithBase);
  EXPECT_TRUE(CorrectionBaseServices().IsOpen());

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
  const TCurParam params;
  const TTransportRefresh how = TransportRefreshWithBases(params, controller);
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
  EXPECT_FALSE(ResourceReplacementServices().FreshItem);
  EXPECT_FALSE(ResourceReplacementServices().PrepareRegion);
  EXPECT_FALSE(SeriesServices().ConvertWithBase);
  EXPECT_FALSE(CorrectionBaseServices().IsOpen());
}

// A replacing code without a catalog takes the base its book is registered
// to, and the fresh line is the base's rate with its resources; a code the
// base lacks gives none.
TEST_F(SessionBasesTest, AReplacementFindsItsRateThroughTheRegisteredBook) {
  auto bases = Open();
  const TResourceReplacementServices& s = ResourceReplacementServices();
  struct TCase {
    const char* code;
    const char* base;
    std::int32_t region;
    bool found;
  };
  for (const TCase c : {TCase{"1-1-1", "801000", 80101000, true}, TCase{"6-1-4", "801000", 80101000, true},
                        TCase{"1-1-999", "801000", 80101000, false}, TCase{"77-1-1", "", 0, false}}) {
    SCOPED_TRACE(c.code);
    _TRegionType region;
    s.PrepareRegion(region, c.code, nullptr);
    EXPECT_EQ(std::string(region.FIDBase.view()), c.base);
    EXPECT_EQ(region.FRegion, c.region);
    const std::unique_ptr<TKvRascenka> fresh = s.FreshItem(c.code, region, nullptr);
    ASSERT_EQ(fresh != nullptr, c.found);
    if (!fresh) continue;
    EXPECT_EQ(fresh->Obosnov, c.code);
    EXPECT_FALSE(fresh->Name.empty());
    EXPECT_GT(fresh->ResourceCount(), 0);
    EXPECT_EQ(fresh->Region.FRegion, c.region);
  }
  // A region with its own catalog is left as it is.
  _TRegionType own;
  own.FIDBase = "802000";
  own.FRegion = 80201000;
  s.PrepareRegion(own, "1-1-1", nullptr);
  EXPECT_EQ(std::string(own.FIDBase.view()), "802000");
}

// The series conversion's base part: texts that were the old rate's take
// the new rate's (Ukrainian) texts, resources that were the old norm's own
// become the new norm's with the prices kept, and an item whose resources
// differ keeps them.
TEST_F(SessionBasesTest, TheSeriesConversionTakesTheNewNormWhereTheItemWasTheOldOne) {
  auto bases = Open();
  TDBcontroller& controller = bases->Controller();
  _TRegionType region;
  region.FIDBase = "801000";
  region.SetCodeFromCatalogCode();
  const std::unique_ptr<TKvRascenka> oldLine = RateItemFromBase(controller, "1-1-1", region, 0);
  const std::unique_ptr<TKvRascenka> newLine = RateItemFromBase(controller, "1-1-2", region, 1);
  ASSERT_TRUE(oldLine && newLine);

  struct TCase {
    const char* name;
    bool ownName;
    bool extraQuantity;
  };
  for (const TCase c : {TCase{"the norm's own", false, false}, TCase{"renamed and changed", true, true}}) {
    SCOPED_TRACE(c.name);
    TKvRascenka item;
    item.Obosnov = "1-1-1";
    item.Name = c.ownName ? "Своя назва" : oldLine->Name;
    item.Size = oldLine->Size;
    item.Region = region;
    for (const auto& r : oldLine->Resources()) {
      auto copy = std::make_unique<TKvResursFull>(*r);
      copy->PriceR[tprAll] = 11.5;
      item.AddResource(std::move(copy), false);
    }
    if (c.extraQuantity) item.Resources().front()->Norma += 1;
    SeriesServices().ConvertWithBase(item, "1-1-1", "1-1-2", nullptr);

    EXPECT_EQ(item.Name, c.ownName ? "Своя назва" : newLine->Name);
    EXPECT_EQ(item.Size, newLine->Size);
    EXPECT_EQ(std::string(item.Region.FIDBase.view()), "801000");
    ASSERT_EQ(item.ResourceCount(), newLine->ResourceCount());
    for (int i = 0; i < item.ResourceCount(); ++i) {
      const TKvResursFull& r = *item.Resources()[static_cast<std::size_t>(i)];
      const TKvResursFull& n = *newLine->Resources()[static_cast<std::size_t>(i)];
      EXPECT_EQ(r.Obosnov, n.Obosnov);
      EXPECT_DOUBLE_EQ(r.PriceR[tprAll], 11.5) << "the kept price";
      if (c.extraQuantity)
        EXPECT_NE(r.Norma, n.Norma) << "an item unlike the old norm keeps its resources";
      else
        EXPECT_DOUBLE_EQ(r.Norma, n.Norma);
    }
  }
}

}  // namespace
}  // namespace orven
