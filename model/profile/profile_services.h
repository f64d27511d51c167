#pragma once
// What the profile asks of the settings database, the users list and the
// platform. The application installs its implementation at start-up; the
// default answers as an installation without a settings database, on the
// local screen, with the real user's folders.

#include <optional>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

class TProfileServices {
 public:
  virtual ~TProfileServices() = default;

  // --- settings database ------------------------------------------------
  // True when the settings database has a database name configured.
  virtual bool HasSettingsDatabase() const { return false; }
  // USERFACE of USERSF for NAMEU and VERSION; nullopt when there is no row
  // or the database cannot be reached. May throw on a database failure.
  virtual std::optional<std::string> ReadUserFaceRow(std::string_view /*key*/, int /*version*/) {
    return std::nullopt;
  }
  // Inserts or updates the row (NAMEU, VERSION). Throws on failure.
  virtual void WriteUserFaceRow(std::string_view /*key*/, int /*version*/, std::string_view /*text*/) {}
  // USERFACE of the row NAMEU without regard to VERSION (the contact row).
  virtual std::optional<std::string> ReadContactRow(std::string_view /*key*/) { return std::nullopt; }
  // UPDATE OR INSERT ... MATCHING (NAMEU). Throws on failure.
  virtual void WriteContactRow(std::string_view /*key*/, std::string_view /*text*/) {}
  // NAMEV of the user's USERS row; nullopt without a row. Never the password.
  virtual std::optional<std::string> ReadUserDisplayName(std::string_view /*nameu*/) { return std::nullopt; }
  // Sets NAMEV and, when password_hash is given, PSW of the user's row.
  // Throws on failure (the change is then rolled back).
  virtual void UpdateUserRow(std::string_view /*nameu*/, std::string_view /*namev*/,
                             const std::string* /*password_hash*/) {}
  // OPT2 of the OPTIONS row (NAMEU, VERSION); nullopt without a row.
  virtual std::optional<std::string> ReadOptionsBlob(std::string_view /*nameu*/, int /*version*/) {
    return std::nullopt;
  }
  // Appends the row when missing and writes OPT2. Throws on failure.
  virtual void WriteOptionsBlob(std::string_view /*nameu*/, int /*version*/, std::string_view /*blob*/) {}

  // --- users list -------------------------------------------------------
  // The rights text of the group for the current user's role; nullopt when
  // the user has no role.
  virtual std::optional<std::string> CurrentRoleRights(std::string_view /*group*/) const {
    return std::nullopt;
  }
  // True when the users list exists (the program runs with users).
  virtual bool UsersListExists() const { return false; }
  // The users list's per-user-folder switch.
  virtual bool PerUserFolders() const { return false; }

  // --- settings of the installation ---------------------------------------
  // The user-folder template: setting TEMPPATH of section "PROFILE" ("*" for
  // the documents folder, otherwise a path where "%username%" stands for the
  // platform user name). Default "*".
  virtual std::string UserFolderTemplate() const { return "*"; }
  // The login name the per-user settings file keys on. Default: the
  // platform's user name cut before its first "@", or "Сметчик" when it
  // gives none (LoginNameFromPlatform, user_settings_file.h).
  virtual std::string SettingsLoginName() const;

  // --- platform ---------------------------------------------------------
  // A remote desktop connection or remote control.
  virtual bool IsRemoteDesktop() const { return false; }
  // The screen's pixels per inch (0 when unknown).
  virtual int ScreenPixelsPerInch() const { return 96; }
  // The platform's user name; empty when it gives none.
  virtual std::string PlatformUserName() const;
  // The user's documents folder without a trailing delimiter; empty when
  // the platform gives none.
  virtual std::string DocumentsFolder() const;
  // The full path of the running program.
  virtual std::string ProgramPath() const;
  // The platform's temporary folder, without a trailing delimiter.
  virtual std::string TempFolder() const;
};

// The installed services or the defaults. Never throws.
TServiceSlot<TProfileServices>& ProfileServicesSlot();
inline TProfileServices& ProfileServices() { return ProfileServicesSlot().Get(); }
using TProfileServicesScope = TServiceScope<TProfileServices, &ProfileServicesSlot>;

}  // namespace orven
