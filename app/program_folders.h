#pragma once
// The folders the program works in and what it says when one of them, or
// the projects database in it, cannot be used: one line that names the
// problem and what to do about it, in the interface language, instead of a
// library's message.

#include <cstdint>
#include <filesystem>
#include <string>

namespace orven {

class EFbError;

// Where the program keeps its databases: $ORVEN_DATA_DIR, else
// $XDG_DATA_HOME/orvenua8, else ~/.local/share/orvenua8, else orvenua8-data
// in the current folder.
std::filesystem::path DataFolder();

// Where the program's own data files are (the demo project, DopZ, ...):
// $ORVEN_PROGRAM_DATA; else the data folder of the installation the running
// program belongs to (<prefix>/share/orvenua8 beside <prefix>/bin, found
// from the program's own path); else the source tree it was built from, for
// a program run from its build folder.
std::filesystem::path ProgramDataFolder();

// The rule of ProgramDataFolder over given values: `setting` the variable
// (null or empty: unset), `executable` the program's path, `installed` the
// data folder relative to the program's folder, `sourceTree` the fallback.
// An installed folder counts when it exists.
std::filesystem::path ChooseProgramDataFolder(const char* setting, const std::filesystem::path& executable,
                                              const std::filesystem::path& installed,
                                              const std::filesystem::path& sourceTree);

// Makes the data folder and its sub-folder SERVER when missing and checks
// that both are folders the program may write. Throws EInvalid with one
// line (a file stands in the folder's place; it cannot be made or written).
void PrepareDataFolder(const std::filesystem::path& data);

// Prepares the embedded database engine's folders (its configuration in
// "firebird", the lock folder "lock") under the data folder. Throws EInvalid
// with one line when the lock folder or the configuration cannot be made.
void PrepareEngineFolders(const std::filesystem::path& data);

// Below this size a file cannot hold a database (one page of the smallest
// page size Firebird writes).
inline constexpr std::uintmax_t kSmallestDatabaseBytes = 1024;

// One line for a projects database that is too small, no database, or
// damaged, judged from its size and the engine's error (may be null);
// empty when the failure is none of these.
std::string DamagedDatabaseText(const std::filesystem::path& file, const EFbError* error);

// One line for a projects database that cannot be opened: the text above,
// or the engine's own text (else `detail`) after a sentence of ours.
std::string DatabaseProblemText(const std::filesystem::path& file, const EFbError* error,
                                const std::string& detail = {});

// One line for a failure of the database while a command works: the text
// above when the file is damaged, else the engine's text after "Ошибка базы
// данных".
std::string DatabaseErrorText(const std::filesystem::path& file, const EFbError& error);

}  // namespace orven
