#include "calc/summary/named_totals.h"

#include <array>
#include <cmath>

#include "calc/summary/table_variables.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_columns.h"

namespace orven {

namespace {

using summary_vars::Get;
using summary_vars::Var;

constexpr std::string_view kLabour = "ТРУД";

bool LargeEnough(const Parametr& variables, std::string_view name, std::string_view column, double amount) {
  const double v = Get(variables, Var(name, column));
  return std::fabs(v) > 0.01 && std::fabs(v) > std::fabs(amount);
}

// The variables of a named total that are summed column by column.
template <typename Each>
void ForEachPart(const Each& each) {
  for (int c = 0; c < kSvodColumnCount; ++c)
    each(kDopColumnCodes[static_cast<std::size_t>(c)], c < kDopCostColumnCount);
  for (std::string_view c : kMiningFaceColumns) each(c, false);
  for (std::string_view c : kDopPrevPeriodCodes) each(c, false);
}

void AddDocumentTotals(const TKvDocument& doc, std::string_view name, Parametr& variables,
                       const TCurParam& params) {
  const TOptions& o = doc.Options();
  const auto column = [&o](std::string_view code) {
    return o.ColumnTotals[static_cast<std::size_t>(DopColumnIndex(code))];
  };
  for (int c = 0; c < kSvodColumnCount; ++c)
    variables.AddValue(Var(name, kDopColumnCodes[static_cast<std::size_t>(c)]),
                       o.ColumnTotals[static_cast<std::size_t>(c)]);
  for (std::size_t k = 0; k < std::size(kMiningFaceColumns); ++k)
    variables.AddValue(Var(name, kMiningFaceColumns[k]), o.MiningFaceTotals[k]);
  TItogoUserInputPred previous = o.PreviousPeriod;
  for (std::size_t k = 0; k < kDopPrevPeriodCodes.size(); ++k)
    variables.AddValue(Var(name, kDopPrevPeriodCodes[k]), previous.GetPrevValue(static_cast<int>(k)));
  variables.AddValue(Var(name, kLabour),
                     RoundToDecimals(params.RounderTrudVsegoR, column("ТРУДС") + column("ТРУДМ") +
                                                                   column("ТРУДГ") + column("ТРУДМАШ") +
                                                                   column("ТРУДПНР") + column("ТРУДПИР")));
  // Equipment is rounded apart from the works.
  variables.AddValue(
      name, RoundToDecimals(params.RounderVartistVsego, column("СР") + column("МР") + column("ПР") +
                                                            column("ГОР") + column("ПНР") + column("ПИР")) +
                RoundToDecimals(params.RounderVartistVsego, column("ОБ")));
}

constexpr std::array<std::string_view, 5> kSpecialWorks{"", "ПОДЗЕМНЫЕ", "ВРЕМЕННЫЕ", "БОЛМОСТЖБ",
                                                        "БОЛМОСТМЕТ"};

}  // namespace

TSummaryChapters SummaryChaptersOf(const TTipSvCom& kind) {
  return {kind.FirstVarIndex, kind.ObjectChapters, kind.AdditionalCostsPosition, kind.LastPosition};
}

std::unique_ptr<TTipSvCom> SummaryKindOfDocument(const TKvDocument& document) {
  const TProjectOptions* project = document.GetRoot().ProjectOptions();
  return NewSummaryKind(project != nullptr ? project->TipSvodChN : 0);
}

std::string AddToLargeColumn(Parametr& variables, std::string_view name, std::string_view column,
                             double amount) {
  if (!column.empty() && LargeEnough(variables, name, column, amount)) {
    variables.AddValue(Var(name, column), amount);
    return std::string(column);
  }
  for (std::string_view c : {"СР", "МР", "ГОР", "ПР", "ПНР", "ОБ"}) {
    if (!LargeEnough(variables, name, c, amount)) continue;
    variables.AddValue(Var(name, c), amount);
    return std::string(c);
  }
  return {};
}

void SumChaptersIntoRunningTotal(const TTipSvCom& kind, Parametr& variables, int chapter) {
  const std::string total = kind.GetRunningTotalName(chapter);
  if (IsEmptyOrSpaces(total)) return;
  variables.SetValue(total, 0);
  variables.SetValue(Var(total, kLabour), 0);
  ForEachPart([&](std::string_view column, bool) { variables.SetValue(Var(total, column), 0); });
  // Always from chapter 1, whatever the kind's first chapter.
  const auto sum = [&](std::string_view column) {
    double s = 0;
    for (int k = 1; k <= chapter; ++k) s += Get(variables, Var(kind.GetChapterCode(k), column));
    return s;
  };
  ForEachPart([&](std::string_view column, bool cost) {
    const double s = sum(column);
    variables.AddValue(Var(total, column), s);
    if (cost) variables.AddValue(total, s);
  });
  variables.AddValue(Var(total, kLabour), sum(kLabour));
}

void AddDocumentTotalsToVariables(const TKvDocument& document, Parametr& variables, const TCurParam& params) {
  const int special = document.Options().Priznak;
  if ((document.Kind == 10 || document.Kind == 11) && special >= 1 && special <= 4)
    AddDocumentTotals(document, kSpecialWorks[static_cast<std::size_t>(special)], variables, params);
  if (!IsEmptyOrSpaces(document.Options().VarName))
    AddDocumentTotals(document, document.Options().VarName, variables, params);
  for (int i = 0; i < document.Count(); ++i)
    AddDocumentTotalsToVariables(*document.GetChild(i), variables, params);
}

void SumDirectAndOverheadTotals(Parametr& variables) {
  constexpr std::string_view kTarget = "ПРЯМОНАК";
  constexpr std::string_view kParts[] = {"ПРЯМО", "ОБЩЕПРОИЗВ"};
  double bare = 0;
  for (std::string_view part : kParts) bare += Get(variables, part);
  variables.SetValue(kTarget, bare);
  ForEachPart([&](std::string_view column, bool) {
    double s = 0;
    for (std::string_view part : kParts) s += Get(variables, Var(part, column));
    variables.SetValue(Var(kTarget, column), s);
  });
}

TSummaryStatementTotals ApplyResourceStatementTotals(const TKvDocument& document, Parametr& variables,
                                                     bool withEquipment) {
  TSummaryStatementTotals r;
  const TProjectOptions* project = document.GetRoot().ProjectOptions();
  if (project == nullptr || !project->IsOkruglVol || document.Kind == 1) return r;
  const auto kind = SummaryKindOfDocument(document);
  const TSummaryChapters chapters = SummaryChaptersOf(*kind);
  const std::string running = kind->GetRunningTotalName(chapters.LastWorks);
  r.Materials = Get(variables, "ВЕДРЕСМТ");
  r.Machines = Get(variables, "ВЕДРЕСМАШ");
  if (withEquipment) r.Equipment = Get(variables, "ВЕДРЕСОБ");
  r.MaterialsDifference = r.Materials - Get(variables, Var(running, "МТ"));
  r.MachinesDifference = r.Machines - Get(variables, Var(running, "МАШ"));
  variables.SetValue(Var(running, "МТ"), r.Materials);
  variables.SetValue(Var(running, "МАШ"), r.Machines);
  const double e = r.MaterialsDifference + r.MachinesDifference;
  variables.AddValue(running, e);
  r.Column = AddToLargeColumn(variables, running, "", e);

  variables.AddValue(Var("ПРЯМО", r.Column.empty() ? std::string_view("СР") : std::string_view(r.Column)), e);
  variables.AddValue("ПРЯМО", e);
  variables.SetValue("ПРЯМО.МТ", r.Materials);
  variables.SetValue("ПРЯМО.МАШ", r.Machines);

  const auto takes = [&](int chapter) {
    const double v = Get(variables, Var(kind->GetChapterTotalName(chapter), r.Column));
    return std::fabs(v) > 0.01 && std::fabs(v) >= std::fabs(e);
  };
  int chapter = chapters.First + 1;
  bool found = false;
  for (int l = chapters.First + 1; l <= chapters.LastWorks && !found; ++l)
    if (takes(l)) {
      chapter = l;
      found = true;
    }
  if (!found && takes(chapters.First)) chapter = chapters.First;
  const std::string total = kind->GetChapterTotalName(chapter);
  variables.AddValue(Var(total, "МТ"), r.MaterialsDifference);
  variables.AddValue(Var(total, "МАШ"), r.MachinesDifference);
  variables.AddValue(total, e);
  AddToLargeColumn(variables, total, r.Column, e);
  return r;
}

}  // namespace orven
