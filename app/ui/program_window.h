#pragma once
// The windowed program from its start to its end: the single instance,
// the first start of a data folder, the link to the network service (which
// it starts on a single workstation and leaves running), the login, the
// session and the main window; closing the main window closes the session.
// A step that refuses ends the program with its message and exit code 1;
// the login cancelled ends it with 0.
//
// --check-start runs the same start without a person: the administrator's
// first password and the login's password come from files (the command
// line's --admin-password-file, --user, --password-file), every message
// goes to the error stream, and after the main window's first idle pass it
// prints "session: <window title>" (and saves a picture of the window to
// $ORVEN_CHECK_START_SCREENSHOT when set), closes and stops the service it
// started.

#include <functional>

#include "app/command_line.h"

namespace orven {

class TProgramServices;
class TMainForm;
class TdmPrg;

// What the program's main() adds to the start: the windows of the areas
// above the shell register with the main window once the session's
// projects database is open.
struct TWindowedProgramHooks {
  std::function<void(TMainForm& form, TdmPrg& projects)> RegisterWindows;
};

// Needs the QApplication made. Returns the exit code.
int RunWindowedProgram(const TCommandLine& command, TProgramServices& services,
                       const TWindowedProgramHooks& hooks = {});

// The first line of a password file, without its line end. Throws EInvalid
// when the file cannot be read or holds no password.
std::string ReadPasswordLine(const std::string& file);

}  // namespace orven
