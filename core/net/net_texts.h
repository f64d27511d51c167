#pragma once
// The user-visible texts of the network service and of the program's side
// of it (refusals, errors), each designed in Russian with its Ukrainian
// pair in one table. The program installs its interface language once
// (app/services_setup), tests their own, through the settings' scope; a
// text the table lacks is shown as it is. Refusals travel in Russian and
// are shown in the client's language (NetTranslate).

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

struct TNetTextSettings {
  // 0: Russian; any other value: Ukrainian (the default).
  int language = 1;
};

TServiceSlot<TNetTextSettings>& NetTextSettingsSlot() noexcept;
using TNetTextSettingsScope = TServiceScope<TNetTextSettings, NetTextSettingsSlot>;

// The installed language: 0 Russian, 1 Ukrainian.
int NetTextLanguage();

// The text in the current language.
std::string NetText(std::string_view russian);
// NetText with "%1", "%2", ... replaced by the arguments in order.
std::string NetFormat(std::string_view russian, std::initializer_list<std::string_view> args);
// The Russian form for the wire, with the arguments put in.
std::string NetFormatRussian(std::string_view russian, std::initializer_list<std::string_view> args);
// A text made from a table entry in Russian (arguments put in) in the
// current language; other texts unchanged.
std::string NetTranslate(std::string_view text);
// Whether the table holds the text (tests check every text of the area).
bool HasNetText(std::string_view russian);

}  // namespace orven
