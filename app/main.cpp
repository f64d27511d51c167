// The main program. Without a command it opens the main window after the
// start (app/ui/program_window.h: the network service, the login, the
// session); --check-start runs that start without a person. The other
// commands work without a window on the data folder's projects database (the
// installation's, or SERVER/PROJECTS.GDB before the first windowed start):
// --info reports the data folder's state, --demo [file] loads the demo
// project, --recalc ID recalculates a project and stores its results, --list
// lists the projects, --bases the normative bases; --help shows the usage.
// Exit codes: 0 done, 1 failed, 2 wrong command line.

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_services.h"
#include "app/cli_texts.h"
#include "app/command_line.h"
#include "app/norm_bases.h"
#include "app/program_folders.h"
#include "app/program_start.h"
#include "app/project_commands.h"
#include "app/services_setup.h"
#include "app/ui/program_window.h"
#include "core/errors.h"
#include "core/net/net_texts.h"
#include "core/util/heap_tuning.h"
#include "db/dm_prg.h"
#include "db/prg_first_start.h"
#include "model/profile/user_profile.h"
#include "normbase/basewindow/ui/fm_edit.h"
#include "normbase/controller/session_controller.h"
#include "normbase/prices/pricing_run.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "project/ui/estimate_targets_adapter.h"
#include "project/ui/fm_projects.h"
#include "project/window/norm_base_fill.h"

namespace {

namespace fs = std::filesystem;

orven::TPrgConnectSettings LocalSettings() { return orven::CommandLineConnectSettings(); }

int Run(const orven::TCommandLine& command, orven::TCliShell& shell, orven::TProgramServices& services) {
  const fs::path data = orven::DataFolder();
  orven::PrepareDataFolder(data);
  orven::PrepareEngineFolders(data);

  const fs::path projects = orven::ProjectsDatabaseOfDataFolder(data);
  orven::TProjectsDatabaseParams first_start;
  first_start.connect.user = LocalSettings().user_name;
  if (orven::EnsureProjectsDatabase(projects, first_start)) {
    std::cout << orven::CliText("Создана база проектов") << ": " << projects.string() << "\n";
  }

  // Kept while connecting: the module's own failure texts are raw.
  std::string connectFailure;
  struct TKeptUntilHere {
    orven::TCliShell& shell;
    ~TKeptUntilHere() { shell.KeepMessagesIn(nullptr); }
  } kept{shell};
  shell.KeepMessagesIn(&connectFailure);
  orven::TdmPrg prg(orven::CommandLineServices());
  orven::dmPrg = &prg;
  struct TModuleGone {
    ~TModuleGone() { orven::dmPrg = nullptr; }
  } gone;
  prg.Connect(projects.string(), false);
  if (!prg.IsConnected()) {
    // Opened once more to learn, from the engine's error, what is wrong.
    try {
      orven::FbConnectParams params;
      params.location = projects.string();
      params.user = LocalSettings().user_name;
      orven::FbDatabase::Attach(params);
      std::cerr << orven::DatabaseProblemText(projects, nullptr, connectFailure) << "\n";
    } catch (const orven::EFbError& e) {
      std::cerr << orven::DatabaseProblemText(projects, &e) << "\n";
    }
    return orven::kExitFailed;
  }
  shell.KeepMessagesIn(nullptr);

  // The demo normative bases, made once like the projects database. Work on
  // projects goes on without them; only the list of bases needs them.
  orven::TDemoBasesResult normBases;
  try {
    normBases = orven::PrepareDemoBases(data, orven::ProgramDataFolder());
    for (const std::string& name : orven::CreatedBaseNames(normBases))
      std::cout << orven::CliText("Создана демонстрационная база") << ": " << name << "\n";
  } catch (const std::exception& e) {
    if (command.kind == orven::TCommandKind::Bases) throw;
    std::cerr << e.what() << "\n";
  }

  services.InstallProjectServices(prg);
  int status = orven::kExitDone;
  switch (command.kind) {
    case orven::TCommandKind::Demo: {
      const fs::path file = command.argument.empty()
                                ? orven::ProgramDataFolder() / "demo" / "demo_project.json"
                                : fs::path(command.argument);
      const std::string id = orven::CreateDemoProject(prg, file);
      std::cout << orven::CliText("Создан проект") << ": " << id << "\n";
      break;
    }
    case orven::TCommandKind::Recalc: {
      // The bases a project is priced from, open for the run; none when they
      // could not be made (said above).
      std::optional<orven::TCommandLineBases> bases;
      std::vector<orven::TdmNDI*> priceBases;
      if (!normBases.bases.empty()) {
        priceBases = orven::ConnectedBases(bases.emplace(normBases).Controller());
        services.UseNormBases(&bases->Controller());
      }
      // The services let go of the bases before they close.
      struct TBasesInUse {
        orven::TProgramServices& services;
        ~TBasesInUse() { services.UseNormBases(nullptr); }
      } inUse{services};
      orven::RecalculateProject(prg, command.argument, orven::EffectiveThreadCount(), std::cout, priceBases);
      break;
    }
    case orven::TCommandKind::Bases:
      if (!orven::ListNormBases(normBases, std::cout)) status = orven::kExitFailed;
      break;
    case orven::TCommandKind::List:
      if (!orven::ListProjects(prg, std::cout)) status = orven::kExitFailed;
      break;
    default: {
      orven::FbTransaction tr(prg.dbProjects());
      orven::FbStatement st(tr, "select count(*) from PROJECTS");
      st.Execute();
      const auto count = st.Fetch() ? st.Column(0).AsInt64() : 0;
      st.Close();
      tr.Commit();
      std::cout << orven::ProgramNameAndVersion() << "\n"
                << orven::CliText("Папка данных") << ": " << data.string() << "\n"
                << orven::CliText("Папка файлов программы") << ": " << orven::ProgramDataFolder().string()
                << "\n"
                << orven::CliText("База проектов") << ": " << projects.string() << " ("
                << orven::CliText("проектов") << ": " << count << ")\n";
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  orven::TuneHeapForProjectTrees();
  orven::TCliShell shell(std::cerr);
  orven::TProgramServices services(shell);
  // Without the dictionary the engine's texts stay in Russian; the program's
  // own lines have their table, so it goes on.
  (void)orven::LoadCliTermDictionary(orven::CliTermDictionaryFile());
  const orven::TCommandLine command =
      orven::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!command.error.empty()) {
    std::cerr << command.error << "\n\n" << orven::UsageText();
    return orven::kExitUsage;
  }
  if (command.kind == orven::TCommandKind::Help) {
    std::cout << orven::UsageText();
    return orven::kExitDone;
  }
  if (command.kind == orven::TCommandKind::Version) {
    std::cout << orven::ProgramNameAndVersion() << "\n";
    return orven::kExitDone;
  }
  if (command.kind == orven::TCommandKind::Window || command.kind == orven::TCommandKind::CheckStart) {
    // Without a display Qt would end the process with its own message.
    const auto unset = [](const char* name) {
      const char* v = std::getenv(name);
      return v == nullptr || *v == '\0';
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
      std::cerr << orven::CliText(
                       "Нет экрана для окна программы (DISPLAY не задан). Запустите программу в "
                       "графическом сеансе или под xvfb-run; без окна работают --info, --demo, "
                       "--list, --recalc.")
                << "\n";
      return orven::kExitFailed;
    }
    QApplication application(argc, argv);
    orven::TWindowedProgramHooks hooks;
    // Called at every session start: the windows open on that session's
    // projects database and normative bases.
    hooks.RegisterWindows = [](orven::TMainForm& form, orven::TdmPrg& projects) {
      orven::TProjectsWindowServices projectServices;
      projectServices.fill_norm = orven::MakeNormBaseFill([] { return orven::SessionBaseController(); });
      orven::RegisterProjectWindows(form, projects, projectServices);
      if (orven::TDBcontroller* bases = orven::SessionBaseController()) {
        auto targets = std::make_shared<orven::TProjectEstimateTargets>(form);
        orven::TNormBaseWindowServices baseServices;
        baseServices.estimate_windows = [targets] { return targets->Windows(); };
        orven::RegisterNormBaseWindows(form, *bases, baseServices,
                                       [] { return orven::UserProfile().DefBaseId; });
      }
    };
    return orven::RunWindowedProgram(command, services, hooks);
  }
  int status = orven::kExitFailed;
  try {
    status = Run(command, shell, services);
  } catch (const orven::EFbError& e) {
    // A database that opened may still fail on a damaged page.
    std::cerr << orven::DatabaseErrorText(orven::ProjectsDatabaseOfDataFolder(orven::DataFolder()), e)
              << "\n";
  } catch (const std::exception& e) {
    std::cerr << orven::CliText("Ошибка") << ": " << e.what() << "\n";
  }
  return status;
}
