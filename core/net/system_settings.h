#pragma once
// The system settings file: the stand-in of the registry key
// HKLM\SOFTWARE\Quellmark\ORVEN2016 through which a service tells the
// programs of its computer where it listens. An INI file, section
// "ORVEN2016", values ServerPathUA (the service's root), ServerIPUA and
// ServerPortUA; it holds no secret and is readable by everyone (0644).

#include <filesystem>
#include <optional>
#include <string>

namespace orven {

inline constexpr std::string_view kSystemSettingsSection = "ORVEN2016";

// $ORVEN_SYSTEM_SETTINGS when set, else ORVEN2016.ini in the service's root.
std::filesystem::path SystemSettingsFile(const std::filesystem::path& service_root);

struct TPublishedService {
  std::string root;
  std::string address;
  int port = 0;
};

// What the file says; nothing when it is missing or names no port.
std::optional<TPublishedService> ReadPublishedService(const std::filesystem::path& file);
// Writes the three values, keeping the rest of the file. Throws EWriteError.
void PublishService(const std::filesystem::path& file, const TPublishedService& service);

}  // namespace orven
