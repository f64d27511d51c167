#include "core/net/system_settings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/util/ini_file.h"
#include "platform/file/atomic_file.h"

namespace orven {

std::filesystem::path SystemSettingsFile(const std::filesystem::path& service_root) {
  if (const char* env = std::getenv("ORVEN_SYSTEM_SETTINGS"); env != nullptr && *env != '\0') return env;
  return service_root / "ORVEN2016.ini";
}

std::optional<TPublishedService> ReadPublishedService(const std::filesystem::path& file) {
  const TIniFile ini = TIniFile::FromFile(file.string());
  TPublishedService s;
  s.port = ini.ReadInteger(kSystemSettingsSection, "ServerPortUA", 0);
  if (s.port <= 0 || s.port > 65535) return std::nullopt;
  s.address = ini.ReadString(kSystemSettingsSection, "ServerIPUA", "127.0.0.1");
  s.root = ini.ReadString(kSystemSettingsSection, "ServerPathUA");
  return s;
}

void PublishService(const std::filesystem::path& file, const TPublishedService& service) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes = SetIniValue(bytes, kSystemSettingsSection, "ServerPathUA", service.root);
  bytes = SetIniValue(bytes, kSystemSettingsSection, "ServerIPUA", service.address);
  bytes = SetIniValue(bytes, kSystemSettingsSection, "ServerPortUA", std::to_string(service.port));
  WriteFileAtomically(file, bytes, 0644);
}

}  // namespace orven
