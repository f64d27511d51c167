#pragma once
// What the model asks of the application shell: the shared progress window,
// one turn of the message loop, a message to the user and the translation
// of interface texts. The
// shell installs its own implementation at start-up; until then (and in the
// tests, the loader library and the service) the defaults do nothing, so the
// model runs headless.

#include <string>
#include <string_view>

namespace orven {

class TShellServices {
 public:
  virtual ~TShellServices() = default;

  // True once the main window exists.
  virtual bool HasMainWindow() const { return false; }
  // Advances the shared progress window by one part, when it is open.
  virtual void AdvanceProgress() {}
  // Lets pending window messages run once.
  virtual void ProcessMessages() {}
  // Tells the user something that went wrong (the message window; the
  // command line writes it to the error stream). May be called from a job's
  // worker thread: a windowed shell hands it to the main thread. Default:
  // nothing is shown, since headless callers take failures from the result
  // of the operation itself.
  virtual void ShowMessage(const std::string& /*text*/) {}
  // A text designed in Russian, in the interface language (unchanged for
  // Russian and when the term dictionary has no entry).
  virtual std::string TranslateUiText(std::string_view text) const { return std::string(text); }
};

// The installed services, or the headless defaults. Never throws.
TShellServices& ShellServices();
// Installs the shell's services (not owned; it must outlive its use);
// nullptr restores the defaults. Called on the main thread at start-up.
void SetShellServices(TShellServices* services);

// T(x): the interface-language form of a text designed in Russian.
inline std::string T(std::string_view text) { return ShellServices().TranslateUiText(text); }

}  // namespace orven
