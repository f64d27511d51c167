#pragma once
// The database server's services: backup, restore into a new database,
// forced shut-down and bringing online. With no server named they run in
// this process's embedded engine (its local service manager), on the same
// files and lock folder as every other process of the installation.

#include <string>
#include <vector>

namespace orven {

struct FbServiceParams {
  // Empty: the embedded engine of this process; else "host" or
  // "host/port" of a Firebird server.
  std::string server;
  std::string user = "SYSDBA";
  std::string password;
};

// Each call attaches to the service manager, runs one action to its end and
// detaches. Failures (no server, a wrong account, the action's own error)
// are EFbError with the server's text.
class FbServices {
 public:
  // Writes a backup of the database file into backup_file (replaced when it
  // exists). Returns the service's output lines.
  static std::vector<std::string> Backup(const FbServiceParams& params, const std::string& database,
                                         const std::string& backup_file);
  // Restores backup_file into a new database file (which must not exist).
  static std::vector<std::string> Restore(const FbServiceParams& params, const std::string& backup_file,
                                          const std::string& database);
  // Shuts the database down in full forced mode, waiting 0 seconds: every
  // other attachment is ended, and no new one is let in until it is online.
  static void Shutdown(const FbServiceParams& params, const std::string& database);
  // Brings a shut database online again.
  static void BringOnline(const FbServiceParams& params, const std::string& database);

 private:
  static std::vector<std::string> Run(const FbServiceParams& params, const void* start_block);
};

}  // namespace orven
