#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_user_options.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

class UserOptions : public db_test::ConnectedPrgTest {
 protected:
  std::string Count() { return Scalar(dm_->dbProjects(), "SELECT COUNT(*) FROM OPTIONS2"); }
};

TEST_P(UserOptions, SecondWriteReplacesTheValues) {
  EXPECT_TRUE(SetUserOption(*dm_, kUserOptionRelease, "АДМИНИСТРАТОР", 1, "01.01.2024", 0));
  EXPECT_TRUE(SetUserOption(*dm_, kUserOptionRelease, "АДМИНИСТРАТОР", 2, "15.03.2025", 1.5));
  EXPECT_EQ(Count(), "1");
  int i = 0;
  std::string s;
  double d = 0;
  ASSERT_TRUE(GetUserOption(*dm_, kUserOptionRelease, "АДМИНИСТРАТОР", i, s, d));
  EXPECT_EQ(i, 2);
  EXPECT_EQ(s, "15.03.2025");
  EXPECT_EQ(d, 1.5);
}

TEST_P(UserOptions, UsersAreKeptApartAndComparedAsPassed) {
  EXPECT_TRUE(SetUserOption(*dm_, 3101, "U1", 0, "Grid=1", 0));
  EXPECT_TRUE(SetUserOption(*dm_, 3101, "u1", 0, "Grid=2", 0));
  int i = 0;
  std::string s;
  double d = 0;
  ASSERT_TRUE(GetUserOption(*dm_, 3101, "U1", i, s, d));
  EXPECT_EQ(s, "Grid=1");
  ASSERT_TRUE(GetUserOption(*dm_, 3101, "u1", i, s, d));
  EXPECT_EQ(s, "Grid=2");
  EXPECT_EQ(Count(), "2");
}

TEST_P(UserOptions, MissingRowLeavesOutputs) {
  int i = 7;
  std::string s = "dflt";
  double d = 2.5;
  EXPECT_FALSE(GetUserOption(*dm_, 30000, "nobody", i, s, d));
  EXPECT_EQ(i, 7);
  EXPECT_EQ(s, "dflt");
  EXPECT_EQ(d, 2.5);
}

TEST_P(UserOptions, RefusedOrFailedWriteAnswersFalseAndChangesNothing) {
  EXPECT_TRUE(SetUserOption(*dm_, 30000, "U", 1, "a", 0));
  dm_->SetReadOnlySession(true);
  EXPECT_FALSE(SetUserOption(*dm_, 30000, "U", 2, "b", 0));
  dm_->SetReadOnlySession(false);
  may_write_ = false;
  EXPECT_FALSE(SetUserOption(*dm_, 30001, "U", 2, "b", 0));
  may_write_ = true;
  // A text longer than VALUESTR (255).
  EXPECT_FALSE(SetUserOption(*dm_, 30000, "U", 3, std::string(300, 'x'), 0));
  int i = 0;
  std::string s;
  double d = 0;
  ASSERT_TRUE(GetUserOption(*dm_, 30000, "U", i, s, d));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(s, "a");
  EXPECT_EQ(Count(), "1");
}

// The writer relies on the key: a second row of one code and user is refused
// by the database itself.
TEST_P(UserOptions, TheKeyIsUnique) {
  SetUserOption(*dm_, 3102, "U", 1, "", 0);
  FbTransaction tr(dm_->dbProjects());
  try {
    tr.ExecuteImmediate("INSERT INTO OPTIONS2 (USERNAME, COED) VALUES ('U', 3102)");
    ADD_FAILURE() << "a second row with one key was stored";
  } catch (const EFbError& e) {
    EXPECT_TRUE(e.HasGdsCode(fb_gds::kNoDuplicates) || e.HasGdsCode(fb_gds::kUniqueKeyViolation)) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, UserOptions, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
