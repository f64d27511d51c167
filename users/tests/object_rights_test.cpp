#include "users/object_rights.h"

#include <gtest/gtest.h>

#include "db/tests/db_test_support.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kObject = "B1000000-0000-4000-8000-000000000001";
constexpr const char* kA = "A0000000-0000-4000-8000-00000000000A";
constexpr const char* kB = "A0000000-0000-4000-8000-00000000000B";

class ObjectRightsTest : public db_test::ConnectedPrgTest {
 protected:
  void Row(const std::string& user, const std::string& rights) {
    Exec(dm_->dbProjects(), {"INSERT INTO BUILD_USERS (ID_BUILD, ID_USER, BRIGHTS) VALUES ('" +
                             std::string(kObject) + "', '" + user + "', '" + rights + "')"});
  }
  std::string Letters(const std::string& user) {
    return Scalar(dm_->dbProjects(), "SELECT TRIM(BRIGHTS) FROM BUILD_USERS WHERE ID_BUILD = '" +
                                         std::string(kObject) + "' AND ID_USER = '" + user + "'");
  }
  static TSessionUser Estimator() {
    TSessionUser u;
    u.UserId = kA;
    u.MultiUserMode = true;
    return u;
  }
};

TEST_P(ObjectRightsTest, ReadingTheLetters) {
  Row(kA, "RWP");
  Row(kObject, "1");
  EXPECT_EQ(GetUserRights(*dm_, kObject, kA), "RWPSC1");
  EXPECT_EQ(GetUserRights(*dm_, kObject, kObject), "1") << "the object itself gets no S and C";
  EXPECT_EQ(GetRightsOnObject(*dm_, "0", kA), "RWSCP012");
  EXPECT_EQ(GetRightsOnObject(*dm_, " ", kA), "RWSCP012");
  EXPECT_EQ(GetRightsOnObject(*dm_, kObject, " "), "");
  EXPECT_EQ(GetOwnRights(*dm_, kObject), "1");
  EXPECT_EQ(GetOwnRights(*dm_, "0"), "012");
  EXPECT_EQ(GetOwnRights(*dm_, kB), "");
  EXPECT_EQ(FindRightsManager(*dm_, kObject), kA);
  EXPECT_EQ(GetUserRights(*dm_, kObject, kB), "1");
}

TEST_P(ObjectRightsTest, OneProprietor) {
  WriteUserRights(*dm_, kObject, kA, "RWP", TProprietorRule::kKeepHolder);
  EXPECT_EQ(Letters(kA), "RWPSC");
  // Without the exclusive rule a second holder is written without P.
  WriteUserRights(*dm_, kObject, kB, "RWP", TProprietorRule::kKeepHolder);
  EXPECT_EQ(Letters(kB), "RW");
  // The holder is not demoted by an ordinary write.
  WriteUserRights(*dm_, kObject, kA, "R", TProprietorRule::kKeepHolder);
  EXPECT_EQ(Letters(kA), "RWPSC");
  // With it, P moves and the first holder keeps the rest.
  WriteUserRights(*dm_, kObject, kB, "RWP", TProprietorRule::kExclusive);
  EXPECT_EQ(Letters(kB), "RWPSC");
  EXPECT_EQ(Letters(kA), "RWSC");
  EXPECT_EQ(FindRightsManager(*dm_, kObject), kB);
}

// The access list of an object: its users with their names, P's holder
// with C, administrators and unknown users left out; a new child inherits
// without S and C, under the root every non-administrator with RW; writing
// the list back replaces the users and keeps the own row.
TEST_P(ObjectRightsTest, AccessListsAreLoadedInheritedAndWrittenBack) {
  constexpr const char* kAdmin = "АДМИНИСТРАТОР";
  constexpr const char* kStranger = "A0000000-0000-4000-8000-00000000000C";
  const std::vector<TUserInfo> users = {
      {kA, "Андрієнко", "G", "", "w", false, false, "", "", "", "", "", ""},
      {kB, "Бойко", "G", "", "w", false, false, "", "", "", "", "", ""},
      {kAdmin, "Адміністратор", "!АДМИНИСТРАТОРЫ", "", "w", true, true, "", "", "", "", "", ""},
  };
  Row(kA, "RWSP");
  Row(kB, "Rsc");
  Row(kAdmin, "RW");
  Row(kStranger, "R");
  Row(kObject, "12");
  TUsersIdNameList list;
  LoadObjectUsers(*dm_, Estimator(), users, kObject, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetUserNameById(kA), "Андрієнко");
  EXPECT_EQ(list.GetRights(list.IndexOfUserId(kA)), "RWSPC");
  EXPECT_EQ(list.GetRights(list.IndexOfUserId(kB)), "Rsc");
  EXPECT_TRUE(HasUserRightsRow(*dm_, kObject, kStranger));
  EXPECT_FALSE(HasUserRightsRow(*dm_, kObject, "NOBODY"));

  TSessionUser single = Estimator();
  single.MultiUserMode = false;
  TUsersIdNameList none;
  LoadObjectUsers(*dm_, single, users, kObject, none);
  EXPECT_EQ(none.Count(), 0) << "on a single workstation everybody is an administrator";

  TUsersIdNameList child;
  LoadParentRightsForChild(*dm_, Estimator(), users, kObject, child);
  ASSERT_EQ(child.Count(), 2);
  EXPECT_EQ(child.GetRights(child.IndexOfUserId(kA)), "RWP");
  EXPECT_EQ(child.GetRights(child.IndexOfUserId(kB)), "R");
  TUsersIdNameList root;
  LoadParentRightsForChild(*dm_, Estimator(), users, "0", root);
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.GetRights(0), "RW");
  EXPECT_EQ(root.IndexOfUserId(kAdmin), -1);

  TUsersIdNameList written;
  written.AddUser(kB, "Бойко", "RWP");
  SetRightsForUsers(*dm_, written, kObject, TProprietorRule::kExclusive);
  EXPECT_EQ(Letters(kA), "");
  EXPECT_EQ(Letters(kB), "RWPSC");
  EXPECT_EQ(Letters(kObject), "12") << "the own row stays";
  ClearObjectRights(*dm_, kObject, false);
  EXPECT_EQ(Letters(kObject), "");
}

TEST_P(ObjectRightsTest, ChecksByLetters) {
  Row(kA, "RW");
  Row(kObject, "1");
  const struct {
    const char* needed;
    bool allowed;
    int code;
  } cases[] = {
      {"R", true, kRightsAllowed},      {"RW", true, kRightsAllowed},      {"RW1", true, kRightsAllowed},
      {"RW2", false, kRefusedNoDelete}, {"2", false, kRefusedDeleteLacks},  // an operation that starts with
                                                                            // its digit {"RWS", false,
                                                                            // kRightsAllowed},  // a status
                                                                            // letter missing keeps the code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needed);
    int code = -1;
    EXPECT_EQ(CheckRights(*dm_, Estimator(), kObject, {c.needed, "", false}, code), c.allowed);
    EXPECT_EQ(code, c.code);
  }
  int code = -1;
  TSessionUser stranger = Estimator();
  stranger.UserId = kB;
  Exec(dm_->dbProjects(), {"DELETE FROM BUILD_USERS WHERE ID_USER = '" + std::string(kObject) + "'"});
  EXPECT_FALSE(CheckRights(*dm_, stranger, kObject, {"R", "", false}, code));
  EXPECT_EQ(code, kRefusedNoRead);
}

TEST_P(ObjectRightsTest, ChecksByRole) {
  TSessionUser u = Estimator();
  u.SetRole("Кошторисник", "5rd5ed");
  int code = -1;
  EXPECT_TRUE(CheckRights(*dm_, u, kObject, {"RW", "5", false}, code));
  // Deleting asks "R2": the edit code does not help, and the last failure
  // names it.
  EXPECT_FALSE(CheckRights(*dm_, u, kObject, {"RW2", "5", false}, code));
  EXPECT_EQ(code, kRefusedNoDelete);
  EXPECT_TRUE(CheckRights(*dm_, u, kObject, {"RW2", "5", true}, code));
  EXPECT_FALSE(CheckRights(*dm_, u, kObject, {"RW1", "5", false}, code));
  EXPECT_EQ(code, kRefusedNoCopy);
  EXPECT_FALSE(CheckRights(*dm_, u, kObject, {"R", "6", false}, code)) << "kind 6 has no codes here";
  EXPECT_EQ(code, kRefusedNoRead);
}

TEST_P(ObjectRightsTest, AClosedContractIsNeverDeleted) {
  Exec(dm_->dbProjects(),
       {"INSERT INTO DOGOVOR (ID, D_TYPE, DELETED, ID_STATUS, CREATE_USERID, CREATE_USERNAME) VALUES ('" +
        std::string(kObject) + "', 1, 0, 105, 'creator', 'creator')"});
  TSessionUser admin;  // a single workstation: an administrator
  int code = -1;
  EXPECT_FALSE(CheckRights(*dm_, admin, kObject, {"RW2", "", false}, code));
  EXPECT_EQ(code, kRefusedClosed105);
  EXPECT_TRUE(CheckRights(*dm_, admin, kObject, {"RW", "", false}, code));
  EXPECT_EQ(code, kRightsAllowed);
}

INSTANTIATE_TEST_SUITE_P(Modes, ObjectRightsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
