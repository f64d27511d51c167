#pragma once
// The projects-database module's own hooks on the command line: the
// embedded engine's account. Its messages, texts and language are the
// shell's (TCliShell, app/cli_texts.h).

#include "db/prg_services.h"

namespace orven {

TPrgServices CommandLineServices();

// The settings of a single workstation: the embedded engine needs no
// password; the account is the one the installation uses for every database.
TPrgConnectSettings CommandLineConnectSettings();

}  // namespace orven
