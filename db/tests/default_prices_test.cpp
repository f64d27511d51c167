#include "model/params/default_prices.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "db/dm_prg.h"
#include "db/prg_default_prices.h"
#include "db/prg_price_options.h"
#include "db/tests/db_test_support.h"
#include "model/records/block_container.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

constexpr const char* kProject = "5A0B7C1D-2E3F-4A5B-8C6D-7E8F9A0B1C2D";

TKvResursFull Resource(const std::string& code, double price) {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode(code);
  r.PriceR = {price, price, 0, 0, 0};
  return r;
}

std::string PlainBlock(const std::string& payload) {
  TMemoryStream none, p(payload), dest;
  TRecHeaderBlockKv plain;
  plain.Magic = kBlockMagicPlain;
  StoreBlock(plain, none, dest, p);
  return dest.ToString();
}

class DefaultPricesRow : public db_test::ConnectedPrgTest {
 protected:
  FbDatabase& db() { return dm_->dbProjects(); }
  void PutRow(const std::string& options1) {
    FbTransaction tr(db());
    FbStatement st(tr, "INSERT INTO OPTPRGF (PGUID, OPTIONS1) VALUES (:P, :B)");
    st.Param("P").SetString(kProject);
    st.Param("B").SetBytes(options1);
    st.Execute();
    tr.Commit();
  }
  std::string Stored() {
    return ReadPriceOptions(db(), kProject, TPriceOptionsColumn::DefaultPrices).value_or("<none>");
  }
  double StoredPrice(const char* code) {
    TCashePrices c;
    LoadDefaultPrices(db(), kProject, c);
    const TKvDefaultPrice* e = c.Find(code);
    return e ? e->Prices[tprAll] : -1;
  }
};

TEST_P(DefaultPricesRow, SavedAndLoadedBesideOtherBlocks) {
  TCashePrices loaded;
  loaded.SetFromResource(Resource("С0", 1));
  LoadDefaultPrices(db(), kProject, loaded);
  EXPECT_EQ(loaded.Count(), 1) << "no row leaves the cache as it was";

  const std::string other = PlainBlock(std::string("\0\1", 2) + "чужое");
  PutRow(other);
  TCashePrices cache;
  cache.SetFromResource(Resource("С1", 10));
  cache.SetFromResource(Resource("С2", 20));
  SaveDefaultPrices(db(), kProject, cache);
  EXPECT_EQ(cache.Item(0).State, 0);
  EXPECT_EQ(Stored().substr(0, other.size()), other);
  SaveDefaultPrices(db(), kProject, cache);
  EXPECT_EQ(Stored(), cache.StoreInContainer(other)) << "one block, stored again in place";

  TCashePrices back;
  LoadDefaultPrices(db(), kProject, back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back.MatchesResource(Resource("С2", 20)));
}

TEST_P(DefaultPricesRow, MissingRowIsInserted) {
  TCashePrices cache;
  cache.SetFromResource(Resource("С1", 10));
  SaveDefaultPrices(db(), kProject, cache);
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM OPTPRGF"), "1");
  EXPECT_EQ(StoredPrice("С1"), 10);
}

// Two workstations load the project's cache, each sets a default price and
// saves: both prices are kept, and each keeps its own change over the other's
// stored one (posting the row with a retaining commit kept only the last).
TEST_P(DefaultPricesRow, TwoConnectionsKeepBothUsersEntries) {
  TCashePrices base;
  base.SetFromResource(Resource("С0", 1));
  base.SetFromResource(Resource("С9", 9));
  SaveDefaultPrices(db(), kProject, base);

  FbDatabase a = FbDatabase::Attach(Params());
  FbDatabase b = FbDatabase::Attach(Params());
  TCashePrices userA, userB;
  LoadDefaultPrices(a, kProject, userA);
  LoadDefaultPrices(b, kProject, userB);
  userA.SetFromResource(Resource("С1", 10));
  userA.SetFromResource(Resource("С9", 90));
  userB.SetFromResource(Resource("С2", 20));
  SaveDefaultPrices(a, kProject, userA);
  SaveDefaultPrices(b, kProject, userB);

  EXPECT_EQ(StoredPrice("С0"), 1);
  EXPECT_EQ(StoredPrice("С1"), 10);
  EXPECT_EQ(StoredPrice("С2"), 20);
  EXPECT_EQ(StoredPrice("С9"), 90) << "B's unchanged entry takes A's stored price";
  EXPECT_EQ(userB.Find("С9")->Prices[tprAll], 90);
}

TEST_P(DefaultPricesRow, WithdrawnEntriesAreNotStored) {
  TCashePrices cache;
  cache.SetFromResource(Resource("С1", 10));
  cache.SetFromResource(Resource("С2", 20));
  cache.Find("С2")->State |= defprice::Withdrawn;
  SaveDefaultPrices(db(), kProject, cache);
  EXPECT_EQ(StoredPrice("С2"), -1);
  EXPECT_EQ(cache.Count(), 1);
}

TEST_P(DefaultPricesRow, AFailureLeavesTheRowAndTheCache) {
  const std::string damaged = PlainBlock("payload").substr(0, 12);
  PutRow(damaged);
  TCashePrices cache;
  cache.SetFromResource(Resource("С1", 10));
  EXPECT_THROW(SaveDefaultPrices(db(), kProject, cache), EInvalid);
  EXPECT_EQ(Stored(), damaged);
  EXPECT_EQ(cache.Item(0).State, defprice::SetSinceLoad) << "the change is still there to save";
}

INSTANTIATE_TEST_SUITE_P(Modes, DefaultPricesRow, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
