#include "users/window/list_of_users_window.h"

#include <algorithm>
#include <sstream>

#include "core/text/text_util.h"
#include "platform/text/cp1251.h"
#include "users/settings_base_schema.h"

namespace orven {

namespace {

bool IsAdministrator(const TListedGroup& group, const TListedUser& user) {
  return user.Id == kAdministratorUserId || group.Id == kAdministratorsGroupId;
}

bool NameLess(const std::string& a, const std::string& b) { return AnsiUpperCase(a) < AnsiUpperCase(b); }

std::vector<std::string> Words(const std::string& filter) {
  std::vector<std::string> words;
  std::istringstream in(AnsiUpperCase(TrimText(filter)));
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

void TListOfUsersWindow::LoadGroups(std::vector<TListedGroup> groups) {
  groups_.clear();
  for (TListedGroup& g : groups) {
    TListedGroup kept{g.Id, GroupNameText(g.Name), {}};
    for (TListedUser& u : g.Users) {
      if (IsAdministrator(g, u)) {
        if (!u.HasPassword) continue;
      } else if (params_.WindowsLoginMode && !u.HasPassword && u.Id != params_.PreselectedId &&
                 u.Id != params_.WindowsUserId) {
        continue;
      }
      kept.Users.push_back(std::move(u));
    }
    std::stable_sort(kept.Users.begin(), kept.Users.end(),
                     [](const TListedUser& a, const TListedUser& b) { return NameLess(a.Name, b.Name); });
    groups_.push_back(std::move(kept));
  }
  std::stable_sort(groups_.begin(), groups_.end(),
                   [](const TListedGroup& a, const TListedGroup& b) { return NameLess(a.Name, b.Name); });
}

void TListOfUsersWindow::LoadGroups(TUserStore& store) { LoadGroups(store.LoadGroupsWithUsers()); }

void TListOfUsersWindow::BuildTree(const std::string& filter) {
  const std::vector<std::string> words = Words(filter);
  const std::string wanted = params_.PreselectedId.empty() ? focused_ : params_.PreselectedId;
  // The preselection places the focus once.
  params_.PreselectedId.clear();
  tree_.clear();
  focused_.clear();
  for (const TListedGroup& g : groups_) {
    TListedGroup shown{g.Id, g.Name, {}};
    for (const TListedUser& u : g.Users) {
      const std::string name = AnsiUpperCase(u.Name);
      const bool fits = std::all_of(words.begin(), words.end(),
                                    [&](const std::string& w) { return name.find(w) != std::string::npos; });
      if (!fits) continue;
      shown.Users.push_back(u);
      if (focused_.empty() && (words.empty() ? u.Id == wanted : true)) focused_ = u.Id;
    }
    if (shown.Users.empty()) continue;
    if (focused_.empty() && g.Id == wanted) focused_ = g.Id;
    tree_.push_back(std::move(shown));
  }
  if (focused_.empty() && !tree_.empty()) focused_ = tree_.front().Id;
}

bool TListOfUsersWindow::CanApply() const {
  if (focused_.empty()) return false;
  for (const TListedGroup& g : tree_)
    for (const TListedUser& u : g.Users)
      if (u.Id == focused_) return true;
  return false;
}

}  // namespace orven
