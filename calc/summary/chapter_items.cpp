#include "calc/summary/chapter_items.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "calc/dopz/dop_evaluate.h"
#include "calc/dopz/item_variables.h"
#include "calc/summary/named_totals.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::array<std::string_view, 8> kProfitAndAdminCodes{"ПРИБ",     "АДМИН", "ПРИБП", "АДМИНАВТО",
                                                               "ПРИБАВТО", "ПРИБС", "НАКС",  "АДМИНП"};

bool IsCalculatedInChapter(const TDopZatrat& item, const TChapterItemsContext& c) {
  if (!c.NoProfitAndAdmin) return true;
  return std::find(kProfitAndAdminCodes.begin(), kProfitAndAdminCodes.end(), item.Def) ==
         kProfitAndAdminCodes.end();
}

// Whether the summary mode leaves the item out.
bool LeftOutByMode(const TDopZatrat& item, const TChapterItemsContext& c) {
  const int mode = c.SummaryMode;
  if ((item.MsProjectProperty || c.Chapter == 1) && (mode == 1 || mode == 5 || mode == 13)) return true;
  const std::string code = AnsiUpperCase(item.Def);
  const bool vat = code.starts_with("НДС") || code.starts_with("ПДВ");
  const int kind = item.TipZt;
  return (vat || kind == 2 || kind == 5 || kind == 8 || kind == 11) && mode >= 1 && mode <= 7;
}

double Column(const TDopZatrat& item, std::string_view code) {
  return item.Itogo[static_cast<std::size_t>(DopColumnIndex(code))];
}

std::string Var(const std::string& name, std::string_view column) {
  std::string s = name;
  s += '.';
  s += column;
  return s;
}

}  // namespace

int ItemMoneyDigits(const TDopZatrat* item, int defaultDigits) {
  if (item == nullptr) return defaultDigits;
  if (item->Params.RoundingKind == 1) return 0;
  if (item->Params.RoundingKind == 2) return 2;
  return defaultDigits;
}

int CalculateChapterItems(DopZatratList& list, Parametr& variables, const TChapterItemsContext& c) {
  int itemDigits = c.DefaultDigits;
  const TSummaryChapters chapters = SummaryChaptersOf(*c.Kind);
  const std::string total = c.Kind->GetChapterTotalName(c.Chapter);
  const int returnableColumn = DopColumnIndex("МТВ");
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (item.Chapter != c.Chapter || !item.Calculate) continue;
    if (!IsCalculatedInChapter(item, c) || LeftOutByMode(item, c)) {
      ResetItemVariables(item, &variables);
      continue;
    }
    itemDigits = ItemMoneyDigits(&item, c.DefaultDigits);
    std::string error;
    // A formula fault is the item's own: what it reached stays and the
    // dialogs show the fault when the item is opened.
    EvaluateDopItem(item, variables, error,
                    {.labourDigits = c.LabourDigits,
                     .moneyDigits = c.PreviousPeriodMode ? c.DefaultDigits : itemDigits,
                     .evaluatorFlag = c.EvaluatorFlag,
                     .ecologicalOnly = c.RestrictToMarked});
    if (IsEmptyOrSpaces(item.Def)) continue;
    if (item.TipZt == 4 && item.Def == "ИТОГО6" && std::fabs(item.GetSumOfColumns()) < 1e-5 &&
        !c.VatToKopecks)
      for (int k = i; k < list.Count(); ++k) {
        TDopZatrat& later = *list.GetItem(k);
        if (later.TipZt >= 10 && later.TipZt <= 12) later.Params.RoundingKind = 0;
      }
    if (!item.Include) continue;
    for (int col = 0; col < kSvodColumnCount; ++col) {
      if (col == returnableColumn &&
          !(c.Chapter == chapters.AdditionalTotal + 1 && c.ReturnableInTemporaryChapter))
        continue;
      variables.AddValue(Var(total, kDopColumnCodes[static_cast<std::size_t>(col)]),
                         item.Itogo[static_cast<std::size_t>(col)]);
    }
    double money = 0;
    for (int col = 0; col < kDopCostColumnCount; ++col) money += item.Itogo[static_cast<std::size_t>(col)];
    variables.AddValue(total, money);
    for (std::string_view m : kMiningFaceColumns) variables.AddValue(Var(total, m), Column(item, m));
    const double labour =
        RoundToDecimals(c.LabourRoundedAsCost ? itemDigits : c.LabourDigits,
                        Column(item, "ТРУДС") + Column(item, "ТРУДМ") + Column(item, "ТРУДГ") +
                            Column(item, "ТРУДПНР") + Column(item, "ТРУДПИР"));
    variables.AddValue(Var(total, "ТРУД"), labour);
    if (item.Params.LParamBase == 1) {
      if (c.Chapter == chapters.AdditionalTotal + 1) {
        variables.AddValue("ТРУД_ВРЕМЕННЫЕ_Р", labour);
      } else if (c.Chapter == chapters.AdditionalTotal + 2) {
        const bool summer = item.Def == "ЛЕТО" || item.Def == "Z9_31" || item.SostavSvod.IBD == "Z9.31";
        variables.AddValue(summer ? "ТРУД_ЛЕТНИЕ_Р" : "ТРУД_ЗИМИНИЕ_Р", labour);
      }
    }
    for (std::size_t k = 0; k < kDopPrevPeriodCodes.size(); ++k)
      variables.AddValue(Var(total, kDopPrevPeriodCodes[k]), item.IPRD.GetPrevValue(static_cast<int>(k)));
  }
  return itemDigits;
}

}  // namespace orven
