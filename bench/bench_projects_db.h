#pragma once
// A projects database made from the base schema in a temporary folder, on
// the embedded engine, for the database benchmarks; removed at the end. The
// module's services without windows, and the removal of a saved project's
// document rows between runs.
//
// The engine's synchronous page writes (forced writes) are off: on a shared
// disk they make a save's time mostly the disk's, the same for both sides of
// a comparison, which hides the CPU work being compared and makes the figures
// swing. ORVEN_BENCH_FORCED_WRITES=1 keeps them on, as in the program's
// databases, to see what a user waits for on this disk.

#include <ibase.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "db/prg_base_schema.h"
#include "db/prg_schema.h"
#include "db/prg_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven::bench {

// The database's write mode (forced writes on or off), set by an attachment
// of its own; see above why the benchmarks turn them off.
inline void SetForcedWrites(const std::string& location, bool on) {
  const char dpb[] = {isc_dpb_version1,
                      isc_dpb_user_name,
                      6,
                      'S',
                      'Y',
                      'S',
                      'D',
                      'B',
                      'A',
                      isc_dpb_force_write,
                      1,
                      static_cast<char>(on ? 1 : 0)};
  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  isc_attach_database(status, 0, location.c_str(), &db, sizeof dpb, dpb);
  if (status[0] == 1 && status[1] != 0) throw std::runtime_error("cannot change the write mode");
  isc_detach_database(status, &db);
}

// Forced writes stay on only with ORVEN_BENCH_FORCED_WRITES=1.
inline bool KeepForcedWrites() {
  const char* forced = std::getenv("ORVEN_BENCH_FORCED_WRITES");
  return forced != nullptr && std::string(forced) == "1";
}

struct TempProjectsDatabase {
  explicit TempProjectsDatabase(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    FbEngine::PrepareEmbeddedEngine(root / "conf", root / "lock");
    params.location = (root / "projects.fdb").string();
    params.user = "SYSDBA";
    {
      FbDatabase db = CreateProjectsDatabase(params);
      UpgradeProjectsSchema(db, {});
    }
    if (!KeepForcedWrites()) SetForcedWrites(params.location, false);
  }
  ~TempProjectsDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempProjectsDatabase(const TempProjectsDatabase&) = delete;
  TempProjectsDatabase& operator=(const TempProjectsDatabase&) = delete;

  std::filesystem::path root;
  FbConnectParams params;
};

// One connect attempt as SYSDBA, no pause, no windows.
inline TPrgServices QuietServices() {
  TPrgServices s;
  s.connect_settings = [] {
    TPrgConnectSettings c;
    c.user_name = "SYSDBA";
    c.attempts = 1;
    c.pause_ms = 0;
    return c;
  };
  return s;
}

// The document and search rows of a project (or of one document saved as
// its own project).
inline void DropProjectRows(FbDatabase& db, const std::string& id) {
  FbTransaction tr(db);
  for (const char* sql :
       {"DELETE FROM SEARCH_BLD WHERE ID_BLD = :ID", "DELETE FROM DOCUMENTS WHERE PROJECTID = :ID"}) {
    FbStatement st(tr, sql);
    st.Param("ID").SetString(id);
    st.Execute();
  }
  tr.Commit();
}

}  // namespace orven::bench
