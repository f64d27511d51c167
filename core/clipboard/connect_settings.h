#pragma once
// The connection settings of the projects database: the pause between
// connection attempts, the number of attempts and the database server's
// administrator account.

#include <string>

namespace orven {

class TIniFile;

struct TConnectSettings {
  int PauseMs = 1500;  // milliseconds between attempts
  int Attempts = 5;
  std::string AdminUser = "SYSDBA";
  // Supplied by the installation's settings; no password is built in.
  std::string AdminPassword;
};

// The unit's values, set to the defaults at start. Main thread only.
TConnectSettings& ConnectSettings();

// Limits within which the settings file's values are taken; a value outside
// them (or not a number) keeps the default, so a damaged setting can neither
// stop the connection nor stall it for hours.
inline constexpr int kMaxConnectPauseMs = 600000;
inline constexpr int kMaxConnectAttempts = 100;

// Reads keys "TIMEOUT" (pause, ms) and "ATTEMPTS" of section "CONNECTATTR".
void LoadConnectAttr(const TIniFile& ini, TConnectSettings& settings);

}  // namespace orven
