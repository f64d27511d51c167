#include "db/tests/support/private_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

extern char** environ;

namespace orven::db_test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServerProgram = "/usr/sbin/firebird";
constexpr const char* kIsql = "/usr/bin/isql-fb";
constexpr const char* kGfix = "/usr/bin/gfix";

fs::path InstalledRoot() {
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/firebird/3.0",
                                "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0"}) {
    std::error_code ec;
    if (fs::exists(fs::path(candidate) / "plugins", ec) && fs::exists(fs::path(candidate) / "intl", ec)) {
      return candidate;
    }
  }
  return {};
}

// The environment of the test program with the server's own root.
std::vector<std::string> ServerEnvironment(const fs::path& root) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (entry.starts_with("FIREBIRD=") || entry.starts_with("FIREBIRD_LOCK=")) continue;
    env.push_back(entry);
  }
  env.push_back("FIREBIRD=" + root.string());
  env.push_back("FIREBIRD_LOCK=" + (root / "lock").string());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  p.reserve(texts.size() + 1);
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// Starts a program with the environment; its standard input reads `input`
// when given, its output goes to `log`. Returns the child's pid.
int Spawn(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& log,
          const std::string* input, bool die_with_parent) {
  int in_pipe[2] = {-1, -1};
  if (input != nullptr && ::pipe(in_pipe) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (die_with_parent) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
    }
    if (input != nullptr) {
      ::dup2(in_pipe[0], 0);
      ::close(in_pipe[0]);
      ::close(in_pipe[1]);
    } else {
      const int null_fd = ::open("/dev/null", O_RDONLY);
      if (null_fd >= 0) ::dup2(null_fd, 0);
    }
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  if (input != nullptr) {
    ::close(in_pipe[0]);
    std::size_t done = 0;
    while (done < input->size()) {
      const ssize_t n = ::write(in_pipe[1], input->data() + done, input->size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in_pipe[1]);
  }
  return pid;
}

int WaitExit(int pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

bool PortAnswers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

std::string RandomPassword() {
  static constexpr char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device rd;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string p;
  for (int i = 0; i < 16; ++i) p += kChars[pick(rd)];
  return p;
}

void CopyFile(const fs::path& from, const fs::path& to) {
  // Real copies: the engine refuses a symlinked character-set library.
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

}  // namespace

bool ServerProcess::Start(const fs::path& root) {
  std::error_code ec;
  if (!fs::exists(kServerProgram, ec)) {
    access_.why = std::string(kServerProgram) + " is not installed (package firebird3.0-server)";
    return false;
  }
  if (!fs::exists(kIsql, ec)) {
    access_.why = std::string(kIsql) + " is not installed (package firebird3.0-utils)";
    return false;
  }
  const fs::path installed = InstalledRoot();
  if (installed.empty()) {
    access_.why = "the Firebird 3 plugins and intl folders were not found";
    return false;
  }
  fs::create_directories(root / "intl");
  fs::create_directories(root / "lock");
  CopyFile(installed / "intl" / "libfbintl.so", root / "intl" / "libfbintl.so");
  CopyFile(installed / "intl" / "fbintl.conf", root / "intl" / "fbintl.conf");
  CopyFile(installed / "firebird.msg", root / "firebird.msg");
  if (fs::exists(installed / "plugins.conf", ec)) CopyFile(installed / "plugins.conf", root / "plugins.conf");
  fs::create_directory_symlink(installed / "plugins", root / "plugins", ec);
  access_.password = RandomPassword();
  const fs::path security = root / "security3.fdb";
  const fs::path log = root / "server.log";

  for (int attempt = 0; attempt < 3; ++attempt) {
    access_.port = FreePort();
    if (access_.port == 0) {
      access_.why = "no free loop-back port";
      return false;
    }
    {
      std::ofstream conf(root / "firebird.conf", std::ios::trunc);
      conf << "RemoteServicePort = " << access_.port << "\n"
           << "RemoteBindAddress = 127.0.0.1\n"
           << "SecurityDatabase = " << security.string() << "\n";
    }
    if (!fs::exists(security, ec)) {
      // The account lives in the server's own security database; isql-fb
      // makes it through the embedded engine of that root.
      const std::string script = "create database '" + security.string() +
                                 "';\ncreate user SYSDBA password '" + access_.password +
                                 "';\ncommit;\nquit;\n";
      const int isql = Spawn({kIsql, "-q", "-user", "SYSDBA"}, ServerEnvironment(root), log, &script, false);
      if (isql < 0 || WaitExit(isql) != 0 || !fs::exists(security, ec)) {
        access_.why = "isql-fb could not create the security database (see " + log.string() + ")";
        return false;
      }
    }
    pid_ = Spawn({kServerProgram}, ServerEnvironment(root), log, nullptr, true);
    if (pid_ < 0) {
      access_.why = "the server program could not be started";
      return false;
    }
    for (int i = 0; i < 100; ++i) {
      if (PortAnswers(access_.port)) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      WaitExit(pid_);
      pid_ = -1;
    }
  }
  access_.why = "the server did not answer on its port (see " + log.string() + ")";
  return false;
}

ServerProcess::ServerProcess(const fs::path& root) {
  if (!Start(root)) {
    Stop();
    access_.port = 0;
  }
}

ServerProcess::~ServerProcess() { Stop(); }

bool ServerProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
  return pid_ > 0;
}

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid_, SIGKILL);
  WaitExit(pid_);
  pid_ = -1;
}

bool WriteWithoutSync(const ServerAccess& access, const fs::path& file, const fs::path& log) {
  std::error_code ec;
  if (!access.Available() || !fs::exists(kGfix, ec)) return false;
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (!entry.starts_with("ISC_USER=") && !entry.starts_with("ISC_PASSWORD=")) env.push_back(entry);
  }
  env.push_back("ISC_USER=SYSDBA");
  env.push_back("ISC_PASSWORD=" + access.password);
  const int pid =
      Spawn({kGfix, "-write", "async", "127.0.0.1/" + std::to_string(access.port) + ":" + file.string()}, env,
            log, nullptr, false);
  return pid > 0 && WaitExit(pid) == 0;
}

}  // namespace orven::db_test
