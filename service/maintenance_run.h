#pragma once
// One maintenance run: every registered database of the installation that
// takes part in scheduled maintenance (DMNTYPE 2, 12, 16, 18 and FSCHED not
// N) serviced with one task mask, one after another, and the day's XML log
// (BASE_LOG/LogBase_YYYY_MM_DD.xml under the archive root) extended with
// what happened. The service runs one at a time (service/scheduler.h).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "service/base_serviced.h"
#include "service/service_settings.h"

namespace orven {

struct TMaintenanceRun {
  // The service's root (ProgramFolder): its service database of edition S,
  // and DATA/BASE_LOG for a run-level error before any database.
  std::filesystem::path program_folder;
  // Archive copies go to PROJECT or USER under it, the log to BASE_LOG.
  std::filesystem::path archive_root;
  int copies_to_keep = 3;
  std::uint16_t task_mask = 0;
};

// The purge age of the common-settings XML (the first SOSTAV element's
// FGlobalSaveDeletedMax), `fallback` for a blank text or a missing or
// malformed attribute. Throws EInvalid when the text does not parse.
int ReadGlobalSettingsXml(std::string_view xml, int fallback);

// The file of the day's log in the folder.
std::filesystem::path LogFileName(const std::filesystem::path& folder);

// Services every database and writes the log; never throws. Returns the
// log file written ("" when none could be).
std::filesystem::path ServiceAllDatabases(const TServiceSettings& settings, const TMaintenanceRun& run);

}  // namespace orven
