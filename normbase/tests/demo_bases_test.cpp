#include "normbase/demo/demo_bases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/clipboard/localized_xml_text.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/tests/db_test_support.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/catalog/choosers.h"
#include "normbase/catalog/region_lookups.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/base_contents.h"
#include "normbase/controller/db_controller.h"
#include "normbase/prices/code_prices.h"
#include "normbase/rate/rate_item_from_base.h"
#include "normbase/rate/rate_resources.h"
#include "normbase/search/norm_search_table.h"
#include "platform/fb/fb_statement.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using db_test::DbMode;

fs::path DemoSource() {
  return fs::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data" / "normbase" /
         "demo" / "demo_norms.json";
}

class DemoBasesTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    norm_ = fs::path(FilePath("NORM"));
    user_ = fs::path(FilePath("USER"));
    fs::create_directories(norm_);
    fs::create_directories(user_);
  }

  TDemoBasesParams Params_(fs::path source = DemoSource()) {
    TDemoBasesParams p;
    p.source = std::move(source);
    p.norm_folder = norm_;
    p.user_folder = user_;
    p.connect = [this](const fs::path& file) {
      return Params(fs::relative(file, fs::path(FilePath("x")).parent_path()).string());
    };
    p.seed_region_base = [this](FbDatabase& db) {
      ++seeded_;
      if (fail_seed_) throw EInvalid("tariffs refused");
      db.ExecuteImmediate("INSERT INTO TARIFTR (FCODE, LCODE, COMMENT) VALUES (1, 1, 'seeded')");
    };
    return p;
  }

  std::unique_ptr<TDBcontroller> Controller(const std::vector<TRegisteredBase>& bases) {
    registry_ = std::make_unique<TMemoryBaseRegistry>(bases);
    TNormBaseServices services;
    services.connect_settings = [this] {
      TNormConnectSettings s;
      const auto prg = Settings();
      s.user_name = prg.user_name;
      s.password = prg.password;
      s.network_mode = prg.network_mode;
      s.server_address = prg.server_address;
      s.server_name = prg.server_name;
      s.database_port = prg.database_port;
      s.default_base = "801000";
      return s;
    };
    return std::make_unique<TDBcontroller>(services, *registry_);
  }

  fs::path norm_, user_;
  int seeded_ = 0;
  bool fail_seed_ = false;
  std::unique_ptr<TMemoryBaseRegistry> registry_;
};

TEST_P(DemoBasesTest, MadeOnceAndReadBackThroughTheController) {
  const TDemoBasesResult first = EnsureDemoBases(Params_());
  EXPECT_EQ(first.created,
            (std::vector<std::string>{"899000", "802000", "801000", "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ"}));
  EXPECT_EQ(seeded_, 1);
  for (const auto& b : first.bases) {
    EXPECT_TRUE(fs::is_regular_file(b.file_name)) << b.file_name;
    EXPECT_FALSE(fs::exists(b.file_name + ".new")) << b.file_name;
    if (b.kind != kKindUserCatalog) {
      EXPECT_NE(b.name.find("ДЕМО"), std::string::npos) << b.name;
    }
  }
  EXPECT_TRUE(fs::exists(user_ / "USERBASE1.GDU"));

  // A second start makes nothing and lists the same.
  const TDemoBasesResult second = EnsureDemoBases(Params_());
  EXPECT_TRUE(second.created.empty());
  EXPECT_EQ(seeded_, 1);
  ASSERT_EQ(second.bases.size(), first.bases.size());
  for (std::size_t i = 0; i < first.bases.size(); ++i)
    EXPECT_EQ(second.bases[i].file_name, first.bases[i].file_name);

  auto c = Controller(first.bases);
  c->OpenDatabases();
  ASSERT_NE(c->DefaultBase(), nullptr);
  EXPECT_EQ(c->DefaultBase()->code, "801000");
  ASSERT_TRUE(c->RegionBase().Connected());
  std::map<std::string, TBaseContents> contents;
  for (int i = 0; i < c->GetBaseCount(); ++i) {
    TdmNDI& base = c->GetBase(i);
    if (!base.Connected()) base.Connect();
    contents[base.code] = CountBaseContents(base);
  }
  contents["899000"] = CountBaseContents(c->RegionBase());
  EXPECT_EQ(contents["801000"].rates, 169);
  EXPECT_EQ(contents["802000"].rates, 51);
  EXPECT_EQ(contents["899000"].priced_codes, 51);
  EXPECT_EQ(contents["899000"].rates, 0);
  EXPECT_EQ(contents["ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ"].rates, 0);

  // A rate's enciphered body reads back with its texts and items.
  TdmNDI& norms = *c->FindBase("801000", true);
  {
    FbTransaction tr(norms.Database());
    FbStatement st(tr, "SELECT RS FROM S0801 WHERE OBOSNOV = :CODE");
    st.Param("CODE").SetString(NormalizeCode("6-2-1"));
    st.Execute();
    ASSERT_TRUE(st.Fetch());
    TMemoryStream body(st.Column(0).AsBytes());
    TIBRascenka rate;
    rate.SetCode("6-2-1");
    rate.LoadFromStream(body, {});
    EXPECT_EQ(rate.GetNameText(0),
              "Устройство ленточных фундаментов из бетона ДЕМО класса В7,5 без армирования");
    EXPECT_EQ(rate.GetUnitText(1), "100 м3");
    ASSERT_EQ(rate.Items().size(), 7u);
    EXPECT_EQ(rate.Items()[4].code, "1-500-1");
    EXPECT_EQ(rate.Items()[4].quantity, 101.5);
  }
  // A material of the resources base, named and priced in both regions.
  TIBResurs cement;
  cement.code = "1-100-1";
  cement.type = kResFromBase;
  ASSERT_TRUE(LoadResourceItemFromBase(cement, 0, *c->FindBase802000(), c->StandardResources(), false));
  EXPECT_EQ(LocalizedXmlText(cement.name, 1), "Цемент ДЕМО М400");
  for (const auto& [region, price] : std::map<std::int32_t, double>{{89900011, 2650}, {89900021, 2862}}) {
    _TRegionType r;
    r.FRegion = region;
    TPriceBreakdown p;
    ASSERT_TRUE(LookupResourcePrice(c->RegionBase(), "1-100-1", p, r)) << region;
    EXPECT_DOUBLE_EQ(p.estimate, price) << region;
  }
  EXPECT_EQ(c->RegionBase().GetRegionName(89900021, 1), "ДЕМО: Південний регіон (вигаданий)");
  // Cancelled norms and renumbered codes.
  std::string note;
  EXPECT_FALSE(GetRateNote(&c->RegionBase(), "1-2-12", 0, "801000", note));
  EXPECT_NE(note.find("1-2-11"), std::string::npos) << note;
  std::string suffix, now;
  ASSERT_TRUE(ConvertOldCode(norms, "6-1-101", suffix, now));
  EXPECT_EQ(now, "6-1-4");
  // The books of the normative base are registered in the resources base.
  EXPECT_EQ(c->RegisteredBooks().LookupCode("00000006"), "801000");
  // Its search rows, one per rate.
  {
    FbTransaction tr(norms.Database());
    FbStatement st(tr, "SELECT COUNT(*), MIN(RVAL) FROM F0801");
    st.Execute();
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(st.Column(0).AsInt64(), 169);
    EXPECT_EQ(st.Column(1).AsInt32(), 1);
  }
  // The base's sub-base entry and the region record it fills.
  EXPECT_EQ(IndexOfListBase(801, norms), 0);
  EXPECT_TRUE(GetListBaseSel(801, norms));
  EXPECT_EQ(IndexOfListBase(802, norms), -1);
  EXPECT_FALSE(GetListBaseSel(802, norms));
  _TRegionType own;
  FillRegionType(c->RegionBase(), own, 1);
  EXPECT_EQ(own.FRegion, 89900021);  // the highest
  EXPECT_EQ(std::string(own.FIDBase), "899000");
  // The user-catalog base's catalogs by GUID.
  TdmNDI& user = *c->GetUserCatalogBase();
  const std::string guid = GetCatalogGuid(user, 40300000);
  EXPECT_EQ(guid.size(), 36u);
  _TRegionType machines;
  ASSERT_TRUE(FindCatalogByGuid(user, guid, machines));
  EXPECT_EQ(machines.FRegion, 40300000);
  EXPECT_EQ(machines.FRegionZonesMax, 4);
  EXPECT_FALSE(FindCatalogByGuid(user, "x' OR '1'='1", machines));
  EXPECT_EQ(machines.FRegion, 40300000);
  // The region base's hook ran on the new base.
  FbTransaction tr(c->RegionBase().Database());
  FbStatement st(tr, "SELECT COUNT(*) FROM TARIFTR");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  EXPECT_EQ(st.Column(0).AsInt64(), 1);
}

TEST_P(DemoBasesTest, AFailedBaseIsNotLeftUnderItsNameAndTheNextStartMakesIt) {
  fail_seed_ = true;
  EXPECT_THROW(EnsureDemoBases(Params_()), EInvalid);
  EXPECT_FALSE(fs::exists(norm_ / "DEMO-899000.GDN"));
  EXPECT_FALSE(fs::exists(norm_ / "DEMO-802000.GDN"));  // after the region base in the source
  fail_seed_ = false;
  const TDemoBasesResult again = EnsureDemoBases(Params_());
  EXPECT_EQ(again.created.size(), 4u);
  EXPECT_TRUE(fs::exists(norm_ / "DEMO-899000.GDN"));
}

TEST_P(DemoBasesTest, ALeftoverOfAKilledStartIsReplaced) {
  std::ofstream(norm_ / "DEMO-802000.GDN.new") << "half a database";
  const TDemoBasesResult made = EnsureDemoBases(Params_());
  EXPECT_EQ(made.created.size(), 4u);
  EXPECT_FALSE(fs::exists(norm_ / "DEMO-802000.GDN.new"));
}

// The base chooser's answer, and a zone chooser that must not be asked.
struct TBaseChoice : TChooserServices {
  std::string base;
  int zoneAsked = 0;
  std::string ChooseNormBase(std::string_view, int, int) override { return base; }
  int PickZoneCatalog(_TRegionType&, TdmNDI*, bool, int, bool) override { return ++zoneAsked, 0; }
};

TEST_P(DemoBasesTest, ARegionIsPickedInTheChosenBase) {
  auto c = Controller(EnsureDemoBases(Params_()).bases);
  c->OpenDatabases();
  TBaseChoice choice;
  TChooserServicesScope scope(choice);
  _TRegionType region;
  region.FRegion = 89900011;
  EXPECT_FALSE(SelectRegionInNormBase(*c, region, {}));  // nothing chosen
  choice.base = "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ";
  EXPECT_FALSE(SelectRegionInNormBase(*c, region, {}));
  choice.base = "NO SUCH BASE";
  EXPECT_FALSE(SelectRegionInNormBase(*c, region, {}));
  EXPECT_EQ(region.FRegion, 89900011);
  choice.base = "801000";
  ASSERT_TRUE(SelectRegionInNormBase(*c, region, {.allKinds = true}));
  EXPECT_EQ(std::string(region.FIDBase), "801000");
  EXPECT_EQ(region.FRegion, MakeRegionCode(801, 1, 0, 0));
  EXPECT_EQ(choice.zoneAsked, 0);  // a base of one region
}

TEST_P(DemoBasesTest, AnEstimateLineIsFilledAgainFromItsRate) {
  auto c = Controller(EnsureDemoBases(Params_()).bases);
  c->OpenDatabases();
  TdmNDI& norms = *c->FindBase("801000", true);
  FbTransaction tr(norms.Database());
  FbStatement st(tr, "SELECT RS FROM S0801 WHERE OBOSNOV = :CODE");
  st.Param("CODE").SetString(NormalizeCode("6-2-1"));
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  TMemoryStream body(st.Column(0).AsBytes());
  TIBRascenka rate;
  rate.SetCode("6-2-1");
  rate.LoadFromStream(body, {});
  // The rate's resources are named by the resources base.
  ReloadResources(rate, *c->FindBase802000(), c->StandardResources());
  TKvRascenka item;
  item.VolumeUser = 2.5;
  RefreshFromNormBase(item, rate, {.rebuild = true, .language = 1});
  EXPECT_EQ(item.Obosnov, "6-2-1");
  EXPECT_EQ(item.Size, "100 м3");
  EXPECT_EQ(item.VolumeUser, 2.5);
  ASSERT_EQ(item.ResourceCount(), 7);
  const TKvResursFull* concrete = item.FindResourceByCode("1-500-1");
  ASSERT_NE(concrete, nullptr);
  EXPECT_EQ(concrete->Norma, 101.5);
  EXPECT_FALSE(concrete->Name.empty());
}

// A user catalog's region as a refreshed line's resources take it: found by
// its identifier in the user-catalog base and named after the catalog.
TEST_P(DemoBasesTest, AUserCatalogIsNamedAfterItsPriceCatalog) {
  auto c = Controller(EnsureDemoBases(Params_()).bases);
  c->OpenDatabases();
  TdmNDI& user = *c->GetUserCatalogBase();
  const TUserCatalogRegion regions = UserCatalogRegions(user);
  _TRegionType machines;
  ASSERT_TRUE(regions(403, machines));
  EXPECT_EQ(machines.FRegion, 40300000);
  EXPECT_EQ(std::string(machines.RegionName), GetPriceCatalogName(user, 40300000));
  EXPECT_FALSE(std::string(machines.RegionName).empty());
  EXPECT_EQ(std::string(machines.CatalogGuid), GetCatalogGuid(user, 40300000));
  _TRegionType none;
  EXPECT_FALSE(regions(699, none));
  EXPECT_EQ(none.FRegion, 0);
}

// Rebuilt from the normative-base window: resources named by "802000",
// cancelled norms marked from the region base.
TEST_P(DemoBasesTest, TheSearchRowsAreRebuiltWithNamedResourcesAndCancelledNorms) {
  auto c = Controller(EnsureDemoBases(Params_()).bases);
  c->OpenDatabases();
  TdmNDI& norms = *c->FindBase("801000", true);
  const TSearchTableReport report = BuildSearchBase(*c, norms);
  EXPECT_TRUE(report.built);
  EXPECT_EQ(report.rows, 169);
  EXPECT_TRUE(report.unreadable.empty());
  FbTransaction tr(norms.Database());
  FbStatement cancelled(tr, "SELECT OBOSNOV FROM F0801 WHERE RVAL = 0 ORDER BY OBOSNOV");
  cancelled.Execute();
  std::vector<std::string> codes;
  while (cancelled.Fetch()) codes.push_back(TrimText(cancelled.Column(0).AsString()));
  EXPECT_EQ(codes, (std::vector<std::string>{"1-2-12", "15-3-16", "6-1-15"}));
  FbStatement res(tr, "SELECT RES FROM F0801 WHERE OBOSNOV = '6-2-1'");
  res.Execute();
  ASSERT_TRUE(res.Fetch());
  EXPECT_NE(res.Column(0).AsString().find("1-500-1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoBasesTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

TEST(DemoBasesSource, DamagedSourcesAreRefusedWithTheirReason) {
  const std::string good =
      R"({"code": "801000", "kind": 1, "dmn_type": 1, "catalog": 801, "file": "D.GDN", "name": "n", "name_ua": "n"})";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"not json", "{bases", "Источник демонстрационных баз"},
      {"no bases", R"({"bases": []})", "нет баз"},
      {"no code", R"({"bases": [{"kind": 1}]})", "нет поля code"},
      {"file in a folder",
       R"({"bases": [{"code": "1", "kind": 1, "dmn_type": 1, "catalog": 801, "file": "../x.GDN", "name": "n", "name_ua": "n"}]})",
       "имя файла"},
      {"absolute file",
       R"({"bases": [{"code": "1", "kind": 1, "dmn_type": 1, "catalog": 801, "file": "/tmp/x", "name": "n", "name_ua": "n"}]})",
       "имя файла"},
      {"unknown kind",
       R"({"bases": [{"code": "1", "kind": 5, "dmn_type": 1, "catalog": 801, "file": "x", "name": "n", "name_ua": "n"}]})",
       "вид базы"},
      {"catalog out of range",
       R"({"bases": [{"code": "1", "kind": 1, "dmn_type": 1, "catalog": 100001, "file": "x", "name": "n", "name_ua": "n"}]})",
       "каталог"},
      {"twice the same code", R"({"bases": [)" + good + "," + good + "]}", "код повторяется"},
  };
  for (const Case& c : cases) {
    try {
      ReadDemoBasesSource(c.text);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EInvalid& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
  EXPECT_EQ(ReadDemoBasesSource(R"({"bases": [)" + good + "]}").size(), 1u);
}

TEST(DemoBasesSource, TheShippedSourceIsMarkedAsMadeUp) {
  std::ifstream in(DemoSource(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto bases = ReadDemoBasesSource(text);
  std::size_t rates = 0;
  for (const auto& b : bases) {
    rates += b.rate_count;
    if (b.base.kind == kKindUserCatalog) continue;  // empty: the user's own
    EXPECT_NE(b.base.name.find("ДЕМО"), std::string::npos) << b.base.code;
    EXPECT_NE(b.base.name_ua.find("ДЕМО"), std::string::npos) << b.base.code;
    EXPECT_EQ(b.base.file_name.rfind("DEMO-", 0), 0u) << b.base.file_name;
  }
  EXPECT_GE(rates, 200u);
}

}  // namespace
}  // namespace orven
