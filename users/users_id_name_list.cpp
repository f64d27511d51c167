#include "users/users_id_name_list.h"

#include <algorithm>

#include "core/text/text_util.h"

namespace orven {

void TUsersIdNameList::AddUser(std::string_view id, std::string_view name, std::string_view rights,
                               const std::vector<TUserInfo>& known) {
  const std::string clean_name = TrimText(name);
  for (const TUserInfo& e : entries_)
    if (e.Name == clean_name) return;
  TUserInfo info;
  info.Id = TrimText(id);
  info.Name = clean_name;
  info.Rights = std::string(rights);
  for (const TUserInfo& k : known) {
    if (k.Id != info.Id) continue;
    info.GroupId = k.GroupId;
    info.GroupName = k.GroupName;
    info.IsAdmin = k.IsAdmin;
    info.IsAdministratorUser = k.IsAdministratorUser;
    info.RoleName = k.RoleName;
    break;
  }
  entries_.push_back(std::move(info));
}

void TUsersIdNameList::AddStrings(const TUsersIdNameList& other) {
  std::vector<TUserInfo> copied;
  copied.reserve(other.entries_.size());
  for (const TUserInfo& o : other.entries_) {
    TUserInfo info;
    info.Id = o.Id;
    info.Name = o.Name;
    info.GroupId = o.GroupId;
    info.GroupName = o.GroupName;
    info.DatabaseRight = o.DatabaseRight;
    info.IsAdmin = o.IsAdmin;
    info.IsAdministratorUser = o.IsAdministratorUser;
    info.Rights = o.Rights;
    copied.push_back(std::move(info));
  }
  entries_ = std::move(copied);
}

void TUsersIdNameList::SetRights(int index, std::string_view letters) {
  entries_.at(static_cast<std::size_t>(index)).Rights = std::string(letters);
}

void TUsersIdNameList::SetRightLetter(int index, char letter, bool on) {
  if (index < 0 || index >= Count()) return;
  std::string& rights = entries_[static_cast<std::size_t>(index)].Rights;
  const auto at = rights.find(letter);
  if (on && at == std::string::npos) rights.push_back(letter);
  if (!on && at != std::string::npos) rights.erase(at, 1);
}

int TUsersIdNameList::IndexOfUserId(std::string_view id) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Id == id) return static_cast<int>(i);
  return -1;
}

std::string TUsersIdNameList::GetUserNameById(std::string_view id) const {
  const int i = IndexOfUserId(id);
  return i < 0 ? std::string() : entries_[static_cast<std::size_t>(i)].Name;
}

int TUsersIdNameList::IndexOfProprietor() const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].Rights.find('P') != std::string::npos) return static_cast<int>(i);
  return -1;
}

void TUsersIdNameList::CollectMissingIds(const TUsersIdNameList& other, std::vector<std::string>& ids) const {
  for (const TUserInfo& o : other.entries_)
    if (IndexOfUserId(o.Id) < 0) ids.push_back(o.Id);
}

int TUsersIdNameList::MakeResponsible(std::string_view id, const std::vector<TUserInfo>& known) {
  if (entries_.empty()) {
    AddUser(id, FindUserName(known, id), "RWSCP", known);
    return -1;
  }
  const int previous = IndexOfProprietor();
  const int index = IndexOfUserId(id);
  if (index < 0) return -1;
  for (char letter : {'R', 'W', 'S', 'C', 'P'}) SetRightLetter(index, letter, true);
  if (previous >= 0 && previous != index) SetRightLetter(previous, 'P', false);
  return index;
}

std::string FindUserName(const std::vector<TUserInfo>& users, std::string_view id) {
  const std::string wanted = TrimText(id);
  std::string name;
  for (const TUserInfo& u : users)
    if (TrimText(u.Id) == wanted) name = u.Name;
  return name;
}

}  // namespace orven
