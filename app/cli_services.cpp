#include "app/cli_services.h"

#include <iostream>

#include "app/cli_texts.h"

namespace orven {

TPrgConnectSettings CommandLineConnectSettings() {
  TPrgConnectSettings s;
  s.user_name = "SYSDBA";
  // A file the embedded engine cannot open now will not open after a pause
  // either: waiting would only delay the message.
  s.attempts = 1;
  return s;
}

TPrgServices CommandLineServices(std::optional<std::string>& connectFailure) {
  TPrgServices services;
  services.connect_settings = CommandLineConnectSettings;
  services.interface_language = [] { return CliLanguage() == TCliLanguage::Russian ? 0 : 1; };
  services.translate = [](const std::string& text) { return CliText(text); };
  services.message_caption = [] { return ProgramNameAndVersion(); };
  services.show_message = [&connectFailure](const std::string& text, const std::string&, int) {
    if (connectFailure) {
      *connectFailure = text;
      return;
    }
    std::cerr << text << "\n";
  };
  return services;
}

}  // namespace orven
