#pragma once
// The users of one object with their rights letters (an object's access
// list or team): TUsersIdNameList, entries of TUserInfo under the user's
// name. Ids are compared as given unless a method says otherwise.

#include <string>
#include <string_view>
#include <vector>

namespace orven {

// One user entry; texts trimmed when read.
struct TUserInfo {
  std::string Id;
  std::string Name;
  std::string GroupId;
  std::string GroupName;
  // "n" when made; "w" for every user of a projects database.
  std::string DatabaseRight = "n";
  bool IsAdmin = false;
  bool IsAdministratorUser = false;
  // The letters of the user on an object, in a TUsersIdNameList.
  std::string Rights;
  std::string RoleName;
  std::string RoleRights;
  std::string FirstName;
  std::string Email;
  std::string Phone;
};

class TUsersIdNameList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  const TUserInfo& GetInfo(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
  const std::string& GetUserId(int index) const { return GetInfo(index).Id; }
  const std::string& GetUserName(int index) const { return GetInfo(index).Name; }
  const std::string& GetRoleName(int index) const { return GetInfo(index).RoleName; }
  const std::string& GetGroupName(int index) const { return GetInfo(index).GroupName; }
  const std::string& GetRights(int index) const { return GetInfo(index).Rights; }

  void Clear() { entries_.clear(); }
  // A new entry (trimmed id and name) with the letters, unless an entry of
  // that name is there; when `known` (the users of the projects database)
  // holds the id, its group, administrator flags and role name are copied.
  void AddUser(std::string_view id, std::string_view name, std::string_view rights,
               const std::vector<TUserInfo>& known = {});
  // This list becomes a copy of the other's users (id, group, right,
  // administrator flags, letters; no role).
  void AddStrings(const TUsersIdNameList& other);
  void SetRights(int index, std::string_view letters);
  // Inside the list: on appends the letter when missing, off removes its
  // first occurrence.
  void SetRightLetter(int index, char letter, bool on);
  // The first entry with exactly this id; -1 when none.
  int IndexOfUserId(std::string_view id) const;
  std::string GetUserNameById(std::string_view id) const;
  // The first entry whose letters hold P; -1 when none.
  int IndexOfProprietor() const;
  // Appends to `ids` every id of `other` this list lacks.
  void CollectMissingIds(const TUsersIdNameList& other, std::vector<std::string>& ids) const;
  // Makes the user the proprietor: he gets R, W, S, C and P, the previous
  // holder loses P. An empty list gets the user with "RWSCP" (his name from
  // `known`) and -1; a user the list lacks changes nothing and gives -1;
  // else his index.
  int MakeResponsible(std::string_view id, const std::vector<TUserInfo>& known = {});

 private:
  std::vector<TUserInfo> entries_;
};

// The name of the last entry whose trimmed id is the trimmed id; empty when
// none.
std::string FindUserName(const std::vector<TUserInfo>& users, std::string_view id);

}  // namespace orven
