#pragma once
// Rights of users on one folder, building or contract of the projects
// database (BUILD_USERS: one row per object and user, BRIGHTS the letters
// padded to 16). The object's own row (ID_USER = ID_BUILD) holds its
// editor policy digits: 0 editors may grant access, 1 copy, 2 delete.
// P (proprietor) has one holder per object and implies S and C.

#include <string>
#include <string_view>

#include "users/rights_set.h"
#include "users/users_id_name_list.h"

namespace orven {

class TdmPrg;
class FbTransaction;

// Every right: the root folder "0" and an empty object.
inline constexpr std::string_view kAllObjectRights = "RWSCP012";

// The letters of the user on the object and the object's own digits: the
// user's row, then the own row (S and C added to a row holding P, unless
// the user is the object itself). Empty when neither row exists.
std::string GetUserRights(TdmPrg& prg, std::string_view object_id, std::string_view user_id);
// "RWSCP012" for the root "0" and an empty object; empty for an empty user.
std::string GetRightsOnObject(TdmPrg& prg, std::string_view object_id, std::string_view user_id);
// The own row's letters; "012" for the root; empty without a row.
std::string GetOwnRights(TdmPrg& prg, std::string_view object_id);
// The first user holding P on the object; empty when none.
std::string FindRightsManager(TdmPrg& prg, std::string_view object_id);

// Who keeps P when a user's letters are written.
enum class TProprietorRule {
  // An existing holder keeps P: new letters lose theirs, and the holder
  // cannot be demoted this way.
  kKeepHolder,
  // The new letters' P is taken from every other holder.
  kExclusive,
};

// Writes one user's letters (update or insert), in `tr` when given (left
// open), else in a short transaction of its own, rolled back when a
// statement fails. Throws EFbError.
void WriteUserRights(TdmPrg& prg, std::string_view object_id, std::string_view user_id,
                     std::string_view letters, TProprietorRule rule, FbTransaction* tr = nullptr);

// Whether the user has a row of his own on the object.
bool HasUserRightsRow(TdmPrg& prg, std::string_view object_id, std::string_view user_id);

// Whether the session's user counts as an administrator among the users of
// the projects database: everybody in single-user mode, else the flag of
// his entry (false without one).
bool IsUserAdministrator(const TSessionUser& user, const std::vector<TUserInfo>& users, std::string_view id);

// Appends the object's users (not its own row) with their letters, C added
// to a row holding P; a user without a name among `users` and an
// administrator are left out, so in single-user mode nobody is. An empty
// object does nothing. Throws EFbError: a list read half would lose the
// missing users' rights when it is written back (SetRightsForUsers).
void LoadObjectUsers(TdmPrg& prg, const TSessionUser& user, const std::vector<TUserInfo>& users,
                     std::string_view object_id, TUsersIdNameList& list);
// The rights a new child of the parent inherits: under the root "0" every
// user of the database but the administrators with "RW" (the list cleared
// first); else the parent's users as LoadObjectUsers gives them with every
// S and C (either case) removed. An empty parent does nothing.
void LoadParentRightsForChild(TdmPrg& prg, const TSessionUser& user, const std::vector<TUserInfo>& users,
                              std::string_view parent_id, TUsersIdNameList& list);

// Deletes the object's rows, all or all but its own row. In `tr` when given
// (left open), else in a transaction of its own. Throws EFbError.
void ClearObjectRights(TdmPrg& prg, std::string_view object_id, bool keep_own, FbTransaction* tr = nullptr);
// The object's users replaced by the list's (its own row kept): every row
// goes or none, in `tr` when given, else in a transaction of its own.
// Throws EFbError.
void SetRightsForUsers(TdmPrg& prg, const TUsersIdNameList& list, std::string_view object_id,
                       TProprietorRule rule, FbTransaction* tr = nullptr);

// Refusal codes of CheckRights.
enum TRightsRefusal : int {
  kRightsAllowed = 0,
  kRefusedClosed102 = 2,
  kRefusedClosed105 = 3,
  kRefusedClosed107 = 4,
  kRefusedClosedOther = 5,
  kRefusedNoRead = 10,
  kRefusedNoEdit = 11,
  kRefusedNoCopy = 12,
  kRefusedNoDelete = 13,
  kRefusedCopyLacks = 14,
  kRefusedDeleteLacks = 15,
};

struct TRightsCheck {
  // The letters the operation needs: "R", "RW", "RW1" (copy), "RW2"
  // (delete, refused on a closed object for everybody).
  std::string Needed;
  // The object kind "1".."5" for the role's codes; empty for letters.
  std::string Kind;
  // A role's missing edit or delete code does not refuse.
  bool SkipEditAndDelete = false;
};

// Whether the session's user may do the operation on the object; the
// refusal code in `code` (kRightsAllowed when allowed).
bool CheckRights(TdmPrg& prg, const TSessionUser& user, std::string_view object_id, const TRightsCheck& check,
                 int& code);

}  // namespace orven
