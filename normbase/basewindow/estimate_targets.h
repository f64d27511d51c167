#pragma once
// Rates from the normative-base window into an estimate open in a project
// window: the open estimates, the "Добавить в смету" commands, the direct
// add (one call per rate) and the paste of the clipboard's rate-list slot
// (message 1131 with wParam 1, then 1176 with wParam 20). The project
// window is seen only through TEstimateTarget, which the program
// implements over its project windows (fakes in tests).

#include <cstdint>
#include <string>
#include <vector>

#include "normbase/basewindow/rate_row_kinds.h"

namespace orven {

class TEditWindow;

inline constexpr int kMsgPaste = 1131;        // wParam 1: rates handed over
inline constexpr int kMsgAfterInsert = 1176;  // wParam 20: rates were inserted
inline constexpr std::intptr_t kPasteFromBase = 1;
inline constexpr std::intptr_t kInsertedFromBase = 20;

// One rate for TfmProjects.AddNormFromBase.
struct TAddNormRequest {
  std::string code;  // display code
  std::string name;
  std::string text1, text2;  // the offer text of the price check, empty here
  std::string corrections;
  std::int32_t region = 0;
  std::uint8_t rowKind = 0;
  std::string unit;
  bool operator==(const TAddNormRequest&) const = default;
};

class TEstimateTarget {
 public:
  virtual ~TEstimateTarget() = default;
  // 10, 11, 12: a local estimate is shown and may take rates.
  virtual int GetCurrentDocumentKind() const = 0;
  virtual std::string GetCaptionText() const = 0;
  // Above 0 when a rate item was added; `itemId` the new item's unique id.
  virtual int AddNormFromBase(const TAddNormRequest& request, std::int32_t& itemId) = 0;
  // A window message sent to the window; its answer.
  virtual std::intptr_t Send(int message, std::intptr_t wparam, std::intptr_t lparam) = 0;
  // Brings the window's tab forward.
  virtual void Activate() = 0;
};

bool IsOpenEstimate(const TEstimateTarget& target);
// The windows that show a local estimate, in the main window's order.
std::vector<TEstimateTarget*> OpenEstimates(const std::vector<TEstimateTarget*>& windows);

// The "Добавить в смету" commands for n open estimates.
struct TAddMenuItem {
  std::string caption;  // the project window's caption cut at a word end at 48
  int image = -1;       // 47 for document kind 12, none otherwise
  TEstimateTarget* target = nullptr;
};
struct TAddCommands {
  bool singleVisible = true;
  bool singleEnabled = false;
  std::string singleCaption = "Добавить в смету";
  bool dropDownVisible = false;
  bool dropDownEnabled = false;
  std::vector<TAddMenuItem> items;
};
// `forMenu`: a menu needs a focused rate to enable its command.
TAddCommands AddToEstimateCommands(const std::vector<TEstimateTarget*>& openEstimates, bool rateFocused,
                                   bool forMenu);

// The paste of the clipboard into the target: 1131 (wParam 1), then 1176
// (wParam 20, lParam 0); the tab comes forward when the paste added rows.
// Returns the paste's answer; nothing is sent to a window that does not
// show a local estimate.
std::intptr_t PasteClipboardIntoEstimate(TEstimateTarget& target);

// Adds the rows of the window's page directly, in grid order. One row: its
// call, then 1176 (wParam 20, lParam 0) in any case. Several: 1176 with
// the first added item's id, only when one was added. The tab comes
// forward when a rate item was added. Returns the items added.
struct TDirectAddOptions {
  TDirectAddSource source = TDirectAddSource::kToSmetCommand;
  std::string corrections;      // the corrections tab's text, when it belongs to the rate
  std::string correctionsCode;  // the display code of the rate the corrections belong to
};
int AddRatesToEstimate(TEditWindow& window, const std::vector<int>& rows, TEstimateTarget& target,
                       const TDirectAddOptions& options);

}  // namespace orven
