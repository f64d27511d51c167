#pragma once
// A projects database made from the base schema in a temporary folder, on
// the embedded engine, for the database benchmarks; removed at the end.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "db/prg_base_schema.h"
#include "db/prg_schema.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"

namespace orven::bench {

struct TempProjectsDatabase {
  explicit TempProjectsDatabase(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    FbEngine::PrepareEmbeddedEngine(root / "conf", root / "lock");
    params.location = (root / "projects.fdb").string();
    params.user = "SYSDBA";
    FbDatabase db = CreateProjectsDatabase(params);
    UpgradeProjectsSchema(db, {});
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

}  // namespace orven::bench
