#include "app/cli_services.h"

namespace orven {

TPrgConnectSettings CommandLineConnectSettings() {
  TPrgConnectSettings s;
  s.user_name = "SYSDBA";
  // A file the embedded engine cannot open now will not open after a pause
  // either: waiting would only delay the message.
  s.attempts = 1;
  return s;
}

TPrgServices CommandLineServices() {
  TPrgServices services;
  services.connect_settings = CommandLineConnectSettings;
  return services;
}

}  // namespace orven
