#include "users/rights_set.h"

#include <string_view>

namespace orven {

namespace {

// The codes each object kind admits.
constexpr std::string_view kAllowedCodes[9] = {
    "0rp0pt",
    "1rd1ed1cp1dl1ac1cr1ar",
    "2rd2ed2cp2dl2ac2st2cr2ar",
    "3rd3ed3cp3dl3ac3st3cr3ar",
    "4rd4ed4cp4dl4ac4cr4ar",
    "5rd5ed5cp5dl5ac5st5cr5ar",
    "6rd6ed6cp6dl6ac6st6cr6ar",
    "7rd7ed7cp7dl7cr7ar",
    "8rd8ed8cp8dl8ac8st8cr8ar",
};

int KindIndex(std::string_view kind) {
  if (kind.size() != 1 || kind[0] < '0' || kind[0] > '8') return -1;
  return kind[0] - '0';
}

bool Admits(std::string_view allowed, std::string_view piece) {
  for (std::size_t at = 0; at + 3 <= allowed.size(); at += 3)
    if (allowed.substr(at, 3) == piece) return true;
  return false;
}

// An operation anywhere in a kind's codes ("rd" in "2rd2ed").
bool HasOperation(std::string_view codes, std::string_view operation) {
  return codes.find(operation) != std::string_view::npos;
}

bool Has(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

void SetAll(TRightsSet& r) {
  r.CanCreate = r.CanRead = r.CanEdit = r.CanDelete = r.CanCopy = r.CanCut = r.CanPaste = r.CanView = true;
  r.CanExport = r.CanArchive = r.CanDuplicate = r.CanEditContent = r.CanSetStatus = r.CanGrantAccess = true;
  r.CanUseClassifiers = r.CanRunReports = r.CanManageTeam = true;
}

void SetPutInto(TRightsSet& r) { r.CanCreate = r.CanPaste = r.CanArchive = r.CanEditContent = true; }

void LoadRoleMode(TRightsSet& r, const TSessionUser& user, const TRightsQuery& q) {
  const int kind = KindIndex(q.Kind);
  const std::string_view codes = kind >= 1 ? std::string_view(user.KindCodes[kind]) : std::string_view();
  if (!HasOperation(codes, "rd")) return;
  const bool all = q.GrantAll;
  r.CanRead = r.CanView = true;
  if (HasOperation(codes, "cr")) r.CanCreate = true;
  if (HasOperation(codes, "ac") || all) r.CanGrantAccess = true;
  // The kind-6 codes admit no "cl": classifiers stay closed in role mode.
  if (HasOperation(user.KindCodes[6], "cl")) r.CanUseClassifiers = true;
  if (HasOperation(user.KindCodes[0], "rp")) r.CanRunReports = true;
  if (HasOperation(user.KindCodes[0], "pt")) r.CanManageTeam = true;
  if (HasOperation(codes, "st") || all) r.CanSetStatus = true;
  if (HasOperation(codes, "cp") || all) r.CanCopy = r.CanDuplicate = r.CanCut = r.CanPaste = true;
  if (HasOperation(codes, "ed") || all) r.CanEdit = r.CanEditContent = true;
  if (HasOperation(codes, "ar") || all) r.CanArchive = r.CanExport = true;
  if (HasOperation(codes, "dl") || all) r.CanDelete = true;
}

void LoadLetterMode(TRightsSet& r, const TSessionUser& user, const TRightsQuery& q) {
  if (user.IsAdministrator()) {
    SetAll(r);
  } else if (q.UseParentRights && Has(q.ParentRights, 'R') &&
             (Has(q.ParentRights, 'W') || Has(q.ParentRights, 'P'))) {
    SetPutInto(r);
  }
  const std::string_view own = q.ObjectRights;
  if (own.empty()) return;
  if (Has(own, 'P')) {
    if (!q.UseParentRights) SetPutInto(r);
    r.CanRead = r.CanEdit = r.CanSetStatus = r.CanView = r.CanDelete = r.CanCopy = true;
    r.CanExport = r.CanDuplicate = r.CanCut = r.CanGrantAccess = true;
    return;
  }
  if (!Has(own, 'R')) return;
  r.CanRead = r.CanView = true;
  if (!q.UseParentRights && Has(own, 'W')) SetPutInto(r);
  if (Has(own, 'C')) r.CanUseClassifiers = true;
  if (!Has(own, 'W')) return;
  r.CanEdit = true;
  if (Has(own, 'S')) r.CanSetStatus = true;
  if (Has(own, '1')) r.CanCopy = r.CanExport = r.CanDuplicate = r.CanCut = true;
  if (Has(own, '2')) r.CanDelete = true;
  if (Has(own, '0')) r.CanGrantAccess = true;
}

}  // namespace

std::string FilterRoleCodes(std::string_view codes, std::string_view kind) {
  const int index = KindIndex(kind);
  if (index < 0) return {};
  std::string kept;
  for (std::size_t at = 0; at + 3 <= codes.size(); at += 3) {
    const std::string_view piece = codes.substr(at, 3);
    if (Admits(kAllowedCodes[index], piece)) kept += piece;
  }
  return kept;
}

void TSessionUser::SetRole(std::string name, std::string rights) {
  RoleName = std::move(name);
  RoleRights = std::move(rights);
  for (int k = 0; k < 9; ++k)
    KindCodes[static_cast<std::size_t>(k)] = FilterRoleCodes(RoleRights, std::string(1, '0' + k));
}

bool TSessionUser::IsAdministrator() const {
  return !MultiUserMode || UserId == kAdministratorUserId || GroupId == kAdministratorsGroupId;
}

bool TSessionUser::IsAdministratorName() const { return !MultiUserMode || UserId == kAdministratorUserId; }

void TRightsSet::Load(const TSessionUser& user, const TRightsQuery& query) {
  // A single workstation has no roles: everybody may do everything.
  const bool role_mode = user.MultiUserMode && !user.RoleName.empty() && !query.Kind.empty();
  if (role_mode)
    LoadRoleMode(*this, user, query);
  else
    LoadLetterMode(*this, user, query);
  // A team manager by role keeps his rights outside a team even where the
  // letters, not the role, decided them.
  const bool manages_teams = CanManageTeam || HasOperation(user.KindCodes[0], "pt");
  if (!user.IsAdministrator() && query.TeamRole == 0 && !manages_teams) {
    // Outside the object's team only looking stays.
    CanCreate = CanEdit = CanDelete = CanCopy = CanCut = CanPaste = false;
    CanExport = CanArchive = CanDuplicate = CanEditContent = CanSetStatus = CanGrantAccess = false;
  }
}

std::string TRightsSet::Describe() const {
  const std::pair<bool, const char*> flags[] = {{CanCreate, "CanCreate"},
                                                {CanRead, "CanRead"},
                                                {CanEdit, "CanEdit"},
                                                {CanDelete, "CanDelete"},
                                                {CanCopy, "CanCopy"},
                                                {CanCut, "CanCut"},
                                                {CanPaste, "CanPaste"},
                                                {CanView, "CanView"},
                                                {CanExport, "CanExport"},
                                                {CanArchive, "CanArchive"},
                                                {CanDuplicate, "CanDuplicate"},
                                                {CanEditContent, "CanEditContent"},
                                                {CanSetStatus, "CanSetStatus"},
                                                {CanGrantAccess, "CanGrantAccess"},
                                                {CanUseClassifiers, "CanUseClassifiers"},
                                                {CanRunReports, "CanRunReports"},
                                                {CanManageTeam, "CanManageTeam"}};
  std::string text;
  for (const auto& [set, name] : flags) {
    if (!set) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

std::string NoRightsText(int language) {
  return language == 1 ? "У вас недостатньо прав для виконання цієї операції!"
                       : "У вас недостаточно прав для выполнения этой операции!";
}

}  // namespace orven
