#pragma once
// What the model reads from the settings database through the normative-base
// controller: the stored profile text of a (pseudo-)user. The default answers
// as an installation without that row does.

#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

class TSettingsServices {
 public:
  virtual ~TSettingsServices() = default;

  // USERFACE of USERSF for the user name; empty when there is no row or the
  // column is null. Database failures propagate to the caller.
  virtual std::string ReadUserProfileText(std::string_view /*userName*/) { return {}; }
};

TServiceSlot<TSettingsServices>& SettingsServicesSlot();
inline TSettingsServices& SettingsServices() { return SettingsServicesSlot().Get(); }
using TSettingsServicesScope = TServiceScope<TSettingsServices, &SettingsServicesSlot>;

}  // namespace orven
