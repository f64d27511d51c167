#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "db/dm_prg.h"
#include "db/prg_price_options.h"
#include "db/tests/db_test_support.h"
#include "model/records/block_container.h"
#include "model/records/price_nabor.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kProject = "0F3C1A52-7B1E-4E8A-9C1D-2A5B6C7D8E9F";

std::string Keyed(std::int32_t id, const std::string& key, const std::string& payload) {
  TMemoryStream empty, p(payload), dest;
  StoreKeyedBlock(empty, dest, p, key, id);
  return dest.ToString();
}

class PriceOptions : public db_test::ConnectedPrgTest {
 protected:
  FbDatabase& db() { return dm_->dbProjects(); }
  void PutRow(const std::string& options2) {
    FbTransaction tr(db());
    FbStatement st(tr, "INSERT INTO OPTPRGF (PGUID, OPTIONS2) VALUES (:P, :B)");
    st.Param("P").SetString(kProject);
    st.Param("B").SetBytes(options2);
    st.Execute();
    tr.Commit();
  }
  std::string Stored() {
    return ReadPriceOptions(db(), kProject, TPriceOptionsColumn::PriceSets).value_or("<none>");
  }
};

TEST_P(PriceOptions, MissingRowIsInsertedAndOtherBlocksStay) {
  EXPECT_FALSE(LoadPriceSetBlock(db(), kProject, 1, "doc"));
  SavePriceSetBlock(db(), kProject, 1, "doc", "first");
  EXPECT_EQ(Stored(), Keyed(1, "doc", "first"));
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM OPTPRGF"), "1");

  // Another block stored by someone else, in a form this program never
  // writes, stays byte for byte.
  const std::string other = Keyed(7, "чужой", std::string("\0\1\2", 3));
  Exec(db(), {"DELETE FROM OPTPRGF"});
  PutRow(other + Keyed(1, "doc", "old"));
  SavePriceSetBlock(db(), kProject, 1, "doc", "second");
  SavePriceSetBlock(db(), kProject, 1, "doc", "third");
  EXPECT_EQ(Stored(), other + Keyed(1, "doc", "third"));
  EXPECT_EQ(LoadPriceSetBlock(db(), kProject, 1, "doc"), "third");
  EXPECT_EQ(LoadPriceSetBlock(db(), kProject, 7, "чужой"), std::string("\0\1\2", 3));
}

// Two workstations save different blocks at the same time. The second waits
// for the first's lock and builds on what it stored, so both are kept (read,
// change and post with a retaining commit lost the first one's block).
TEST_P(PriceOptions, TwoConnectionsKeepBothUsersEntries) {
  PutRow(Keyed(0, "base", "b"));
  std::atomic<bool> firstHoldsLock{false};
  std::string firstError, secondError;
  std::thread first([&] {
    try {
      FbDatabase conn = FbDatabase::Attach(Params());
      UpdatePriceOptions(conn, kProject, TPriceOptionsColumn::PriceSets, [&](const std::string& stored) {
        TMemoryStream c(stored), p("from A"), dest;
        StoreKeyedBlock(c, dest, p, "userA", 1);
        firstHoldsLock = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return dest.ToString();
      });
    } catch (const std::exception& e) {
      firstError = e.what();
    }
  });
  std::thread second([&] {
    try {
      while (!firstHoldsLock) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      FbDatabase conn = FbDatabase::Attach(Params());
      SavePriceSetBlock(conn, kProject, 1, "userB", "from B");
    } catch (const std::exception& e) {
      secondError = e.what();
    }
  });
  first.join();
  second.join();
  EXPECT_EQ(firstError, "");
  EXPECT_EQ(secondError, "");
  EXPECT_EQ(Stored(), Keyed(0, "base", "b") + Keyed(1, "userA", "from A") + Keyed(1, "userB", "from B"));
}

TEST_P(PriceOptions, AFailureLeavesTheRowAsItWas) {
  auto failing = [](const std::string&) -> std::string { throw EInvalid("stop"); };
  EXPECT_THROW(UpdatePriceOptions(db(), kProject, TPriceOptionsColumn::PriceSets, failing), EInvalid);
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM OPTPRGF"), "0") << "the inserted row went with the rollback";

  const std::string damaged = Keyed(1, "doc", "payload").substr(0, 20);
  PutRow(damaged);
  EXPECT_THROW(SavePriceSetBlock(db(), kProject, 2, "x", "new"), EInvalid);
  EXPECT_EQ(Stored(), damaged);
}

TEST_P(PriceOptions, WriteOffFiguresAndDefaultPricesTravelThroughTheRow) {
  auto material = [](const std::string& code, double norma) {
    TKvResursFull r;
    r.TipR = 1;
    r.SetCode(code);
    r.Norma = norma;
    return r;
  };
  TPriceNabor saved;
  saved.AddOrMerge(material("С1-1", 4), "d", {}, 2, 0, -1, "1");
  saved.AddOrMerge(material("С1-2", 6), "d", {}, 2, 0, -1, "2");
  saved.Resources[1].CustomerVolume = 2.5;
  saved.Resources[1].Perenos = 3;
  SavePriceSetBlock(db(), kProject, 0, "doc", saved.CompressedWriteOffs(nullptr));

  TPriceNabor fresh;
  fresh.AddOrMerge(material("С1-1", 4), "d", {}, 2, 0, -1, "1");
  fresh.AddOrMerge(material("С1-2", 6), "d", {}, 2, 0, -1, "2");
  const auto blob = LoadPriceSetBlock(db(), kProject, 0, "doc");
  ASSERT_TRUE(blob);
  fresh.ApplyCompressedWriteOffs(*blob, nullptr);
  EXPECT_EQ(fresh.Resources[1].CustomerVolume, 2.5);
  EXPECT_EQ(fresh.Resources[1].Perenos, 3);

  UpdatePriceOptions(db(), kProject, TPriceOptionsColumn::DefaultPrices, [](const std::string& stored) {
    TMemoryStream c(stored), p("cache"), dest;
    StoreSingleBlock(c, dest, p);
    return dest.ToString();
  });
  TMemoryStream options1(ReadPriceOptions(db(), kProject, TPriceOptionsColumn::DefaultPrices).value()), out;
  ASSERT_TRUE(FindSingleBlock(options1, out));
  EXPECT_EQ(out.ToString(), "cache");
  EXPECT_EQ(LoadPriceSetBlock(db(), kProject, 0, "doc"), blob) << "the other column is untouched";
}

INSTANTIATE_TEST_SUITE_P(Modes, PriceOptions, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
