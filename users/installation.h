#pragma once
// A new installation of the network service and its program: the service's
// root folder with its settings file, the settings database and an empty
// projects database. `kvbsvczrx --init` and the program's first start make
// it.
//
// The root holds:
//   QMVparam.ini          the service's settings (0600): the mode, the
//                         protocol key and the access code of program kind 6
//                         (secrets generated here, never built in), the
//                         engine's folders or the database server's account
//   KvSVCUA.GDB           the settings database: base schema, the groups
//                         "!АДМИНИСТРАТОРЫ" and "СМЕТЧИКИ", the user
//                         "АДМИНИСТРАТОР" with the salted hash of the
//                         password given, self-registration off, the
//                         common settings (purge after 30 days), the
//                         register rows of itself and of the projects
//                         database with write access for both groups
//   Des/                  description files
//   DATA/PROJECT/PROJECT1.GDP, DATA/NORM, DATA/USER, DATA/BASE_LOG
//   the demo normative bases when a source is given (registered too)
// A root that holds SERVER's PROJECTS.GDB of a data folder made by an
// earlier version of the program (the root is that SERVER folder) keeps its
// projects: the file becomes DATA/PROJECT/PROJECT1.GDP, once.
//
// The settings database appears under its name only whole (made under a
// temporary name and renamed), and it is made last: an installation that
// failed half-way has none, and --init may simply run again.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fb/fb_database.h"

namespace orven {

enum class TInstallMode {
  // Plain files on the embedded engine; the caller has prepared the engine
  // (FbEngine::PrepareEmbeddedEngine) with the folders named here.
  kEmbedded,
  // The Firebird server on this computer: the databases are made there
  // under a user of the service's own, whose password is generated.
  kServer,
};

struct TInstallationParams {
  std::filesystem::path root;
  // The administrator's password: never empty, stored only as its salted
  // hash.
  std::string admin_password;
  // Not empty: the administrator is the user of this system login (his
  // name), and users log in by their system login (GLOBALTBL 100 "Y"):
  // that login opens his session without a password. His password is
  // still set and kept, for a login from elsewhere.
  std::string admin_system_login;
  TInstallMode mode = TInstallMode::kEmbedded;
  // kEmbedded: the engine's configuration and lock folders every process
  // of the installation shares (recorded in the settings).
  std::filesystem::path engine_config_folder;
  std::filesystem::path engine_lock_folder;
  // kServer: the server's port and the password of its SYSDBA, used once
  // to make the service's user; the user's name.
  int firebird_port = 3050;
  std::string sysdba_password;
  std::string service_user = "KVBSVC";
  // A settings file of the program that gets the protocol key too ([PROTOCOL]
  // KEY, 0600); none when empty.
  std::filesystem::path client_settings_file;
  // The editions served (letters separated by commas).
  std::string editions = "S";
  // The source of the demo normative bases (normbase/demo/demo_bases.h),
  // made in DATA/NORM and DATA/USER and registered with the others; none
  // when empty. The hook fills a new demo region base further (the
  // carriage-fee tariffs of the prices area).
  std::filesystem::path demo_bases_source;
  std::function<void(FbDatabase& region_base)> seed_region_base;
};

struct TInstallationResult {
  std::filesystem::path settings_database;
  std::filesystem::path projects_database;
  // True when PROJECTS.GDB of an earlier version became the projects
  // database.
  bool moved_projects = false;
  // The codes of the demo bases registered.
  std::vector<std::string> demo_bases;
};

// Makes the installation. Throws EInvalid (an empty password, an
// installation that is there already, a folder or file that cannot be
// made) and EFbError (the engine or the server refuses a database); what
// was made before the failure stays, without the settings database.
TInstallationResult CreateInstallation(const TInstallationParams& params);

// True when the root holds a settings database.
bool InstallationExists(const std::filesystem::path& root);

// An installation made by an earlier version gets what later versions add,
// at the program's start, through its own settings (embedded engine or the
// server): today the reference database (DMNTYPE 16), made in DATA/NORM when
// its file is not there and registered with write access for both groups,
// unless the register holds one (a deleted registration included). Nothing
// registered before changes. True when something was added; false for a
// root without an installation. Throws EInvalid / EFbError.
bool CompleteInstallation(const std::filesystem::path& root);

}  // namespace orven
