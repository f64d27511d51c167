#pragma once
// What the book type (TPBOOK) of the normative-base window decides about
// its layout: the lower tabs, their captions, the price columns of the rate
// list and of the price grid. Captions are the Russian texts; the widgets
// translate them into the window language.

#include <string>

namespace orven {

// The lower tabs, in their order on the tab control.
enum TBaseWindowTab : int {
  kTabComposition = 0,  // tshRasc "  Состав работ  "
  kTabResources = 1,    // tshResurs "  Ресурсы  "
  kTabUnitCost = 2,     // tchCalc "  Единичная стоимость  "
  kTabCorrections = 3,  // "  Поправки  "
  kTabSearch = 4,       // tbSearch "  Результаты поиска  "
  kTabClipboard = 5,    // tbClip "  Буфер обмена  "
  kTabMonitoring = 6,   // tsTarquel "  Tarquel  "
  kTabCount = 7
};

// The front of the composition tab.
enum class TCompositionFront { kUnchanged, kText, kPriceGrid };

struct TBookTypeLayout {
  bool tabComposition = false;
  bool tabResources = false;
  bool tabUnitCost = false;
  bool tabCorrections = false;
  bool tabMonitoring = false;
  bool priceBand = false;             // right band of the rate list (prices)
  bool unitColumn = true;             // RascColSize
  bool lowerPane = true;              // hidden for books without a lower pane
  bool priceGridReadOnlyAll = false;  // ColAll read-only
  bool priceGridReadOnlyOpt = false;  // ColOpt read-only
  bool priceGridFooter = false;       // the mass footer
  // Captions; empty: unchanged.
  std::string compositionCaption;
  TCompositionFront front = TCompositionFront::kUnchanged;
  std::string rateDudezCaption, rateOptCaption;  // RascColDudez / RascColOpt
  std::string gridAllCaption, gridOptCaption;    // ColAll / ColOpt of grdPost
  bool showDudez = false;                        // RascColDudez and ColAll visible
  bool showOpt = false;                          // RascColOpt and ColOpt visible

  bool TabVisible(int tab) const;
};

TBookTypeLayout LayoutForBookType(int bookType);

// Book types whose rates show prices instead of a composition (Part of the
// rate view: 11 to 23, 27, 29, 30 and 60).
bool ShowsPrices(int bookType);

// The first visible tab, given the visibility of the search and clipboard
// tabs (kept apart from the book type); -1 when none is.
int FirstVisibleTab(const TBookTypeLayout& layout, bool searchVisible, bool clipboardVisible);

}  // namespace orven
