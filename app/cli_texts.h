#pragma once
// The texts the command line prints, in one interface language. Each is
// designed in Russian, as the rest of the system's texts are, and the table
// of command-line texts gives its Ukrainian form; the profile's interface
// language picks one (Ukrainian unless the profile says Russian). The shell
// the command line installs answers T() from the same table, so the texts
// of the lower areas that go through T() follow the same language. A text
// the table lacks is looked up in the term dictionary (DopZ/UA/d.dct, the
// rows every T() text of the engine areas has), so both languages are
// complete.

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

#include "model/services/shell_services.h"

namespace orven {

enum class TCliLanguage { Russian, Ukrainian };

// The profile's interface language: Russian for InterfaceLang 0, otherwise
// Ukrainian.
TCliLanguage ProfileCliLanguage();

// The language every command-line text is printed in: the installed shell's
// interface language (the command line's shell answers the profile's until
// told otherwise, TCliShell::SetLanguage).
TCliLanguage CliLanguage();

// A text designed in Russian in the given (or the current) language: from
// the table, else from the term dictionary; a text neither holds is returned
// unchanged. Safe from any thread.
std::string CliText(std::string_view russian, TCliLanguage language);
inline std::string CliText(std::string_view russian) { return CliText(russian, CliLanguage()); }
// CliText with "%1", "%2", ... replaced by the arguments in order.
std::string CliFormat(std::string_view russian, std::initializer_list<std::string_view> args);
// Whether the table holds the text (tests check every text they print).
bool HasCliText(std::string_view russian);

// Reads the term dictionary file into the texts CliText falls back on
// (replacing those read before). False when the file is missing or not a
// dictionary: the texts of the lower areas then stay in Russian. Call it at
// start-up, before work runs on other threads.
bool LoadCliTermDictionary(const std::filesystem::path& file);
// The term dictionary under the program's data folder.
std::filesystem::path CliTermDictionaryFile();

// The program's name and version, as --version prints them and as message
// windows and error lines are captioned: "OrvenUA8 8.0.0".
std::string ProgramNameAndVersion();

// The usage text of the command line (several lines, ending with a newline).
std::string UsageText();

// An amount as the interface shows it: a blank between thousands, a
// decimal comma, two decimals and "грн" ("1 234,50 грн").
std::string MoneyText(double amount);
// Man-hours as the interface shows them ("12,34 люд.-год.").
std::string LabourText(double hours);

// The shell of the command line: T() and the interface language answer
// from the table above, message windows are captioned with
// ProgramNameAndVersion(), and ShowMessage writes one line per text line to
// `err`.
class TCliShell : public TShellServices {
 public:
  explicit TCliShell(std::ostream& err) : err_(err) {}
  void ShowMessage(const std::string& text) override;
  std::string MessageCaption() const override { return ProgramNameAndVersion(); }
  int InterfaceLanguage() const override { return Language() == TCliLanguage::Russian ? 0 : 1; }
  std::string TranslateUiText(std::string_view text) const override { return CliText(text, Language()); }

  // The language of this shell's texts: the profile's until set.
  TCliLanguage Language() const;
  void SetLanguage(TCliLanguage language);

  // While `into` is given, messages are kept there (the last one wins)
  // instead of being printed: the texts of a failed connect are the
  // engine's, and the program says in one line of its own what is wrong.
  // nullptr prints again. `into` must outlive that use.
  void KeepMessagesIn(std::string* into) { kept_ = into; }

 private:
  std::ostream& err_;
  std::string* kept_ = nullptr;
  std::atomic<int> language_{-1};  // -1: the profile's
};

}  // namespace orven
