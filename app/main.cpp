// The main program. Until the main window exists it prepares the data
// folder (the private Firebird configuration, the lock folder and an empty
// projects database on the embedded engine), connects to it with the schema
// check every connect runs, and reports what it found. From the command
// line it loads the demo project (--demo [file]), recalculates a project and
// stores its results (--recalc ID) and lists the projects (--list).

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/project_commands.h"
#include "core/util/heap_tuning.h"
#include "db/dm_prg.h"
#include "db/prg_first_start.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "model/profile/user_profile.h"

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
// The program's own data files (demo project, dictionaries): a setting, or
// the source tree the program was built from.
fs::path ProgramDataFolder() {
  if (const char* d = std::getenv("ORVEN_PROGRAM_DATA"); d && *d) return d;
  return ORVEN_DEFAULT_PROGRAM_DATA;
}

struct TCommand {
  std::string name;  // empty: report and stop
  std::string argument;
};

orven::TPrgConnectSettings LocalSettings() {
  orven::TPrgConnectSettings s;
  s.user_name = "SYSDBA";
  return s;
}

int Run(const TCommand& command) {
  const fs::path data = DataFolder();
  fs::create_directories(data / "SERVER");
  orven::FbEngine::PrepareEmbeddedEngine(data / "firebird", data / "lock");

  const fs::path projects = data / "SERVER" / "PROJECTS.GDB";
  orven::TProjectsDatabaseParams first_start;
  first_start.connect.user = LocalSettings().user_name;
  if (orven::EnsureProjectsDatabase(projects, first_start)) {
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

  orven::InstallProjectServices(prg);
  if (command.name == "--demo") {
    const fs::path file =
        command.argument.empty() ? ProgramDataFolder() / "demo" / "demo_project.json" : fs::path(command.argument);
    std::cout << "Создан проект: " << orven::CreateDemoProject(prg, file) << "\n";
  } else if (command.name == "--recalc") {
    orven::RecalculateProject(prg, command.argument, orven::EffectiveThreadCount(), std::cout);
  } else if (command.name == "--list") {
    orven::ListProjects(prg, std::cout);
  }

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
  orven::TuneHeapForProjectTrees();
  TCommand command;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") {
      std::cout << "OrvenUA8 8.0.0\n";
      return 0;
    }
    if (arg == "--demo" || arg == "--recalc" || arg == "--list") {
      command.name = arg;
      if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) command.argument = argv[++i];
    }
  }
  if (command.name == "--recalc" && command.argument.empty()) {
    std::cerr << "Укажите код проекта: --recalc <код>\n";
    return 2;
  }
  try {
    return Run(command);
  } catch (const orven::EFbError& e) {
    std::cerr << "Ошибка базы данных: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "Ошибка: " << e.what() << "\n";
  }
  return 1;
}
