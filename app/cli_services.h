#pragma once
// The projects-database module's hooks on the command line: the embedded
// engine's account, texts in the interface language, messages captioned
// with the program's name (as --version prints it) to the error stream.

#include <optional>
#include <string>

#include "db/prg_services.h"

namespace orven {

// While `connectFailure` holds a value, messages are kept there (the last
// one wins) instead of being printed: the texts of a failed connect are the
// engine's, and the program says in one line of its own what is wrong.
// The referenced object must outlive the services.
TPrgServices CommandLineServices(std::optional<std::string>& connectFailure);

// The settings of a single workstation: the embedded engine needs no
// password; the account is the one the installation uses for every database.
TPrgConnectSettings CommandLineConnectSettings();

}  // namespace orven
