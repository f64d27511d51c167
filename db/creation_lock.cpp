#include "db/creation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "core/errors.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

[[noreturn]] void Fail(std::string_view what, const std::filesystem::path& file, int error) {
  throw EInvalid(T(what) + " " + file.string() + ": " + std::system_category().message(error));
}

}  // namespace

TCreationLock::TCreationLock(const std::filesystem::path& file, std::chrono::milliseconds wait,
                             const TCreationLockTexts& texts)
    : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
  if (fd_ < 0) Fail(texts.cannotOpen, file, errno);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd_);
      if (error != EWOULDBLOCK) Fail(texts.cannotLock, file, error);
      throw EInvalid(T(texts.busy) + " " + file.string());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TCreationLock::~TCreationLock() { ::close(fd_); }

}  // namespace orven
