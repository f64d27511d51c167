#pragma once
// What the model asks of the users subsystem: who is logged in and whether
// the program runs with users and roles. The default is the single-user
// installation the estimating program starts as.

#include <string>

#include "core/util/service_slot.h"

namespace orven {

class TUserList {
 public:
  virtual ~TUserList() = default;

  // The name of the user now logged in.
  virtual std::string UserName() const { return "Сметчик"; }
  // True in single-user mode or for an administrator (or its group).
  virtual bool IsAdministrator() const { return true; }
  // On when the program runs with users and roles; only then the shared
  // keeping time of deleted entries applies.
  virtual bool UsesUsersAndRoles() const { return false; }
  // The shared profile setting FGlobalSaveDeletedMax: days deleted entries
  // of a local estimate are kept; negative keeps them for ever.
  virtual int GlobalSaveDeletedMax() const { return 30; }
};

TServiceSlot<TUserList>& UserListSlot();
inline TUserList& UserList() { return UserListSlot().Get(); }
using TUserListScope = TServiceScope<TUserList, &UserListSlot>;

// Days deleted entries stay in their section: the shared setting with users
// and roles, otherwise 30.
int DeletedKeepingDays();

}  // namespace orven
