#include "platform/fb/fb_services.h"

#include <gtest/gtest.h>

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/tests/fb_test_support.h"

namespace orven {
namespace {

using fb_test::FbDbTest;

std::string Count(FbDatabase& db) {
  FbTransaction tr(db);
  FbStatement st(tr, "SELECT COUNT(*) FROM T");
  st.Execute();
  st.Fetch();
  return st.Column(0).AsString();
}

// The embedded engine's own service manager does what a server's does.
class FbServicesTest : public FbDbTest {
 protected:
  std::string File() const { return Params().location; }
  std::string Aside(const std::string& name) const { return (dir() / name).string(); }
};

TEST_F(FbServicesTest, BackupAndRestoreIntoANewFileKeepTheRows) {
  db().ExecuteImmediate("CREATE TABLE T (A INTEGER)");
  {
    FbTransaction tr(db());
    tr.ExecuteImmediate("INSERT INTO T VALUES (1)");
    tr.ExecuteImmediate("INSERT INTO T VALUES (2)");
    tr.Commit();
  }
  // File names are UTF-8, Cyrillic letters included.
  const auto lines = FbServices::Backup({}, File(), Aside("копія.gbс"));
  EXPECT_FALSE(lines.empty());
  ASSERT_TRUE(std::filesystem::exists(Aside("копія.gbс")));
  FbServices::Restore({}, Aside("копія.gbс"), Aside("restored.fdb"));
  FbConnectParams p;
  p.location = Aside("restored.fdb");
  FbDatabase restored = FbDatabase::Attach(p);
  EXPECT_EQ(Count(restored), "2");
  EXPECT_EQ(restored.OdsVersion(), 120);
}

TEST_F(FbServicesTest, FailuresAreErrorsWithTheServersText) {
  EXPECT_THROW(FbServices::Backup({}, Aside("missing.fdb"), Aside("x.fbk")), EFbError);
  // A restore never writes over an existing database.
  FbServices::Backup({}, File(), Aside("copy.fbk"));
  EXPECT_THROW(FbServices::Restore({}, Aside("copy.fbk"), File()), EFbError);
  EXPECT_THROW(FbServices::Restore({}, Aside("missing.fbk"), Aside("new.fdb")), EFbError);
  EXPECT_FALSE(std::filesystem::exists(Aside("new.fdb")));
}

TEST_F(FbServicesTest, ShutdownEndsOtherAttachmentsUntilOnline) {
  db().ExecuteImmediate("CREATE TABLE T (A INTEGER)");
  db().Detach();
  FbDatabase other = FbDatabase::Attach(Params());
  FbServices::Shutdown({}, File());
  EXPECT_THROW(Count(other), EFbError);
  EXPECT_THROW(FbDatabase::Attach(Params()), EFbError);
  FbServices::BringOnline({}, File());
  FbDatabase again = FbDatabase::Attach(Params());
  EXPECT_EQ(Count(again), "0");
}

}  // namespace
}  // namespace orven
