#include "service/service_settings.h"

#include <cctype>

#include "core/errors.h"
#include "core/net/net_texts.h"
#include "core/net/protocol.h"
#include "core/net/service_settings_names.h"
#include "core/util/ini_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace fs = std::filesystem;

TServiceSettings ReadServiceSettings(const fs::path& root) {
  TServiceSettings s;
  const fs::path file = root / kServiceSettingsFileName;
  std::error_code ec;
  s.exists = fs::exists(file, ec);
  const TIniFile ini = TIniFile::FromFile(file.string());
  using namespace svc_ini;
  s.protocol_key = ini.ReadString(kProtocol, kKey);
  s.access_code = ini.ReadString(kProtocol, kAccessCode);
  const std::string mode = AnsiLowerCase(ini.ReadString(kFirebird, kMode, kModeEmbedded));
  if (mode == kModeEmbedded) {
    s.mode = TFirebirdMode::kEmbedded;
  } else if (mode == kModeServer) {
    s.mode = TFirebirdMode::kServer;
    s.firebird_user = ini.ReadString(kFirebird, kUserName);
    s.firebird_password = ini.ReadString(kFirebird, kPassword);
  } else {
    throw EInvalid(NetFormat("Неизвестный режим [FIREBIRD] MODE=%1 (embedded или server)", {mode}));
  }
  s.firebird_port = ini.ReadString(kFirebird, kPort, "3050");
  if (s.firebird_port.empty()) s.firebird_port = "3050";
  const std::string config = ini.ReadString(kFirebird, kConfigFolder);
  const std::string lock = ini.ReadString(kFirebird, kLockFolder);
  s.engine_config_folder = config.empty() ? root / "firebird" : fs::path(config);
  s.engine_lock_folder = lock.empty() ? root / "lock" : fs::path(lock);

  s.editions.clear();
  for (char c : ini.ReadString(kProtocol, kEditions, "S"))
    if (c > ' ' && c != ',' && c != ';' && static_cast<unsigned char>(c) < 128 &&
        s.editions.find(c) == std::string::npos)
      s.editions += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.editions.empty()) throw EInvalid(NetText("В [PROTOCOL] EDITIONS не названа ни одна редакция"));
  s.locking_enabled = ini.ReadInteger(kProtocol, kNoBlocked, 0) == 0;

  const std::string allow = ini.ReadString(kProtocol, kAllowNet);
  if (!allow.empty()) {
    s.allow = TPeerFilter::Parse(allow);
  } else {
    s.allow = s.mode == TFirebirdMode::kEmbedded ? TPeerFilter::Loopback()
                                                 : TPeerFilter::Parse(kDefaultServerAllowNet);
  }
  s.bind = ini.ReadString(kProtocol, kBind, s.mode == TFirebirdMode::kEmbedded ? "127.0.0.1" : "0.0.0.0");
  const auto millis = [&](std::string_view key, std::chrono::milliseconds def) {
    const int v = ini.ReadInteger(kProtocol, key, static_cast<int>(def.count()));
    return v > 0 ? std::chrono::milliseconds(v) : def;
  };
  s.idle_timeout = millis(kIdleTimeout, s.idle_timeout);
  s.read_timeout = millis(kReadTimeout, s.read_timeout);
  s.write_timeout = millis(kWriteTimeout, s.write_timeout);
  return s;
}

}  // namespace orven
