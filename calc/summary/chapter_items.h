#pragma once
// The additional-cost items of one chapter of a summary evaluated in list
// order and added to the chapter's named total: columns, money total,
// mining-face columns, labour and previous periods, with the labour of
// temporary buildings, winter and summer rises kept apart.

#include "calc/dopz/summary_kind.h"
#include "core/expr/parametr.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

// What the summary calculation hands the chapter's items.
struct TChapterItemsContext {
  const TTipSvCom* Kind = nullptr;  // the project's summary kind (required)
  int Chapter = 0;
  int DefaultDigits = 2;  // money digits
  int LabourDigits = 3;   // the larger of the total and item labour digits
  int SummaryMode = 0;
  bool EvaluatorFlag = false;
  bool RestrictToMarked = false;  // only ecological items are evaluated
  bool PreviousPeriodMode = false;
  bool NoProfitAndAdmin = false;
  bool LabourRoundedAsCost = false;
  bool ReturnableInTemporaryChapter = false;
  bool VatToKopecks = false;  // the project's VAT and single tax to kopecks
};

// The money digits an item's rounding kind gives (0 default, 1 none, 2 two).
int ItemMoneyDigits(const TDopZatrat* item, int defaultDigits);

// Evaluates the chapter's switched-on items and adds them to the chapter's
// total. Items the mode leaves out have their variables reset. A formula
// fault leaves that item with what it reached. Returns the digits of the
// last item evaluated (the default digits when none was).
int CalculateChapterItems(DopZatratList& list, Parametr& variables, const TChapterItemsContext& context);

}  // namespace orven
