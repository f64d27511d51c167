#pragma once
// The network service of a single workstation: the program and the service
// share one data folder, whose SERVER folder is the service's root
// (QMVparam.ini, KvSVCUA.GDB, DATA/...). When nothing answers there, the
// program starts the service itself.

#include <chrono>
#include <filesystem>
#include <string>

namespace orven {

// The service's root of a data folder: data/SERVER.
std::filesystem::path ServiceRootOfDataFolder(const std::filesystem::path& data_folder);

struct TLocalServiceOptions {
  // The service program; empty: kvbsvczrx beside the running program, else
  // the first one on PATH.
  std::filesystem::path program;
  // How long a started service may take until it answers.
  std::chrono::milliseconds wait{std::chrono::seconds(20)};
  // The wait of each handshake.
  std::chrono::milliseconds probe{std::chrono::seconds(2)};
};

struct TLocalService {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string protocol_key;
  // True when this call started the service.
  bool started = false;
};

// Finds the service of the data folder, or starts it: reads the protocol
// key and the published port from the root's settings file (the system
// settings file too), shakes hands on the published port and on 32021 to
// 32030; when none answers, starts the service program on the root,
// detached from this process (its own session; it outlives the program),
// and waits until it answers on its published port.
// Throws EInvalid: no installation in the folder (its settings file or key
// missing), the installation is a network edition's (its service runs on
// the server), no service program found, the service ended at its start
// (with its own message) or did not answer in time.
TLocalService StartLocalService(const std::filesystem::path& data_folder,
                                const TLocalServiceOptions& options = {});

// The first file named `name` that is executable: beside the running
// program, else in a folder of PATH. Empty when there is none.
std::filesystem::path FindServiceProgram(std::string_view name);

}  // namespace orven
