#include "calc/summary/rate_table_bases.h"

#include <string_view>

#include "calc/dopz/item_variables.h"
#include "calc/summary/chapter_items.h"
#include "calc/summary/named_totals.h"
#include "model/dopz/dop_columns.h"

namespace orven {

namespace {

double Get(const Parametr& variables, const std::string& name, std::string_view column) {
  double v = 0;
  variables.GetValue(name + "." + std::string(column), v);
  return v;
}

bool LeftOut(std::uint32_t set, int kind) { return ((set >> static_cast<unsigned>(kind)) & 1U) != 0; }

constexpr std::string_view kKindLabour[] = {"ТРУДС", "ТРУДМ", "ТРУДГ", "ТРУДПНР"};

// Works labour, commissioning labour of the works and works cost over the
// running total of the works chapters, ВРЕМ6СМ and ДОПЗТСМТ.
void AddWorks(const Parametr& variables, const TTipSvCom& kind, std::uint32_t leftOut, double& labour,
              double& commissioning, double* cost) {
  const TSummaryChapters chapters = SummaryChaptersOf(kind);
  for (const std::string& w :
       {kind.GetRunningTotalName(chapters.LastWorks), std::string("ВРЕМ6СМ"), std::string("ДОПЗТСМТ")}) {
    for (int k = 0; k < 3; ++k)
      if (!LeftOut(leftOut, k)) labour += Get(variables, w, kKindLabour[k]);
    labour += Get(variables, w, "ТРУДПИР");
    if (!LeftOut(leftOut, 3)) commissioning += Get(variables, w, "ТРУДПНР");
    if (cost != nullptr)
      *cost += Get(variables, w, "СР") + Get(variables, w, "МР") + Get(variables, w, "ГОР") +
               Get(variables, w, "ПНР");
  }
}

}  // namespace

TProfitTableBase ProfitTableBase(const Parametr& variables, const TTipSvCom& kind, std::uint32_t leftOut) {
  TProfitTableBase b;
  const std::string all = kind.GetRunningTotalName(SummaryChaptersOf(kind).LastNumbered);
  for (int k = 0; k < 4; ++k) {
    if (LeftOut(leftOut, k)) continue;
    b.KindLabour[static_cast<std::size_t>(k)] = Get(variables, all, kKindLabour[k]);
    b.TotalLabour += b.KindLabour[static_cast<std::size_t>(k)];
  }
  b.DesignLabour = Get(variables, all, "ТРУДПИР");
  b.TotalLabour += b.DesignLabour;
  AddWorks(variables, kind, leftOut, b.WorksLabour, b.WorksCommissioningLabour, &b.WorksCost);
  for (const std::string rise : {"ЗИМНИЕ", "ЛЕТНИЕ"})
    b.WorksCost += Get(variables, rise, "СР") + Get(variables, rise, "МР") + Get(variables, rise, "ГОР") +
                   Get(variables, rise, "ПНР");
  return b;
}

TAdminTableBase AdminTableBase(const Parametr& variables, const TTipSvCom& kind, std::uint32_t leftOut) {
  TAdminTableBase b;
  const std::string all = kind.GetRunningTotalName(SummaryChaptersOf(kind).LastNumbered);
  for (int k = 0; k < 4; ++k)
    if (!LeftOut(leftOut, k)) b.TotalLabour += Get(variables, all, kKindLabour[k]);
  b.TotalLabour += Get(variables, all, "ТРУДПИР");
  AddWorks(variables, kind, leftOut, b.WorksLabour, b.WorksCommissioningLabour, nullptr);
  return b;
}

TRiseTableBase RiseTableBase(const Parametr& variables, const std::string& runningTotal) {
  TRiseTableBase b;
  for (int c = 0; c < kSvodColumnCount; ++c)
    b.Columns[static_cast<std::size_t>(c)] =
        Get(variables, runningTotal, kDopColumnCodes[static_cast<std::size_t>(c)]);
  b.Columns[static_cast<std::size_t>(DopColumnIndex("ОБ"))] = 0;
  b.Columns[static_cast<std::size_t>(DopColumnIndex("ПР"))] = 0;
  for (std::size_t k = 0; k < b.Mining.size(); ++k)
    b.Mining[k] = Get(variables, runningTotal, kMiningFaceColumns[k]);
  constexpr std::string_view kDirect[] = {"ПРЯМЫЕ_ТРУДС", "ПРЯМЫЕ_ТРУДМ", "ПРЯМЫЕ_ТРУДГ", "ПРЯМЫЕ_ТРУДП",
                                          "ПРЯМЫЕ_ЗАБОЙ_ТРУДГ"};
  for (std::size_t k = 0; k < b.DirectLabour.size(); ++k) variables.GetValue(kDirect[k], b.DirectLabour[k]);
  return b;
}

TRateTablesDigits PrepareChapterRateTables(const TRateTablesStep& step, const TTipSvCom& kind,
                                           const TCurParam& params, const DopZatratList* list,
                                           Parametr& variables, TChapterRateTables& tables) {
  TRateTablesDigits d{step.DefaultDigits, step.DefaultDigits};
  const TSummaryChapters chapters = SummaryChaptersOf(kind);
  const auto find = [list](std::string_view code) {
    return list != nullptr ? list->FindByCode(code) : nullptr;
  };
  const auto enabled = [list](std::string_view code) {
    return list != nullptr && list->FindEnabledByCode(code) != nullptr;
  };
  if (step.Chapter == chapters.LastNumbered + 1 && !step.NoProfitAndAdmin) {
    const TDopZatrat* profit = find("ПРИБ");
    d.Digits = ItemMoneyDigits(profit, step.DefaultDigits);
    tables.CalcProfit(ProfitTableBase(variables, kind, params.HozSposobP), profit, d.Digits, variables);
    d.Digits = ItemMoneyDigits(find("АДМИН"), step.DefaultDigits);
    tables.CalcAdmin(AdminTableBase(variables, kind, params.HozSposobA), d.Digits, variables);
  } else if (step.Chapter == chapters.AdditionalTotal + 1) {
    tables.MarkCommonRateDocuments({enabled("ВРЕМ"), enabled("ЗИМА"), enabled("ЛЕТО")});
    d.Digits = ItemMoneyDigits(find("ВРЕМ"), step.DefaultDigits);
    if (list == nullptr || HasTemporaryBuildingsTable(*list) || step.HasTemporaryBuildingsEstimate)
      tables.CalcTemporaryBuildings(RiseTableBase(variables, kind.GetRunningTotalName(chapters.LastWorks)),
                                    d.Digits, variables);
  } else if (step.Chapter == chapters.AdditionalTotal + 2) {
    d.Digits = ItemMoneyDigits(find("ЗИМА"), step.DefaultDigits);
    d.SummerDigits = ItemMoneyDigits(find("ЛЕТО"), step.DefaultDigits);
    tables.CalcWinterAndSummer(RiseTableBase(variables, kind.GetRunningTotalName(chapters.AdditionalTotal)),
                               d.Digits, d.SummerDigits, variables);
  }
  return d;
}

}  // namespace orven
