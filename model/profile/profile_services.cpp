// The profile's services and their defaults on the real platform.

#include "model/profile/profile_services.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/profile/user_settings_file.h"

namespace orven {
namespace {

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvText("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  return home;
}

// XDG_DOCUMENTS_DIR of ~/.config/user-dirs.dirs ("$HOME/..." or an absolute
// path), as xdg-user-dir answers it.
std::string XdgDocumentsFolder(const std::string& home) {
  std::string config = EnvText("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (in && std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (value.empty() || value.front() != '/') return {};
    // The folder equal to the home folder means "not set".
    if (std::filesystem::path(value).lexically_normal() == std::filesystem::path(home).lexically_normal())
      return {};
    return value;
  }
  return {};
}

}  // namespace

std::string TProfileServices::PlatformUserName() const {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr && *pw->pw_name)
    return pw->pw_name;
  return EnvText("USER");
}

std::string TProfileServices::DocumentsFolder() const {
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string docs = XdgDocumentsFolder(home);
  if (docs.empty()) docs = home + "/Documents";
  while (docs.size() > 1 && docs.back() == '/') docs.pop_back();
  return docs;
}

std::string TProfileServices::ProgramPath() const {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string TProfileServices::TempFolder() const {
  std::error_code ec;
  std::string t = std::filesystem::temp_directory_path(ec).string();
  if (ec || t.empty()) t = "/tmp";
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  return t;
}

std::string TProfileServices::SettingsLoginName() const { return LoginNameFromPlatform(); }

TServiceSlot<TProfileServices>& ProfileServicesSlot() {
  static TServiceSlot<TProfileServices> slot;
  return slot;
}

}  // namespace orven
