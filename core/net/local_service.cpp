#include "core/net/local_service.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/net/net_texts.h"
#include "core/net/protocol.h"
#include "core/net/service_link.h"
#include "core/net/service_settings_names.h"
#include "core/net/system_settings.h"
#include "core/text/text_util.h"
#include "core/util/ini_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace fs = std::filesystem;

fs::path ServiceRootOfDataFolder(const fs::path& data_folder) { return data_folder / "SERVER"; }

fs::path FindServiceProgram(std::string_view name) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = self.parent_path() / name;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) {
      const fs::path candidate = fs::path(dir) / name;
      if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, ec)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

namespace {

struct TRootSettings {
  std::string key;
  std::string mode;
  int fact_port = 0;
};

TRootSettings ReadRoot(const fs::path& root) {
  const fs::path file = root / kServiceSettingsFileName;
  std::error_code ec;
  if (!fs::exists(file, ec))
    throw EInvalid(NetFormat("В папке %1 нет установки службы (нет %2): выполните kvbsvczrx --init --root %1",
                             {root.string(), kServiceSettingsFileName}));
  const TIniFile ini = TIniFile::FromFile(file.string());
  TRootSettings s;
  s.key = ini.ReadString(svc_ini::kProtocol, svc_ini::kKey);
  s.mode = AnsiLowerCase(ini.ReadString(svc_ini::kFirebird, svc_ini::kMode, svc_ini::kModeEmbedded));
  s.fact_port = ini.ReadInteger(svc_ini::kProtocol, svc_ini::kFactPort, 0);
  if (s.key.empty())
    throw EInvalid(
        NetFormat("В настройках службы %1 нет ключа протокола: выполните kvbsvczrx --init", {file.string()}));
  return s;
}

bool Answers(const std::string& key, int port, std::chrono::milliseconds probe) {
  if (port <= 0 || port > 65535) return false;
  TServiceLinkSettings s;
  s.port = port;
  s.protocol_key = key;
  s.computer_name = "localhost";
  s.limits.connect = probe;
  s.limits.answer = probe;
  s.limits.write = probe;
  TServiceLink link(s);
  return link.CheckServerHandshake();
}

// The ports to try, the published ones first, each once.
std::vector<int> CandidatePorts(const fs::path& root, int fact_port) {
  std::vector<int> ports;
  const auto add = [&](int p) {
    if (p > 0 && std::find(ports.begin(), ports.end(), p) == ports.end()) ports.push_back(p);
  };
  add(fact_port);
  if (const auto published = ReadPublishedService(SystemSettingsFile(root))) add(published->port);
  for (int p = kServicePort; p <= kLastProbedPort; ++p) add(p);
  return ports;
}

// Starts the program detached: a child makes a new session and forks the
// service, so the service is nobody's child here and outlives the program.
// Returns the read end of a pipe that carries the service's error stream:
// it reaches its end when the service ends.
int SpawnDetached(const fs::path& program, const fs::path& root) {
  int err_pipe[2];
  if (::pipe2(err_pipe, O_CLOEXEC) != 0)
    throw EInvalid(NetFormat("Не удалось запустить службу: %1", {"pipe"}));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    throw EInvalid(NetFormat("Не удалось запустить службу: %1", {"fork"}));
  }
  if (child == 0) {
    ::setsid();
    const pid_t service = ::fork();
    if (service != 0) ::_exit(service < 0 ? 1 : 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
    }
    ::dup2(err_pipe[1], 2);
    const std::string prog = program.string();
    const std::string root_text = root.string();
    const char* argv[] = {prog.c_str(), "--root", root_text.c_str(), nullptr};
    ::execv(prog.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return err_pipe[0];
}

}  // namespace

TLocalService StartLocalService(const fs::path& data_folder, const TLocalServiceOptions& options) {
  const fs::path root = ServiceRootOfDataFolder(data_folder);
  TRootSettings settings = ReadRoot(root);
  if (settings.mode != svc_ini::kModeEmbedded)
    throw EInvalid(NetFormat("Установка в %1 - сетевая: её служба работает на сервере", {root.string()}));
  TLocalService found;
  found.protocol_key = settings.key;
  for (int port : CandidatePorts(root, settings.fact_port)) {
    if (Answers(settings.key, port, options.probe)) {
      found.port = port;
      return found;
    }
  }

  const fs::path program =
      options.program.empty() ? FindServiceProgram(kServiceProgramName) : options.program;
  if (program.empty() || ::access(program.c_str(), X_OK) != 0)
    throw EInvalid(NetFormat("Не найдена программа службы %1 (ни рядом с программой, ни в PATH)",
                             {kServiceProgramName}));
  const int err_fd = SpawnDetached(program, root);
  std::string service_errors;
  bool service_ended = false;
  const auto deadline = std::chrono::steady_clock::now() + options.wait;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{err_fd, POLLIN, 0};
    if (!service_ended && ::poll(&pfd, 1, 100) > 0) {
      char buf[512];
      const ssize_t n = ::read(err_fd, buf, sizeof buf);
      if (n > 0) {
        if (service_errors.size() < 4096) service_errors.append(buf, static_cast<std::size_t>(n));
      } else {
        // The end of the pipe: the service has ended.
        service_ended = true;
      }
    } else if (service_ended) {
      break;
    }
    settings = ReadRoot(root);
    if (Answers(settings.key, settings.fact_port, options.probe)) {
      ::close(err_fd);
      found.port = settings.fact_port;
      found.started = true;
      return found;
    }
  }
  ::close(err_fd);
  if (service_ended)
    throw EInvalid(service_errors.empty()
                       ? NetFormat("Служба %1 завершилась при запуске", {kServiceProgramName})
                       : NetFormat("Служба %1 завершилась при запуске: %2",
                                   {kServiceProgramName, TrimText(service_errors)}));
  throw EInvalid(NetFormat("Служба %1 не ответила за %2 с после запуска",
                           {kServiceProgramName, std::to_string(options.wait.count() / 1000)}));
}

}  // namespace orven
