#include "db/prg_first_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "core/errors.h"
#include "db/creation_lock.h"
#include "db/prg_base_schema.h"
#include "model/services/shell_services.h"

namespace orven {

namespace fs = std::filesystem;

namespace {

std::string SystemText(int error) { return std::system_category().message(error); }

[[noreturn]] void Fail(std::string_view what, const fs::path& file, int error) {
  throw EInvalid(T(what) + " " + file.string() + ": " + SystemText(error));
}

// An open file descriptor, closed on destruction.
class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Writes what the file holds, or the names a folder holds, to disk.
void Sync(const fs::path& path, bool folder) {
  TFd fd(::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) Fail("Не удалось записать на диск", path, errno);
}

void RemoveLeftover(const fs::path& temp) {
  std::error_code ec;
  // remove() takes a symbolic link itself, never what it points to.
  fs::remove(temp, ec);
  if (ec) Fail("Не удалось удалить незавершённую базу проектов", temp, ec.value());
}

}  // namespace

const char* FirstStartStepName(TFirstStartStep step) {
  switch (step) {
    case TFirstStartStep::kLocked:
      return "Locked";
    case TFirstStartStep::kLeftoverRemoved:
      return "LeftoverRemoved";
    case TFirstStartStep::kCreated:
      return "Created";
    case TFirstStartStep::kSchemaCommitted:
      return "SchemaCommitted";
    case TFirstStartStep::kDetached:
      return "Detached";
    case TFirstStartStep::kFileSynced:
      return "FileSynced";
    case TFirstStartStep::kRenamed:
      return "Renamed";
    case TFirstStartStep::kFolderSynced:
      return "FolderSynced";
  }
  return "Unknown";
}

fs::path ProjectsDatabaseTempPath(const fs::path& path) { return fs::path(path.string() + ".new"); }
fs::path ProjectsDatabaseLockPath(const fs::path& path) { return fs::path(path.string() + ".lock"); }

bool EnsureProjectsDatabase(const fs::path& path, const TProjectsDatabaseParams& params) {
  // The file appears only by the rename of a whole database: once it is
  // there, it needs neither the lock nor a writable folder.
  std::error_code ec;
  if (fs::exists(path, ec)) return false;

  const auto step = [&](TFirstStartStep s) {
    if (params.after_step) params.after_step(s);
  };
  const TCreationLock lock(
      ProjectsDatabaseLockPath(path), params.lock_wait,
      {.cannotOpen = "Не удалось открыть файл блокировки базы проектов",
       .cannotLock = "Не удалось заблокировать файл",
       .busy = "База проектов создаётся другим запуском программы, и он не закончил за отведённое "
               "время. Закройте другие запуски программы и повторите. Файл блокировки:"});
  step(TFirstStartStep::kLocked);
  if (fs::exists(path, ec)) return false;  // made by the start this one waited for

  // Only the holder of the lock ever makes this file, so what is found here
  // is left by a start that was killed.
  const fs::path temp = ProjectsDatabaseTempPath(path);
  RemoveLeftover(temp);
  step(TFirstStartStep::kLeftoverRemoved);

  FbConnectParams connect = params.connect;
  connect.location = temp.string();
  std::optional<FbDatabase> db;
  try {
    db.emplace(FbDatabase::Create(connect));
    step(TFirstStartStep::kCreated);
    CreateProjectsBaseSchema(*db);
    step(TFirstStartStep::kSchemaCommitted);
    db->Detach();
    db.reset();
    step(TFirstStartStep::kDetached);
    Sync(temp, false);
    step(TFirstStartStep::kFileSynced);
    fs::rename(temp, path, ec);
    if (ec) Fail("Не удалось переименовать новую базу проектов", temp, ec.value());
  } catch (...) {
    // The original failure is the one worth reporting; a temporary file
    // that cannot be removed now is removed by the next start.
    if (db) {
      try {
        db->Drop();
      } catch (...) {
      }
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
  step(TFirstStartStep::kRenamed);
  Sync(path.parent_path().empty() ? fs::path(".") : path.parent_path(), true);
  step(TFirstStartStep::kFolderSynced);
  return true;
}

}  // namespace orven
