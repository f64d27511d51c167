#pragma once
// What the projects-database module needs from the areas above it that is
// its own (settings, the session's rights, the session journal, the search
// index, the clock), handed down as hooks. An empty hook takes a harmless
// default, so that the module works headless and in tests. Messages,
// progress window, busy cursor, interface language and translation are the
// shell's (model/services/shell_services.h), as for every other area.

#include <functional>
#include <string>

#include "model/services/shell_services.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

class TdmPrg;

// The connection settings, read again on every connect. The module carries no
// account or password of its own: both come from here.
struct TPrgConnectSettings {
  // The program works with the network service: database paths are names on
  // the database server.
  bool network_mode = false;
  std::string server_address;  // settings file, section HOST, key IP
  std::string server_name;     // section HOST, key NAME
  std::string database_port;   // empty: the server's default port
  std::string user_name;       // the database account
  std::string password;
  int attempts = 5;     // section CONNECTATTR, key ATTEMPTS
  int pause_ms = 1500;  // section CONNECTATTR, key TIMEOUT (between attempts)
};

struct TPrgServices {
  // Settings of the connection (default: the defaults above, no account).
  std::function<TPrgConnectSettings()> connect_settings;
  // The projects-database path that the login chose (default: none).
  std::function<std::string()> login_database_path;
  // The pause between connection attempts (default: the thread sleeps).
  std::function<void(int ms)> sleep;
  // Whether the current user may change the projects database (default: yes).
  std::function<bool()> may_write;
  // Empties the global list of resource replacements (document model).
  std::function<void()> clear_global_replacements;
  // Closes the open journal sessions of this computer and program run.
  std::function<void(TdmPrg&)> close_journal_sessions;
  // The whole search index rebuilt (all objects, forced), or only the objects
  // and contracts that lack an entry indexed.
  std::function<void(TdmPrg&)> rebuild_search_index;
  std::function<void(TdmPrg&)> complete_search_index;
  // The current local time (default: the clock).
  std::function<TDateTime()> now;
};

// The same services with every empty hook replaced by its default.
TPrgServices WithDefaults(TPrgServices services);

}  // namespace orven
