#pragma once
// A Firebird server of its own for the network-edition tests: FIREBIRD and
// FIREBIRD_LOCK point at a root folder whose firebird.conf sets a free
// loop-back port and its own security database (SYSDBA made there with
// isql-fb). No gtest here: the fixture program uses it too.

#include <filesystem>
#include <string>

namespace orven::db_test {

// How a test reaches the server; `why` says why there is none.
struct ServerAccess {
  int port = 0;
  std::string password;
  std::string why;
  bool Available() const { return port > 0; }
};

class ServerProcess {
 public:
  // Starts the server under `root` (made if missing). The server gets
  // SIGTERM from the kernel when the thread that made this dies.
  explicit ServerProcess(const std::filesystem::path& root);
  // Stops the server: SIGTERM, then SIGKILL after ten seconds.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const ServerAccess& Access() const { return access_; }
  // Whether the server process still runs.
  bool Running();

 private:
  bool Start(const std::filesystem::path& root);
  void Stop();
  int pid_ = -1;
  ServerAccess access_;
};

// Switches forced writes off for a database file through the server (gfix
// -write async): the file is synced by nobody then. False when gfix is
// missing or failed; its output goes to `log`.
bool WriteWithoutSync(const ServerAccess& access, const std::filesystem::path& file,
                      const std::filesystem::path& log);

}  // namespace orven::db_test
