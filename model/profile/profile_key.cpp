// The installation's profile key file.

#include "model/profile/profile_key.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "platform/file/atomic_file.h"

namespace orven {
namespace fs = std::filesystem;
namespace {

std::string Reason(int err) { return std::generic_category().message(err); }

[[noreturn]] void Refuse(std::string_view why, const fs::path& file) {
  throw EInvalid(T("Ключ профиля не принят") + " (" + file.string() + "): " + T(why));
}

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvText("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  return home;
}

// Creates the missing folders of the path, each with mode 0700 as the XDG
// folders are made; folders that exist are left as they are.
void MakeFolders(const fs::path& folder) {
  fs::path made;
  for (const auto& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      throw EInvalid(T("Не удается создать папку ключа профиля") + " " + made.string() + ": " +
                     Reason(errno));
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw EInvalid(T("Не удается создать папку ключа профиля") + " " + folder.string() + ": " +
                   Reason(ENOTDIR));
  }
}

// The key in the file; nothing when there is no file. Refuses a file that
// anyone but the user could have written or read.
std::optional<TProfileKey> ReadKeyFile(const fs::path& file) {
  // O_NOFOLLOW: a symbolic link is refused, not read through; O_NONBLOCK: a
  // FIFO planted at the name cannot stall the program.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) Refuse("файл является символической ссылкой", file);
    throw EInvalid(T("Не удается прочитать ключ профиля") + " " + file.string() + ": " + Reason(errno));
  }
  struct TClose {
    int fd;
    ~TClose() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    throw EInvalid(T("Не удается прочитать ключ профиля") + " " + file.string() + ": " + Reason(errno));
  }
  if (!S_ISREG(st.st_mode)) Refuse("это не обычный файл", file);
  if (st.st_uid != ::geteuid()) Refuse("файл принадлежит другому пользователю", file);
  if ((st.st_mode & 077) != 0) {
    Refuse("файл доступен другим пользователям; оставьте доступ только владельцу (chmod 600)", file);
  }
  if (st.st_size != static_cast<off_t>(kProfileKeySize))
    Refuse("неверный размер файла, нужно 32 байта", file);
  TProfileKey key{};
  std::size_t done = 0;
  while (done < key.size()) {
    const ssize_t n = ::read(fd, key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Refuse("неверный размер файла, нужно 32 байта", file);
    done += static_cast<std::size_t>(n);
  }
  return key;
}

TProfileKey RandomKey() {
  TProfileKey key{};
  std::size_t done = 0;
  while (done < key.size()) {
    const ssize_t n = ::getrandom(key.data() + done, key.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInvalid(T("Не удается создать ключ профиля") + ": " + Reason(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return key;
}

}  // namespace

fs::path ProfileKeyFolder() {
  if (const std::string dir = EnvText(kConfigDirVariable); !dir.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    return ec ? fs::path(dir) : absolute;
  }
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (const std::string config = EnvText("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/')
    return fs::path(config) / "orvenua8";
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return fs::path(home) / ".config" / "orvenua8";
}

TProfileKey LoadOrCreateProfileKey(const fs::path& folder) {
  if (folder.empty()) {
    throw EInvalid(T("Не найдена папка настроек пользователя для ключа профиля; задайте HOME или") + " " +
                   kConfigDirVariable);
  }
  MakeFolders(folder);
  const fs::path file = folder / kProfileKeyFileName;
  // A few rounds: the file another process made may vanish again before it
  // is read (removed by hand); the next round then makes it.
  for (int round = 0; round < 3; ++round) {
    if (auto key = ReadKeyFile(file)) return *key;
    const TProfileKey fresh = RandomKey();
    try {
      const std::string_view bytes(reinterpret_cast<const char*>(fresh.data()), fresh.size());
      if (CreateFileAtomically(file, bytes, 0600)) return fresh;
    } catch (const EWriteError& e) {
      throw EInvalid(T("Не удается создать ключ профиля") + ": " + e.what());
    }
    // Another process made the key first: its file is the key.
  }
  throw EInvalid(T("Не удается создать ключ профиля") + ": " + file.string());
}

TProfileKey InstallationProfileKey() {
  static std::mutex mutex;
  static fs::path cached_folder;
  static std::optional<TProfileKey> cached_key;
  const fs::path folder = ProfileKeyFolder();
  std::lock_guard lock(mutex);
  if (cached_key && folder == cached_folder) return *cached_key;
  TProfileKey key = LoadOrCreateProfileKey(folder);
  cached_folder = folder;
  cached_key = key;
  return key;
}

}  // namespace orven
