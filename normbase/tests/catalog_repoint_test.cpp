// Re-pointing prices to another user catalog asks the catalog's rate table
// of a real user-catalog base whether it holds the code.

#include "normbase/catalog/catalog_repoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "db/tests/db_test_support.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/schema/norm_base_schema.h"

namespace orven {
namespace {

using db_test::DbMode;

class CatalogRepointTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    const std::int32_t catalogs[] = {450, 451};
    {
      FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30, catalogs);
      db_test::Exec(db, {"INSERT INTO S0451 (OBOSNOV, RS, ID_BOOK) VALUES ('С111-1', 'x', 1)"});
    }
    const FbConnectParams p = Params("user.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 30;
    base.code = "999000";
    base.SetWritable(true);
    base.Connect();
  }
  TdmNDI base;
};

TEST_P(CatalogRepointTest, TheCodeIsLookedUpInTheTableOfTheTargetsCatalog) {
  EXPECT_TRUE(RateCodeInCatalog(base, 45100000, "С111-1"));
  EXPECT_TRUE(RateCodeInCatalog(base, 45112300, " с111-1 "));
  EXPECT_FALSE(RateCodeInCatalog(base, 45000000, "С111-1"));
  EXPECT_FALSE(RateCodeInCatalog(base, 45100000, "С111-2"));
  // No user catalog, or a catalog the base has no table for.
  EXPECT_FALSE(RateCodeInCatalog(base, 89900000, "С111-1"));
  EXPECT_FALSE(RateCodeInCatalog(base, 46000000, "С111-1"));
  // A code is only ever a parameter.
  EXPECT_FALSE(RateCodeInCatalog(base, 45100000, "' or 1=1 or obosnov='"));
}

TEST_P(CatalogRepointTest, AResourceMissingFromTheTargetKeepsItsCatalog) {
  TCatalogLookupServices services;
  services.CodeInCatalog = [this](const _TRegionType& target, std::string_view code) {
    return RateCodeInCatalog(base, target.FRegion, code);
  };
  TCatalogLookupServicesScope scope(services);
  TCollectionRasc section;
  auto item = std::make_unique<TKvRascenka>();
  for (const char* code : {"С111-1", "С111-2"}) {
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode(code);
    r->TipR = 1;
    r->Region.FRegion = 45001234;
    item->AddResource(std::move(r), false);
  }
  TKvRascenka& rate = *item;
  section.AddItem(std::move(item));
  TCatalogTargets targets;
  targets.materials.apply = true;
  targets.materials.region.FRegion = 45100000;
  EXPECT_TRUE(RepointCatalogs(section, targets));
  EXPECT_EQ(rate.GetResource(0)->Region.FRegion, 45101234);  // own region and zone kept
  EXPECT_EQ(rate.GetResource(1)->Region.FRegion, 45001234);
}

INSTANTIATE_TEST_SUITE_P(Modes, CatalogRepointTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
