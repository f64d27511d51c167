#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

std::string BlockName(const std::string& name) { return "/" + name; }

// Closes a descriptor when the scope ends.
struct TFd {
  int fd = -1;
  explicit TFd(int f) : fd(f) {}
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
};

bool WaitFd(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, timeout_ms) == 1 && (p.revents & events) != 0;
}

}  // namespace

std::filesystem::path InstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  return std::filesystem::temp_directory_path();
}

TInstanceGuard::TInstanceGuard(std::string name, std::filesystem::path folder)
    : name_(std::move(name)), folder_(std::move(folder)) {}

TInstanceGuard::~TInstanceGuard() {
  if (block_made_) ::shm_unlink(BlockName(name_).c_str());
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool TInstanceGuard::TryBecomeFirst() {
  if (lock_fd_ >= 0) return true;
  const std::filesystem::path lock = folder_ / (name_ + "-" + std::to_string(::getuid()) + ".lock");
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw EInvalid(T("Не удалось создать файл блокировки программы") + ": " + lock.string());
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lock_fd_ = fd;
  // The block is made fresh: one left by a crashed run holds a dead id.
  ::shm_unlink(BlockName(name_).c_str());
  TFd block(::shm_open(BlockName(name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
  if (block.fd < 0 || ::ftruncate(block.fd, sizeof(std::uint32_t)) != 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    throw EInvalid(T("Не удалось создать блок памяти программы") + ": " + name_);
  }
  block_made_ = true;
  const std::uint32_t id = static_cast<std::uint32_t>(::getpid());
  if (::pwrite(block.fd, &id, sizeof id, 0) != static_cast<ssize_t>(sizeof id))
    throw EInvalid(T("Не удалось создать блок памяти программы") + ": " + name_);
  return true;
}

std::uint32_t TInstanceGuard::RunningId() const {
  TFd block(::shm_open(BlockName(name_).c_str(), O_RDONLY, 0));
  std::uint32_t id = 0;
  if (block.fd < 0 || ::pread(block.fd, &id, sizeof id, 0) != static_cast<ssize_t>(sizeof id)) return 0;
  return id;
}

std::filesystem::path TInstanceGuard::SocketPath() const {
  return folder_ / (name_ + "-" + std::to_string(::getuid()) + ".sock");
}

bool AskRunningInstanceToShow(const std::filesystem::path& socket, int timeout_ms) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket.string();
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.fd < 0) return false;
  if (::connect(fd.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  const std::size_t length = std::strlen(kShowRequest);
  if (::send(fd.fd, kShowRequest, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) return false;
  // One short answer, with a time-out: a hung instance must not hang this one.
  char answer[8] = {};
  if (!WaitFd(fd.fd, POLLIN, timeout_ms)) return false;
  const ssize_t got = ::recv(fd.fd, answer, sizeof answer - 1, 0);
  return got > 0 && std::strncmp(answer, kShowAnswer, std::strlen(kShowAnswer)) == 0;
}

}  // namespace orven
