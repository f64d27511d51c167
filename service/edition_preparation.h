#pragma once
// What the start of the service's work does for each served edition: its
// default databases and the price database registered where their files
// exist, its service database brought to the server's on-disk structure and
// to the current columns, and the registered databases of its own data
// folders pointed at their files where these folders now are.

#include <filesystem>

#include "service/service_settings.h"

namespace orven {

// Registers (without overwriting) DATA/PROJECT/PROJECT1.GDP, DATA/USER/
// USERBASE1.GDU, DATA/USER/COMPBASE1.GDU and the service database itself
// (keyed by its file name without extension), each where its file exists.
void RegisterDefaultDatabases(const TServiceSettings& settings,
                              const std::filesystem::path& service_database);

// A database file of an on-disk structure older than 11.2 is converted by
// an archive copy (the file's name with ".ba1") restored in its place;
// newer ones, and files whose structure cannot be read, are left alone.
// Never throws.
void UpgradeDatabaseStructure(const TServiceSettings& settings, const std::filesystem::path& file);

// The whole preparation of one edition; never throws. A service database
// that cannot be opened ends it quietly.
void PrepareEdition(const TServiceSettings& settings, const std::filesystem::path& service_database);

}  // namespace orven
