#include "platform/file/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/file/write_error.h"

namespace orven {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const fs::path& path, int err) {
  throw EWriteError("Не удается записать файл " + path.string() + ": " +
                    std::generic_category().message(err));
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// A descriptor closed on every way out.
class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  // 0, or the errno of a close that failed (a delayed write error on some
  // file systems shows only here).
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The temporary file's name, removed unless it was renamed into place.
class TTempName {
 public:
  explicit TTempName(std::string path) : path_(std::move(path)) {}
  ~TTempName() { Remove(); }
  TTempName(const TTempName&) = delete;
  TTempName& operator=(const TTempName&) = delete;
  const std::string& Path() const { return path_; }
  void Remove() {
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
  }
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

// "." + the target's name + ".XXXXXX" in the target's folder; a very long
// name is cut so that the temporary name still fits the file system's limit.
std::string TempTemplate(const fs::path& path) {
  constexpr std::size_t kMaxNamePart = 200;
  std::string name = path.filename().string();
  if (name.size() > kMaxNamePart) name.resize(kMaxNamePart);
  return (FolderOf(path) / ("." + name + ".XXXXXX")).string();
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A rename or link is durable only once the folder holding it is synced.
void SyncFolder(const fs::path& path) {
  TFd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) Fail(path, errno);
  // EINVAL: the file system has no way to sync a folder; there is nothing
  // more to wait for.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) Fail(path, errno);
}

enum class TPlace { kReplace, kCreate };

bool Write(const fs::path& path, std::string_view bytes, mode_t mode, const TAtomicWriteOptions& options,
           TPlace place) {
  if (path.empty() || !path.has_filename()) Fail(path, EISDIR);
  std::string name = TempTemplate(path);
  // mkostemp opens with O_CREAT | O_EXCL: a symbolic link at the name it
  // picks makes it pick another, it is never followed.
  const int raw = ::mkostemp(name.data(), O_CLOEXEC);
  if (raw < 0) Fail(path, errno);
  TTempName temp(name);
  TFd fd(raw);
  if (::fchmod(fd.Get(), mode & 07777) != 0) Fail(path, errno);
  if (const int err = WriteAll(fd.Get(), bytes)) Fail(path, err);
  if (::fsync(fd.Get()) != 0) Fail(path, errno);
  if (const int err = fd.Close()) Fail(path, err);
  if (options.before_rename) options.before_rename(fs::path(temp.Path()));
  if (place == TPlace::kReplace) {
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) Fail(path, errno);
    temp.Release();
  } else {
    // link() claims the name only if it is free, and only with the whole
    // file behind it, so a process that loses the race never reads a file
    // still being written.
    if (::link(temp.Path().c_str(), path.c_str()) != 0) {
      if (errno == EEXIST) return false;
      Fail(path, errno);
    }
    temp.Remove();
  }
  SyncFolder(path);
  return true;
}

}  // namespace

void RenameIntoPlace(const fs::path& finished, const fs::path& target) {
  {
    TFd fd(::open(finished.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) Fail(target, errno);
    if (::fsync(fd.Get()) != 0) Fail(target, errno);
  }
  if (::rename(finished.c_str(), target.c_str()) != 0) Fail(target, errno);
  SyncFolder(target);
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode,
                         const TAtomicWriteOptions& options) {
  Write(path, bytes, mode, options, TPlace::kReplace);
}

bool CreateFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode,
                          const TAtomicWriteOptions& options) {
  return Write(path, bytes, mode, options, TPlace::kCreate);
}

}  // namespace orven
