#include "app/machine_records.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/crypto/builtin_keys.h"
#include "core/stream/tagged.h"
#include "db/tests/db_test_support.h"
#include "model/records/kv_resurs_full.h"
#include "normbase/module/dm_ndi.h"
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

INSTANTIATE_TEST_SUITE_P(Modes, MachineRecordsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
