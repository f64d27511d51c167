#pragma once
// The start of the windowed program up to its session, without windows:
// the installation of a fresh data folder, the link to the network service
// (started here on a single workstation), the start-up exchange that names
// the settings database, the login's user store, the session on the
// projects database the login chose, and its close. The windows (first
// start, login, main window) ask the person and show; each step here throws
// EInvalid with the text the person sees.
//
// The data folder's SERVER folder is the service's root: QMVparam.ini,
// KvSVCUA.GDB and DATA/PROJECT/PROJECT1.GDP, the projects database the
// command line works on too (ProjectsDatabaseOfDataFolder).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/used_files.h"
#include "core/net/local_service.h"
#include "model/profile/profile_services.h"
#include "users/rights_set.h"
#include "users/users_id_name_list.h"
#include "users/window/get_password_window.h"

namespace orven {

class FbDatabase;
class TdmPrg;
class TSettingsProfileServices;
class TServiceLink;
class TSessionBases;
class TUserStore;

// The edition this program stamps on a projects database, and its date.
inline constexpr int kProgramEdition = 67;
inline constexpr std::string_view kProgramEditionDate = "20.01.2026";

// The projects database of a data folder: the installation's one
// (SERVER/DATA/PROJECT/PROJECT1.GDP) once there is an installation, else
// SERVER/PROJECTS.GDB, which the installation takes over.
std::filesystem::path ProjectsDatabaseOfDataFolder(const std::filesystem::path& data);

struct TEditionCheck {
  // False: a newer program has worked with the database; this one must not.
  bool allowed = true;
  int stored = 0;  // the edition found (0: no row)
  std::string stored_date;
};

// The edition row of a projects database (OPTIONS2, COED 40000, USERNAME
// "АДМИНИСТРАТОР"): written with `edition` and `date` when missing or
// older, left when equal, and a newer one refuses. One transaction. Throws
// EFbError.
TEditionCheck CheckProjectsEdition(FbDatabase& projects, int edition, std::string_view date);

// What the settings file and the switches give the session start.
struct TSessionOptions {
  // The projects database's connection attempts and the pause between
  // them. One attempt unless the settings file asks for more: an engine
  // that refuses now refuses after a pause too, and the person learns it
  // at once.
  int Attempts = 1;
  int PauseMs = 1500;
  // The edition stamped and checked (64 under PONIZITBUILDER).
  int Edition = kProgramEdition;
};

// How a session ends: the program shuts down (the journal's row of this
// computer closed), or the person closes it to log in again (every open
// journal row of this computer and program run closed, the users-list
// option row reset).
enum class TSessionEnd { ShutDown, NextLogin };

// One running program in the settings database's WHOIS.
struct TRunningProgram {
  std::string UserId;
  std::string ComputerName;
  std::string Address;
  int ListenerPort = 0;
};

// The rows of the program's address replaced by its own, in one
// transaction. Throws EFbError.
void RecordRunningProgram(FbDatabase& settings, const TRunningProgram& program);

class TProgramStart {
 public:
  explicit TProgramStart(std::filesystem::path data_folder);
  ~TProgramStart();
  TProgramStart(const TProgramStart&) = delete;
  TProgramStart& operator=(const TProgramStart&) = delete;

  const std::filesystem::path& DataFolder() const { return data_; }
  std::filesystem::path ServiceRoot() const;

  // The data folder, its SERVER folder and the embedded engine's folders.
  void PrepareFolders();
  bool HasInstallation() const;
  // The first start: the installation of the data folder with the
  // administrator's password (never empty, stored as its salted hash);
  // with a system login, the administrator is tied to it (his session
  // opens by that login without a password).
  void CreateInstallation(const std::string& admin_password, const std::string& admin_system_login = {});

  // Finds the service of the data folder or starts it, and shakes hands.
  void LinkToService(const TLocalServiceOptions& options = {});
  bool StartedService() const { return started_service_; }
  // 112: the settings database's location, then the settings database
  // connected. Throws EInvalid: the service refuses or is unreachable, is
  // too old, maintains its databases, or the settings database does not
  // open (its location named).
  void StartupExchange();

  // The settings database, connected again when it was disconnected, and
  // the users in it.
  FbDatabase& SettingsDatabase();
  TUserStore& Users();
  void DisconnectSettings() noexcept;

  // The login without a person at the keyboard: the user whose login or id
  // is `login`, his password, the projects database his group opens first.
  // Throws EInvalid: no such user, a wrong password, no database.
  TLoginChoice LoginWith(std::string_view login, std::string_view password);

  // The session: 128 to the service, the user's profile read from the
  // settings database (its interface language applied; a damaged row is
  // reported and the rest applied), the current user with his group and
  // role (TUserStore::SetCurrentUser), the projects database of the choice
  // connected (read-only when his group may only read it), its edition
  // checked (TSessionOptions), the journal's row of this computer opened,
  // the program recorded in WHOIS, the last user saved; then the session's
  // normative bases opened (TSessionBases: the registered bases and the demo
  // bases, made when missing; what does not open is reported and the
  // session goes on). A session still open is closed first
  // (TSessionEnd::NextLogin). Throws EInvalid: the database does not open or
  // a newer program has used it.
  void StartSession(const TLoginChoice& choice, int listener_port = 0);
  void SetSessionOptions(const TSessionOptions& options) { options_ = options; }
  bool InSession() const { return in_session_; }
  const TSessionUser& CurrentUser() const { return user_; }
  // The users of the session's projects database with their roles.
  const std::vector<TUserInfo>& DatabaseUsers() const { return database_users_; }
  const TLoginChoice& Session() const { return choice_; }
  TdmPrg& Projects();
  // "OrvenUA8 8.0.0  сеанс "<user>"  домен "<database>"", the words in the
  // interface language.
  std::string WindowTitle() const;

  // The user's recently used files, newest first: read at the session
  // start, written back at its close.
  std::vector<TUsedFile>& UsedFiles() { return used_files_; }

  // The interface language of the session's user, stored in his profile.
  // Throws EInvalid / EFbError when the profile cannot be written.
  void SaveInterfaceLanguage(int language);

  // The session stored and ended: its normative bases closed (their
  // services removed first); with the projects database connected
  // the used files written back and the journal closed (with NextLogin also
  // the users-list option row reset, 30000 with 0 and no text); the
  // user's profile saved; 113 to the service; the projects database
  // disconnected. The settings database stays as it is, for the next login.
  // Never throws: each failure is reported through the shell and the
  // rest goes on.
  void CloseSession(TSessionEnd end = TSessionEnd::ShutDown) noexcept;
  // This computer as the journal and the service know it, and this run's
  // id.
  std::string ClientIdentity() const;
  std::string ProcessSessionId() const;
  // Stops the service when this start started it (a check leaves nothing
  // running): SIGTERM through its pid file, waiting up to `wait_ms`.
  void StopStartedService(int wait_ms = 10000) noexcept;

 private:
  void OpenSessionBases();

  std::filesystem::path data_;
  std::unique_ptr<TServiceLink> link_;
  bool started_service_ = false;
  std::string settings_location_;
  std::string settings_user_;
  std::string settings_password_;
  std::unique_ptr<FbDatabase> settings_;
  std::unique_ptr<TSettingsProfileServices> profile_;
  std::unique_ptr<TProfileServicesScope> profile_scope_;
  std::unique_ptr<TUserStore> users_;
  std::unique_ptr<TdmPrg> projects_;
  std::unique_ptr<TSessionBases> bases_;
  TSessionUser user_;
  std::vector<TUserInfo> database_users_;
  std::vector<TUsedFile> used_files_;
  TLoginChoice choice_;
  TSessionOptions options_;
  bool in_session_ = false;
};

}  // namespace orven
