#include "app/window/window_messages.h"

namespace orven {

std::intptr_t DispatchWindowMessage(TChildHooks& h, int message, std::intptr_t wparam, std::intptr_t lparam,
                                    bool* handled) {
  if (handled != nullptr) *handled = true;
  switch (message) {
    case wmReloadFromDatabase:
      h.ReloadFromDatabase();
      return 0;
    case wmCut:
      h.CutSelection();
      return 0;
    case wmShowAll:
      h.ShowAll();
      return 0;
    case wmPaste:
      return h.PasteSelection(static_cast<int>(wparam));
    case wmCopy:
      h.CopySelection();
      return 0;
    case wmAppendToClipboard:
      h.AppendToClipboard();
      return 0;
    case wmChangeParam:
      if (lparam > 0)
        h.ChangeParamOf(lparam);
      else
        h.ChangeParam();
      return 0;
    case wmReserved1139:
      h.ReservedHook1139();
      return 0;
    case wmReserved1140:
      h.ReservedHook1140();
      return 0;
    case wmFind:
      h.FindInWindow();
      return 0;
    case wmFindNext:
      h.FindNext();
      return 0;
    case wmReserved1153:
      h.ReservedHook1153();
      return 0;
    case wmPrint:
      h.PrintWindow();
      return 0;
    case wmSaveToFile:
      h.SaveToFile(static_cast<int>(wparam));
      return 0;
    case wmLoadFromFile:
      h.LoadFromFile(static_cast<int>(wparam), "");
      return 0;
    case wmBookmark:
      // Whether to add or delete is wParam, which only a window with its own
      // handler reads.
      h.BookmarkCommand();
      return 0;
    case wmReserved1158:
      h.ReservedHook1158();
      return 0;
    case wmReserved1159:
      h.ReservedHook1159();
      return 0;
    case wmAddDocument:
      h.AddDocument(static_cast<int>(wparam));
      return 0;
    case wmSelectAll:
      h.SelectAll();
      return 0;
    case wmCalculate:
      h.CalculateWindow();
      return 0;
    case wmReserved1166:
      h.ReservedHook1166(wparam > 0);
      return 0;
    case wmShowCostComponents:
      h.ShowCostComponents(wparam > 0);
      return 0;
    case wmSaveAll:
      h.SaveAll();
      return 0;
    case wmDeleteFromEstimate:
      h.DeleteFromEstimate();
      return 0;
    case wmSetWorkKind:
      h.SetWorkKind(static_cast<int>(wparam));
      return 0;
    case wmFindInNormBase:
      h.FindInNormBase();
      return 0;
    case wmExpandAll:
      h.ExpandAll(wparam == 1);
      return 0;
    case wmApplyLanguage:
      h.TranslateOwnControls();
      h.ApplyLanguage();
      return 0;
    case wmTranslateContent:
      h.TranslateContent();
      return 0;
    case wmOptionsApplied:
      // Swallowed: only windows with a handler of their own react to it.
      return 0;
    default:
      if (handled != nullptr) *handled = false;
      return 0;
  }
}

}  // namespace orven
