#include "project/window/project_access.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orven {
namespace {

TProjectUser Estimator(std::string role = {}, std::string classifierRole = {}) {
  TProjectUser u;
  u.Id = "U1";
  u.Administrator = false;
  u.TeamRoleText = std::move(role);
  u.ClassifierRoleText = std::move(classifierRole);
  return u;
}

TAccessFacts Facts(bool readOnlyDatabase, TProjectUser user, std::string letters, int teamRole = -1) {
  TAccessFacts f;
  f.DatabaseReadOnly = readOnlyDatabase;
  f.User = std::move(user);
  f.RightsLetters = std::move(letters);
  f.TeamRole = teamRole;
  return f;
}

struct AccessCase {
  const char* name;
  TAccessFacts facts;
  bool readOnly;
  bool classifierRights;
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class AccessRule : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessRule, Decides) {
  const TAccessVerdict v = DecideAccess(GetParam().facts);
  EXPECT_EQ(v.ReadOnly, GetParam().readOnly);
  EXPECT_EQ(v.ClassifierRights, GetParam().classifierRights);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessRule,
    ::testing::Values(
        AccessCase{"ReadOnlyDatabaseBindsTheAdministrator", Facts(true, TProjectUser{}, ""), true, true},
        AccessCase{"AdministratorWrites", Facts(false, TProjectUser{}, ""), false, true},
        AccessCase{"LettersReadAndWrite", Facts(false, Estimator(), "RWS"), false, true},
        AccessCase{"LettersReadOnly", Facts(false, Estimator(), "R"), true, true},
        AccessCase{"NoLetters", Facts(false, Estimator(), ""), true, true},
        // A role decides instead of the letters.
        AccessCase{"RoleWithoutTeam", Facts(false, Estimator("1rd1ed", "6rd"), "", -1), false, true},
        AccessCase{"RoleNotAMember", Facts(false, Estimator("1rd1ed"), "RW", 0), true, false},
        AccessCase{"RoleAMember", Facts(false, Estimator("1rd1ed"), "", 3), false, false},
        AccessCase{"RoleWithoutEdit", Facts(false, Estimator("1rd1cp"), "RW", 3), true, false},
        AccessCase{"RoleWithoutRead", Facts(false, Estimator("1ed"), "RW", -1), true, false}),
    [](const ::testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

TEST(StatusColour, TextsAndShifts) {
  struct Case {
    const char* text;
    TColorRef tab;
    TColorRef expected;
  };
  const TColorRef white = 0xFFFFFF;
  for (const Case& c : {
           // Malformed or missing texts are white; white stays white beside a
           // darker tab.
           Case{"", kColorBtnFace, white},
           Case{"255,255,255", kColorBtnFace, white},
           Case{"12,x,3", kColorBtnFace, white},
           Case{"1,2", kColorBtnFace, white},
           Case{"300,0,0", kColorBtnFace, white},
           // Black is "no colour": red.
           Case{"0,0,0", kColorBtnFace, kColorRed},
           // Mid grey (lightness 128) beside a light tab (240, within 119):
           // 80 darker.
           Case{" 128 , 128 , 128 ", kColorBtnFace, 0x303030},
           // ... beside a black tab: more than 119 apart, 40 lighter.
           Case{"128,128,128", 0x000000, 0xA8A8A8},
           // ... beside a tab of lightness 60: 90 lighter.
           Case{"128,128,128", 0x3C3C3C, 0xDADADA},
           // Lightness 100 beside the light tab: more than 119 apart, 40
           // darker.
           Case{"100,100,100", kColorBtnFace, 0x3C3C3C},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShiftStatusColour(ParseStatusColour(c.text), c.tab), c.expected);
  }
  EXPECT_EQ(ShiftStatusColour(kColorNone, kColorBtnFace), kColorRed);
}

}  // namespace
}  // namespace orven
