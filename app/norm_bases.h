#pragma once
// The normative bases of the command line: the demo bases every start makes
// when they are missing (in the installation's folders under the data
// folder's SERVER: DATA/NORM and DATA/USER), the carriage-fee tariffs seeded
// into a new demo region base, and the list --bases prints.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "normbase/controller/db_controller.h"
#include "normbase/demo/demo_bases.h"

namespace orven {

// The source of the demo bases under the program's data files.
std::filesystem::path DemoBasesSource(const std::filesystem::path& program_data);

// Makes the demo bases the data folder lacks, on the embedded engine.
// Throws EInvalid / EFbError as EnsureDemoBases.
TDemoBasesResult PrepareDemoBases(const std::filesystem::path& data,
                                  const std::filesystem::path& program_data);

// The names of the bases the call made, in the interface language.
std::vector<std::string> CreatedBaseNames(const TDemoBasesResult& bases);

// The bases of the command line opened through the program's controller:
// the registered bases the controller opens at the log-in and the region
// base. A base that does not open is named through the shell's ShowMessage
// and left closed; the rest open as usual.
class TCommandLineBases {
 public:
  explicit TCommandLineBases(const TDemoBasesResult& bases);
  TCommandLineBases(const TCommandLineBases&) = delete;
  TCommandLineBases& operator=(const TCommandLineBases&) = delete;

  TDBcontroller& Controller() { return controller_; }

 private:
  TMemoryBaseRegistry registry_;
  TDBcontroller controller_;
};

// One line per base (code, kind, name in the interface language, rates and
// priced codes), the region base last. A base that does not open is named
// by the controller's message on the error stream and its line says so.
// False when a base did not open.
bool ListNormBases(const TDemoBasesResult& bases, std::ostream& out);

}  // namespace orven
