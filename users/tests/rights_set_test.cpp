#include "users/rights_set.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

TEST(FilterRoleCodes, Table) {
  const struct {
    const char* codes;
    const char* kind;
    const char* expected;
  } cases[] = {
      {"1rd2ed1cpXX", "1", "1rd1cp"},  // a short rest is ignored
      {"1rd2ed1cpXX", "2", "2ed"},
      {"1rd2ed1cp", "9", ""},
      {"1rd2ed1cp", "", ""},
      {"1rd2ed1cp", "12", ""},
      {"0rp0pt0rd", "0", "0rp0pt"},  // kind 0 admits only reports and teams
      {"7ac7rd", "7", "7rd"},        // the companies register has no access code
      {"6cl6rd", "6", "6rd"},        // nor the classifiers a "cl"
      {"rd1ed1", "1", ""},           // pieces are cut from the start, never realigned
      {"", "3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codes) + " kind " + c.kind);
    EXPECT_EQ(FilterRoleCodes(c.codes, c.kind), c.expected);
  }
}

TSessionUser Estimator() {
  TSessionUser u;
  u.UserId = "7F1C2D3E-0000-4000-8000-000000000001";
  u.UserName = "Петренко";
  u.MultiUserMode = true;
  return u;
}

TSessionUser WithRole(std::string rights) {
  TSessionUser u = Estimator();
  u.SetRole("Сметчик отдела", std::move(rights));
  return u;
}

struct TRightsCase {
  const char* name;
  TSessionUser user;
  TRightsQuery query;
  const char* expected;
};

TEST(TRightsSetLoad, Table) {
  TSessionUser single;  // a single workstation
  TSessionUser group_admin = Estimator();
  group_admin.GroupId = std::string(kAdministratorsGroupId);
  TSessionUser named_admin = Estimator();
  named_admin.UserName = std::string(kAdministratorUserId);
  const std::string all =
      "CanCreate CanRead CanEdit CanDelete CanCopy CanCut CanPaste CanView CanExport CanArchive CanDuplicate "
      "CanEditContent CanSetStatus CanGrantAccess CanUseClassifiers CanRunReports CanManageTeam";
  const std::string rw1 =
      "CanCreate CanRead CanEdit CanCopy CanCut CanPaste CanView CanExport CanArchive CanDuplicate "
      "CanEditContent";
  const TRightsCase cases[] = {
      {"single_workstation_everything", single, {"2", "", "", false, false, -1}, all.c_str()},
      {"single_workstation_team_0_keeps_everything", single, {"2", "", "", false, false, 0}, all.c_str()},
      {"role_2rd_2ed",
       WithRole("2rd2ed"),
       {"2", "", "", false, false, -1},
       "CanRead CanEdit CanView CanEditContent"},
      {"role_2rd_2ed_grant_all",
       WithRole("2rd2ed"),
       {"2", "", "", false, true, -1},
       "CanRead CanEdit CanDelete CanCopy CanCut CanPaste CanView CanExport CanArchive CanDuplicate "
       "CanEditContent CanSetStatus CanGrantAccess"},
      {"role_2ed_without_2rd", WithRole("2ed2cr"), {"2", "", "", false, true, -1}, ""},
      {"role_kind_0_has_no_codes", WithRole("0rp0pt"), {"0", "", "", false, false, -1}, ""},
      {"role_reports_and_teams_from_kind_0",
       WithRole("1rd0rp0pt"),
       {"1", "", "", false, false, 0},
       "CanRead CanView CanRunReports CanManageTeam"},
      {"role_ignores_letters", WithRole("3rd"), {"3", "RWP", "", false, false, -1}, "CanRead CanView"},
      {"letters_rw1", Estimator(), {"", "RW1", "", false, false, -1}, rw1.c_str()},
      {"letters_rw1_team_2", Estimator(), {"", "RW1", "", false, false, 2}, rw1.c_str()},
      {"letters_rw1_outside_the_team", Estimator(), {"", "RW1", "", false, false, 0}, "CanRead CanView"},
      {"letters_team_manager_keeps", WithRole("0pt"), {"", "RW1", "", false, false, 0}, rw1.c_str()},
      {"letters_parent_rp_object_r",
       Estimator(),
       {"", "R", "RP", true, false, -1},
       "CanCreate CanRead CanPaste CanView CanArchive CanEditContent"},
      {"letters_proprietor",
       Estimator(),
       {"", "P", "", false, false, -1},
       "CanCreate CanRead CanEdit CanDelete CanCopy CanCut CanPaste CanView CanExport CanArchive "
       "CanDuplicate "
       "CanEditContent CanSetStatus CanGrantAccess"},
      {"letters_rwsc02",
       Estimator(),
       {"", "RWSC02", "", true, false, -1},
       "CanRead CanEdit CanDelete CanView CanSetStatus CanGrantAccess CanUseClassifiers"},
      {"letters_w_without_r", Estimator(), {"", "W12", "", false, false, -1}, ""},
      {"administrator_by_group", group_admin, {"", "", "", false, false, 0}, all.c_str()},
      {"display_name_is_no_administrator", named_admin, {"", "R", "", false, false, -1}, "CanRead CanView"},
  };
  for (const TRightsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRightsSet r;
    r.Load(c.user, c.query);
    EXPECT_EQ(r.Describe(), c.expected);
  }
}

TEST(TSessionUser, AdministratorByIdOrGroupNeverByName) {
  TSessionUser u = Estimator();
  EXPECT_FALSE(u.IsAdministrator());
  u.UserName = std::string(kAdministratorUserId);
  EXPECT_FALSE(u.IsAdministrator());
  EXPECT_FALSE(u.IsAdministratorName());
  u.GroupId = std::string(kAdministratorsGroupId);
  EXPECT_TRUE(u.IsAdministrator());
  EXPECT_FALSE(u.IsAdministratorName());
  u.UserId = std::string(kAdministratorUserId);
  EXPECT_TRUE(u.IsAdministratorName());
  TSessionUser single;
  EXPECT_TRUE(single.IsAdministrator()) << "everybody on a single workstation";
}

TEST(TSessionUser, RoleCodesByKind) {
  TSessionUser u = WithRole("1rd2ed0rp5cr6clXY");
  EXPECT_EQ(u.KindCodes[0], "0rp");
  EXPECT_EQ(u.KindCodes[1], "1rd");
  EXPECT_EQ(u.KindCodes[5], "5cr");
  EXPECT_EQ(u.KindCodes[6], "");
  EXPECT_TRUE(u.HasRoleCode("2ed"));
  EXPECT_FALSE(u.HasRoleCode("2rd"));
}

TEST(NoRightsText, BothLanguages) {
  EXPECT_EQ(NoRightsText(0), "У вас недостаточно прав для выполнения этой операции!");
  EXPECT_EQ(NoRightsText(1), "У вас недостатньо прав для виконання цієї операції!");
}

}  // namespace
}  // namespace orven
