// Defaults of the normative-base area's services.

#include "normbase/controller/norm_services.h"

namespace orven {

TNormBaseServices& TNormBaseServices::WithDefaults() {
  if (!connect_settings) connect_settings = [] { return TNormConnectSettings{}; };
  if (!user_group_id) user_group_id = [] { return std::string(); };
  if (!current_user)
    current_user = [] {
      TRightsUser u;
      u.is_administrator = true;
      return u;
    };
  return *this;
}

}  // namespace orven
