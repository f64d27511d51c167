#include "app/ui/program_window.h"

#include <QAction>
#include <QApplication>
#include <QHostAddress>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/cli_texts.h"
#include "app/interface_language.h"
#include "app/program_folders.h"
#include "app/program_settings.h"
#include "app/program_start.h"
#include "app/services_setup.h"
#include "app/single_instance.h"
#include "app/ui/fm_assist.h"
#include "app/ui/instance_listener.h"
#include "app/ui/main_form.h"
#include "app/ui/wake_up_listener.h"
#include "app/ui/window_shell.h"
#include "app/window/assist_window.h"
#include "core/dict/dictionary.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "model/profile/user_settings_file.h"
#include "platform/fb/fb_error.h"
#include "platform/file/atomic_file.h"
#include "users/ui/fm_first_start.h"
#include "users/ui/fm_get_password.h"
#include "users/user_store.h"

namespace orven {

namespace {

constexpr int kMbIconError = 0x10;

// Says why the start ends: in the message window, or on the error stream
// when nobody is at the keyboard.
class TStartReport {
 public:
  explicit TStartReport(bool check) : check_(check) {}
  int Refused(const std::string& text) const {
    if (check_)
      std::cerr << text << "\n";
    else
      ShowAssistMessage(text, ProgramNameAndVersion(), kMbIconError);
    return kExitFailed;
  }

 private:
  bool check_;
};

// The administrator's first password, and the system login he is tied to
// when that is chosen; no password when the person gives up.
struct TFirstStart {
  std::string Password;
  std::string SystemLogin;
};

TFirstStart FirstStart(const TCommandLine& command, bool check) {
  if (!command.admin_password_file.empty())
    return {ReadPasswordLine(command.admin_password_file),
            command.admin_system_login ? LoginNameFromPlatform() : std::string()};
  if (check)
    throw EInvalid(
        CliText("Папка данных ещё не установлена: укажите пароль администратора в "
                "--admin-password-file"));
  // The data folder is this computer's own (a single workstation): the
  // person at it may tie the administrator to his system login.
  TfmFirstStart dialog(LoginNameFromPlatform());
  if (dialog.exec() != QDialog::Accepted) return {};
  return {dialog.Password(), dialog.TiedSystemLogin()};
}

// The login: by the command line's user and password file, else
// automatically by the system login in system-login mode, else the login
// dialog. None when the person gives up.
std::optional<TLoginChoice> Login(TProgramStart& start, const TCommandLine& command, bool check) {
  if (!command.user.empty() && !command.password_file.empty())
    return start.LoginWith(command.user, ReadPasswordLine(command.password_file));
  TLoginContext context;
  context.SystemLogin = LoginNameFromPlatform();
  context.LastUser = command.user.empty() ? ReadLastUser("") : command.user;
  TGetPasswordWindow logic(start.Users(), context);
  if (auto automatic = logic.TryAutoLogin()) return automatic;
  if (check) throw EInvalid(CliText("Укажите пользователя и файл его пароля: --user и --password-file"));
  TfmGetPassword dialog(logic);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Accepted();
}

// The login after a closed session: the dialog (no automatic login: the
// person closed the session to change user or database), or the command
// line's user and password file in a check.
std::optional<TLoginChoice> NextLogin(TProgramStart& start, const TCommandLine& command, bool check) {
  if (check) {
    if (!command.user.empty()) return start.LoginWith(command.user, ReadPasswordLine(command.password_file));
    TLoginContext context;
    context.SystemLogin = LoginNameFromPlatform();
    TGetPasswordWindow logic(start.Users(), context);
    if (auto automatic = logic.TryAutoLogin()) return automatic;
    throw EInvalid(CliText("Укажите пользователя и файл его пароля: --user и --password-file"));
  }
  TLoginContext context;
  context.SystemLogin = LoginNameFromPlatform();
  context.LastUser = ReadLastUser("");
  TGetPasswordWindow logic(start.Users(), context);
  TfmGetPassword dialog(logic);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Accepted();
}

TWindowRect RectOf(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

// The placement the person left the window in (MAINFORM of the per-user
// settings file).
void PlaceWindow(TMainForm& form, std::string_view user_ini) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const TMainFormPlacement p = PlaceMainWindow(user_ini, RectOf(screen->availableGeometry()));
  switch (p.Kind) {
    case TPlacementKind::Keep:
      break;
    case TPlacementKind::WorkArea:
      form.setWindowState(form.windowState() | Qt::WindowMaximized);
      break;
    case TPlacementKind::Bounds:
      form.setGeometry(p.Bounds.Left, p.Bounds.Top, p.Bounds.Width, p.Bounds.Height);
      break;
  }
}

// Written at the orderly close of a working program; a failure leaves the
// file as it was and the program closes all the same.
void SaveWindowPlacement(const TMainForm& form) {
  try {
    TMainFormState state;
    state.St = form.isMinimized() ? 1 : form.isMaximized() ? 2 : 0;
    state.Bounds = RectOf(form.isMaximized() ? form.geometry() : form.normalGeometry());
    if (state.Bounds.Width <= 0) state.Bounds = RectOf(form.geometry());
    const std::string path = UserSettingsFilePath();
    WriteFileAtomically(path, WithMainFormState(ReadOrCreateSettingsFile(path), state), 0600);
  } catch (const std::exception&) {
    // The next start opens the window where it opens by default.
  }
}

}  // namespace

std::string ReadPasswordLine(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EInvalid(CliFormat("Не удалось прочитать файл пароля %1", {file}));
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (TrimText(line).empty()) throw EInvalid(CliFormat("Пароль в файле %1 пуст", {file}));
  return line;
}

int RunWindowedProgram(const TCommandLine& command, TProgramServices& services,
                       const TWindowedProgramHooks& hooks) {
  const bool check = command.kind == TCommandKind::CheckStart;
  const TStartReport report(check);
  // With a person at the keyboard messages and questions go to the message
  // window; a check keeps the command line's shell (the error stream).
  TWindowShell window_shell;
  std::optional<TShellServicesScope> window_scope;
  if (!check) window_scope.emplace(window_shell);

  // The windows' texts in Ukrainian come from the term dictionary; without
  // it they stay in Russian, and the program still works.
  (void)LoadDictionaryFile(CliTermDictionaryFile().string());

  TInstanceGuard guard(kInstanceBlockName, InstanceFolder());
  try {
    if (!guard.TryBecomeFirst()) {
      if (check) return report.Refused(CliText("Программа уже запущена"));
      // The running program comes to the front; this start has done its job.
      (void)AskRunningInstanceToShow(guard.SocketPath());
      return kExitDone;
    }
  } catch (const EInvalid& e) {
    return report.Refused(e.what());
  }

  // The settings files and the switches, read before the link.
  const std::string program_ini = ReadOrCreateSettingsFile(DataFolder() / kProgramSettingsFileName);
  const std::string user_ini = ReadOrCreateSettingsFile(UserSettingsFilePath());
  const TProgramSettings settings = ReadProgramSettings(program_ini, user_ini);
  TProgramSwitches switches = command.switches;
  if (settings.GlobalNc == "1") switches.NcMode = true;

  TProgramStart start(DataFolder());
  TSessionOptions session_options;
  if (settings.ConnectAttrSet) {
    session_options.Attempts = settings.ConnectAttempts;
    session_options.PauseMs = settings.ConnectTimeout;
  }
  session_options.Edition = ProgramEditionFor(switches, kProgramEdition);
  start.SetSessionOptions(session_options);
  // The service stays for the next start, as a workstation's service does;
  // a check, refused or not, leaves nothing it started.
  struct TCheckEnd {
    TProgramStart& start;
    bool check;
    ~TCheckEnd() {
      start.CloseSession();
      if (check) start.StopStartedService();
    }
  } check_end{start, check};
  std::optional<TLoginChoice> choice;
  try {
    start.PrepareFolders();
    if (!start.HasInstallation()) {
      const TFirstStart first = FirstStart(command, check);
      if (first.Password.empty()) return kExitDone;
      start.CreateInstallation(first.Password, first.SystemLogin);
    }
    start.LinkToService();
    start.StartupExchange();
    choice = Login(start, command, check);
    if (!choice) {
      start.DisconnectSettings();
      return kExitDone;
    }
  } catch (const EFbError& e) {
    return report.Refused(CliText("Ошибка базы данных") + ": " + e.StatusText());
  } catch (const std::exception& e) {
    return report.Refused(e.what());
  }

  TMainForm form;
  TInstanceListener instance;
  (void)instance.Listen(guard.SocketPath());
  QObject::connect(&instance, &TInstanceListener::ShowRequested, &form, [&form] {
    if (form.isMinimized()) form.showNormal();
    form.raise();
    form.activateWindow();
  });
  TWakeUpListener wake_up;
  window_shell.SetMainWindow(&form);
  try {
    const int port = wake_up.Listen(QHostAddress(QHostAddress::LocalHost));
    start.StartSession(*choice, port);
    start.DisconnectSettings();
    services.InstallProjectServices(start.Projects());
    if (hooks.RegisterWindows) hooks.RegisterWindows(form, start.Projects());
  } catch (const EFbError& e) {
    return report.Refused(CliText("Ошибка базы данных") + ": " + e.StatusText());
  } catch (const std::exception& e) {
    return report.Refused(e.what());
  }
  auto show_session = [&form, &start] {
    form.ChangeInterfaceLang(InterfaceLanguage());
    form.setWindowTitle(QString::fromStdString(start.WindowTitle()));
    form.SetSessionNames(start.Session().UserName, start.Session().DatabaseName);
  };
  show_session();
  form.LanguageChanged = [&form, &start](int language) {
    form.setWindowTitle(QString::fromStdString(start.WindowTitle()));
    try {
      start.SaveInterfaceLanguage(language);
    } catch (const std::exception& e) {
      // The switch holds for this run; the person learns it was not stored.
      ShellServices().ShowMessage(e.what());
    }
  };
  // The close-session command: the session stored and ended, the next
  // login, its session in the same window; the login given up closes the
  // program, a refused session start ends it with its message.
  int exit_code = kExitDone;
  form.SessionClosing = [&] {
    services.RemoveProjectServices();
    start.CloseSession(TSessionEnd::NextLogin);
    form.SetSessionNames({}, {});
    form.setWindowTitle(QString::fromStdString(start.WindowTitle()));
    try {
      const std::optional<TLoginChoice> next = NextLogin(start, command, check);
      if (!next) {
        start.DisconnectSettings();
        form.close();
        return;
      }
      start.StartSession(*next, wake_up.Port());
      start.DisconnectSettings();
      services.InstallProjectServices(start.Projects());
      // The windows registered for the last session held its projects
      // module and bases, both gone now.
      if (hooks.RegisterWindows) hooks.RegisterWindows(form, start.Projects());
    } catch (const EFbError& e) {
      exit_code = report.Refused(CliText("Ошибка базы данных") + ": " + e.StatusText());
      form.close();
      return;
    } catch (const std::exception& e) {
      exit_code = report.Refused(e.what());
      form.close();
      return;
    }
    show_session();
  };
  PlaceWindow(form, user_ini);
  form.show();
  if (check) {
    // After the first idle pass: the window has been laid out and painted.
    QTimer::singleShot(0, &form, [&form, &command] {
      std::cout << "session: " << form.windowTitle().toStdString() << std::endl;
      // A picture of the window for review, where the caller asks for one.
      if (const char* shot = std::getenv("ORVEN_CHECK_START_SCREENSHOT"); shot != nullptr && *shot != '\0')
        (void)form.grab().save(QString::fromLocal8Bit(shot));
      if (command.reopen_session) {
        // As the menu's command does it; the next session's title follows.
        if (QAction* close_session = form.Action("itCloseSeans")) close_session->trigger();
        if (!form.isVisible()) return;
        std::cout << "session: " << form.windowTitle().toStdString() << std::endl;
      }
      form.close();
    });
  }
  const int status = QApplication::exec();
  window_shell.SetMainWindow(nullptr);
  if (start.InSession()) SaveWindowPlacement(form);
  services.RemoveProjectServices();
  start.CloseSession();
  if (exit_code != kExitDone) return exit_code;
  return status == 0 ? kExitDone : kExitFailed;
}

}  // namespace orven
