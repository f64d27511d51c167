#pragma once
// The users, groups and registered databases of an installation, read from
// (and, for passwords, written to) its settings database: what the login
// and the session start ask. Every value travels as a statement parameter.
//
// USERS.PSW holds the salted hash of model/profile (HashUserPassword). A
// clear value left by an older database is accepted once and rewritten as
// its hash in the same check. An account with no password matches no
// password at all: it must set one before its session starts.

#include <string>
#include <string_view>
#include <vector>

#include "users/rights_set.h"
#include "users/users_id_name_list.h"

namespace orven {

class FbDatabase;

// The installation's switches (GLOBALTBL).
struct TGlobalSwitches {
  // 100 "Y": users log in by their operating-system login.
  bool WindowsLoginMode = false;
  // New accounts may be made at the login only when 200 holds "N"; no row
  // keeps it off.
  bool SelfRegistrationAllowed = false;
};

// One account offered at the login.
struct TLoginUser {
  std::string Id;
  std::string Name;
  std::string GroupId;
};

// One registered projects database a group may open.
struct TProjectsDatabase {
  std::string Id;
  std::string Name;
};

// One user of a group, for the users list.
struct TListedUser {
  std::string Id;
  std::string Name;
  bool HasPassword = false;
};

// One group with its users.
struct TListedGroup {
  std::string Id;
  std::string Name;
  std::vector<TListedUser> Users;
};

// A group's name as the interface shows it: under the Ukrainian interface
// the two built-in groups (compared in capitals) in Ukrainian.
std::string GroupNameText(std::string_view name);

// What a database's connection path depends on beyond its row.
struct TDatabasePathContext {
  // The installation keeps plain files (the embedded engine): the path is
  // the file alone.
  bool Embedded = true;
  // The session's database port (empty: none) and the network service's
  // host, for a row without a server address.
  std::string Port;
  std::string ServiceHost;
};

// A DOMENF row's connection path: FILENAME alone for an embedded
// installation, else "server[/port]:FILENAME" (PORTIP before the session's
// port; the service's host when SERVERIP is blank).
std::string DatabasePathOf(std::string_view filename, std::string_view server_ip, std::string_view port_ip,
                           const TDatabasePathContext& context);

class TUserStore {
 public:
  // The settings database stays the caller's; each operation runs in a
  // short transaction of its own. Every operation throws EFbError when a
  // statement fails.
  explicit TUserStore(FbDatabase& settings) : db_(settings) {}

  TGlobalSwitches LoadGlobalSwitches();
  // The id of the first active user whose name or id, in capitals, is the
  // login in capitals; empty when none.
  std::string FindUserByLogin(std::string_view login);
  std::string GetGroupId(std::string_view user_id);
  std::string GetUserName(std::string_view user_id);
  // The active users to choose from, in name order; administrators without
  // a password are left out.
  std::vector<TLoginUser> LoadUsers();
  // Whether the account has a password (hash or an older clear value).
  bool HasPassword(std::string_view user_id);
  // The typed password against the stored one (both trimmed; letter case
  // counts). An empty stored password matches nothing. A clear stored
  // value that matches is replaced by its hash.
  bool CheckPassword(std::string_view typed, std::string_view user_id);
  // Stores the password's hash. Throws EInvalid for an empty password or
  // an unknown user.
  void SetPassword(std::string_view user_id, std::string_view password);
  // Makes an account in the estimators' group with its password's hash,
  // one transaction; returns its id. Throws EInvalid for an empty name or
  // password, or a name that is taken.
  std::string CreateAccount(std::string_view name, std::string_view password);
  // "w" write, "n" none, any other letter read; "r" when no row.
  std::string GetGroupRight(std::string_view database_id, std::string_view group_id);
  // The active projects databases the group may open (all of them for the
  // administrators), in the server's order.
  std::vector<TProjectsDatabase> LoadProjectsDatabases(std::string_view group_id);
  // The connection path of a registered database; empty when it has no row.
  std::string GetDatabasePath(std::string_view database_id, const TDatabasePathContext& context);

  // The active groups in the server's order, each with its active users.
  std::vector<TListedGroup> LoadGroupsWithUsers();
  // The users of a projects database: the active users whose group may
  // open it (any right but "n"), their group names in the interface
  // language, and in multi-user mode their live role there; in name order.
  std::vector<TUserInfo> LoadDomainUsers(std::string_view database_id, bool multi_user);
  // Makes the user current on the projects database: his group, his stored
  // name (empty without a row), the database's users (`users`), his role
  // and its codes by kind.
  void SetCurrentUser(TSessionUser& user, std::vector<TUserInfo>& users, std::string_view user_id,
                      std::string_view database_id);
  // The default estimator "СМЕТЧИК" when no account of that id is there
  // (active or not, in any letter case), with the password's hash, in one
  // transaction; true when made. No account is made without a password:
  // throws EInvalid for an empty one.
  bool EnsureDefaultEstimator(std::string_view password);

 private:
  FbDatabase& db_;
};

}  // namespace orven
