#pragma once
// Named totals of a summary calculation: every total is a group of
// variables in the evaluator's table, the bare name (the money total of the
// seven cost columns), "name.column" for the 26 columns, the three
// mining-face columns, "name.ТРУД" and the eight previous-period amounts.
// The chapter and running-total names come from the project's summary
// kind. Names are compared upper-cased; a variable never set reads as 0.

#include <string>
#include <string_view>

#include "calc/dopz/summary_kind.h"
#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/params/cur_param.h"

namespace orven {

// The mining-face columns of a named total.
inline constexpr std::string_view kMiningFaceColumns[] = {"ГОРЗБ", "ЗПГЗБ", "ТРУДГЗБ"};

// The chapter positions a summary kind's totals routines use.
struct TSummaryChapters {
  int First = 1;
  int LastWorks = 7;        // the running total of the works chapters
  int AdditionalTotal = 8;  // where the resource statement is applied
  int LastNumbered = 13;
};
TSummaryChapters SummaryChaptersOf(const TTipSvCom& kind);
// The kind of the document's project (capital construction without one).
std::unique_ptr<TTipSvCom> SummaryKindOfDocument(const TKvDocument& document);

// Adds the amount to the first column of the total large enough to take it
// (|value| above 0.01 and above |amount|): the given column first, then
// СР, МР, ГОР, ПР, ПНР, ОБ. Returns the column used, empty when none was;
// the bare total is left alone.
std::string AddToLargeColumn(Parametr& variables, std::string_view name, std::string_view column,
                             double amount);

// The running total of the chapters 1..chapter by the kind: nothing for a
// chapter without a running-total name.
void SumChaptersIntoRunningTotal(const TTipSvCom& kind, Parametr& variables, int chapter);

// Adds the totals of the document and of every document below it to the
// named totals of their special works (local estimates only) and of their
// own variable names.
void AddDocumentTotalsToVariables(const TKvDocument& document, Parametr& variables, const TCurParam& params);

// ПРЯМОНАК := ПРЯМО + ОБЩЕПРОИЗВ (not its ТРУД).
void SumDirectAndOverheadTotals(Parametr& variables);

struct TSummaryStatementTotals {
  std::string Column;  // the column that took the difference
  double Materials = 0;
  double Machines = 0;
  double Equipment = 0;
  double MaterialsDifference = 0;
  double MachinesDifference = 0;
  double EquipmentDifference = 0;
};
// Materials and machines of the works chapters replaced by those of the
// resource statement (ВЕДРЕСМТ, ВЕДРЕСМАШ), the difference placed in the
// running total, the direct costs and one works chapter. Runs only under
// the project's rounded-volumes option and not for a project document.
TSummaryStatementTotals ApplyResourceStatementTotals(const TKvDocument& document, Parametr& variables,
                                                     bool withEquipment);

}  // namespace orven
