#pragma once
// The service program run by its tests and the load benchmark: a command
// to its end (--init, --status), or the daemon in the background on a root
// and a port until it answers, ended by a signal.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orven::svc_test {

// Starts the program (args[0]) with its standard output discarded; its pid,
// or -1 when no process could be made.
inline pid_t StartProgram(const std::vector<std::string>& args) {
  // Built before the fork: the child of a process with threads calls
  // nothing but what is safe after a fork (no allocation).
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for a child to end: its exit code, or -1 when it did not exit.
inline int WaitForExit(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end; its exit code, or -1.
inline int RunToEnd(const std::vector<std::string>& args) { return WaitForExit(StartProgram(args)); }

// `program --root ROOT --init --admin-password-file FILE`: its exit code.
inline int InitInstallation(const std::string& program, const std::filesystem::path& root,
                            const std::filesystem::path& password_file) {
  return RunToEnd(
      {program, "--root", root.string(), "--init", "--admin-password-file", password_file.string()});
}

// The daemon in the background; killed, at the latest, with the object.
class TDaemonProcess {
 public:
  TDaemonProcess() = default;
  ~TDaemonProcess() { Kill(); }
  TDaemonProcess(const TDaemonProcess&) = delete;
  TDaemonProcess& operator=(const TDaemonProcess&) = delete;

  // Starts `program --root ROOT --first-port PORT --system-settings FILE`
  // and waits until `answers()` (a handshake) is true. Returns "" then;
  // otherwise why not, the process ended.
  std::string Start(const std::string& program, const std::filesystem::path& root, int port,
                    const std::filesystem::path& system_settings, const std::function<bool()>& answers,
                    std::chrono::milliseconds within = std::chrono::seconds(20)) {
    Kill();
    pid_ = StartProgram({program, "--root", root.string(), "--first-port", std::to_string(port),
                         "--system-settings", system_settings.string()});
    if (pid_ < 0) return "the service could not be started";
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      if (answers()) return "";
      if (!Running()) return "the service ended at its start";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Kill();
    return "the service did not answer";
  }

  // Sends the signal and waits for the end: the exit code, or -1.
  int Stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    const int code = WaitForExit(pid_);
    pid_ = -1;
    return code;
  }
  // Ends it at once when it runs.
  void Kill() { Stop(SIGKILL); }
  // Sends a signal it is to survive (pause, continue, reschedule).
  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  // False once it has ended (it is then reaped).
  bool Running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace orven::svc_test
