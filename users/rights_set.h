#pragma once
// Who the session's user is and what he may do on one object.
//
// Role codes (T_ROLE.RIGHTS) are three characters each, no separators: an
// object-kind digit "0".."8" and an operation ("rd" read, "ed" edit, "cp"
// copy and paste, "dl" delete, "ac" access, "st" status, "cr" create, "ar"
// archive and export, "rp" reports, "pt" project teams). Object rights
// letters (BUILD_USERS): R read, W edit, S status, C classifiers, P
// proprietor, then the object's editor policy digits: 0 editors may grant
// access, 1 may copy, 2 may delete.

#include <array>
#include <string>
#include <string_view>

#include "users/settings_base_schema.h"

namespace orven {

inline constexpr std::string_view kDefaultEstimatorId = "СМЕТЧИК";
inline constexpr std::string_view kDefaultEstimatorName = "Сметчик";

// The codes of the text that the kind ("0".."8") admits, in their order;
// the text is cut into pieces of three from its start (a shorter rest is
// ignored). Any other kind admits nothing.
std::string FilterRoleCodes(std::string_view codes, std::string_view kind);

// The current user of the session as far as rights go.
struct TSessionUser {
  std::string UserId{kDefaultEstimatorId};
  std::string UserName{kDefaultEstimatorName};
  std::string GroupId{kEstimatorsGroupId};
  // False on a single workstation: everybody is an administrator there.
  bool MultiUserMode = false;
  // The user's role in the current projects database (empty: none) and its
  // codes by object kind 0..8 (SetRole).
  std::string RoleName;
  std::string RoleRights;
  std::array<std::string, 9> KindCodes;

  void SetRole(std::string name, std::string rights);
  // Administrator by rights: the built-in administrator's id or the
  // administrators group. The display name decides nothing, since any
  // account may be named so.
  bool IsAdministrator() const;
  // The built-in administrator himself (the group is not looked at).
  bool IsAdministratorName() const;
  bool HasRoleCode(std::string_view code) const { return RoleRights.find(code) != std::string::npos; }
};

// What the caller asks TRightsSet::Load.
struct TRightsQuery {
  // The object's kind "0".."8" (role mode); empty for none.
  std::string Kind;
  // The letters of the user on the object, and on its parent when the
  // question is whether something may be put into the parent.
  std::string ObjectRights;
  std::string ParentRights;
  bool UseParentRights = false;
  // The caller already knows the user's authority: every operation flag of
  // the role's kind.
  bool GrantAll = false;
  // From the object's team: -1 no team (or no team question), 0 the user is
  // not a member, else the member's role id.
  int TeamRole = -1;
};

struct TRightsSet {
  bool CanCreate = false;
  bool CanRead = false;
  bool CanEdit = false;
  bool CanDelete = false;
  bool CanCopy = false;
  bool CanCut = false;
  bool CanPaste = false;
  bool CanView = false;
  bool CanExport = false;
  bool CanArchive = false;
  bool CanDuplicate = false;
  bool CanEditContent = false;
  bool CanSetStatus = false;
  bool CanGrantAccess = false;
  bool CanUseClassifiers = false;
  bool CanRunReports = false;
  bool CanManageTeam = false;

  void Clear() { *this = TRightsSet(); }
  // Sets the flags of the user on one object (flags already set stay, but
  // for the final clearing of a non-member of the object's team). In role
  // mode (the user has a role and a kind is given) the role's codes of the
  // kind decide; otherwise the administrator gets everything and the
  // letters decide.
  void Load(const TSessionUser& user, const TRightsQuery& query);
  // The names of the set flags, in declaration order, joined by blanks.
  std::string Describe() const;
};

// The text ShowNoRightsMessage shows when the caller gives none.
std::string NoRightsText(int language);

}  // namespace orven
