#pragma once
// The main window: its menu and actions declared as data (commands of
// windows still to come are there, disabled), a splitter with two tab
// strips of child windows (the right one hidden until the user splits the
// view), the registry over those windows, and the language switch.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/window/window_messages.h"

class QAction;
class QSplitter;
class QTabWidget;

namespace orven {

class TMDIChild;

// One menu command. A command with a message sends it to the active
// window; the others run the main window's own routine named by Command.
struct TMainCommand {
  const char* Name;  // the action's object name
  const char* Menu;  // the menu's caption (designed in Russian)
  const char* Caption;
  const char* Shortcut;  // QKeySequence text, empty for none
  int Message;           // 0: the main window's own command
  int WParam;
  bool Enabled;  // false: the command's window comes later
};

// The declared commands, in menu order.
const std::vector<TMainCommand>& MainCommands();

class TMainForm;

// What OpenWindow is asked; each kind's factory reads what it needs.
struct TOpenWindowRequest {
  int Kind = 0;
  std::string Key;
  int Number = 1;
  std::string ObjectId = "00000000-0000-0000-0000-000000000000";
  std::string SubId;
  int Value = 0;
  std::string Mode;
  std::string Text1;
  std::string Text2;
};

// How windows of one kind open; the area of each window registers one.
struct TWindowFactory {
  // The message when the kind cannot open now (its databases missing);
  // empty: it can.
  std::function<std::string()> Refusal;
  // Whether an open window of the kind serves the request; none: never
  // reuse (kind 2, a further normative-base window).
  std::function<bool(TMDIChild&, const TOpenWindowRequest&)> Reuses;
  // A new window in one of the main window's strips; null: nothing opens.
  std::function<TMDIChild*(TMainForm&, const TOpenWindowRequest&)> Create;
  // Runs on the window found or made.
  std::function<void(TMDIChild&, const TOpenWindowRequest&, bool created)> After;
  // Whether the window is activated; none: always (kinds 16 and 17 only
  // for an empty Key).
  std::function<bool(const TOpenWindowRequest&)> Activates;
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);

  QTabWidget* MainTabs1() const { return main_tabs1_; }
  QTabWidget* MainTabs2() const { return main_tabs2_; }
  QAction* Action(const char* name) const;

  // Shows or hides the right pane (and with it the second strip).
  void SetSplitView(bool split);
  bool SplitView() const;

  // The window registry. Window order: the tabs of the first strip, then
  // those of the second while the right pane shows.
  TMDIChild* GetActiveWindow() const;
  int WindowCount() const;
  TMDIChild* WindowByIndex(int index) const;
  void ActivateWindow(TMDIChild* window);
  // Sends to the active window and returns its answer; 0 without one.
  std::intptr_t SendToActiveWindow(int message, std::intptr_t wparam, std::intptr_t lparam);
  // Every window of the kinds but `except`, chosen first and then sent to
  // in window order, so windows closing or opening meanwhile do not
  // disturb the walk.
  void SendToWindowsOfKinds(int message, std::intptr_t wparam, std::intptr_t lparam, TKindSet kinds,
                            const TMDIChild* except = nullptr);
  // The same selection, each message posted.
  void PostToWindowsOfKinds(int message, std::intptr_t wparam, std::intptr_t lparam, TKindSet kinds,
                            const TMDIChild* except = nullptr);
  // Registers how windows of a kind open (replacing an earlier factory).
  void RegisterWindowFactory(int kind, TWindowFactory factory);
  // Opens or reuses a window of the request's kind: the first window, in
  // window order, of the factory's kind that it reuses, else a new one; then
  // After, and the window activated unless the factory says otherwise. A
  // refusal shows its message (warning) and opens nothing. A kind without a
  // factory (0, 4, 10, 13, one not registered yet) does nothing. Returns the
  // window, or null.
  TMDIChild* OpenWindow(const TOpenWindowRequest& request);

  // The command "Открыть проект..." runs this (the project window's area
  // gives it); the command stays disabled until it is given.
  void SetOpenProjectCommand(std::function<void()> command);

  // The registers reload their data (all but the sender's).
  void NotifyRegisters(const TMDIChild* sender);

  // The cost components on or off for every window (the option is the
  // program's); the active window is told 1 or 0.
  void ToggleCostComponents();
  bool ShowCostComponents() const { return show_cost_components_; }

  // The session's user and projects database: the close-session command
  // shows them ("Завершить сеанс "user"  домен "database"") and is enabled
  // while they are set; empty names disable it.
  void SetSessionNames(const std::string& user, const std::string& domain);

  // Every tab window closed: the project windows are asked first, in window
  // order (each that agrees closes at once), then every window of kinds 1 to
  // 22 is told to close. False when a window is still open: the caller
  // goes on as before.
  bool CloseTabWindows();
  // Message 1051 (the close-session command): the tab windows closed, then
  // SessionClosing, which stores the session, asks for the next login and
  // starts its session (or closes the main window when the login is
  // given up). False, with nothing stored, when a window refuses to close.
  bool CloseSessionMessage();
  std::function<void()> SessionClosing;

  // The interface language: set, the main window retranslated, every
  // child window told (message 1280), then LanguageChanged (the session
  // saves it to the user's profile).
  void ChangeInterfaceLang(int language);
  std::function<void(int language)> LanguageChanged;

 protected:
  bool event(QEvent* event) override;
  // The shut-down: refused while a tab window stays open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void UpdateCloseSessionCaption();
  void RunCommand(const TMainCommand& command);
  void MainTabs1Close(QTabWidget* strip, int index);
  std::vector<QPointer<TMDIChild>> WindowsOfKinds(TKindSet kinds, const TMDIChild* except) const;

  QSplitter* splitter_ = nullptr;
  QWidget* panel4_ = nullptr;
  QTabWidget* main_tabs1_ = nullptr;
  QTabWidget* main_tabs2_ = nullptr;
  bool show_cost_components_ = false;
  std::map<int, TWindowFactory> factories_;
  std::string session_user_;
  std::string session_domain_;
  std::function<void()> open_project_;
};

}  // namespace orven
