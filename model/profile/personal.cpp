// Personal particulars of the options window.

#include "model/profile/personal.h"

#include <array>
#include <utility>

#include "core/text/text_util.h"
#include "model/profile/profile_secret.h"
#include "model/profile/profile_services.h"

namespace orven {
namespace {

constexpr std::string_view kContactPrefix = "EMAIL";

std::string ContactKey(std::string_view user) {
  std::string key(kContactPrefix);
  key += user;
  return key;
}

// A value never spans lines: the row is one "name=value" per line.
std::string OneLine(std::string_view value) { return MapChars(value, "\r\n", "  "); }

}  // namespace

void _TPersonal::Clear() { *this = _TPersonal(); }

std::string _TPersonal::BuildContactText() const {
  std::string text;
  const auto line = [&text](std::string_view name, std::string_view value) {
    text += name;
    text += '=';
    text += OneLine(value);
    text += '\n';
  };
  line("userMail", userMail);
  line("userPhoine", userPhoine);
  line("CompanyID", CompanyID);
  line("Company", Company);
  line("userToken", EncipherSecret(userToken));
  return text;
}

void _TPersonal::ParseContactText(std::string_view text) {
  const std::array<std::pair<std::string_view, std::string*>, 4> plain = {{
      {"userMail", &userMail},
      {"userPhoine", &userPhoine},
      {"CompanyID", &CompanyID},
      {"Company", &Company},
  }};
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (name == "userToken") {
      // A token that cannot be deciphered (another installation's key) is
      // dropped rather than shown as cipher text.
      userToken = DecipherSecret(value).value_or("");
      continue;
    }
    for (const auto& [key, field] : plain) {
      if (name == key) *field = std::string(value);
    }
  }
}

bool _TPersonal::Load() {
  userMail.clear();
  userPhoine.clear();
  userToken.clear();
  Company.clear();
  CompanyID.clear();
  Password.clear();
  auto& services = ProfileServices();
  const auto name = services.ReadUserDisplayName(NAMEU);
  if (name) NAMEV = TrimText(*name);
  if (const auto contacts = services.ReadContactRow(ContactKey(NAMEU))) ParseContactText(*contacts);
  return name.has_value();
}

void _TPersonal::Save() {
  auto& services = ProfileServices();
  // Build the contact text first so that a missing key stops the save before
  // anything is written.
  const std::string contacts = BuildContactText();
  if (Password.empty()) {
    services.UpdateUserRow(NAMEU, NAMEV, nullptr);
  } else {
    const std::string hash = HashUserPassword(Password);
    services.UpdateUserRow(NAMEU, NAMEV, &hash);
  }
  services.WriteContactRow(ContactKey(NAMEU), contacts);
  // The typed password is not kept once its hash is stored.
  Password.clear();
}

}  // namespace orven
