#pragma once
// Whole-file writes that leave either the old file or the new one, never a
// part of either, and never write through a name someone else planted.
//
// Every file the program writes whole goes through WriteFileAtomically:
//  1. a temporary file is made in the target's folder by mkostemp: a fresh
//     unpredictable name ("." + target name + ".XXXXXX"), created
//     exclusively, so a symbolic link standing at any name is never followed;
//  2. it gets the permission bits the caller gives, exactly (the umask does
//     not widen or narrow them), before any byte is written;
//  3. the bytes are written and fsync'ed, the file closed;
//  4. it is renamed over the target: a symbolic link at the target is
//     replaced, never followed;
//  5. the folder is fsync'ed, so that the rename survives a crash.
// A failure before the rename removes the temporary file and leaves the
// target as it was.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>

namespace orven {

struct TAtomicWriteOptions {
  // Runs once the temporary file is complete and closed, just before it is
  // put in place, with its path. What it throws ends the write as a failure
  // of the write itself would: the temporary file is removed, the target is
  // untouched and the exception reaches the caller. For tests.
  std::function<void(const std::filesystem::path& temp)> before_rename;
};

// Writes the bytes as the file `path`, replacing what stands there.
// Throws EWriteError naming the file and the system's reason when the
// temporary file cannot be made or written, or cannot be renamed into place
// (a missing or read-only folder, a full disk, a folder in the target's
// place); the target is then as it was. After the rename only a failure to
// sync the folder can throw, and then the new file is already in place.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                         const TAtomicWriteOptions& options = {});

// The same for a file that must not exist yet: the complete temporary file
// is linked under the target's name, which fails when anything (a file, a
// folder, a symbolic link) already holds that name, as O_CREAT | O_EXCL
// would. False, with nothing written, when the name is taken. Of processes
// creating one file at once, exactly one wins, and the others find the
// winner's file whole, never a part of it. Throws EWriteError as
// WriteFileAtomically.
bool CreateFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                          const TAtomicWriteOptions& options = {});

// Puts a file finished under a temporary name in the target's place: the
// file is synced, renamed over the target and the folder synced, so a crash
// leaves the old target or the whole new file. For files made by others
// (a database the engine wrote). Throws EWriteError naming the target and
// the system's reason; the temporary file is then left for the caller.
void RenameIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target);

}  // namespace orven
