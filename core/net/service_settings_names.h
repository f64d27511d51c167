#pragma once
// The names of the service's settings file QMVparam.ini (in the service's
// root folder, mode 0600: it holds the installation's secrets) that more
// than the service reads: the installation writes them, the service and a
// program on the same workstation read them.

#include <string_view>

namespace orven::svc_ini {

inline constexpr std::string_view kFirebird = "FIREBIRD";
// embedded (default): plain file paths on the embedded engine; server: the
// local Firebird server under a dedicated user.
inline constexpr std::string_view kMode = "MODE";
inline constexpr std::string_view kModeEmbedded = "embedded";
inline constexpr std::string_view kModeServer = "server";
inline constexpr std::string_view kUserName = "USERNAME";
inline constexpr std::string_view kPassword = "PASSWORD";
inline constexpr std::string_view kPort = "PORT";
// The embedded engine's configuration and lock folders, shared by every
// process of the installation (default: "firebird" and "lock" in the root).
inline constexpr std::string_view kConfigFolder = "CONFIG_FOLDER";
inline constexpr std::string_view kLockFolder = "LOCK_FOLDER";

inline constexpr std::string_view kProtocol = "PROTOCOL";
// The protocol key and the access code of program kind 6: secrets the
// installation generates.
inline constexpr std::string_view kKey = "KEY";
inline constexpr std::string_view kAccessCode = "ACCESSCODE";
// The editions served, letters separated by commas (default S).
inline constexpr std::string_view kEditions = "EDITIONS";
inline constexpr std::string_view kNoBlocked = "NOBLOCKED";
inline constexpr std::string_view kNtServer = "NT_SERVER";
inline constexpr std::string_view kFactPort = "FACTPORT";
inline constexpr std::string_view kFactIp = "FACTIP";
// Networks whose peers may connect, "address/bits" separated by commas.
inline constexpr std::string_view kAllowNet = "ALLOWNET";
// The address the listeners bind (default 127.0.0.1 in embedded mode,
// 0.0.0.0 in server mode).
inline constexpr std::string_view kBind = "BIND";
// Time limits of a connection, in milliseconds.
inline constexpr std::string_view kIdleTimeout = "IDLE_TIMEOUT_MS";
inline constexpr std::string_view kReadTimeout = "READ_TIMEOUT_MS";
inline constexpr std::string_view kWriteTimeout = "WRITE_TIMEOUT_MS";

inline constexpr std::string_view kPorts = "PORTS";

}  // namespace orven::svc_ini
