#pragma once
// Maintenance of one registered database: archive copies with rotation,
// packing (an archive copy restored in place of the file), the purge of
// long-deleted objects and the search index, each reported as a result
// code with an error text. A maintenance run makes one object per database
// and calls RunTasks; the start of the work uses the pack alone to bring an
// old service database to the server's on-disk structure.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/fb/fb_database.h"
#include "platform/fb/fb_services.h"
#include "service/service_settings.h"

namespace orven {

class EFbError;

// Task mask bits.
enum TTaskBit : std::uint16_t {
  kTaskPurgeAndIndex = 2,
  kTaskArchive = 4,
  kTaskPack = 8,
  kTaskCombined = 16,
  kTaskCombinedPurge = 32,
  kTaskCombinedArchive = 64,
  kTaskCombinedPack = 128,
  kTaskCombinedIndex = 256,
};

enum TTaskResult : int { kTaskNotRun = 0, kTaskDone = 1, kTaskFailed = 2 };

struct TTaskResults {
  int archive = kTaskNotRun;
  int pack = kTaskNotRun;
  int purge = kTaskNotRun;
  int index = kTaskNotRun;
  int combined = kTaskNotRun;
};

// The error texts of one database's tasks.
struct TStrErrorRec {
  std::string archive;
  std::string pack;
  std::string purge;
  std::string index;
};

// The text of a database server error: the service's text of its code, the
// caption and the server's own message, a line each.
std::string DatabaseErrorText(const EFbError& error, std::string_view caption);

// True when `free_bytes` covers factor × size (equal passes).
bool EnoughFreeSpace(std::uintmax_t free_bytes, std::uintmax_t size, int factor);

// True when `name` is an archive copy of the database file `stem` + `ext`:
// the run's time prefix "YYYY_MM_DD_HH_NN_" followed by exactly that name
// (case ignored). PROJECT10.gbx is no copy of PROJECT1.
bool IsArchiveCopyName(std::string_view name, std::string_view stem, std::string_view ext);

class TClassBaseServiced {
 public:
  explicit TClassBaseServiced(TServiceSettings settings);

  // Days after which deleted objects are purged; below 0 the purge does
  // nothing.
  int purge_age = 30;
  std::string key;           // NAMEU
  std::string display_name;  // NAMEW
  std::filesystem::path database_file;
  // The server that holds the database ("host[/port]") when it is not the
  // service's own; empty: the service's own (embedded engine or server).
  std::string server;
  std::filesystem::path archive_file;
  std::uint16_t task_mask = 0;
  int database_type = 0;
  int copies_to_keep = 3;

  // Runs the tasks of the mask in their fixed order. The texts are the
  // caller's, cleared before the call. Throws only on the unexpected.
  TTaskResults RunTasks(TStrErrorRec& errors);

  bool MakeArchiveCopy(std::string& error);
  bool BackupToFile(std::string& error);
  // Shuts the database down (no user may write to a file being moved
  // aside), then moves it to the ".bak" name. False, with the database
  // where it was and online, when it cannot be shut down or moved.
  bool MoveDatabaseAside(std::filesystem::path& moved, std::string& error);
  // Restores the archive copy into a new file beside the database and
  // moves it into the database's place; on failure the moved-aside file
  // goes back and online.
  bool RestoreFromArchive(const std::filesystem::path& moved, std::string& error);
  bool PutDatabaseBack(const std::filesystem::path& moved);
  // Deletes the oldest archive copies of this database in the folder beyond
  // copies_to_keep; returns how many there were before.
  int RotateArchiveCopies(const std::filesystem::path& folder);
  bool CheckFreeSpace(const std::filesystem::path& file, std::string& error, int factor);
  // Attachments of users other than this one; -1 when none could be
  // counted.
  int CountOtherAttachments(std::string& error);
  bool ShutdownDatabase(std::string& error);
  bool BringDatabaseOnline(std::string& error);

  // Purge of long-deleted objects and the search index (1 done, 2 failed;
  // the purge 0 when the age is below 0).
  int PurgeDeletedObjects(std::string& error);
  int BuildSearchIndex(std::string& error);

  // How this object reaches the database over SQL and the service manager.
  FbConnectParams SqlParams() const;
  FbServiceParams ManagerParams() const;
  const TServiceSettings& Settings() const { return settings_; }

 private:
  int Pack(TStrErrorRec& errors);
  TServiceSettings settings_;
};

}  // namespace orven
