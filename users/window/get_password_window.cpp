#include "users/window/get_password_window.h"

#include "users/rights_set.h"
#include "users/settings_base_schema.h"

namespace orven {

TGetPasswordWindow::TGetPasswordWindow(TUserStore& store, TLoginContext context)
    : store_(store), context_(std::move(context)) {}

void TGetPasswordWindow::PrepareLogin() {
  switches_ = store_.LoadGlobalSwitches();
  system_user_ = store_.FindUserByLogin(context_.SystemLogin);
  const std::string last_user = store_.FindUserByLogin(context_.LastUser);
  std::string preselected;
  if (switches_.WindowsLoginMode && !system_user_.empty())
    preselected = system_user_;
  else if (!last_user.empty())
    preselected = last_user;
  else if (!system_user_.empty())
    preselected = system_user_;
  else
    preselected = std::string(kDefaultEstimatorId);
  users_ = store_.LoadUsers();
  selected_ = -1;
  for (std::string_view wanted : {std::string_view(preselected), kDefaultEstimatorId}) {
    for (std::size_t i = 0; i < users_.size() && selected_ < 0; ++i)
      if (users_[i].Id == wanted) selected_ = static_cast<int>(i);
  }
  if (selected_ >= 0) SelectUser(selected_);
}

bool TGetPasswordWindow::CanCreateAccount() const {
  return switches_.SelfRegistrationAllowed && !switches_.WindowsLoginMode;
}

bool TGetPasswordWindow::SelectUser(int index) {
  if (index < 0 || index >= static_cast<int>(users_.size())) return false;
  selected_ = index;
  databases_ = store_.LoadProjectsDatabases(store_.GetGroupId(users_[static_cast<std::size_t>(index)].Id));
  const std::string last =
      context_.LastDatabase.empty() ? std::string(kProjectsDatabaseKey) : context_.LastDatabase;
  selected_database_ = databases_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < databases_.size(); ++i)
    if (databases_[i].Id == last) selected_database_ = static_cast<int>(i);
  return true;
}

void TGetPasswordWindow::SelectDatabase(int index) {
  if (index >= 0 && index < static_cast<int>(databases_.size())) selected_database_ = index;
}

bool TGetPasswordWindow::SelectUserById(std::string_view id) {
  for (std::size_t i = 0; i < users_.size(); ++i)
    if (users_[i].Id == id) return SelectUser(static_cast<int>(i));
  return false;
}

TListOfUsersParams TGetPasswordWindow::UsersListParams() const {
  TListOfUsersParams p;
  if (selected_ >= 0) p.PreselectedId = users_[static_cast<std::size_t>(selected_)].Id;
  p.WindowsLoginMode = switches_.WindowsLoginMode;
  if (p.WindowsLoginMode) p.WindowsUserId = system_user_;
  return p;
}

bool TGetPasswordWindow::PasswordNeeded() const {
  return !(switches_.WindowsLoginMode && selected_ >= 0 && !system_user_.empty() &&
           users_[static_cast<std::size_t>(selected_)].Id == system_user_);
}

TLoginChoice TGetPasswordWindow::Choice() const {
  const TLoginUser& u = users_[static_cast<std::size_t>(selected_)];
  const TProjectsDatabase& d = databases_[static_cast<std::size_t>(selected_database_)];
  return {u.Id, u.Name, d.Id, d.Name};
}

std::optional<TLoginChoice> TGetPasswordWindow::Apply(const std::string& password) {
  if (!CanApply()) return std::nullopt;
  if (PasswordNeeded() && !store_.CheckPassword(password, users_[static_cast<std::size_t>(selected_)].Id))
    return std::nullopt;
  return Choice();
}

std::optional<TLoginChoice> TGetPasswordWindow::TryAutoLogin() {
  PrepareLogin();
  // Only the system login proves who sits here; an account without a
  // password proves nothing and sets one first.
  if (!switches_.WindowsLoginMode || system_user_.empty() || !CanApply() || PasswordNeeded())
    return std::nullopt;
  return Choice();
}

TLoginChoice TGetPasswordWindow::CreateAccount(const std::string& name, const std::string& password) {
  const std::string id = store_.CreateAccount(name, password);
  TLoginChoice choice{id, store_.GetUserName(id), {}, {}};
  const auto databases = store_.LoadProjectsDatabases(kEstimatorsGroupId);
  if (!databases.empty()) {
    choice.DatabaseId = databases.front().Id;
    choice.DatabaseName = databases.front().Name;
  }
  return choice;
}

std::string WrongPasswordText(int language) {
  return language == 1 ? "Помилка введення пароля!" : "Ошибка ввода пароля!";
}

}  // namespace orven
