// The per-user settings file, the last user and the user folders.

#include "model/profile/user_settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "core/util/ini_file.h"
#include "model/profile/profile_services.h"
#include "platform/file/atomic_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kLastSection = "LAST";

std::string WithoutTrailingDelimiter(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// base + "/ORVENDA/", created; nothing when it cannot be created.
std::optional<std::string> MakeOrvendaFolder(const std::string& base) {
  const std::string folder = WithoutTrailingDelimiter(base) + "/ORVENDA";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return std::nullopt;
  return folder + "/";
}

std::string PlatformUserNameOrDefault() {
  std::string name = ProfileServices().PlatformUserName();
  return name.empty() ? std::string(kDefaultLoginName) : name;
}

// The file's bytes, nothing when it is missing, unreadable or too large for
// a settings file.
std::optional<std::string> ReadSettingsBytes(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > kMaxUserSettingsFileSize) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace

std::string GetProgramFolder() {
  const std::string exe = ProfileServices().ProgramPath();
  if (exe.empty()) return "./";
  std::string folder = fs::path(exe).parent_path().string();
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string GetTempFolder() {
  std::string t = ProfileServices().TempFolder();
  if (t.empty()) t = "/tmp";
  if (t.back() != '/') t += '/';
  return t;
}

std::string GetMyDocumentsFolder() {
  std::string docs = ProfileServices().DocumentsFolder();
  return docs.empty() ? GetProgramFolder() : WithoutTrailingDelimiter(std::move(docs));
}

std::string UserFolderTemplate() { return ProfileServices().UserFolderTemplate(); }

std::string LoginNameFromPlatform() {
  std::string name = ProfileServices().PlatformUserName();
  if (const auto at = name.find('@'); at != std::string::npos) name.resize(at);
  return name.empty() ? std::string(kDefaultLoginName) : name;
}

std::string SettingsLoginName() { return ProfileServices().SettingsLoginName(); }

std::string LastUserKey() {
  // Line breaks too, so that a name can never break the file into new lines.
  return MapChars(SettingsLoginName(), " =\r\n", "____");
}

std::string UserSettingsFilePath() {
  const std::string docs = ProfileServices().DocumentsFolder();
  if (!docs.empty()) {
    const std::string folder = WithoutTrailingDelimiter(docs) + "/ORVENDA/Конфигурация";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec)) return folder + "/ORVENDA.INI";
  }
  fs::path exe = ProfileServices().ProgramPath();
  if (exe.empty()) exe = "ORVENDA";
  return exe.replace_extension(".INI").string();
}

std::string GetUserDataFolder() {
  auto& services = ProfileServices();
  const std::string tmpl = services.UserFolderTemplate();
  std::optional<std::string> made;
  if (services.UsersListExists()) {
    if (services.PerUserFolders() || tmpl != "*") {
      if (tmpl != "*") {
        std::string folder = tmpl;
        ReplaceAll(folder, "%username%", PlatformUserNameOrDefault());
        made = MakeOrvendaFolder(folder);
      } else if (const std::string docs = services.DocumentsFolder(); !docs.empty()) {
        made = MakeOrvendaFolder(docs);
      }
    }
  } else if (const std::string docs = services.DocumentsFolder(); !docs.empty()) {
    made = MakeOrvendaFolder(docs);
  }
  return made ? *made : GetProgramFolder();
}

std::string GetUserDataFolderEx(bool use_default) {
  if (use_default && ProfileServices().UsersListExists()) return GetProgramFolder();
  return GetUserDataFolder();
}

std::string ReadLastUser(std::string_view default_user) {
  try {
    const std::string path = UserSettingsFilePath();
    const auto bytes = ReadSettingsBytes(path);
    if (!bytes) return std::string(default_user);
    const TIniFile ini = TIniFile::FromBytes(*bytes);
    std::string user = ini.ReadString(kLastSection, LastUserKey(), "*");
    if (user == "*") user = ini.ReadString(kLastSection, "USER", default_user);
    return user;
  } catch (const std::exception&) {
    // An unreadable settings file only costs the user the name pre-filled
    // in the log-in window.
    return std::string(default_user);
  }
}

void SaveLastUser(std::string_view user) {
  try {
    const std::string path = UserSettingsFilePath();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    const auto bytes = ReadSettingsBytes(path);
    // A file that cannot be read whole is left alone rather than rewritten
    // from a part of it.
    if (!bytes) return;
    std::string text = SetIniValue(*bytes, kLastSection, LastUserKey(), user);
    text = SetIniValue(text, kLastSection, "USER", user);
    // The file may hold secrets: it is for the user's eyes only, whatever
    // mode an older version left it with.
    WriteFileAtomically(path, text, 0600);
  } catch (const std::exception&) {
    // Remembering the last user is a convenience; the log-in goes on.
  }
}

}  // namespace orven
