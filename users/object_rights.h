#pragma once
// Rights of users on one folder, building or contract of the projects
// database (BUILD_USERS: one row per object and user, BRIGHTS the letters
// padded to 16). The object's own row (ID_USER = ID_BUILD) holds its
// editor policy digits: 0 editors may grant access, 1 copy, 2 delete.
// P (proprietor) has one holder per object and implies S and C.

#include <string>
#include <string_view>

#include "users/rights_set.h"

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
