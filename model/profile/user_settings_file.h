#pragma once
// The per-user settings file, the last user and the user folders.
//
// The file is "ORVENDA.INI" in "<documents>/ORVENDA/Конфигурация/" (folders
// created when missing), windows-1251; section "LAST" holds, under a key
// named after the platform login name (blanks and "=" mapped to "_"), the
// program user who last logged in from that account, and under "USER" the
// last program user of the computer.

#include <string>
#include <string_view>

// SetIniValue, the writer of the file, lives beside the INI reader.
#include "core/util/ini_file.h"

namespace orven {

inline constexpr std::string_view kDefaultLoginName = "Сметчик";
// Files larger than this are not read as settings files.
inline constexpr std::size_t kMaxUserSettingsFileSize = 1u << 20;

// Folder of the running program, with a trailing delimiter.
std::string GetProgramFolder();
// The platform's temporary folder, with a trailing delimiter.
std::string GetTempFolder();
// The documents folder without a trailing delimiter, or the program folder
// when the platform gives none.
std::string GetMyDocumentsFolder();

// The folder template of the installed profile services
// (TProfileServices::UserFolderTemplate; "*" by default).
std::string UserFolderTemplate();

// The login name the settings file keys on, from the installed profile
// services (TProfileServices::SettingsLoginName; by default
// LoginNameFromPlatform()).
std::string SettingsLoginName();
// The platform's user name cut before its first "@", or kDefaultLoginName.
std::string LoginNameFromPlatform();
// The key of SettingsLoginName() in section "LAST".
std::string LastUserKey();

// The per-user settings file; the program path with ".INI" in place of its
// extension when the documents folder is unavailable or the folders cannot
// be created.
std::string UserSettingsFilePath();
// The user's data folder, with a trailing delimiter; the program folder when
// it cannot be created.
std::string GetUserDataFolder();
// The same, except that with use_default set and a users list present it is
// the program folder.
std::string GetUserDataFolderEx(bool use_default);

// The last user for this login: the login's key of "LAST", else "USER" of
// "LAST", else the default. A missing, unreadable or oversized file gives
// the default. Never throws.
std::string ReadLastUser(std::string_view default_user);
// Records the user under the login's key and "USER" of "LAST" when the file
// exists (a missing file is not created). The file is rewritten through the
// atomic writer (platform/file/atomic_file.h) with mode 0600, so a failure
// leaves it as it was; failures are ignored. Never throws.
void SaveLastUser(std::string_view user);

}  // namespace orven
