#pragma once
// What the program does with a project from its command line until the
// project window exists: load a demo project into the projects database,
// recalculate a project and store its results, list the projects. Texts go
// out in the interface language (app/cli_texts.h); problems with single
// documents are named through the shell's ShowMessage.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace orven {

class TdmPrg;
class TdmNDI;
class TCurParam;
struct TCalcParams;

// Fills the engine's parameters from a calculation's own: labour priced with
// its grids, freight with its tariffs (parameters made before the price parts
// were installed fall back to grids without figures). The services of the
// program (app/services_setup.h) hand it to the calculation engine.
void FillFromProjectParts(TCalcParams& target, const TCurParam& source);

// Builds the project of a demo file (JSON: name, number, estimates) and
// saves it as a new project: its registry row, numbered from the project
// sequence, and its document rows in one transaction. Returns its id once
// that transaction is committed. Throws EInvalid for a file that cannot be
// read or parsed, and what the save throws (the database keeps no part of a
// failed save).
std::string CreateDemoProject(TdmPrg& prg, const std::filesystem::path& file);

// A project of the registry.
struct TProjectRef {
  std::string id;           // GUID as stored
  std::int64_t number = 0;  // UNIQNUM
};

// The project an id typed by the user names: blanks around it and the
// letter case do not matter. Throws EInvalid naming the text when there is
// none.
TProjectRef FindProject(TdmPrg& prg, std::string_view text);

// Loads the project (FindProject's rules for the id), unpacks its
// collections (on `threadCount` workers), calculates it with its summary,
// stores the results of every document, the project's RESULTAT row and its
// object's sums in one transaction and prints the project's totals and the
// summary's total lines.
// Every row of the project the load could not place and every document
// whose collection could not be read or that could not be calculated is
// named through the shell's ShowMessage; then nothing is stored and
// EInvalid is thrown. Throws EInvalid for an unknown project or one whose
// rows cannot be read. The calculation is one pricing run over the
// normative bases given (normbase/prices/pricing_run.h): each is read as it
// was when the run began, each code and region once.
void RecalculateProject(TdmPrg& prg, std::string_view projectText, int threadCount, std::ostream& out,
                        std::span<TdmNDI* const> priceBases = {});

// One line per project: number, name, number of documents, id. A project
// whose name cannot be read is named through the shell's ShowMessage and
// listed without it; false is returned then.
bool ListProjects(TdmPrg& prg, std::ostream& out);

}  // namespace orven
