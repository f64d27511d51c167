#include "users/object_rights.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_status.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

bool Has(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

void AddSAndC(std::string& letters) {
  if (!Has(letters, 'S')) letters += 'S';
  if (!Has(letters, 'C')) letters += 'C';
}

void RemoveFirst(std::string& letters, char c) {
  const auto at = letters.find(c);
  if (at != std::string::npos) letters.erase(at, 1);
}

std::optional<std::string> RowLetters(FbTransaction& tr, std::string_view object_id,
                                      std::string_view user_id) {
  FbStatement st(tr, "SELECT BRIGHTS FROM BUILD_USERS WHERE ID_BUILD = :B AND ID_USER = :U");
  st.Param("B").SetString(object_id);
  st.Param("U").SetString(user_id);
  st.Execute();
  if (!st.Fetch()) return std::nullopt;
  return TrimText(st.Column(0).AsString());
}

void Write(FbTransaction& tr, std::string_view object_id, std::string_view user_id, std::string_view letters,
           TProprietorRule rule) {
  std::string text(letters);
  std::vector<std::pair<std::string, std::string>> holders;
  {
    FbStatement st(tr, "SELECT ID_USER, BRIGHTS FROM BUILD_USERS WHERE ID_BUILD = :B AND ID_USER <> :U");
    st.Param("B").SetString(object_id);
    st.Param("U").SetString(user_id);
    st.Execute();
    while (st.Fetch()) {
      std::string rights = TrimText(st.Column(1).AsString());
      if (Has(rights, 'P')) holders.emplace_back(TrimText(st.Column(0).AsString()), std::move(rights));
    }
  }
  FbStatement upsert(tr,
                     "UPDATE OR INSERT INTO BUILD_USERS (ID_BUILD, ID_USER, BRIGHTS) VALUES (:B, :U, :R) "
                     "MATCHING (ID_BUILD, ID_USER)");
  if (rule == TProprietorRule::kExclusive && Has(text, 'P')) {
    for (auto& [holder, rights] : holders) {
      RemoveFirst(rights, 'P');
      upsert.Param("B").SetString(object_id);
      upsert.Param("U").SetString(holder);
      upsert.Param("R").SetString(rights);
      upsert.Execute();
    }
  } else if (rule == TProprietorRule::kKeepHolder) {
    if (!holders.empty()) {
      RemoveFirst(text, 'P');
    } else if (!Has(text, 'P')) {
      const std::optional<std::string> now = RowLetters(tr, object_id, user_id);
      // The holder of P is not demoted by an ordinary write.
      if (now && Has(*now, 'P')) return;
    }
  }
  if (Has(text, 'P')) AddSAndC(text);
  upsert.Param("B").SetString(object_id);
  upsert.Param("U").SetString(user_id);
  upsert.Param("R").SetString(text);
  upsert.Execute();
}

int ClosedCode(int status) {
  switch (status) {
    case 102:
      return kRefusedClosed102;
    case 105:
      return kRefusedClosed105;
    case 107:
      return kRefusedClosed107;
    default:
      return kRefusedClosedOther;
  }
}

}  // namespace

std::string GetUserRights(TdmPrg& prg, std::string_view object_id, std::string_view user_id) {
  if (object_id.empty() && user_id.empty()) return {};
  FbTransaction tr(prg.dbProjects());
  std::string result;
  auto append = [&](std::string_view row_user) {
    std::optional<std::string> letters = RowLetters(tr, object_id, row_user);
    if (!letters) return;
    if (user_id != object_id && Has(*letters, 'P')) AddSAndC(*letters);
    result += *letters;
  };
  append(user_id);
  if (user_id != object_id) append(object_id);
  tr.Commit();
  return result;
}

std::string GetRightsOnObject(TdmPrg& prg, std::string_view object_id, std::string_view user_id) {
  const std::string object = TrimText(object_id);
  if (object.empty() || object == "0") return std::string(kAllObjectRights);
  const std::string user = TrimText(user_id);
  if (user.empty()) return {};
  return GetUserRights(prg, object, user);
}

std::string GetOwnRights(TdmPrg& prg, std::string_view object_id) {
  const std::string object = TrimText(object_id);
  if (object == "0") return "012";
  if (object.empty()) return {};
  FbTransaction tr(prg.dbProjects());
  const std::optional<std::string> own = RowLetters(tr, object, object);
  tr.Commit();
  return own.value_or(std::string());
}

std::string FindRightsManager(TdmPrg& prg, std::string_view object_id) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, "SELECT ID_USER, BRIGHTS FROM BUILD_USERS WHERE ID_BUILD = :B");
  st.Param("B").SetString(TrimText(object_id));
  st.Execute();
  while (st.Fetch())
    if (Has(st.Column(1).AsString(), 'P')) return TrimText(st.Column(0).AsString());
  return {};
}

void WriteUserRights(TdmPrg& prg, std::string_view object_id, std::string_view user_id,
                     std::string_view letters, TProprietorRule rule, FbTransaction* tr) {
  if (tr != nullptr) {
    Write(*tr, object_id, user_id, letters, rule);
    return;
  }
  // All of it or none: the other holders lose P only with the new row.
  FbTransaction own(prg.dbProjects());
  Write(own, object_id, user_id, letters, rule);
  own.Commit();
}

bool HasUserRightsRow(TdmPrg& prg, std::string_view object_id, std::string_view user_id) {
  FbTransaction tr(prg.dbProjects());
  const bool found = RowLetters(tr, object_id, user_id).has_value();
  tr.Commit();
  return found;
}

bool IsUserAdministrator(const TSessionUser& user, const std::vector<TUserInfo>& users, std::string_view id) {
  if (!user.MultiUserMode) return true;
  for (const TUserInfo& u : users)
    if (u.Id == id) return u.IsAdmin;
  return false;
}

namespace {

// The object's users other than its own row, each letters made by `adjust`.
template <typename Adjust>
void AppendObjectUsers(TdmPrg& prg, const TSessionUser& user, const std::vector<TUserInfo>& users,
                       const std::string& object, TUsersIdNameList& list, Adjust adjust) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, "SELECT ID_USER, BRIGHTS FROM BUILD_USERS WHERE ID_BUILD = :B AND ID_USER <> :B");
  st.Param("B").SetString(object);
  st.Execute();
  while (st.Fetch()) {
    const std::string id = TrimText(st.Column(0).AsString());
    const std::string name = FindUserName(users, id);
    if (name.empty() || IsUserAdministrator(user, users, id)) continue;
    list.AddUser(id, name, adjust(TrimText(st.Column(1).AsString())), users);
  }
  st.Close();
  tr.Commit();
}

}  // namespace

void LoadObjectUsers(TdmPrg& prg, const TSessionUser& user, const std::vector<TUserInfo>& users,
                     std::string_view object_id, TUsersIdNameList& list) {
  const std::string object = TrimText(object_id);
  if (object.empty()) return;
  AppendObjectUsers(prg, user, users, object, list, [](std::string letters) {
    if (Has(letters, 'P') && !Has(letters, 'C')) letters += 'C';
    return letters;
  });
}

void LoadParentRightsForChild(TdmPrg& prg, const TSessionUser& user, const std::vector<TUserInfo>& users,
                              std::string_view parent_id, TUsersIdNameList& list) {
  const std::string parent = TrimText(parent_id);
  if (parent.empty()) return;
  if (parent == "0") {
    list.Clear();
    for (const TUserInfo& u : users)
      if (!u.IsAdmin) list.AddUser(u.Id, u.Name, "RW", users);
    return;
  }
  AppendObjectUsers(prg, user, users, parent, list, [](std::string letters) {
    std::erase_if(letters, [](char c) { return c == 'S' || c == 's' || c == 'C' || c == 'c'; });
    return letters;
  });
}

void ClearObjectRights(TdmPrg& prg, std::string_view object_id, bool keep_own, FbTransaction* tr) {
  const auto clear = [&](FbTransaction& t) {
    FbStatement st(t, keep_own ? "DELETE FROM BUILD_USERS WHERE ID_BUILD = :B AND ID_USER <> :B"
                               : "DELETE FROM BUILD_USERS WHERE ID_BUILD = :B");
    st.Param("B").SetString(object_id);
    st.Execute();
  };
  if (tr != nullptr) {
    clear(*tr);
    return;
  }
  FbTransaction own(prg.dbProjects());
  clear(own);
  own.Commit();
}

void SetRightsForUsers(TdmPrg& prg, const TUsersIdNameList& list, std::string_view object_id,
                       TProprietorRule rule, FbTransaction* tr) {
  const auto write = [&](FbTransaction& t) {
    ClearObjectRights(prg, object_id, true, &t);
    for (int i = 0; i < list.Count(); ++i)
      Write(t, object_id, TrimText(list.GetUserId(i)), TrimText(list.GetRights(i)), rule);
  };
  if (tr != nullptr) {
    write(*tr);
    return;
  }
  // The old list goes only with the new one written whole.
  FbTransaction own(prg.dbProjects());
  write(own);
  own.Commit();
}

bool CheckRights(TdmPrg& prg, const TSessionUser& user, std::string_view object_id, const TRightsCheck& check,
                 int& code) {
  code = kRightsAllowed;
  if (check.Needed == "RW2") {
    // A closed object is never deleted, not even by an administrator.
    const int status = GetLiveStatus(prg, object_id);
    if (IsClosedStatus(status)) {
      code = ClosedCode(status);
      return false;
    }
  }
  if (user.IsAdministrator()) return true;
  const bool role_mode = !user.RoleName.empty() && !check.Kind.empty();
  if (!role_mode) {
    const std::string letters = GetUserRights(prg, object_id, user.UserId);
    if (letters.empty()) {
      code = kRefusedNoRead;
      return false;
    }
    if (Has(letters, 'P')) return true;
    for (char needed : check.Needed) {
      if (Has(letters, needed)) continue;
      if (needed == '1') code = kRefusedNoCopy;
      if (needed == '2') code = kRefusedNoDelete;
      if (needed == 'R') code = kRefusedNoRead;
      if (needed == 'W') code = kRefusedNoEdit;
      if (!check.Needed.empty() && check.Needed[0] == '1') code = kRefusedCopyLacks;
      if (!check.Needed.empty() && check.Needed[0] == '2') code = kRefusedDeleteLacks;
      return false;
    }
    return true;
  }
  const int kind =
      check.Kind.size() == 1 && check.Kind[0] >= '1' && check.Kind[0] <= '5' ? check.Kind[0] - '0' : -1;
  const std::string codes = kind > 0 ? user.KindCodes[static_cast<std::size_t>(kind)] : std::string();
  auto has = [&](std::string_view op) { return codes.find(op) != std::string::npos; };
  std::string needed = check.Needed;
  // Copying or deleting asks its own code, not the edit one.
  if ((Has(needed, '1') || Has(needed, '2')) && Has(needed, 'W')) RemoveFirst(needed, 'W');
  for (char c : needed) {
    if (c == '1' && (!has("rd") || !has("cp"))) code = kRefusedNoCopy;
    if (c == '2' && !has("dl") && !check.SkipEditAndDelete) code = kRefusedNoDelete;
    if (c == 'R' && !has("rd")) code = kRefusedNoRead;
    if (c == 'W' && !has("ed") && !check.SkipEditAndDelete) code = kRefusedNoEdit;
  }
  return code == kRightsAllowed;
}

}  // namespace orven
