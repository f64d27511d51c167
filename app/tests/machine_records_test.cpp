#include "app/machine_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "app/norm_bases.h"
#include "core/crypto/builtin_keys.h"
#include "core/stream/tagged.h"
#include "db/tests/db_test_support.h"
#include "model/params/cur_param.h"
#include "model/records/kv_resurs_full.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/machine_calc.h"
#include "normbase/prices/pricing_run.h"
#include "normbase/schema/norm_base_schema.h"
#include "prices/machines/param_mash.h"
#include "prices/resources/machine_price.h"

namespace orven {
namespace {

using db_test::DbMode;

class MachineRecordsTest : public db_test::PrgDbTest {
 protected:
  std::unique_ptr<TdmNDI> OpenRegionBase() {
    {
      FbDatabase db = CreateNormBaseDatabase(Params("region.fdb"), 17, {});
      db.ExecuteImmediate("INSERT INTO REGION (RCODE, TIPREGION, NAME) VALUES (89900011, 11, 'Киев')");
    }
    auto base = std::make_unique<TdmNDI>();
    const FbConnectParams p = Params("region.fdb");
    base->database_name = p.location;
    base->user_name = p.user;
    base->password = p.password;
    base->kind = 17;
    base->code = "802000";
    base->SetWritable(true);
    base->PriceCipher().Init(kNormBasePriceKey);
    base->RateCipher().Init(kNormBaseRateKey);
    base->Connect();
    return base;
  }
  // Grade 4, 2 labour hours at 50 and carrier slot 1: 10 at 3.
  static std::string StoredRecord() {
    pugi::xml_document doc;
    doc.load_string(
        R"(<PARM RazriadC="4" TrudMash="2" ZpTarif="50"><iteme NUM="1" val="10" cena="3"/></PARM>)");
    TParamMash record;
    record.LoadFromXml(doc.child("PARM"));
    TMemoryStream out;
    record.SaveToStream(out);
    return out.ToString();
  }
};

// A record stored in the region base prices the machine by the calculation,
// and a pricing run asks the base once per code and region.
TEST_P(MachineRecordsTest, MachinesArePricedFromTheRegionBasesRecordOncePerCodeAndRegion) {
  auto base = OpenRegionBase();
  SaveMachineCalc(*base, 89900011, "С1-1", StoredRecord());
  TMachinePricing p;
  p.MachineRegion1 = 89900011;
  p.ReadMachineRecord = MachineRecordReader(*base);

  TParamMash record;
  EXPECT_FALSE(CalcMachineHourCost("С1-2", p, record));
  ASSERT_TRUE(CalcMachineHourCost("С1-1", p, record));
  EXPECT_DOUBLE_EQ(record.TrudMash, 2);
  EXPECT_DOUBLE_EQ(record.VAll, 130);  // 10 x 3 + 2 x 50

  TdmNDI* const bases[] = {base.get()};
  const TPricingRunScope run(bases);
  const std::uint64_t before = base->Reads();
  for (int round = 0; round < 3; ++round) {
    for (const char* code : {"С1-1", "с1-1"}) {
      TParamMash again;
      ASSERT_TRUE(CalcMachineHourCost(code, p, again)) << code;
      EXPECT_DOUBLE_EQ(again.VAll, 130);
    }
  }
  EXPECT_EQ(base->Reads() - before, 1u);
}

// Results as a calculation stored them: an hour at 130, wages 100, labour
// 2, grade 4.
std::string ResultsRecord(bool explicitPrice) {
  TParamMash record;
  record.VAll = 130;
  record.VZp = 100;
  record.VTrud = 2;
  record.RazriadC = 4;
  record.ExplicitCost = explicitPrice;
  TMemoryStream out;
  record.SaveToStream(out);
  return out.ToString();
}

TEST_P(MachineRecordsTest, AResourceTakesItsPriceFromTheStoredRecord) {
  auto base = OpenRegionBase();
  SaveMachineCalc(*base, 89900011, "С1-1", ResultsRecord(false));
  SaveMachineCalc(*base, 89900011, "С1-2", ResultsRecord(true));
  SaveMachineCalc(*base, 89900011, "С1-3", std::string("\x01\x00\x50\x00\x00\x00", 6));  // cut short
  struct TCase {
    const char* code;
    bool found;
    bool explicitPrice;
    TPriceBlock price;
  };
  const TCase cases[] = {
      {"С1-1", true, false, {130, 130, 100, 2, 4}},
      // Explicit: the release price becomes the estimate price, the rest stays.
      {"С1-2", true, true, {11, 11, 5, 1, 3}},
      // No row: a cleared record, the prices as they were.
      {"С1-9", false, false, {10, 11, 5, 1, 3}},
  };
  TdmNDI* const bases[] = {base.get()};
  const TPricingRunScope run(bases);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    TKvResursFull r;
    r.TipR = 2;
    r.Obosnov = c.code;
    r.PriceR = {10, 11, 5, 1, 3};
    r.ParamMashStored = ResultsRecord(false);
    EXPECT_EQ(LoadResourceMachineCalc(89900011, r, *base), c.found);
    EXPECT_EQ(r.PriceR, c.price);
    EXPECT_EQ(r.IsExplicitPrice(), c.explicitPrice);
    TParamMash record;
    ASSERT_TRUE(r.ParamMashStored);
    TMemoryView stored(r.ParamMashStored->data(), r.ParamMashStored->size());
    record.LoadFromStream(stored);
    EXPECT_FALSE(record.ExplicitCost);
    EXPECT_DOUBLE_EQ(record.VAll, c.found ? 130 : 0);
  }
  // A damaged record leaves the resource as it was.
  TKvResursFull r;
  r.TipR = 2;
  r.Obosnov = "С1-3";
  r.PriceR = {10, 11, 5, 1, 3};
  const TKvResursFull before = r;
  EXPECT_THROW(LoadResourceMachineCalc(89900011, r, *base), EReadError);
  EXPECT_EQ(r.PriceR, before.PriceR);
  EXPECT_EQ(r.ParamMashStored, before.ParamMashStored);
}

// The program's own bases, as the command line opens them: the demo bases
// of a fresh data folder, with their empty user-catalog base.
class MachineRecordsInTheProgramsBases : public ::testing::Test {
 protected:
  void SetUp() override {
    db_test::Engine();
    dir_ = db_test::Engine().root / "app_machine_records";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::filesystem::path SourceData() {
    return std::filesystem::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data";
  }
  std::filesystem::path dir_;
};

TKvResursFull Resource(std::uint8_t kind, const char* code, std::int32_t region, const TPriceBlock& price) {
  TKvResursFull r;
  r.TipR = kind;
  r.Obosnov = code;
  r.Region.FRegion = region;
  r.PriceR = price;
  return r;
}

// Prices and records saved from an estimate's resources into the user
// catalogs come back to a machine carried by a transport model when the
// rate item's transport is refreshed: from the project's machine region,
// in the program's user-catalog base.
TEST_F(MachineRecordsInTheProgramsBases, ASavedMachineComesBackThroughTheTransportRefresh) {
  const TDemoBasesResult made = PrepareDemoBases(dir_, SourceData());
  TCommandLineBases opened(made);
  TDBcontroller& bases = opened.Controller();
  TdmNDI* user = bases.GetUserCatalogBase();
  ASSERT_TRUE(user != nullptr && user->Connected());
  // The controller leaves the user-catalog base's ciphers to its owner.
  user->PriceCipher().Init(kNormBasePriceKey);
  user->RateCipher().Init(kNormBaseRateKey);
  constexpr std::int32_t kMachines = 40300001;
  constexpr std::int32_t kMaterials = 40200001;

  TKvResursFull costed = Resource(2, "С1-1", kMachines, {130, 130, 100, 2, 4});
  costed.ParamMashStored = ResultsRecord(false);
  TKvResursFull given = Resource(2, "С1-2", kMachines, {11, 11, 5, 1, 3});
  given.SetExplicitPrice(true);
  TKvResursFull material = Resource(1, "М-1", kMaterials, {20, 18, 0, 1.5, 0.5});
  for (const TKvResursFull* r : {&costed, &given, &material}) EXPECT_TRUE(SaveResourceMachineCalc(*r, bases));

  struct TPriceCase {
    const char* code;
    std::int32_t region;
    double estimate, packaging, transport, procurement;
    bool record;
  };
  const TPriceCase stored[] = {
      {"С1-1", kMachines, 130, 100, 2, 4, true},
      {"С1-2", kMachines, 11, 5, 1, 3, true},
      {"М-1", kMaterials, 20, 1.5, 0.5, 0, false},
  };
  for (const TPriceCase& c : stored) {
    SCOPED_TRACE(c.code);
    _TRegionType region;
    region.FRegion = c.region;
    TPriceBreakdown price;
    ASSERT_TRUE(LookupResourcePrice(*user, c.code, price, region));
    EXPECT_DOUBLE_EQ(price.estimate, c.estimate);
    EXPECT_DOUBLE_EQ(price.packaging, c.packaging);
    EXPECT_DOUBLE_EQ(price.transport, c.transport);
    EXPECT_DOUBLE_EQ(price.procurement, c.procurement);
    EXPECT_EQ(MachineRecordReader(*user)(c.region, c.code).has_value(), c.record);
  }

  TCurParam params;
  params.SalesRegions[4].FRegion = 89900011;  // the region base keeps no calculations
  params.SalesRegions[5].FRegion = kMachines;
  const TTransportRefresh how = TransportRefreshWithBases(params, bases);
  ASSERT_TRUE(how.ReloadPrice);
  struct TCarriedCase {
    const char* code;
    TPriceBlock price;
    bool explicitPrice;
    bool ownRecord;  // keeps the record it carried
  };
  const TCarriedCase cases[] = {
      {"С1-1", {130, 130, 100, 2, 4}, false, false},
      // Saved with an explicit price: it comes back explicit, its estimate
      // price its release price.
      {"С1-2", {12, 12, 7, 1, 3}, true, false},
      // Nothing stored for it: as it was.
      {"С1-9", {10, 12, 7, 1, 3}, false, true},
  };
  for (const TCarriedCase& c : cases) {
    SCOPED_TRACE(c.code);
    TKvResursFull carried = Resource(2, c.code, 0, {10, 12, 7, 1, 3});
    const std::string own = ResultsRecord(true);
    carried.ParamMashStored = own;
    how.ReloadPrice(carried);
    EXPECT_EQ(carried.PriceR, c.price);
    EXPECT_EQ(carried.IsExplicitPrice(), c.explicitPrice);
    EXPECT_EQ(carried.ParamMashStored == own, c.ownRecord);
  }
  EXPECT_EQ(ActiveRecalcCache(), nullptr);  // each reload was its own run

  // Without a user-catalog base nothing is saved.
  TCommandLineBases none(TDemoBasesResult{});
  EXPECT_FALSE(SaveResourceMachineCalc(costed, none.Controller()));
}

INSTANTIATE_TEST_SUITE_P(Modes, MachineRecordsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
