#pragma once
// Per-user options kept in the projects database (table OPTIONS2), shared by
// every computer that opens it: one row per option code and user name with
// an integer, a text and a double value.

#include <string>
#include <string_view>

namespace orven {

class TdmPrg;

// Option codes whose meaning belongs to their callers.
inline constexpr int kUserOptionMainWindowFirst = 3101;  // to 3114: the current user's id
inline constexpr int kUserOptionUsersList = 30000;
inline constexpr int kUserOptionRelease = 40000;  // user "АДМИНИСТРАТОР"

// Stores the three values as the one row of (code, user) in the default
// transaction and commits it (retaining). False, with nothing changed, when
// the write is refused (read-only session, no rights) or any database error
// occurs (a text longer than its column...). Throws nothing.
bool SetUserOption(TdmPrg& prg, int code, std::string_view user, int value_int, std::string_view value_str,
                   double value_double);

// The three values of (code, user); false, the outputs untouched, when there
// is no such row or the read fails. User names are compared as passed.
// Throws nothing.
bool GetUserOption(TdmPrg& prg, int code, std::string_view user, int& value_int, std::string& value_str,
                   double& value_double);

}  // namespace orven
