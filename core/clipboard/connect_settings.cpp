#include "core/clipboard/connect_settings.h"

#include "core/util/ini_file.h"

namespace orven {

TConnectSettings& ConnectSettings() {
  static TConnectSettings settings;
  return settings;
}

void LoadConnectAttr(const TIniFile& ini, TConnectSettings& settings) {
  const TConnectSettings defaults;
  const int pause = ini.ReadInteger("CONNECTATTR", "TIMEOUT", defaults.PauseMs);
  const int attempts = ini.ReadInteger("CONNECTATTR", "ATTEMPTS", defaults.Attempts);
  settings.PauseMs = pause >= 0 && pause <= kMaxConnectPauseMs ? pause : defaults.PauseMs;
  settings.Attempts = attempts >= 1 && attempts <= kMaxConnectAttempts ? attempts : defaults.Attempts;
}

}  // namespace orven
