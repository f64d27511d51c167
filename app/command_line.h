#pragma once
// The program's command line: at most one command with its argument. It is
// read before anything is made, so that a wrong command line changes
// nothing on disk.

#include <string>
#include <vector>

#include "app/program_settings.h"

namespace orven {

// Window: no command, the program's main window after the start (link to
// the service, login, session); CheckStart: the same start without a person
// at the keyboard, then the window closes; Info: the data folder's state.
enum class TCommandKind { Window, CheckStart, Info, Demo, List, Recalc, Help, Version, Bases };

struct TCommandLine {
  TCommandKind kind = TCommandKind::Window;
  std::string argument;  // --demo's file (may be empty), --recalc's project id
  // The start's options (the window and --check-start only): the login, a
  // file holding its password, a file holding the administrator's password
  // for a data folder without an installation (first start).
  std::string user;
  std::string password_file;
  std::string admin_password_file;
  // With the first start's password: the administrator tied to the system
  // login at the keyboard (--admin-system-login).
  bool admin_system_login = false;
  // --check-start only: after the first session, the session is closed and
  // the same user logs in again, as the close-session command does.
  bool reopen_session = false;
  // The switches (ONLYMAIN, NC, ...; the window and --check-start only).
  TProgramSwitches switches;
  std::string error;  // not empty: the command line is wrong, in the interface language
};

// Exit codes of the program.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Reads the arguments after the program's name. --demo takes an optional
// file (the next argument unless it starts with "-"), --recalc a required
// project id; --list, --bases, --info, --check-start, --version, --help and -h take
// none. --user, --password-file and --admin-password-file take a value and
// go only with the window or --check-start, as do the switch words
// (ApplySwitch: ONLYMAIN, DEBUGGER, UNASDESIGNER, BASIS, PONIZITBUILDER, NC
// in any case; R145, RENAME, NOTUSEREESTR accepted without effect);
// --reopen-session goes only with --check-start; --admin-system-login with
// the window or --check-start. An unknown option, a stray
// argument, a missing value or a second command sets `error`.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace orven
