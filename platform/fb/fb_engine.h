#pragma once
// Process-wide set-up of the embedded Firebird engine.

#include <filesystem>

namespace orven {

struct FbEngineSetup {
  // Private Firebird root of the installation: receives firebird.conf and
  // intl/ (the engine reads its configuration from here).
  std::filesystem::path config_dir;
  // Lock folder shared by every process that opens the same database files.
  std::filesystem::path lock_dir;
  // Where the installed Firebird keeps intl/; empty: found beside the client
  // library (…/firebird/3.0 next to libfbclient).
  std::filesystem::path firebird_root;
};

class FbEngine {
 public:
  // Prepares the embedded engine so that several processes can open one
  // database file: writes config_dir/firebird.conf with ServerMode =
  // SuperClassic, copies intl/libfbintl.so (as a real file: a symlink leaves
  // WIN1251 unknown) and intl/fbintl.conf, creates the lock folder and sets
  // FIREBIRD and FIREBIRD_LOCK. Must run before the first database is opened
  // in the process; calling it again with the same folders does nothing.
  // The files are written through the atomic writer (platform/file).
  // Throws EWriteError when a file cannot be written, EFbError when a folder
  // cannot be made, intl/ is missing, or the engine was already started with
  // other folders.
  static void PrepareEmbeddedEngine(const FbEngineSetup& setup);

  // The same with the installed Firebird found beside the client library.
  static void PrepareEmbeddedEngine(const std::filesystem::path& config_dir,
                                    const std::filesystem::path& lock_dir);

  // True once a database was opened or created in this process, locally or
  // on a server (the client has read its configuration and later changes no
  // longer apply).
  static bool Started();

 private:
  friend class FbDatabase;
  friend class FbServices;
  static void MarkStarted();
};

}  // namespace orven
