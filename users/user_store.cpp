#include "users/user_store.h"

#include <algorithm>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/text/text_util.h"
#include "model/profile/profile_secret.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"
#include "users/settings_base_schema.h"

namespace orven {

namespace {

bool IsAdministratorRow(std::string_view id, std::string_view group) {
  return id == kAdministratorUserId || group == kAdministratorsGroupId;
}

std::string StoredPassword(FbTransaction& tr, std::string_view user_id) {
  FbStatement st(tr, "SELECT PSW FROM USERS WHERE NAMEU = :ID");
  st.Param("ID").SetString(user_id);
  st.Execute();
  return st.Fetch() ? TrimText(st.Column(0).AsString()) : std::string();
}

void WritePassword(FbTransaction& tr, std::string_view user_id, std::string_view password) {
  FbStatement st(tr, "UPDATE USERS SET PSW = :PSW WHERE NAMEU = :ID");
  st.Param("PSW").SetString(HashUserPassword(password));
  st.Param("ID").SetString(user_id);
  st.Execute();
  if (st.RowsAffected() != 1) throw EInvalid(T("Пользователь не найден"));
}

}  // namespace

std::string GroupNameText(std::string_view text) {
  std::string name = TrimText(text);
  if (ShellServices().InterfaceLanguage() != 1) return name;
  const std::string upper = AnsiUpperCase(name);
  if (upper == kAdministratorsGroupId) return "Адміністратори";
  if (upper == kEstimatorsGroupName) return "Кошторисники";
  return name;
}

std::string DatabasePathOf(std::string_view filename, std::string_view server_ip, std::string_view port_ip,
                           const TDatabasePathContext& context) {
  const std::string file = TrimText(filename);
  if (context.Embedded) return file;
  std::string port = context.Port;
  if (!TrimText(port_ip).empty()) port = TrimText(port_ip);
  std::string server = TrimText(server_ip);
  if (server.empty()) server = context.ServiceHost;
  if (!port.empty()) server += "/" + port;
  return server + ":" + file;
}

TGlobalSwitches TUserStore::LoadGlobalSwitches() {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT CODE, PARAMETRSC FROM GLOBALTBL WHERE CODE IN (:SYS, :SELF)");
  st.Param("SYS").SetInt32(kGlobalSystemLogin);
  st.Param("SELF").SetInt32(kGlobalSelfRegistrationOff);
  st.Execute();
  TGlobalSwitches s;
  while (st.Fetch()) {
    const std::string value = TrimText(st.Column(1).AsString());
    if (st.Column(0).AsInt32() == kGlobalSystemLogin) s.WindowsLoginMode = value == "Y";
    // Anything but an explicit "N" keeps strangers from making accounts.
    if (st.Column(0).AsInt32() == kGlobalSelfRegistrationOff) s.SelfRegistrationAllowed = value == "N";
  }
  tr.Commit();
  return s;
}

std::string TUserStore::FindUserByLogin(std::string_view login) {
  const std::string wanted = AnsiUpperCase(TrimText(login));
  if (wanted.empty()) return {};
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT NAMEU, NAMEV FROM USERS WHERE FLDELETED = 'A'");
  st.Execute();
  while (st.Fetch()) {
    const std::string id = TrimText(st.Column(0).AsString());
    if (AnsiUpperCase(TrimText(st.Column(1).AsString())) == wanted || AnsiUpperCase(id) == wanted) return id;
  }
  return {};
}

std::string TUserStore::GetGroupId(std::string_view user_id) {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT PARENTID FROM USERS WHERE NAMEU = :ID");
  st.Param("ID").SetString(user_id);
  st.Execute();
  return st.Fetch() ? TrimText(st.Column(0).AsString()) : std::string();
}

std::string TUserStore::GetUserName(std::string_view user_id) {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT NAMEV FROM USERS WHERE NAMEU = :ID");
  st.Param("ID").SetString(user_id);
  st.Execute();
  return st.Fetch() ? TrimText(st.Column(0).AsString()) : std::string();
}

std::vector<TLoginUser> TUserStore::LoadUsers() {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT NAMEU, NAMEV, PARENTID, PSW FROM USERS WHERE FLDELETED = 'A'");
  st.Execute();
  std::vector<TLoginUser> users;
  while (st.Fetch()) {
    TLoginUser u{TrimText(st.Column(0).AsString()), TrimText(st.Column(1).AsString()),
                 TrimText(st.Column(2).AsString())};
    if (IsAdministratorRow(u.Id, u.GroupId) && TrimText(st.Column(3).AsString()).empty()) continue;
    users.push_back(std::move(u));
  }
  std::sort(users.begin(), users.end(),
            [](const TLoginUser& a, const TLoginUser& b) { return a.Name < b.Name; });
  return users;
}

bool TUserStore::HasPassword(std::string_view user_id) {
  FbTransaction tr(db_);
  return !StoredPassword(tr, user_id).empty();
}

bool TUserStore::CheckPassword(std::string_view typed, std::string_view user_id) {
  FbTransaction tr(db_);
  const std::string stored = StoredPassword(tr, user_id);
  const std::string password = TrimText(typed);
  // No password is no way in: an account without one sets one first.
  if (stored.empty() || password.empty()) return false;
  if (!CheckUserPassword(stored, password)) return false;
  if (!IsPasswordHash(stored)) {
    WritePassword(tr, user_id, password);
    tr.Commit();
  }
  return true;
}

void TUserStore::SetPassword(std::string_view user_id, std::string_view password) {
  const std::string clean = TrimText(password);
  if (clean.empty()) throw EInvalid(T("Пароль не может быть пустым"));
  FbTransaction tr(db_);
  WritePassword(tr, user_id, clean);
  tr.Commit();
}

std::string TUserStore::CreateAccount(std::string_view name, std::string_view password) {
  const std::string clean_name = TrimText(name);
  const std::string clean_password = TrimText(password);
  if (clean_name.empty()) throw EInvalid(T("Укажите имя пользователя"));
  if (clean_password.empty()) throw EInvalid(T("Пароль не может быть пустым"));
  if (!FindUserByLogin(clean_name).empty()) throw EInvalid(T("Пользователь с таким именем уже есть"));
  const std::string id = GetNewId();
  FbTransaction tr(db_);
  FbStatement st(
      tr, "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES (:ID, :NAME, :GRP, :PSW, 'A')");
  st.Param("ID").SetString(id);
  st.Param("NAME").SetString(clean_name);
  st.Param("GRP").SetString(kEstimatorsGroupId);
  st.Param("PSW").SetString(HashUserPassword(clean_password));
  st.Execute();
  tr.Commit();
  return id;
}

std::string TUserStore::GetGroupRight(std::string_view database_id, std::string_view group_id) {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT PRAVA FROM HOSTS WHERE NAMEW = :DB AND NAMEU = :GRP");
  st.Param("DB").SetString(database_id);
  st.Param("GRP").SetString(group_id);
  st.Execute();
  return st.Fetch() ? TrimText(st.Column(0).AsString()) : std::string("r");
}

std::vector<TProjectsDatabase> TUserStore::LoadProjectsDatabases(std::string_view group_id) {
  FbTransaction tr(db_);
  const bool all = group_id == kAdministratorsGroupId;
  FbStatement st(tr, all ? "SELECT D.NAMEU, D.NAMEW FROM DOMENF D WHERE D.FLDELETED = 'A' AND D.DMNTYPE = 2 "
                           "AND D.VERSION = 5"
                         : "SELECT D.NAMEU, D.NAMEW FROM DOMENF D JOIN HOSTS H ON H.NAMEW = D.NAMEU "
                           "WHERE D.FLDELETED = 'A' AND D.DMNTYPE = 2 AND D.VERSION = 5 AND H.NAMEU = :GRP "
                           "AND H.PRAVA <> 'n'");
  if (!all) st.Param("GRP").SetString(group_id);
  st.Execute();
  std::vector<TProjectsDatabase> list;
  while (st.Fetch()) list.push_back({TrimText(st.Column(0).AsString()), TrimText(st.Column(1).AsString())});
  return list;
}

std::string TUserStore::GetDatabasePath(std::string_view database_id, const TDatabasePathContext& context) {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT FILENAME, SERVERIP, PORTIP FROM DOMENF WHERE NAMEU = :ID AND VERSION = 5");
  st.Param("ID").SetString(database_id);
  st.Execute();
  if (!st.Fetch()) return {};
  return DatabasePathOf(st.Column(0).AsString(), st.Column(1).AsString(), st.Column(2).AsString(), context);
}

std::vector<TListedGroup> TUserStore::LoadGroupsWithUsers() {
  FbTransaction tr(db_);
  std::vector<TListedGroup> groups;
  {
    FbStatement st(tr, "SELECT NAMEU, NAMEV FROM GROUPS WHERE FLDELETED = 'A'");
    st.Execute();
    while (st.Fetch())
      groups.push_back({TrimText(st.Column(0).AsString()), TrimText(st.Column(1).AsString()), {}});
  }
  FbStatement st(tr, "SELECT NAMEU, NAMEV, PSW FROM USERS WHERE FLDELETED = 'A' AND PARENTID = :GRP");
  for (TListedGroup& g : groups) {
    st.Param("GRP").SetString(g.Id);
    st.Execute();
    while (st.Fetch())
      g.Users.push_back({TrimText(st.Column(0).AsString()), TrimText(st.Column(1).AsString()),
                         !TrimText(st.Column(2).AsString()).empty()});
    st.Close();
  }
  tr.Commit();
  return groups;
}

std::vector<TUserInfo> TUserStore::LoadDomainUsers(std::string_view database_id, bool multi_user) {
  FbTransaction tr(db_);
  FbStatement st(
      tr,
      "SELECT U.NAMEU, U.NAMEV, U.PARENTID, G.NAMEV FROM USERS U JOIN HOSTS H ON H.NAMEU = U.PARENTID "
      "LEFT JOIN GROUPS G ON G.NAMEU = U.PARENTID WHERE U.FLDELETED = 'A' AND H.NAMEW = :DB AND "
      "H.PRAVA <> 'n'");
  st.Param("DB").SetString(database_id);
  st.Execute();
  std::vector<TUserInfo> users;
  while (st.Fetch()) {
    TUserInfo u;
    u.Id = TrimText(st.Column(0).AsString());
    u.Name = TrimText(st.Column(1).AsString());
    u.GroupId = TrimText(st.Column(2).AsString());
    u.GroupName = GroupNameText(st.Column(3).AsString());
    u.DatabaseRight.assign(1, 'w');
    u.IsAdmin = IsAdministratorRow(u.Id, u.GroupId);
    u.IsAdministratorUser = u.Id == kAdministratorUserId;
    users.push_back(std::move(u));
  }
  st.Close();
  if (multi_user) {
    FbStatement role(tr,
                     "SELECT R.NAME_ROLE, R.RIGHTS FROM T_USERS_ROLES UR JOIN T_ROLE R ON R.ID = UR.ID_ROLE "
                     "WHERE UR.ID_USER = :USR AND UR.ID_DOMEN = :DB AND R.DELETED = 0");
    for (TUserInfo& u : users) {
      role.Param("USR").SetString(u.Id);
      role.Param("DB").SetString(database_id);
      role.Execute();
      if (role.Fetch()) {
        u.RoleName = TrimText(role.Column(0).AsString());
        u.RoleRights = TrimText(role.Column(1).AsString());
      }
      role.Close();
    }
  }
  tr.Commit();
  std::stable_sort(users.begin(), users.end(),
                   [](const TUserInfo& a, const TUserInfo& b) { return a.Name < b.Name; });
  return users;
}

void TUserStore::SetCurrentUser(TSessionUser& user, std::vector<TUserInfo>& users, std::string_view user_id,
                                std::string_view database_id) {
  user.GroupId = GetGroupId(user_id);
  user.UserId = std::string(user_id);
  user.UserName = GetUserName(user_id);
  users = LoadDomainUsers(database_id, user.MultiUserMode);
  std::string role_name;
  std::string role_rights;
  if (user.MultiUserMode) {
    for (const TUserInfo& u : users) {
      if (u.Id != user.UserId) continue;
      role_name = u.RoleName;
      role_rights = u.RoleRights;
      break;
    }
  }
  user.SetRole(std::move(role_name), std::move(role_rights));
}

bool TUserStore::EnsureDefaultEstimator(std::string_view password) {
  const std::string clean = TrimText(password);
  if (clean.empty()) throw EInvalid(T("Пароль не может быть пустым"));
  FbTransaction tr(db_);
  {
    FbStatement st(tr, "SELECT NAMEU FROM USERS");
    st.Execute();
    while (st.Fetch())
      if (AnsiUpperCase(TrimText(st.Column(0).AsString())) == kDefaultEstimatorId) return false;
  }
  FbStatement st(
      tr, "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES (:ID, :NAME, :GRP, :PSW, 'A')");
  st.Param("ID").SetString(kDefaultEstimatorId);
  st.Param("NAME").SetString(kDefaultEstimatorName);
  st.Param("GRP").SetString(kEstimatorsGroupId);
  st.Param("PSW").SetString(HashUserPassword(clean));
  st.Execute();
  tr.Commit();
  return true;
}

}  // namespace orven
