#pragma once
// The decisions of the users list (TfmListOfUsers): the groups with their
// users as the login may offer them, a filter of words, the node that has
// the focus, and the user chosen. The widget (users/ui/fm_list_of_users.h)
// only shows the tree.

#include <string>
#include <vector>

#include "users/user_store.h"

namespace orven {

// What the list is opened with.
struct TListOfUsersParams {
  std::string PreselectedId;
  bool WindowsLoginMode = false;
  std::string WindowsUserId;
};

class TListOfUsersWindow {
 public:
  explicit TListOfUsersWindow(TListOfUsersParams params) : params_(std::move(params)) {}

  // The groups and the users that may be offered: an administrator only
  // with a password; in system-login mode another user without a password
  // only when he is the preselected or the system login's user. Groups and
  // their users in name order, letter case ignored; group names in the
  // interface language.
  void LoadGroups(std::vector<TListedGroup> groups);
  // The store's active groups and users, then LoadGroups. Throws EFbError.
  void LoadGroups(TUserStore& store);

  // The visible tree for the filter: the users whose name in capitals
  // holds every word of it; groups left without users go. The focus goes to
  // the preselected user (once), else to the node focused before, with a
  // filter to the first user shown, else to the first node.
  void BuildTree(const std::string& filter);
  const std::vector<TListedGroup>& Tree() const { return tree_; }
  // The focused node's id (a user's or a group's); empty for none.
  const std::string& FocusedId() const { return focused_; }
  void Focus(const std::string& id) { focused_ = id; }
  // "Применить" works only on a user.
  bool CanApply() const;
  // The chosen user's id; empty when the focus is on no user.
  std::string Apply() const { return CanApply() ? focused_ : std::string(); }

 private:
  TListOfUsersParams params_;
  std::vector<TListedGroup> groups_;
  std::vector<TListedGroup> tree_;
  std::string focused_;
};

}  // namespace orven
