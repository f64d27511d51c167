#pragma once
// The decisions of the login dialog (TfmGetPassword): which users are
// offered and who is preselected, which projects databases the chosen
// user's group may open and which is preselected, whether a password opens
// the session, and the automatic login. The widget (users/ui) only shows
// them.
//
// Nobody logs in silently with an empty password: the automatic login
// works only by the operating-system login in the installation's
// system-login mode, and an account without a password never matches.

#include <optional>
#include <string>
#include <vector>

#include "users/user_store.h"
#include "users/window/list_of_users_window.h"

namespace orven {

// What the login knows besides the settings database.
struct TLoginContext {
  // The operating-system login of the person at the computer.
  std::string SystemLogin;
  // The user of the last session on this computer (per-user settings).
  std::string LastUser;
  // The database the user worked in last time, by user id (empty: the
  // projects database "ПРОЕКТЫ").
  std::string LastDatabase;
};

// What a successful login hands the session start.
struct TLoginChoice {
  std::string UserId;
  std::string UserName;
  std::string DatabaseId;
  std::string DatabaseName;
};

class TGetPasswordWindow {
 public:
  TGetPasswordWindow(TUserStore& store, TLoginContext context);

  // Reads the switches and the users and preselects one (the system
  // login's user in system-login mode, else the last user, else the
  // system login's user, else "СМЕТЧИК").
  void PrepareLogin();

  const TGlobalSwitches& Switches() const { return switches_; }
  // The account-creation button shows only when the installation lets
  // strangers make accounts and users do not log in by their system login.
  bool CanCreateAccount() const;
  const std::vector<TLoginUser>& Users() const { return users_; }
  int SelectedIndex() const { return selected_; }
  // Chooses a user and loads his databases; false for an index outside.
  bool SelectUser(int index);
  const std::vector<TProjectsDatabase>& Databases() const { return databases_; }
  int SelectedDatabase() const { return selected_database_; }
  void SelectDatabase(int index);
  // Chooses the offered user of that id; false when he is not offered.
  bool SelectUserById(std::string_view id);
  // What the users list opens with: the selected user, and in system-login
  // mode the system login's user.
  TListOfUsersParams UsersListParams() const;
  TUserStore& Store() { return store_; }
  // "Применить" works only with a database to open.
  bool CanApply() const { return selected_ >= 0 && selected_database_ >= 0; }
  // The selected user opens his session without a password.
  bool PasswordNeeded() const;

  // The password (trimmed) against the selected user's; the choice on
  // success, nothing on a wrong password (the dialog stays open).
  std::optional<TLoginChoice> Apply(const std::string& password);
  // Before the dialog shows: the session opens at once only for the system
  // login's user in system-login mode.
  std::optional<TLoginChoice> TryAutoLogin();
  // Makes an account in the estimators' group and chooses it with the
  // first database that group may open. Throws EInvalid as CreateAccount.
  TLoginChoice CreateAccount(const std::string& name, const std::string& password);

 private:
  TLoginChoice Choice() const;

  TUserStore& store_;
  TLoginContext context_;
  TGlobalSwitches switches_;
  std::string system_user_;
  std::vector<TLoginUser> users_;
  int selected_ = -1;
  std::vector<TProjectsDatabase> databases_;
  int selected_database_ = -1;
};

// "Ошибка ввода пароля!" in the interface language (1 Ukrainian).
std::string WrongPasswordText(int language);

}  // namespace orven
