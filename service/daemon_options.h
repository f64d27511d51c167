#pragma once
// The command line of kvbsvczrx.
//
//   kvbsvczrx --root DIR [--bind ADDR] [--first-port N] [--system-settings FILE]
//       runs the service in the foreground: SIGTERM and SIGINT stop it
//       (exit 0), SIGHUP reads the maintenance schedule again, SIGUSR1
//       pauses the work, SIGUSR2 continues it. The pid file kvbsvczrx.pid
//       in the root keeps a second service off the same root.
//   kvbsvczrx --root DIR --init [--admin-password-file FILE]
//             [--server --firebird-port N --sysdba-password-file FILE]
//       makes a new installation in DIR (users/installation.h); the
//       administrator's password is read from the file, else typed twice
//       without echo.
//   kvbsvczrx --root DIR --status
//       shakes hands with the service on its published port: exit 0 when
//       it answers, 3 when not.
// Exit codes: 0 done, 1 failed, 2 wrong command line, 3 (--status) not
// running.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orven {

inline constexpr int kDaemonExitDone = 0;
inline constexpr int kDaemonExitFailed = 1;
inline constexpr int kDaemonExitUsage = 2;
inline constexpr int kDaemonExitNotRunning = 3;

enum class TDaemonCommand { kRun, kInit, kStatus, kHelp };

struct TDaemonOptions {
  TDaemonCommand command = TDaemonCommand::kRun;
  std::filesystem::path root;
  std::string bind;
  std::optional<int> first_port;
  std::filesystem::path system_settings;
  std::filesystem::path admin_password_file;
  bool server = false;
  int firebird_port = 3050;
  std::filesystem::path sysdba_password_file;
  // Why the command line is wrong; empty when it is right.
  std::string error;
};

TDaemonOptions ParseDaemonOptions(const std::vector<std::string>& args);
std::string DaemonUsage();

// The first line of a password file, without its line break. Throws
// EInvalid when it cannot be read or the password is empty.
std::string ReadPasswordFile(const std::filesystem::path& file);

}  // namespace orven
