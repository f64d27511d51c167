#pragma once
// What the program does with a project from its command line until the
// project window exists: load a demo project into the projects database,
// recalculate a project and store its results, list the projects.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace orven {

class TdmPrg;

// Installs what the model reaches through interfaces: the LIST blobs of
// the projects database, the calculation engine with the latest built-in
// wage edition, the document calculation driver. Call once after connecting.
void InstallProjectServices(TdmPrg& prg);

// Builds the project of a demo file (JSON: name, number, estimates) and
// saves it as a new project; returns its id. Throws EInvalid for a file
// that cannot be read, nlohmann::json::exception for a damaged one, and what
// the save throws (the database keeps no part of a failed save).
std::string CreateDemoProject(TdmPrg& prg, const std::filesystem::path& file);

// Loads the project, unpacks its collections (on the profile's worker
// threads), calculates it, stores the results of every document and prints
// the project's column totals. Throws EInvalid for an unknown project.
void RecalculateProject(TdmPrg& prg, const std::string& projectId, int threadCount, std::ostream& out);

// One line per project root: id, number, name, documents.
void ListProjects(TdmPrg& prg, std::ostream& out);

}  // namespace orven
