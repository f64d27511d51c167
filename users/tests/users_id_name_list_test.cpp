#include "users/users_id_name_list.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

TUserInfo Known(const char* id, const char* name, const char* group, const char* role) {
  TUserInfo u;
  u.Id = id;
  u.Name = name;
  u.GroupId = group;
  u.RoleName = role;
  return u;
}

TEST(TUsersIdNameList, AUserIsAddedOnceByNameWithWhatTheDatabaseKnows) {
  const std::vector<TUserInfo> known = {Known("A", "Андрієнко", "G1", "Кошторисник")};
  TUsersIdNameList list;
  list.AddUser(" A ", " Андрієнко ", "R", known);
  list.AddUser("B", "Андрієнко", "RW", known);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetUserId(0), "A");
  EXPECT_EQ(list.GetRoleName(0), "Кошторисник");
  EXPECT_EQ(list.GetInfo(0).GroupId, "G1");
  EXPECT_EQ(list.GetRights(0), "R");
  EXPECT_EQ(FindUserName(known, " A"), "Андрієнко");
  EXPECT_EQ(FindUserName(known, "B"), "");
}

TEST(TUsersIdNameList, LettersAreSetAndCleared) {
  TUsersIdNameList list;
  list.AddUser("A", "a", "RW");
  list.SetRightLetter(0, 'S', true);
  list.SetRightLetter(0, 'S', true);
  list.SetRightLetter(0, 'W', false);
  list.SetRightLetter(5, 'P', true);
  EXPECT_EQ(list.GetRights(0), "RS");
  EXPECT_EQ(list.IndexOfProprietor(), -1);
}

struct TResponsibleCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> before;  // id, letters
  const char* who;
  int result;
  std::vector<const char*> after;  // letters in list order
};

void PrintTo(const TResponsibleCase& c, std::ostream* os) { *os << c.name; }

class MakeResponsible : public ::testing::TestWithParam<TResponsibleCase> {};

TEST_P(MakeResponsible, OneProprietor) {
  const TResponsibleCase& c = GetParam();
  const std::vector<TUserInfo> known = {Known("A", "a", "", ""), Known("B", "b", "", "")};
  TUsersIdNameList list;
  for (const auto& [id, letters] : c.before) list.AddUser(id, FindUserName(known, id), letters);
  EXPECT_EQ(list.MakeResponsible(c.who, known), c.result);
  ASSERT_EQ(list.Count(), static_cast<int>(c.after.size()));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.GetRights(i), c.after[static_cast<std::size_t>(i)]);
}

const TResponsibleCase kResponsible[] = {
    {"TheHolderMoves", {{"A", "RWP"}, {"B", "R"}}, "B", 1, {"RW", "RWSCP"}},
    {"AStrangerChangesNothing", {{"A", "RWP"}}, "B", -1, {"RWP"}},
    {"AnEmptyListGetsTheUser", {}, "B", -1, {"RWSCP"}},
    {"TheHolderStays", {{"A", "RP"}}, "A", 0, {"RPWSC"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MakeResponsible, ::testing::ValuesIn(kResponsible),
                         [](const ::testing::TestParamInfo<TResponsibleCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TUsersIdNameList, CopiesAndMissingIds) {
  TUsersIdNameList a;
  a.AddUser("A", "a", "R");
  a.AddUser("B", "b", "RW");
  TUsersIdNameList b;
  b.AddUser("A", "a", "RWP");
  std::vector<std::string> missing;
  b.CollectMissingIds(a, missing);
  EXPECT_EQ(missing, std::vector<std::string>{"B"});
  b.AddStrings(a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.GetRights(1), "RW");
}

}  // namespace
}  // namespace orven
