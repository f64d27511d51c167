#include "model/section/user_list.h"

namespace orven {

namespace {
TUserList& DefaultUserList() {
  static TUserList list;
  return list;
}
TUserList* gUserList = nullptr;
}  // namespace

TUserList& UserList() { return gUserList != nullptr ? *gUserList : DefaultUserList(); }

void SetUserList(TUserList* list) { gUserList = list; }

int DeletedKeepingDays() {
  const TUserList& users = UserList();
  return users.UsesUsersAndRoles() ? users.GlobalSaveDeletedMax() : 30;
}

}  // namespace orven
