#pragma once
// The projects database of a new installation. The file at the database's
// path is always a whole projects database: it is made under a temporary
// name in the same folder and renamed into place only once its base schema
// is committed and on disk, so a start killed half-way leaves at most the
// temporary file, which the next start removes. Starts that find no database
// at the same moment take turns through a lock file beside it (flock): the
// first creates the database, the others wait and then use it.
//
// Files beside PROJECTS.GDB: PROJECTS.GDB.new (the database being made) and
// PROJECTS.GDB.lock (the lock; it stays, empty, so that no start ever locks
// a file another start has just removed).

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/fb/fb_database.h"

namespace orven {

// The steps of a creation, in order. Each is reported once it is done.
enum class TFirstStartStep {
  kLocked,           // the lock beside the database is held
  kLeftoverRemoved,  // no temporary file of an interrupted start is left
  kCreated,          // the temporary database exists, without its tables yet
  kSchemaCommitted,  // its base schema is committed (still attached)
  kDetached,         // the engine has written and closed it
  kFileSynced,       // its contents are on disk
  kRenamed,          // it is in place under the database's name
  kFolderSynced,     // the new name is on disk
};
inline constexpr TFirstStartStep kFirstStartSteps[] = {
    TFirstStartStep::kLocked,          TFirstStartStep::kLeftoverRemoved, TFirstStartStep::kCreated,
    TFirstStartStep::kSchemaCommitted, TFirstStartStep::kDetached,        TFirstStartStep::kFileSynced,
    TFirstStartStep::kRenamed,         TFirstStartStep::kFolderSynced,
};
// The step's name, for tests and traces ("Locked", "Created"...).
const char* FirstStartStepName(TFirstStartStep step);

struct TProjectsDatabaseParams {
  // The account and page size of the new database; the location is the
  // temporary file and is set by EnsureProjectsDatabase.
  FbConnectParams connect;
  // How long a start waits for another one that is creating the database.
  std::chrono::milliseconds lock_wait = std::chrono::minutes(2);
  // Called after each step of a creation (tests stop the process there or
  // throw); nothing when empty. What it throws ends the creation as any
  // failure does.
  std::function<void(TFirstStartStep)> after_step;
};

// Makes sure the projects database at `path` (a file of the embedded engine,
// in an existing folder) exists: creates it with the base schema when it is
// missing. Returns true when this call created it, false when it was there
// (made by an earlier start, or by a start this call waited for).
// Throws EInvalid (the lock file cannot be made or is held longer than
// lock_wait, a file cannot be removed, renamed or synced) and EFbError (the
// engine cannot create the database). A failure before the rename leaves
// nothing at `path` and removes the temporary file.
bool EnsureProjectsDatabase(const std::filesystem::path& path, const TProjectsDatabaseParams& params);

// The names beside the database.
std::filesystem::path ProjectsDatabaseTempPath(const std::filesystem::path& path);
std::filesystem::path ProjectsDatabaseLockPath(const std::filesystem::path& path);

}  // namespace orven
