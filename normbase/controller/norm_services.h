#pragma once
// What the normative-base area needs from the areas above it: the
// connection settings of the installation and the current user's group and
// rights. The shell fills them at start-up; each gap takes a harmless
// default (WithDefaults), so the area runs headless and in the tests.
// Messages for the user go to the shell's (ShellServices().ShowMessage).

#include <functional>
#include <string>
#include <string_view>

#include "normbase/rights/catalog_rights.h"

namespace orven {

// The settings the controller reads (settings file and command line).
struct TNormConnectSettings {
  std::string user_name = "SYSDBA";  // database user
  std::string password;              // database password; a setting, never a literal
  std::string database_port;         // empty when unset
  bool network_mode = false;
  std::string server_address;  // HOST/IP
  std::string server_name;     // HOST/NAME
  std::string default_base;    // DefBaseId: the user's default base code
  int text_language = 0;       // 0 Russian, 1 Ukrainian
};

struct TNormBaseServices {
  std::function<TNormConnectSettings()> connect_settings;
  // The identifier of the current user's group (USERS.PARENTID), the key of
  // its HOSTS rows.
  std::function<std::string()> user_group_id;
  // The current user for the rights on user catalogs. Default: the single
  // user of a workstation, who administers it.
  std::function<TRightsUser()> current_user;

  // Fills every empty member with its default.
  TNormBaseServices& WithDefaults();
};

}  // namespace orven
