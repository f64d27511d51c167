#include "db/prg_services.h"

#include <chrono>
#include <thread>
#include <utility>

#include "core/clipboard/caption_texts.h"

namespace orven {

TPrgServices WithDefaults(TPrgServices s) {
  if (!s.connect_settings) s.connect_settings = [] { return TPrgConnectSettings{}; };
  if (!s.login_database_path) s.login_database_path = [] { return std::string(); };
  if (!s.interface_language) s.interface_language = [] { return 1; };
  if (!s.translate) s.translate = [](const std::string& text) { return text; };
  if (!s.show_message) s.show_message = [](const std::string&, const std::string&, int) {};
  if (!s.message_caption) s.message_caption = [] { return MessageCaption(); };
  if (!s.show_progress) s.show_progress = [](const std::string&, int) {};
  if (!s.advance_progress) s.advance_progress = [](int) {};
  if (!s.hide_progress) s.hide_progress = [](bool) {};
  if (!s.process_messages) s.process_messages = [] {};
  if (!s.set_busy_cursor) s.set_busy_cursor = [](bool) {};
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
