#include "app/program_folders.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "app/cli_texts.h"
#include "core/errors.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_error.h"

namespace orven {

namespace fs = std::filesystem;

namespace {

// Firebird's codes for a file that is no database, and for one that is
// damaged or cannot be read whole.
constexpr std::intptr_t kBadDbFormat = 335544323;  // isc_bad_db_format
constexpr std::intptr_t kWrongOds = 335544379;     // isc_wrong_ods
constexpr std::intptr_t kBugCheck = 335544333;     // isc_bug_check
constexpr std::intptr_t kDbCorrupt = 335544335;    // isc_db_corrupt
constexpr std::intptr_t kIoError = 335544344;      // isc_io_error
constexpr std::intptr_t kBadPage = 335544405;      // isc_badpage
constexpr std::intptr_t kPageTypeErr = 335544650;  // isc_page_type_err
constexpr std::intptr_t kIoReadErr = 335544736;    // isc_io_read_err
// No database of ours is enciphered: a page that looks so is damaged.
constexpr std::intptr_t kNoCryptPlugin = 335545039;  // isc_no_crypt_plugin
constexpr std::intptr_t kDecryptError = 335545043;   // isc_decrypt_error

// What the system said, in the interface's words where we know them.
std::string ReasonText(const std::error_code& ec) {
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
    return CliText("нет прав на запись");
  if (ec == std::errc::read_only_file_system) return CliText("файловая система только для чтения");
  if (ec == std::errc::no_space_on_device) return CliText("на диске нет места");
  if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) return CliText("на месте папки файл");
  if (ec == std::errc::no_such_file_or_directory) return CliText("путь не существует");
  return ec.message();
}

// A file made and removed again: the only test of writing that also holds
// for read-only mounts and for the superuser.
std::error_code ProbeWrite(const fs::path& folder) {
  std::string pattern = (folder / ".orvenua8-write-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {errno, std::generic_category()};
  ::close(fd);
  ::unlink(pattern.c_str());
  return {};
}

// The folder made when missing; empty, or why it cannot be used.
std::error_code MakeWritableFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
    return std::make_error_code(std::errc::not_a_directory);
  fs::create_directories(folder, ec);
  if (ec) return ec;
  return ProbeWrite(folder);
}

std::string FolderProblem(const fs::path& folder, const std::error_code& ec) {
  if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) {
    // The file may stand at the folder itself or at a folder above it.
    for (fs::path p = folder; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
      std::error_code e;
      if (fs::exists(p, e) && !fs::is_directory(p, e))
        return CliFormat(
            "На месте папки %1 находится файл. Удалите или переименуйте его либо укажите другую папку данных "
            "в "
            "ORVEN_DATA_DIR.",
            {p.string()});
    }
  }
  return CliFormat(
      "Папку %1 нельзя создать или записать (%2). Дайте права на запись или укажите другую папку данных в "
      "ORVEN_DATA_DIR.",
      {folder.string(), ReasonText(ec)});
}

// The engine's status, one entry per line, as one line.
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

fs::path DataFolder() {
  if (const char* d = std::getenv("ORVEN_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "orvenua8";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/orvenua8";
  return fs::current_path() / "orvenua8-data";
}

fs::path ChooseProgramDataFolder(const char* setting, const fs::path& executable, const fs::path& installed,
                                 const fs::path& sourceTree) {
  if (setting != nullptr && *setting != '\0') return setting;
  if (!executable.empty()) {
    std::error_code ec;
    const fs::path folder = (executable.parent_path() / installed).lexically_normal();
    if (fs::is_directory(folder, ec)) return folder;
  }
  return sourceTree;
}

fs::path ProgramDataFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ChooseProgramDataFolder(std::getenv("ORVEN_PROGRAM_DATA"), ec ? fs::path() : self,
                                 ORVEN_INSTALLED_PROGRAM_DATA, ORVEN_SOURCE_PROGRAM_DATA);
}

void PrepareDataFolder(const fs::path& data) {
  for (const fs::path& folder : {data, data / "SERVER"}) {
    if (const std::error_code ec = MakeWritableFolder(folder)) throw EInvalid(FolderProblem(folder, ec));
  }
}

void PrepareEngineFolders(const fs::path& data) {
  const fs::path lock = data / "lock";
  if (const std::error_code ec = MakeWritableFolder(lock)) {
    throw EInvalid(
        CliFormat("Не удалось создать папку блокировок базы данных %1 (%2). Освободите это место или укажите "
                  "другую папку "
                  "данных в ORVEN_DATA_DIR.",
                  {lock.string(), ReasonText(ec)}));
  }
  const fs::path config = data / "firebird";
  if (const std::error_code ec = MakeWritableFolder(config)) throw EInvalid(FolderProblem(config, ec));
  try {
    FbEngine::PrepareEmbeddedEngine(config, lock);
  } catch (const EFbError& e) {
    throw EInvalid(
        CliFormat("Не удалось подготовить встроенный сервер баз данных в папке %1 (%2). Проверьте установку "
                  "Firebird 3 или "
                  "укажите другую папку данных в ORVEN_DATA_DIR.",
                  {config.string(), e.StatusText()}));
  }
}

std::string DamagedDatabaseText(const fs::path& file, const EFbError* error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (!ec && size < kSmallestDatabaseBytes) {
    return CliFormat(
        "Файл базы проектов %1 слишком мал для базы данных (%2 байт): он пуст или обрезан. Восстановите его "
        "из "
        "резервной копии или удалите, чтобы программа создала новую пустую базу.",
        {file.string(), std::to_string(size)});
  }
  if (error != nullptr) {
    if (error->HasGdsCode(kBadDbFormat) || error->HasGdsCode(kWrongOds)) {
      return CliFormat(
          "Файл базы проектов %1 не является базой данных. Восстановите его из резервной копии или "
          "переименуйте, "
          "чтобы программа создала новую пустую базу.",
          {file.string()});
    }
    // SQLSTATE class XX: the engine's internal error, data corrupted.
    bool damaged = error->SqlState().starts_with("XX");
    for (const std::intptr_t code :
         {kDbCorrupt, kBugCheck, kBadPage, kPageTypeErr, kIoReadErr, kIoError, kNoCryptPlugin, kDecryptError})
      damaged = damaged || error->HasGdsCode(code);
    if (damaged) {
      return CliFormat(
          "База проектов %1 повреждена. Восстановите её из резервной копии или исправьте утилитой gfix.",
          {file.string()});
    }
  }
  return {};
}

std::string DatabaseProblemText(const fs::path& file, const EFbError* error, const std::string& detail) {
  std::string text = DamagedDatabaseText(file, error);
  if (!text.empty()) return text;
  return CliFormat("Не удалось открыть базу проектов %1: %2",
                   {file.string(), OneLine(error != nullptr ? error->StatusText() : detail)});
}

std::string DatabaseErrorText(const fs::path& file, const EFbError& error) {
  std::string text = DamagedDatabaseText(file, &error);
  if (!text.empty()) return text;
  return CliText("Ошибка базы данных") + ": " + OneLine(error.StatusText());
}

}  // namespace orven
