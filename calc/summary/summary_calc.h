#pragma once
// The summary calculation: a document tree, calculated by the caller's
// hook, turned into the named totals of its summary estimate. It publishes
// the totals the additional-cost formulas read (supply breakdown of the
// price set, document variables, road-works norms), walks the chapters of
// the project's summary kind (chapter variables, resource statement, norm
// tables, chapter items, running totals) and fills the act figures of the
// calculation parameters with the VAT and total lines.
//
// Every service the summary needs from other areas (the document
// calculation, the price set's statement and supply breakdown, the norm
// tables, the expert-review items) comes in the run; a missing one leaves
// its step out or gives zeros. The table of variables is optional: without
// it no variable is set and the act figures get the default VAT rates.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calc/dopz/summary_kind.h"
#include "calc/summary/rate_table_bases.h"
#include "calc/summary/road_norms.h"
#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/dopz/dop_zatrat_list.h"
#include "model/params/cur_param.h"

namespace orven {

// One amount of the supply breakdown and its nine work-kind parts (the
// quantity slots of a resource).
struct TSupplyAmount {
  double Total = 0;
  std::array<double, 9> Parts{};
};

// The rows of the supply breakdown, in the order they are published.
enum TSupplyRow : int {
  kSupReturnableWithoutVat,
  kSupMtReleaseWithoutVat,
  kSupMtTransportWithoutVat,
  kSupMtProcurementWithoutVat,
  kSupMtWithoutVat,
  kSupCustomerMtWithoutVat,
  kSupContractorMtReleaseWithoutVat,
  kSupContractorMtTransportWithoutVat,
  kSupContractorMtProcurementWithoutVat,
  kSupContractorMtWithoutVat,
  kSupObReleaseWithoutVat,
  kSupObTransportWithoutVat,
  kSupObProcurementWithoutVat,
  kSupObWithoutVat,
  kSupOb7Release,
  kSupOb7Transport,
  kSupOb7Procurement,
  kSupOb7,
  kSupObTechnological,
  kSupObNotInstalled,
  kSupObNotInstalledFromTotals,  // taken from the document's accumulator
  kSupCustomerOb7,
  kSupCustomerObWithoutVat,
  kSupCustomerOb,
  kSupContractorOb,
  kSupCustomerMachines,
  kSupCustomerMachinesMt,
  kSupCustomerMt,
  kSupRentedMachines,
  kSupCustomerMtRelease,
  kSupCustomerMtTransport,
  kSupCustomerMtProcurement,
  kSupMachineDepreciation,
  kSupContractorElectricity,
  kSupContractorAir,
  kSupRentedMachinesLabour,
  kSupCustomerMachinesLabour,
  kSupCustomerMachinesWages,
  kSupCustomerMachinesDepreciation,
  kSupContractorMtRelease,
  kSupContractorMtTransport,
  kSupContractorMtProcurement,
  kSupContractorMt,
  kSupContractorMachines,
  kSupContractorMachinesWages,
  kSupContractorMachinesDepreciation,
  kSupplyRowCount
};
using TSupplyBreakdown = std::array<TSupplyAmount, kSupplyRowCount>;
// The variable a row is published under.
const char* SupplyRowName(TSupplyRow row);

struct TStatementAmounts {
  double Materials = 0;
  double Machines = 0;
  double Equipment = 0;
};

// What the summary asks of the price set the document calculation filled.
class TSummaryPriceSet {
 public:
  virtual ~TSummaryPriceSet() = default;
  virtual TStatementAmounts GetStatementTotals(const TCurParam&, int /*digits*/) { return {}; }
  virtual TSupplyBreakdown GetSupplyBreakdown(const TCurParam&) { return {}; }
};

struct TRoadNorms {
  double Admin = 0;
  double Profit = 0;
};
// The row of the ratio labour / direct cost × 1000 (17 without direct
// costs): the first whose bound is not below it, else the last; an empty
// table leaves `norms` as they are.
void GetRoadWorksNorms(const std::vector<TRoadNormRow>& table, double directCost, double labour,
                       TRoadNorms& norms);

// The part with the largest absolute value (the first on ties) takes the
// difference between the total and the sum of the parts.
void BalanceWorkKindParts(double total, std::array<double, 9>& parts);
// Balances, then name.СР, .МР, .ПНР, .ПИР, .ПР, .ГОР from parts 0, 1, 2, 3,
// 5, 6 and name.ОБ from parts 4, 7 and 8, the last write kept.
void SetWorkKindPartVariables(const std::string& name, double total, std::array<double, 9>& parts,
                              Parametr* table);

// The previous-period input of the document added to its chapter's total
// (and to ДОПЗТСМТ for a works estimate beyond the temporary-buildings
// chapter); nothing for a document of another chapter.
void AddExplicitPreviousPeriodValues(const TKvDocument& document, const TTipSvCom& kind, Parametr& table,
                                     int chapter);

// What the summary calculation is given.
struct TSummaryRun {
  TKvDocument* Document = nullptr;         // required
  TKvDocument* OptionsDocument = nullptr;  // the Document when none
  DopZatratList* List = nullptr;
  Parametr* Table = nullptr;
  TCurParam* Params = nullptr;  // required
  bool IncludeEquipment = true;
  bool VatTextsReady = false;
  bool PreviousPeriodMode = false;
  bool RestrictToMarked = false;
  bool RoadWorksOn = false;
  bool WithCollection = false;  // the Document is calculated over a given collection
  // Calculates the Document's subtree; empty: the tree is taken as calculated.
  std::function<void(TKvDocument&)> CalculateDocuments;
  TSummaryPriceSet* PriceSet = nullptr;                 // none: zeros
  TChapterRateTables* RateTables = nullptr;             // none: tables that publish nothing
  std::vector<TRoadNormRow> RoadNormTable;              // the project's road-works norms
  std::map<std::string, TRoadNorms>* Values = nullptr;  // keeps the norms under "ADMIN"
  // The expert-review and design-work items, when the chapter after the
  // expert-review base begins; empty: the list's own are priced
  // (expert_design_items.h).
  std::function<void(Parametr&)> ExpertAndDesignItems;
  double MonthlyWorkingHours = 0;  // of the first wage-grade table
};

// Runs the summary; returns the project's money rounding digits. What the
// hooks throw passes on; the table then holds what was reached.
int CalculateSummary(TSummaryRun& run);

// The reduced chapter pass of the project window: only the previous-period
// values of the documents' explicit input and of the list's items go into
// the chapter and running totals. `table` and `list` may be nullptr.
void CalculatePreviousPeriodSummary(TKvDocument& document, DopZatratList* list, Parametr* table,
                                    const TCurParam& params);
// Each item of the chapter evaluated (rounded by its kind, `defaultDigits`
// otherwise) and, with a code and Include, its previous-period values added
// to the chapter's total. Returns the last item's digits.
int AddItemsPreviousPeriodValues(int defaultDigits, int chapter, const TTipSvCom& kind, Parametr* table,
                                 DopZatratList* list);

// The summary's total lines of the list (kinds 1 to 3, 10 to 12), code and
// money total, in list order: what the command line prints.
struct TSummaryLine {
  std::string Code;
  double Amount = 0;
};
std::vector<TSummaryLine> SummaryTotalLines(const DopZatratList& list);

}  // namespace orven
