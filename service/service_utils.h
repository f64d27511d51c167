#pragma once
// Small routines the service's parts share: file searches and loading,
// texts of database server errors, schema checks, the host of a database
// name and a statement runner.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

class FbTransaction;

// True when nothing is left once blanks and control characters are cut.
bool IsBlank(std::string_view text);

// Empties the list, then fills it with the full paths of the files in the
// folder and all its subfolders (depth first, each folder's own entries in
// name order) whose extension (with its point, ".DES") equals `extension`
// without regard to case and whose names match the wildcard mask ("*.*"
// matches every name). Symbolic links are not followed. A missing folder
// leaves the list empty; never throws.
void FindFiles(const std::filesystem::path& folder, std::string_view extension,
               std::vector<std::string>& list, std::string_view mask = "*.*");

// False when the file does not exist or cannot be read (the stream is not
// touched); else the stream holds the whole file, at position 0. Files
// above max_bytes are refused the same way.
bool LoadFileToStream(const std::filesystem::path& file, TMemoryStream& stream,
                      std::uint64_t max_bytes = std::uint64_t{1} << 30);

// The size of the file in bytes; -1 when it cannot be found.
std::int64_t FileSizeOf(const std::filesystem::path& file);

// Leading and trailing blanks and control characters removed, every run of
// blanks inside reduced to one, a first letter a..z upper-cased.
std::string NormalizeBlanks(std::string_view text);

// The text of a database server error code (the service's table of codes,
// else "Неизвестная ошибка. Код ошибки: " and the code), followed by a line
// feed and the server's message normalised, when that is not empty.
std::string FirebirdErrorText(std::int32_t code, std::string_view server_message);

// The host of a database name, by the rule of this platform: a name
// without a colon is "localhost"; a single drive letter before the first
// colon ("C:\x.gdb", a local path) gives this computer's name; any other
// name is "host[/port]:path" and gives the host without "/port"
// ("srv:/data/x.gdb" and "srv/3051:/data/x.gdb" give "srv").
std::string HostOfDatabaseName(std::string_view name, std::string_view computer_name);

// The schema checks are those of platform/fb/fb_schema.h (RelationExists,
// FieldExists). Runs the statement and commits keeping the transaction
// open; errors of the database server reach the caller (EFbError).
void ExecSqlAndCommit(FbTransaction& tr, std::string_view sql);

}  // namespace orven
