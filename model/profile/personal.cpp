// Personal particulars of the options window.

#include "model/profile/personal.h"

#include <array>
#include <optional>
#include <utility>

#include "core/text/text_util.h"
#include "model/profile/profile_secret.h"
#include "model/profile/profile_services.h"

namespace orven {
namespace {

constexpr std::string_view kContactPrefix = "EMAIL";
// The token's cipher text is bound to this name and the user (NAMEU).
constexpr std::string_view kTokenSecret = "userToken";

std::string ContactKey(std::string_view user) {
  std::string key(kContactPrefix);
  key += user;
  return key;
}

// A value never spans lines: the row is one "name=value" per line.
std::string OneLine(std::string_view value) { return MapChars(value, "\r\n", "  "); }

// Calls visit(name, value) for each "name=value" line of a contact row;
// lines without "=" are skipped.
template <class Visit>
void ForEachContactLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto eq = line.find('=');
    if (eq != std::string_view::npos) visit(line.substr(0, eq), line.substr(eq + 1));
  }
}

}  // namespace

void _TPersonal::Clear() { *this = _TPersonal(); }

std::string _TPersonal::BuildContactText() const { return ContactText(nullptr); }

std::string _TPersonal::ContactText(const std::string* kept_token) const {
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
  line("userToken",
       kept_token != nullptr ? *kept_token : EncipherSecret(userToken, TSecretField{kTokenSecret, NAMEU}));
  return text;
}

void _TPersonal::ParseContactText(std::string_view text) {
  const std::array<std::pair<std::string_view, std::string*>, 4> plain = {{
      {"userMail", &userMail},
      {"userPhoine", &userPhoine},
      {"CompanyID", &CompanyID},
      {"Company", &Company},
  }};
  ForEachContactLine(text, [&](std::string_view name, std::string_view value) {
    if (name == kTokenSecret) {
      // A token that cannot be deciphered (another installation's key,
      // another user's value) is dropped rather than shown as cipher text,
      // and its stored form is kept by the next save.
      const auto token = DecipherSecret(value, TSecretField{kTokenSecret, NAMEU});
      userToken = token.value_or("");
      tokenUnreadable_ = !token;
      return;
    }
    for (const auto& [key, field] : plain) {
      if (name == key) *field = std::string(value);
    }
  });
}

bool _TPersonal::Load() {
  userMail.clear();
  userPhoine.clear();
  userToken.clear();
  tokenUnreadable_ = false;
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
  std::optional<ENoProfileKey> refused;
  std::string contacts;
  const bool keep_unreadable = userToken.empty() && tokenUnreadable_;
  if (!keep_unreadable) {
    try {
      contacts = BuildContactText();
    } catch (const ENoProfileKey& e) {
      refused = e;
    }
  }
  if (keep_unreadable || refused) {
    // The token keeps the form the row holds: it is not lost for want of a
    // key, nor for having been unreadable.
    std::string kept;
    if (const auto row = services.ReadContactRow(ContactKey(NAMEU))) {
      ForEachContactLine(*row, [&](std::string_view name, std::string_view value) {
        if (name == kTokenSecret) kept = std::string(value);
      });
    }
    contacts = ContactText(&kept);
  }
  if (Password.empty()) {
    services.UpdateUserRow(NAMEU, NAMEV, nullptr);
  } else {
    const std::string hash = HashUserPassword(Password);
    services.UpdateUserRow(NAMEU, NAMEV, &hash);
  }
  services.WriteContactRow(ContactKey(NAMEU), contacts);
  // The typed password is not kept once its hash is stored.
  Password.clear();
  if (refused) throw *refused;
}

}  // namespace orven
