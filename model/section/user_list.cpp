#include "model/section/user_list.h"

namespace orven {

TServiceSlot<TUserList>& UserListSlot() {
  static TServiceSlot<TUserList> slot;
  return slot;
}

int DeletedKeepingDays() {
  const TUserList& users = UserList();
  return users.UsesUsersAndRoles() ? users.GlobalSaveDeletedMax() : 30;
}

}  // namespace orven
