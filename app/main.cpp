// The main program. Until the main window exists it prepares the data
// folder (the private Firebird configuration, the lock folder and an empty
// projects database on the embedded engine), connects to it with the schema
// check every connect runs, and reports what it found.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace {

namespace fs = std::filesystem;

fs::path DataFolder() {
  if (const char* d = std::getenv("ORVEN_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "orvenua8";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/orvenua8";
  return fs::current_path() / "orvenua8-data";
}

// The embedded engine needs no password; the account name is the one the
// installation uses for every database.
orven::TPrgConnectSettings LocalSettings() {
  orven::TPrgConnectSettings s;
  s.user_name = "SYSDBA";
  return s;
}

int Run() {
  const fs::path data = DataFolder();
  fs::create_directories(data / "SERVER");
  orven::FbEngine::PrepareEmbeddedEngine(data / "firebird", data / "lock");

  const fs::path projects = data / "SERVER" / "PROJECTS.GDB";
  if (!fs::exists(projects)) {
    orven::FbConnectParams params;
    params.location = projects.string();
    params.user = LocalSettings().user_name;
    orven::CreateProjectsDatabase(params);
    std::cout << "Создана база проектов: " << projects.string() << "\n";
  }

  orven::TPrgServices services;
  services.connect_settings = LocalSettings;
  services.show_message = [](const std::string& text, const std::string& caption, int) {
    std::cerr << caption << ": " << text << "\n";
  };
  orven::TdmPrg prg(services);
  orven::dmPrg = &prg;
  prg.Connect(projects.string(), false);
  if (!prg.IsConnected()) return 1;

  orven::FbTransaction tr(prg.dbProjects());
  orven::FbStatement st(tr, "select count(*) from PROJECTS");
  st.Execute();
  const auto count = st.Fetch() ? st.Column(0).AsInt64() : 0;
  tr.Commit();

  std::cout << "OrvenUA8 8.0.0\n"
            << "Папка данных: " << data.string() << "\n"
            << "База проектов: " << projects.string() << " (проектов: " << count << ")\n";
  orven::dmPrg = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--version") {
      std::cout << "OrvenUA8 8.0.0\n";
      return 0;
    }
  }
  try {
    return Run();
  } catch (const orven::EFbError& e) {
    std::cerr << "Ошибка базы данных: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "Ошибка: " << e.what() << "\n";
  }
  return 1;
}
