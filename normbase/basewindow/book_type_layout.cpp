#include "normbase/basewindow/book_type_layout.h"

namespace orven {
namespace {

bool In(int t, int from, int to) { return t >= from && t <= to; }

}  // namespace

bool TBookTypeLayout::TabVisible(int tab) const {
  switch (tab) {
    case kTabComposition:
      return tabComposition;
    case kTabResources:
      return tabResources;
    case kTabUnitCost:
      return tabUnitCost;
    case kTabCorrections:
      return tabCorrections;
    case kTabMonitoring:
      return tabMonitoring;
    default:
      return false;
  }
}

bool ShowsPrices(int t) { return In(t, 11, 23) || t == 27 || t == 29 || t == 30 || t == 60; }

TBookTypeLayout LayoutForBookType(int t) {
  TBookTypeLayout l;
  l.priceGridReadOnlyAll = In(t, 21, 23);
  l.priceGridReadOnlyOpt = In(t, 21, 23) || t == 60;
  l.priceGridFooter = t == 11 || In(t, 15, 20);
  l.priceBand = t == 11 || t == 12 || In(t, 15, 21) || t == 23 || t == 27 || t == 29 || t == 30;
  l.tabComposition = In(t, 1, 12) || In(t, 15, 21) || t == 23 || t == 27 || t == 29 || t == 30;
  l.tabResources = In(t, 1, 10) || t == 30;
  l.tabUnitCost = In(t, 1, 10);
  l.tabCorrections = In(t, 1, 10);
  l.tabMonitoring = t == 11 || In(t, 15, 20);
  l.unitColumn = !In(t, 40, 50);

  auto prices = [&](const char* tab, const char* dudez, const char* opt, const char* all,
                    const char* gridOpt) {
    l.compositionCaption = tab;
    l.front = TCompositionFront::kPriceGrid;
    l.rateDudezCaption = dudez;
    l.rateOptCaption = opt;
    l.gridAllCaption = all;
    l.gridOptCaption = gridOpt;
  };
  if (In(t, 1, 10)) {
    l.compositionCaption = "Состав работ";
    l.front = TCompositionFront::kText;
  } else if (In(t, 11, 20)) {
    prices("Цены", "Сметная", "Отпускная", "Сметная цена", "Отпускная цена");
    l.showOpt = true;
  } else if (In(t, 21, 23) || t == 30) {
    prices("Цены", "Всего", "ЗП маш", "Всего", "ЗП маш");
    l.showDudez = true;
  } else if (t == 27) {
    prices("Сметные цены", "Всего", "ЭМ", "Всего", "ЭМ");
    l.showDudez = true;
  } else if (t == 29) {
    prices("Сметные цены", "Сметная", "-'-", "Всего", "-'-");
    l.showDudez = true;
  } else if (In(t, 40, 50)) {
    l.lowerPane = false;
  } else if (t == 60) {
    prices("Стоимость", "Стоимость", "-'-", "Стоимость", "-'-");
  }
  return l;
}

int FirstVisibleTab(const TBookTypeLayout& layout, bool searchVisible, bool clipboardVisible) {
  for (int tab = 0; tab < kTabCount; ++tab) {
    if (tab == kTabSearch ? searchVisible : tab == kTabClipboard ? clipboardVisible : layout.TabVisible(tab))
      return tab;
  }
  return -1;
}

}  // namespace orven
