#pragma once
// The normative-base window's decisions that need no base: the main
// window's actions it shows and enables, the chooser's option switches,
// its close query and the main window's requests of window kinds 1 and 2.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

// The facts SetupWindow looks at.
struct TBaseWindowFacts {
  bool writable = false;           // W: the base is writable
  bool bookSelected = false;       // B: a node of the books tree is selected
  bool rateSelected = false;       // R: a rate is selected
  bool childNodeSelected = false;  // L: the node is a contents section or bookmark
  bool bookNodeSelected = false;   // the node is a book (level 0)
  bool clipboardFilled = false;    // C: the rate-list slot holds data
  bool pageModified = false;       // a rate of the page carries a modification mark
  bool priceRowExists = false;     // the price grid has a row
  int baseKind = 1;                // 30: the user-catalog base
  int baseSection = -1;
  int bookType = 255;
  bool docked = true;
};

// One main-window action: its name (the component's), caption, and what
// the window sets; an empty optional leaves that property alone.
struct TMainActionState {
  std::string name;
  std::string caption;
  std::optional<bool> visible;
  std::optional<bool> enabled;
};

// The main window's actions in docked mode, in the table's order. In
// picker mode the list is empty: only the window's own controls change.
std::vector<TMainActionState> MainWindowActions(const TBaseWindowFacts& facts);

// The window's own controls, in both modes.
struct TOwnControlsState {
  bool applyEnabled = false;       // cmApply "Применить": R or C
  bool deleteRateEnabled = false;  // mDeleteRasc: R
  bool tabsEnabled = false;        // pcRasc: R
};
TOwnControlsState OwnControls(const TBaseWindowFacts& facts);

// The eight option switches of the base and book chooser: with a non-zero
// flag set bits 0x400, 0x1000, (off), 0x8|0x200|0x800, 0x2, 0x4|0x20,
// 0x2|0x10, 0x2; with none only the third is on.
std::array<bool, 8> ChooserSwitches(std::uint16_t chooserFlags);

// Closing the window.
enum class TCloseQuestion { kNone, kSaveChanges };
enum class TCloseAnswer { kYes, kNo, kCancel };
struct TCloseStep {
  bool stopMonitoring = false;  // post message 1283 to the price-monitoring pane
  TCloseQuestion question = TCloseQuestion::kNone;
};
// The first step: a busy price-monitoring pane is told to stop and the
// window stays; modified rates ask "Нормативный сборник в режиме
// редактирования." / "Сохранить изменения?".
struct TCloseFacts {
  bool monitoringBusy = false;  // the price-monitoring pane runs a request
  bool pageModified = false;    // a rate of the page carries a modification mark
};
TCloseStep CloseQueryStep(const TCloseFacts& facts);
struct TCloseOutcome {
  bool close = false;
  bool saveRates = false;   // save every modified rate first
  bool clearMarks = false;  // the rates' modification marks go
};
TCloseOutcome CloseQueryAnswer(TCloseAnswer answer);

// The main window's requests of kind 1 (the default base's window) and 2
// (always a new window).
struct TOpenRequest {
  int kind = 1;
  std::string baseCode;  // kind 2: the caller's base code; empty for the default
};
struct TOpenDecision {
  bool refused = false;    // no normative base but the user-catalog base is connected
  int activateIndex = -1;  // the open window to bring forward
  bool create = false;
  std::string baseCode;  // the base of a new window
};
// `openBaseCodes`: the base codes of the open normative-base windows in the
// main window's order.
TOpenDecision DecideOpen(const TOpenRequest& request, std::string_view defaultBaseCode,
                         const std::vector<std::string>& openBaseCodes, bool normativeBaseConnected);

// The text of the close question, in Russian (the widgets translate each
// part into the interface language).
inline constexpr std::string_view kEditModeQuestion = "Нормативный сборник в режиме редактирования";
inline constexpr std::string_view kSaveChangesQuestion = "Сохранить изменения?";

}  // namespace orven
