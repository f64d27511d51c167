// kvbsvczrx, the network service: see service/daemon_options.h for its
// command line and service/README.md for what it does.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/net/net_texts.h"
#include "core/net/protocol.h"
#include "core/net/service_link.h"
#include "core/net/service_settings_names.h"
#include "core/util/ini_file.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_error.h"
#include "service/daemon_options.h"
#include "service/service_core.h"
#include "users/installation.h"

namespace {

namespace fs = std::filesystem;
using namespace orven;

// One line typed on the terminal without echo.
std::string ReadHidden(const std::string& prompt) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) throw EInvalid(NetText("Нет терминала для ввода пароля: укажите --admin-password-file"));
  termios old{};
  const bool is_tty = ::tcgetattr(tty, &old) == 0;
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (is_tty) ::tcsetattr(tty, TCSAFLUSH, &quiet);
  (void)!::write(tty, prompt.data(), prompt.size());
  std::string line;
  char c = 0;
  while (::read(tty, &c, 1) == 1 && c != '\n') line += c;
  if (is_tty) ::tcsetattr(tty, TCSAFLUSH, &old);
  (void)!::write(tty, "\n", 1);
  ::close(tty);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string AdminPassword(const TDaemonOptions& o) {
  if (!o.admin_password_file.empty()) return ReadPasswordFile(o.admin_password_file);
  const std::string first = ReadHidden("Пароль администратора: ");
  if (first.empty()) throw EInvalid(NetText("Пароль администратора не может быть пустым"));
  const std::string second = ReadHidden("Повторите пароль: ");
  if (first != second) throw EInvalid(NetText("Пароли не совпадают"));
  return first;
}

int RunInit(const TDaemonOptions& o) {
  TInstallationParams p;
  p.root = fs::absolute(o.root);
  p.admin_password = AdminPassword(o);
  if (o.server) {
    p.mode = TInstallMode::kServer;
    p.firebird_port = o.firebird_port;
    p.sysdba_password = ReadPasswordFile(o.sysdba_password_file);
  } else {
    p.engine_config_folder = p.root / "firebird";
    p.engine_lock_folder = p.root / "lock";
    FbEngine::PrepareEmbeddedEngine(p.engine_config_folder, p.engine_lock_folder);
  }
  const TInstallationResult r = CreateInstallation(p);
  std::cout << "Служба установлена в " << p.root.string() << "\n"
            << "База пользователей: " << r.settings_database.string() << "\n"
            << "База проектов: " << r.projects_database.string()
            << (r.moved_projects ? " (перенесена из PROJECTS.GDB)" : "") << "\n";
  return kDaemonExitDone;
}

int RunStatus(const TDaemonOptions& o) {
  const TIniFile ini = TIniFile::FromFile((o.root / kServiceSettingsFileName).string());
  const int port = ini.ReadInteger(svc_ini::kProtocol, svc_ini::kFactPort, 0);
  const std::string key = ini.ReadString(svc_ini::kProtocol, svc_ini::kKey);
  if (port > 0 && !key.empty()) {
    TServiceLinkSettings s;
    s.port = port;
    s.protocol_key = key;
    s.computer_name = "localhost";
    s.limits.connect = s.limits.answer = s.limits.write = std::chrono::seconds(3);
    TServiceLink link(s);
    if (link.CheckServerHandshake()) {
      std::cout << "kvbsvczrx отвечает на порту " << port << "\n";
      return kDaemonExitDone;
    }
  }
  std::cout << "kvbsvczrx не отвечает\n";
  return kDaemonExitNotRunning;
}

// The pid file: locked for the whole run, so that a second service on the
// same root stops at once, and a service killed without cleaning up never
// keeps the next one out (the kernel drops its lock).
class TPidFile {
 public:
  explicit TPidFile(fs::path file) : file_(std::move(file)) {
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
      throw EInvalid(NetFormat("Не удалось создать %1: %2", {file_.string(), std::strerror(errno)}));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
      throw EInvalid(
          NetFormat("Служба уже работает с папкой %1 (%2)", {file_.parent_path().string(), file_.string()}));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::write(fd_, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size()))
      throw EInvalid(NetFormat("Не удалось записать %1", {file_.string()}));
  }
  ~TPidFile() {
    if (fd_ < 0) return;
    ::unlink(file_.c_str());
    ::close(fd_);
  }

 private:
  fs::path file_;
  int fd_ = -1;
};

int RunService(const TDaemonOptions& o) {
  // Every thread started from here on inherits the blocked signals; this
  // thread alone takes them, in order, with sigwait.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A peer that goes away while its answer is written must not end the
  // service; nor may a program that started the service and stopped
  // reading its error stream.
  ::signal(SIGPIPE, SIG_IGN);

  const fs::path root = fs::absolute(o.root);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) throw EInvalid(NetFormat("Нет папки службы %1", {root.string()}));
  TPidFile pid(root / kServicePidFileName);

  TServiceOptions options;
  options.root = root;
  options.bind = o.bind;
  options.system_settings = o.system_settings;
  if (o.first_port) options.first_port = *o.first_port;
  TKVBServiceZRX service(options);
  service.Setup();
  if (service.ListenPort() == 0)
    throw EInvalid(
        NetFormat("Не удалось открыть ни один порт, начиная с %1", {std::to_string(options.first_port)}));
  {
    // The installation's engine folders: every process that opens its files
    // shares the lock folder, or the engines refuse each other.
    const auto settings = service.Settings();
    if (settings->mode == TFirebirdMode::kEmbedded && !settings->engine_config_folder.empty())
      FbEngine::PrepareEmbeddedEngine(settings->engine_config_folder, settings->engine_lock_folder);
  }
  service.StartWork();
  std::cout << "kvbsvczrx: " << root.string() << ", порт " << service.ListenPort() << std::endl;

  for (;;) {
    int sig = 0;
    if (sigwait(&signals, &sig) != 0) continue;
    if (sig == SIGTERM || sig == SIGINT) break;
    if (sig == SIGHUP) service.ScheduleTasks();
    if (sig == SIGUSR1) service.PauseAll();
    if (sig == SIGUSR2) service.ContinueWork();
  }
  service.StopWork();
  service.Destroy();
  return kDaemonExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  const TDaemonOptions o = ParseDaemonOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (o.command == TDaemonCommand::kHelp) {
    std::cout << DaemonUsage();
    return kDaemonExitDone;
  }
  if (!o.error.empty()) {
    std::cerr << "kvbsvczrx: " << o.error << "\n\n" << DaemonUsage();
    return kDaemonExitUsage;
  }
  try {
    switch (o.command) {
      case TDaemonCommand::kInit:
        return RunInit(o);
      case TDaemonCommand::kStatus:
        return RunStatus(o);
      default:
        return RunService(o);
    }
  } catch (const EFbError& e) {
    std::cerr << "kvbsvczrx: ошибка базы данных: " << e.StatusText() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "kvbsvczrx: " << e.what() << "\n";
  }
  return kDaemonExitFailed;
}
