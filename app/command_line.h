#pragma once
// The program's command line: at most one command with its argument. It is
// read before anything is made, so that a wrong command line changes
// nothing on disk.

#include <string>
#include <vector>

namespace orven {

enum class TCommandKind { Report, Demo, List, Recalc, Help, Version, Bases };

struct TCommandLine {
  TCommandKind kind = TCommandKind::Report;  // no command: prepare and report
  std::string argument;                      // --demo's file (may be empty), --recalc's project id
  std::string error;  // not empty: the command line is wrong, in the interface language
};

// Exit codes of the program.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Reads the arguments after the program's name. --demo takes an optional
// file (the next argument unless it starts with "-"), --recalc a required
// project id; --list, --bases, --version, --help and -h take none. An unknown option,
// a stray argument, a missing id or a second command sets `error`.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace orven
