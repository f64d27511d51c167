#pragma once
// What the model and the areas above it ask of the application shell: the
// shared progress window and the message loop of the main thread, a message
// to the user, the busy cursor, the interface language and the translation
// of interface texts. The program installs its implementation at start-up
// (app/services_setup.h); until then (and in the tests, the loader library
// and the service) the defaults do nothing, so everything runs headless.
//
// The progress window and the message loop are the main thread's: a job
// (saving a tree, a calculation) reports through its own TJobContext
// (job_context.h), never through these.

#include <string>
#include <string_view>

#include "core/clipboard/caption_texts.h"
#include "core/util/service_slot.h"

namespace orven {

// Message window flags (as the message box takes them).
inline constexpr int kMbOk = 0;
inline constexpr int kMbIconError = 16;

class TShellServices {
 public:
  virtual ~TShellServices() = default;

  // True once the main window exists.
  virtual bool HasMainWindow() const { return false; }
  // The shared progress window: opened with a status and a number of parts,
  // advanced by one part or to a position, hidden (force: also with overall
  // parts shown).
  virtual void ShowProgress(const std::string& /*status*/, int /*parts*/) {}
  virtual void AdvanceProgress() {}
  virtual void SetProgress(int /*position*/) {}
  virtual void HideProgress(bool /*force*/) {}
  // The main window's form: a picture by mode, the main bar's total and,
  // with overall_total not 0, a run of several parts under its caption;
  // ShowOverallProgress moves the overall bar of such a run.
  virtual void ShowProgressEx(int /*mode*/, const std::string& /*status*/, int /*reserved*/,
                              int /*main_total*/, const std::string& /*caption*/, int /*overall_total*/) {}
  virtual void ShowOverallProgress(int /*position*/, const std::string& /*status*/) {}
  // Lets pending window messages run once.
  virtual void ProcessMessages() {}
  // The hourglass cursor on (true) or off.
  virtual void SetBusyCursor(bool /*busy*/) {}
  // Tells the user something that went wrong (the message window; the
  // command line writes it to the error stream). May be called from a job's
  // worker thread: a windowed shell hands it to the main thread. Default:
  // nothing is shown, since headless callers take failures from the result
  // of the operation itself.
  virtual void ShowMessage(const std::string& /*text*/) {}
  // The message window with a caption and message-box flags; by default
  // the text goes to ShowMessage.
  virtual void ShowMessageBox(const std::string& text, const std::string& /*caption*/, int /*flags*/) {
    ShowMessage(text);
  }
  // The caption of message windows (default: the program's caption).
  virtual std::string MessageCaption() const { return orven::MessageCaption(); }
  // 0 Russian, any other value Ukrainian (default 1).
  virtual int InterfaceLanguage() const { return 1; }
  // A text designed in Russian, in the interface language (unchanged for
  // Russian and when the term dictionary has no entry).
  virtual std::string TranslateUiText(std::string_view text) const { return std::string(text); }
};

TServiceSlot<TShellServices>& ShellServicesSlot();
// The installed services, or the headless defaults. Never throws.
inline TShellServices& ShellServices() { return ShellServicesSlot().Get(); }
// Installs the shell's services until the scope ends.
using TShellServicesScope = TServiceScope<TShellServices, &ShellServicesSlot>;

// T(x): the interface-language form of a text designed in Russian.
inline std::string T(std::string_view text) { return ShellServices().TranslateUiText(text); }

}  // namespace orven
