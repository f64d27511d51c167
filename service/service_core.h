#pragma once
// TKVBServiceZRX, the spine of the network service: its settings, the
// editions it serves with their service databases and data folders, the
// listening ports, the shared lists, and the start, pause, continuation and
// stop of its work.
//
// Life: the constructor reads nothing; Setup() reads the settings, opens
// the ports and publishes the first one (requests are answered from then
// on, whatever the state); StartWork() checks the editions and, when the
// first one is ready, prepares them and schedules the maintenance;
// PauseAll() and StopWork() stop the work, ContinueWork() starts it again;
// Destroy() closes the ports and frees the lists. The request handler runs
// on the connection threads and reads the settings through a snapshot, so a
// check of the editions on another thread never changes a value under it.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/protocol.h"
#include "service/adapter_list.h"
#include "service/blocked_prg.h"
#include "service/scheduler.h"
#include "service/service_settings.h"
#include "service/tcp_server.h"

namespace orven {

enum class TServiceState : int { kStopped = 0, kChecking = 2, kWorking = 3, kSettingsMissing = 100 };
enum class TEditionState : int { kStopped = 0, kChecking = 2, kReady = 3, kNoServiceDatabase = 101 };

struct TEdition {
  char letter = 0;
  TEditionState state = TEditionState::kStopped;
};

// The folders of an edition beside its service database file.
struct TDataFolders {
  std::filesystem::path projects;  // DATA/PROJECT
  std::filesystem::path norms;     // DATA/NORM
  std::filesystem::path user;      // DATA/USER
  std::filesystem::path log;       // DATA/BASE_LOG
};

// The service database file of an edition letter: S KvSVCUA.GDB, Q
// KvSVCRU.GDB, R KvSVCKZ.GDB, A KvSVCPIRRU.GDB, B KvSVCPIRKZ.GDB; "" for any
// other letter.
std::string_view ServiceDatabaseFileName(char letter);

// The stream request 150 hands out whole, as the last registration pass
// left it (empty before the first). Replaced and copied under its own lock,
// so an answer never carries half of it.
class TRegisteredBooksStore {
 public:
  void Replace(std::string bytes);
  void AppendTo(TMemoryStream& stream) const;

 private:
  mutable std::mutex m_;
  std::string bytes_;
};

struct TServiceOptions {
  // The service's root: QMVparam.ini, the service databases, Des/, DATA/.
  std::filesystem::path root;
  // The first port opened, and where the search for a free one starts.
  int first_port = kServicePort;
  // The address the ports bind; empty: the settings' (BIND, by mode).
  std::string bind;
  // The system settings file the port is published in; empty: the default
  // (core/net/system_settings.h).
  std::filesystem::path system_settings;
  std::chrono::milliseconds wait_per_request{std::chrono::hours(1)};
  int max_connections = 64;
};

class TKVBServiceZRX {
 public:
  explicit TKVBServiceZRX(TServiceOptions options);
  // Destroy().
  ~TKVBServiceZRX();
  TKVBServiceZRX(const TKVBServiceZRX&) = delete;
  TKVBServiceZRX& operator=(const TKVBServiceZRX&) = delete;

  // Reads the settings (EInvalid when the file is missing, has no protocol
  // key or a value that cannot be used: the service cannot serve anyone
  // then), learns the computer's name and address, installs the request
  // handler, opens the ports, rewrites [PORTS] and publishes the first
  // listening port (FACTPORT and FACTIP, and the system settings file).
  // A settings file or system settings file that cannot be written is
  // left as it was; the ports listen all the same.
  void Setup();
  // Opens no port: for tests of the request handler and the editions.
  void SetupWithoutPorts();

  void StartWork();
  void ContinueWork() { StartWork(); }
  void CheckEditions();
  void StopWork();
  // Every edition paused; the ports, the requests and the schedule go on.
  void PauseAll();
  void PauseEdition(TEdition* edition);

  void ScheduleTasks();
  void StopScheduledTasks();
  // Starts a maintenance run of the tasks of the list ("1,3") on the
  // scheduler's thread and returns at once; false when a run is under way.
  // Throws EInvalid on a list that does not read.
  bool RunTasksNow(std::string_view task_list);
  // Prepares a ready edition's databases at the start of the work
  // (service/edition_preparation.h).
  void PrepareEditionDatabases(const TEdition& edition);

  std::filesystem::path GetServiceDatabaseName(char letter) const;
  static TDataFolders GetDataFolders(const std::filesystem::path& file);

  // ServiceDestroy: closes the ports and their connections, stops the
  // scheduler and frees the lists. Safe to call twice.
  void Destroy();

  // ---- What the request handler reads and changes ----
  std::shared_ptr<const TServiceSettings> Settings() const;
  TServiceState State() const { return state_.load(); }
  std::vector<TEdition> Editions() const;
  bool ServesEdition(char letter) const;
  const std::string& ComputerName() const { return computer_name_; }
  const std::string& HostAddress() const { return host_address_; }
  int ListenPort() const { return listen_port_; }
  const std::string& ListenAddress() const { return listen_address_; }
  const std::filesystem::path& Root() const { return options_.root; }
  std::filesystem::path DesFolder() const { return options_.root / "Des"; }
  std::filesystem::path SettingsFile() const;
  TSessions& Sessions() { return sessions_; }
  TRegisteredBooksStore& Books() { return books_; }
  const TScheduler& Scheduler() const { return scheduler_; }
  TServerHub* Hub() { return hub_.get(); }
  // True while a maintenance run is active: the log-in answers 138.
  bool MaintenanceActive() const { return maintenance_.load(); }
  void SetMaintenanceActive(bool active) { maintenance_.store(active); }
  // Request 129: deletes the [PORTS] keys of that port from the settings
  // file (the port is not opened at the next start) and marks its entry
  // released; it goes on listening until the service ends.
  void ReleasePort(std::string_view port_text);
  // The ports that listen, in order.
  std::vector<int> ListeningPorts() const;

 private:
  void ReadComputer();
  void OpenPorts();
  void Publish();
  // Rewrites the settings file with an edit of its bytes; failures ignored.
  template <typename Edit>
  void EditSettingsFile(Edit edit);

  TServiceOptions options_;
  mutable std::mutex settings_m_;
  std::shared_ptr<const TServiceSettings> settings_;
  std::atomic<TServiceState> state_{TServiceState::kStopped};
  mutable std::mutex editions_m_;
  std::vector<TEdition> editions_;
  std::string computer_name_ = "localhost";
  std::string host_address_ = "127.0.0.1";
  int listen_port_ = 0;
  std::string listen_address_ = "127.0.0.1";
  std::atomic<bool> maintenance_{false};
  std::mutex file_m_;
  TSessions sessions_;
  TRegisteredBooksStore books_;
  TScheduler scheduler_;
  std::unique_ptr<TServerHub> hub_;
  mutable std::mutex adapters_m_;
  TAdapterList adapters_;
  bool destroyed_ = false;
};

}  // namespace orven
