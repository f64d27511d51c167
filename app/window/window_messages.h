#pragma once
// The main window commands its tab windows by window messages: one number
// per command, sent to the active window or to every window of a set of
// kinds. The child-window base (app/ui/mdi_child.h) turns 31 of them into
// calls of its hooks (TChildHooks, all empty here), so a window overrides
// only what it does; a message without a hook reaches only a window that
// handles it itself.

#include <cstdint>

namespace orven {

// Window kinds: the integer each tab window carries.
enum TWindowKind : int {
  kWinNormBase = 1,
  kWinNormBaseNew = 2,  // a request: one more normative-base window
  kWinProject = 3,
  kWinScriptEditor = 5,
  kWinBuildings = 6,
  kWinContracts = 7,
  kWinTechParts = 8,
  kWinNews = 9,
  kWinUserNorms = 11,
  kWinClassifiers = 12,
  kWinSearch = 14,
  kWinCompletedWorks = 15,
  kWinCompareList = 16,
  kWinHistory = 17,
  kWinCompareResult = 18,
  kWinForm3Register = 19,
  kWinWorkload = 20,
  kWinUserTechParts = 21,
  kWinSmartSearch = 22,
};

// A set of kinds: bit k for kind k; kinds above 31 are never in a set.
using TKindSet = std::uint32_t;
constexpr TKindSet KindBit(int kind) { return kind >= 0 && kind <= 31 ? TKindSet{1} << kind : 0; }
constexpr bool InKinds(TKindSet kinds, int kind) { return (kinds & KindBit(kind)) != 0; }
// The registers: buildings, contracts, completed works, form-3 certificates.
inline constexpr TKindSet kRegisterKinds = KindBit(kWinBuildings) | KindBit(kWinContracts) |
                                           KindBit(kWinCompletedWorks) | KindBit(kWinForm3Register);

enum TWindowMessage : int {
  wmReloadFromDatabase = 1033,
  // To the main window itself: close the session and log in again.
  wmCloseSession = 1051,
  wmCut = 1125,
  wmShowAll = 1126,
  wmPaste = 1131,
  wmCopy = 1132,
  wmAppendToClipboard = 1133,
  wmChangeParam = 1135,
  wmReserved1139 = 1139,
  wmReserved1140 = 1140,
  wmRegistersChanged = 1149,
  wmFind = 1151,
  wmFindNext = 1152,
  wmReserved1153 = 1153,
  wmPrint = 1154,
  wmSaveToFile = 1155,
  wmLoadFromFile = 1156,
  wmBookmark = 1157,
  wmReserved1158 = 1158,
  wmReserved1159 = 1159,
  wmAddDocument = 1161,
  wmSelectAll = 1164,
  wmCalculate = 1165,
  wmReserved1166 = 1166,
  wmShowCostComponents = 1167,
  wmSaveAll = 1171,
  wmDeleteFromEstimate = 1173,
  wmSetWorkKind = 1174,
  wmFindInNormBase = 1175,
  wmOptionsApplied = 1242,
  wmExpandAll = 1250,
  wmApplyLanguage = 1280,
  wmTranslateContent = 1281,
};

// The hooks of every tab window; each does nothing here.
class TChildHooks {
 public:
  virtual ~TChildHooks() = default;
  virtual void ExpandAll(bool /*expand*/) {}
  virtual void CutSelection() {}
  virtual void TranslateContent() {}
  virtual void CopySelection() {}
  virtual void AppendToClipboard() {}
  // Mode 0 the Paste command, 1 rates handed over from a normative-base
  // window; the result goes back to the sender.
  virtual int PasteSelection(int /*mode*/) { return 0; }
  virtual void ShowAll() {}
  virtual void FindInWindow() {}
  virtual void FindNext() {}
  virtual void PrintWindow() {}
  virtual void ChangeParam() {}
  virtual void ChangeParamOf(std::int64_t /*item*/) {}
  virtual void BookmarkCommand() {}
  virtual void ReservedHook1158() {}
  virtual void ReservedHook1159() {}
  virtual void CalculateWindow() {}
  virtual void ReservedHook1166(bool /*flag*/) {}
  virtual void ShowCostComponents(bool /*show*/) {}
  virtual void ReloadFromDatabase() {}
  virtual void DeleteFromEstimate() {}
  virtual void SetWorkKind(int /*mode*/) {}
  virtual void ChooseDocumentWorkKind() {}
  virtual void FindInNormBase() {}
  virtual void ReservedHook1153() {}
  virtual void AddDocument(int /*kind*/) {}
  virtual void ReservedHook1139() {}
  virtual void ReservedHook1140() {}
  virtual void SaveToFile(int /*mode*/) {}
  virtual void SaveAll() {}
  virtual void SelectAll() {}
  // An empty file name makes the window ask for one.
  virtual void LoadFromFile(int /*mode*/, const char* /*file_name*/) {}
  // Texts the window builds in code, for the interface language.
  virtual void ApplyLanguage() {}
  virtual void RefreshView() {}
  virtual void UpdateMainCommands() {}
  // The translation of the window's own controls (the widget base does it).
  virtual void TranslateOwnControls() {}
};

// Runs the hook of a message and returns the message's result (the paste
// hook's answer; 0 for every other message and for one without a hook).
// `handled` (when given) tells whether a hook took the message.
std::intptr_t DispatchWindowMessage(TChildHooks& hooks, int message, std::intptr_t wparam,
                                    std::intptr_t lparam, bool* handled = nullptr);

}  // namespace orven
