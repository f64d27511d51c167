#include "app/ui/program_window.h"

#include <QApplication>
#include <QHostAddress>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/cli_texts.h"
#include "app/interface_language.h"
#include "app/program_folders.h"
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

std::string FirstPassword(const TCommandLine& command, bool check) {
  if (!command.admin_password_file.empty()) return ReadPasswordLine(command.admin_password_file);
  if (check)
    throw EInvalid(
        CliText("Папка данных ещё не установлена: укажите пароль администратора в "
                "--admin-password-file"));
  TfmFirstStart dialog;
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Password();
}

// The login: by the command line's user and password file, else
// automatically by the system login in system-login mode, else the login
// dialog. None when the person gives up.
std::optional<TLoginChoice> Login(TProgramStart& start, const TCommandLine& command, bool check) {
  if (!command.user.empty() && !command.password_file.empty())
    return start.LoginWith(command.user, ReadPasswordLine(command.password_file));
  if (check) throw EInvalid(CliText("Укажите пользователя и файл его пароля: --user и --password-file"));
  TLoginContext context;
  context.SystemLogin = LoginNameFromPlatform();
  context.LastUser = command.user.empty() ? ReadLastUser("") : command.user;
  TGetPasswordWindow logic(start.Users(), context);
  if (auto automatic = logic.TryAutoLogin()) return automatic;
  TfmGetPassword dialog(logic);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Accepted();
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

  TProgramStart start(DataFolder());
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
      const std::string password = FirstPassword(command, check);
      if (password.empty()) return kExitDone;
      start.CreateInstallation(password);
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
  form.ChangeInterfaceLang(InterfaceLanguage());
  form.setWindowTitle(QString::fromStdString(start.WindowTitle()));
  form.LanguageChanged = [&form, &start](int language) {
    form.setWindowTitle(QString::fromStdString(start.WindowTitle()));
    try {
      start.SaveInterfaceLanguage(language);
    } catch (const std::exception& e) {
      // The switch holds for this run; the person learns it was not stored.
      ShellServices().ShowMessage(e.what());
    }
  };
  form.show();
  if (check) {
    // After the first idle pass: the window has been laid out and painted.
    QTimer::singleShot(0, &form, [&form] {
      std::cout << "session: " << form.windowTitle().toStdString() << std::endl;
      // A picture of the window for review, where the caller asks for one.
      if (const char* shot = std::getenv("ORVEN_CHECK_START_SCREENSHOT"); shot != nullptr && *shot != '\0')
        (void)form.grab().save(QString::fromLocal8Bit(shot));
      form.close();
    });
  }
  const int status = QApplication::exec();
  window_shell.SetMainWindow(nullptr);
  start.CloseSession();
  return status == 0 ? kExitDone : kExitFailed;
}

}  // namespace orven
