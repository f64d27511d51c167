#include "db/prg_services.h"

#include <chrono>
#include <thread>
#include <utility>

namespace orven {

TPrgServices WithDefaults(TPrgServices s) {
  if (!s.connect_settings) s.connect_settings = [] { return TPrgConnectSettings{}; };
  if (!s.login_database_path) s.login_database_path = [] { return std::string(); };
  if (!s.sleep) {
    s.sleep = [](int ms) {
      if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
  }
  if (!s.may_write) s.may_write = [] { return true; };
  if (!s.clear_global_replacements) s.clear_global_replacements = [] {};
  if (!s.close_journal_sessions) s.close_journal_sessions = [](TdmPrg&) {};
  if (!s.rebuild_search_index) s.rebuild_search_index = [](TdmPrg&) {};
  if (!s.complete_search_index) s.complete_search_index = [](TdmPrg&) {};
  if (!s.now) s.now = [] { return Now(); };
  return s;
}

}  // namespace orven
