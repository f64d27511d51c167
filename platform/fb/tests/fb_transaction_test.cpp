#include "platform/fb/fb_transaction.h"

#include <memory>
#include <thread>
#include <vector>

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/tests/fb_test_support.h"

namespace orven {
namespace {

class FbTransactions : public fb_test::FbDbTest {
 protected:
  void SetUp() override {
    FbDbTest::SetUp();
    db().ExecuteImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20))");
  }
  int Count(FbTransaction& tr) {
    FbStatement st(tr, "SELECT COUNT(*) FROM T");
    st.Execute();
    EXPECT_TRUE(st.Fetch());
    return st.Column(0).AsInt32();
  }
  int CountCommitted() {
    FbTransaction tr(db());
    return Count(tr);
  }
  void Insert(FbTransaction& tr, int id, const char* v = "x") {
    FbStatement st(tr, "INSERT INTO T VALUES (?, ?)");
    st.Param(0).SetInt32(id);
    st.Param(1).SetString(v);
    st.Execute();
  }
};

TEST(FbTxParams, NamesMapToTheParameterBlock) {
  struct Case {
    std::initializer_list<std::string_view> names;
    FbIsolation isolation;
    bool rec_version, wait, read_only;
  };
  const Case cases[] = {
      {{"read_committed", "rec_version", "nowait"}, FbIsolation::kReadCommitted, true, false, false},
      {{"concurrency"}, FbIsolation::kConcurrency, false, true, false},
      {{"read_committed", "no_rec_version", "wait", "read"}, FbIsolation::kReadCommitted, false, true, true},
      {{"consistency", "nowait", "write"}, FbIsolation::kConsistency, false, false, false},
      {{}, FbIsolation::kConcurrency, false, true, false},
  };
  for (const Case& c : cases) {
    const FbTxParams p = FbTxParams::FromNames(c.names);
    EXPECT_EQ(p.isolation, c.isolation);
    EXPECT_EQ(p.rec_version, c.rec_version);
    EXPECT_EQ(p.wait, c.wait);
    EXPECT_EQ(p.read_only, c.read_only);
  }
  const FbTxParams rc = FbTxParams::ReadCommitted();
  EXPECT_EQ(rc.isolation, FbIsolation::kReadCommitted);
  EXPECT_TRUE(rc.rec_version);
  EXPECT_FALSE(rc.wait);
  EXPECT_EQ(FbTxParams::Concurrency().isolation, FbIsolation::kConcurrency);
  EXPECT_THROW(FbTxParams::FromNames({"read_commited"}), EFbError);
}

TEST_F(FbTransactions, DestructorRollsBack) {
  {
    FbTransaction tr(db());
    Insert(tr, 1);
    EXPECT_EQ(Count(tr), 1);
  }
  EXPECT_EQ(CountCommitted(), 0);
}

TEST_F(FbTransactions, CommitEndsAndStartBegins) {
  FbTransaction tr(db());
  Insert(tr, 1);
  tr.Commit();
  EXPECT_FALSE(tr.IsActive());
  EXPECT_THROW(tr.Commit(), EFbError);
  EXPECT_EQ(CountCommitted(), 1);
  tr.Start();
  EXPECT_TRUE(tr.IsActive());
  EXPECT_THROW(tr.Start(), EFbError);
  Insert(tr, 2);
  tr.Rollback();
  EXPECT_EQ(CountCommitted(), 1);
}

TEST_F(FbTransactions, CommitRetainingKeepsTheCursorOpen) {
  FbTransaction tr(db());
  for (int i = 1; i <= 3; ++i) Insert(tr, i);
  tr.CommitRetaining();
  EXPECT_TRUE(tr.IsActive());
  EXPECT_EQ(CountCommitted(), 3);

  FbStatement sel(tr, "SELECT ID FROM T ORDER BY ID");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  tr.CommitRetaining();
  int rows = 1;
  while (sel.Fetch()) ++rows;
  EXPECT_EQ(rows, 3);
  Insert(tr, 10);
  tr.CommitRetaining();
  Insert(tr, 11);
  tr.RollbackRetaining();
  EXPECT_TRUE(tr.IsActive());
  EXPECT_EQ(CountCommitted(), 4);
}

TEST_F(FbTransactions, FailingStatementLandsNothing) {
  {
    FbTransaction seed(db());
    Insert(seed, 1);
    seed.Commit();
  }
  // A save is one transaction: a failure in its middle leaves nothing.
  try {
    FbTransaction tr(db());
    Insert(tr, 2, "new");
    Insert(tr, 3, "new");
    Insert(tr, 1, "duplicate");
    tr.Commit();
    FAIL() << "the duplicate key was accepted";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.GdsCode(), fb_gds::kUniqueKeyViolation) << e.what();
    EXPECT_EQ(e.SqlCode(), -803);
  }
  EXPECT_EQ(CountCommitted(), 1);
  try {
    FbTransaction tr(db());
    Insert(tr, 4);
    FbStatement bad(tr, "INSERT INTO T (V) VALUES ('no id')");
    bad.Execute();
    FAIL() << "NULL went into a NOT NULL column";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.GdsCode(), fb_gds::kValidation) << e.what();
  }
  EXPECT_EQ(CountCommitted(), 1);
}

TEST_F(FbTransactions, ConcurrencyKeepsItsSnapshotReadCommittedSeesCommits) {
  FbTransaction snapshot(db(), FbTxParams::Concurrency());
  FbTransaction committed(db(), FbTxParams::ReadCommitted());
  EXPECT_EQ(Count(snapshot), 0);
  EXPECT_EQ(Count(committed), 0);
  {
    FbTransaction writer(db());
    Insert(writer, 1);
    EXPECT_EQ(Count(committed), 0);  // not yet committed
    writer.Commit();
  }
  EXPECT_EQ(Count(snapshot), 0);
  EXPECT_EQ(Count(committed), 1);
  snapshot.Commit();
  snapshot.Start();
  EXPECT_EQ(Count(snapshot), 1);
}

TEST_F(FbTransactions, NowaitFailsAtOnceWithUpdateConflict) {
  {
    FbTransaction seed(db());
    Insert(seed, 1);
    seed.Commit();
  }
  FbTransaction holder(db());
  FbStatement upd1(holder, "UPDATE T SET V = 'holder' WHERE ID = 1");
  upd1.Execute();

  FbTransaction other(db(), FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}));
  // rec_version reads the last committed version without waiting.
  FbStatement sel(other, "SELECT V FROM T WHERE ID = 1");
  sel.Execute();
  ASSERT_TRUE(sel.Fetch());
  EXPECT_EQ(sel.Column(0).AsString(), "x");
  sel.Close();
  FbStatement upd2(other, "UPDATE T SET V = 'other' WHERE ID = 1");
  try {
    upd2.Execute();
    FAIL() << "the second update did not conflict";
  } catch (const EFbError& e) {
    // Had it waited, the test would hang here until the holder commits.
    EXPECT_EQ(e.GdsCode(), fb_gds::kDeadlock) << e.what();
    EXPECT_TRUE(e.HasGdsCode(fb_gds::kUpdateConflict)) << e.what();
    EXPECT_TRUE(e.HasGdsCode(fb_gds::kConcurrentTransaction)) << e.what();
    EXPECT_TRUE(IsLockConflict(e));
    EXPECT_EQ(e.SqlCode(), -913);
    EXPECT_NE(e.StatusText().find("update conflicts with concurrent update"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("GDSCODE: 335544336"), std::string::npos) << e.what();
  }
  holder.Commit();
}

TEST_F(FbTransactions, ReadOnlyRefusesWrites) {
  FbTransaction tr(db(), FbTxParams::FromNames({"read_committed", "rec_version", "nowait", "read"}));
  EXPECT_EQ(Count(tr), 0);
  EXPECT_THROW(Insert(tr, 1), EFbError);
}

TEST_F(FbTransactions, MovedTransactionKeepsItsWork) {
  FbTransaction a(db());
  Insert(a, 1);
  FbTransaction b(std::move(a));
  EXPECT_TRUE(b.IsActive());
  b.Commit();
  EXPECT_EQ(CountCommitted(), 1);
}

// Threads sharing the attachment start and end transactions at once; the
// attachment's list of open ones stays whole, so detaching rolls back just
// those still open. (Without its lock ThreadSanitizer reports the list's
// race here, and a lost entry would leave an open transaction behind.)
TEST_F(FbTransactions, ThreadsSharingTheAttachmentKeepItsOpenListWhole) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 60;
  std::vector<std::unique_ptr<FbTransaction>> leftOpen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        FbTransaction tr(db(), FbTxParams::ReadCommitted());
        if (i % 2 == 0) {
          tr.Commit();
        } else {
          tr.Rollback();
        }
      }
      leftOpen[static_cast<std::size_t>(t)] =
          std::make_unique<FbTransaction>(db(), FbTxParams::ReadCommitted());
    });
  }
  for (std::thread& th : threads) th.join();
  for (const auto& tr : leftOpen) EXPECT_TRUE(tr->IsActive());
  db().Detach();
  for (const auto& tr : leftOpen) EXPECT_FALSE(tr->IsActive());
}

}  // namespace
}  // namespace orven
