#pragma once
// The valid-norms list of the region base (VALRASC): one row per listed
// norm with its reference texts and the base it concerns. It is refilled
// from a file of the program's folder and from update packages, which hold
// it as INSERT statements. Those texts are never run: each statement must be
// an INSERT INTO VALRASC of literal values, which is parsed and bound, and a
// text with any other statement is refused whole.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbDatabase;

// One row; texts in UTF-8.
struct TValidNormRow {
  std::string code;     // OBOSNOV: a rate code, or a book code without leading zeros
  std::string note_ru;  // POSULANNYA
  std::string note_ua;  // POSULUA
  std::string base_id;  // IDBASE, empty for every base
  bool operator==(const TValidNormRow&) const = default;
};

// How the statements of a text are separated.
enum class TValidNormsLayout {
  // The lines are joined with nothing between them (a blank between two
  // parts of a split statement stands at a line's end or start) and ";"
  // ends a statement: the form of the program folder's file.
  kJoinedLines,
  // Every non-blank line is one statement: the form of update packages.
  kLinePerStatement,
};

// The rows of a text in windows-1251 bytes. Each statement is
//   INSERT INTO VALRASC [(columns)] VALUES (values) [;]
// with the columns OBOSNOV, POSULANNYA, POSULUA, IDBASE (without a list:
// those in that order, IDBASE optional) and each value a quoted literal
// ('' for a quote) or NULL. Throws EInvalid naming the statement's number
// and its start for anything else, or for a value longer than its column.
std::vector<TValidNormRow> ParseValidNormsScript(std::string_view cp1251, TValidNormsLayout layout);

// Writes the rows in one transaction, replacing the whole list first when
// `replace` is set; a row of a code already listed replaces it. Throws
// EFbError / EInvalid; the list is then as it was.
void StoreValidNorms(FbDatabase& db, const std::vector<TValidNormRow>& rows, bool replace);

// The file "Upgrades/valrasc.sql" of the program's folder.
std::filesystem::path ValidNormsFile(const std::filesystem::path& program_folder);

// Refills VALRASC from the program folder's file and deletes the file.
// False when there is no file. Throws EInvalid / EFbError (the list and the
// file stay as they were).
bool LoadValidNormsFile(FbDatabase& db, const std::filesystem::path& program_folder);

// Adds the rows of an update package's "valrasc.txt" entry to the list, in
// one transaction. Throws EInvalid / EFbError; nothing is added then.
void ApplyValidNormsScript(FbDatabase& db, std::string_view cp1251);

}  // namespace orven
