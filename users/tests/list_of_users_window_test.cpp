#include "users/window/list_of_users_window.h"

#include <gtest/gtest.h>

#include "users/settings_base_schema.h"

namespace orven {
namespace {

// The groups as the store gives them: an administrator without a password,
// estimators with and without one. The shell's default interface is
// Ukrainian, so the estimators' group shows as "Кошторисники".
std::vector<TListedGroup> Groups() {
  return {
      {std::string(kEstimatorsGroupId),
       std::string(kEstimatorsGroupName),
       {{"P", "Петренко Іван", true}, {"B", "бойко олена", true}, {"N", "Новак", false}}},
      {std::string(kAdministratorsGroupId),
       std::string(kAdministratorsGroupId),
       {{std::string(kAdministratorUserId), "Администратор", false}}},
      {"G3", "Архів", {{"A", "Архіваріус", true}}},
  };
}

std::string Shown(const TListOfUsersWindow& w) {
  std::string text;
  for (const TListedGroup& g : w.Tree()) {
    text += g.Name + ":";
    for (const TListedUser& u : g.Users) text += u.Name + ",";
    text += ";";
  }
  return text;
}

struct TFilterCase {
  const char* name;
  TListOfUsersParams params;
  const char* filter;
  const char* shown;
  const char* focused;
};

void PrintTo(const TFilterCase& c, std::ostream* os) { *os << c.name; }

class ListOfUsers : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(ListOfUsers, ShowsAndFocuses) {
  const TFilterCase& c = GetParam();
  TListOfUsersWindow w(c.params);
  w.LoadGroups(Groups());
  w.BuildTree(c.filter);
  EXPECT_EQ(Shown(w), c.shown);
  EXPECT_EQ(w.FocusedId(), c.focused);
}

const TFilterCase kFilters[] = {
    {"NoFilterShowsEveryGroupWithUsers",
     {},
     "",
     "Архів:Архіваріус,;Кошторисники:бойко олена,Новак,Петренко Іван,;",
     "G3"},
    {"ThePreselectedUserHasTheFocus",
     {"P", false, ""},
     "",
     "Архів:Архіваріус,;Кошторисники:бойко олена,Новак,Петренко Іван,;",
     "P"},
    {"TwoWordsInAnyOrder", {}, "ІВАН ПЕТРЕНКО", "Кошторисники:Петренко Іван,;", "P"},
    {"LetterCaseDoesNotMatter", {}, " олена ", "Кошторисники:бойко олена,;", "B"},
    {"NothingFits", {}, "ЖОДЕН", "", ""},
    {"SystemLoginModeHidesOthersWithoutPassword",
     {"", true, "X"},
     "",
     "Архів:Архіваріус,;Кошторисники:бойко олена,Петренко Іван,;",
     "G3"},
    {"SystemLoginModeKeepsTheSystemLoginsUser", {"", true, "N"}, "НОВАК", "Кошторисники:Новак,;", "N"},
};

INSTANTIATE_TEST_SUITE_P(Filters, ListOfUsers, ::testing::ValuesIn(kFilters),
                         [](const ::testing::TestParamInfo<TFilterCase>& info) {
                           return std::string(info.param.name);
                         });

// "Применить" works on a user, never on a group; the focus stays on a node
// the filter keeps.
TEST(ListOfUsersApply, OnlyAUserIsChosen) {
  TListOfUsersWindow w({"B", false, ""});
  w.LoadGroups(Groups());
  w.BuildTree("");
  EXPECT_TRUE(w.CanApply());
  EXPECT_EQ(w.Apply(), "B");
  w.Focus(std::string(kEstimatorsGroupId));
  EXPECT_FALSE(w.CanApply());
  EXPECT_EQ(w.Apply(), "");
  w.BuildTree("");
  EXPECT_EQ(w.FocusedId(), std::string(kEstimatorsGroupId)) << "the group focused before keeps it";
}

}  // namespace
}  // namespace orven
