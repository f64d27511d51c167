#pragma once
// The sums a calculated summary hands the stored results and the printed
// forms: the document total and its split by work kind and cost element,
// the customer's materials, equipment and machines, the returnable amount
// and the previous-period amounts. Read from the variable table the
// summary filled (the last total line of the list, else the running total
// of the works chapters plus ИТОГ_Б); without a table from the totals the
// document keeps in its options.

#include <array>

#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

// The outs of CalcCustomerSupplyTotals, in their stored order.
struct TCustomerSupplyTotals {
  double SR = 0, MR = 0, GOR = 0, PNR = 0, PR = 0, OB = 0;
  double SummVse = 0;
  double DirectCosts = 0;
  double Wages = 0;
  double WorkersLabour = 0;
  double Machines = 0;
  double MachineOperatorsLabour = 0;
  double Materials = 0;
  double Equipment = 0;
  double Overhead = 0;
  double Profit = 0;
  double AdditionalCosts = 0;
  double CustomerMachines = 0;
  double CustomerMaterials = 0;
  double CustomerEquipment = 0;
  double Labour = 0;
  double PIR = 0;
  double ChapterAfterAdditional = 0;   // chapter k + 1
  double ChapterAfterAdditional2 = 0;  // chapter k + 2
  double WagesCopy = 0;
  double MachineOperatorsWages = 0;
  double OverheadWages = 0;
  double StoredSum = 0;  // investment, contract or act sum
  double OverheadLabour = 0;
};

// `project` is the project (or contract price, act) document whose kind
// and list are used; `list` nullptr takes the project's list. Returns the
// document total.
double CalcCustomerSupplyTotals(const TKvDocument& project, const TKvDocument& calculated,
                                const Parametr* table, TCustomerSupplyTotals& out,
                                const DopZatratList* list = nullptr);

double GetReturnableAmount(const TKvDocument& document, const Parametr* table);
// With `withPrevious` the previous-period part is added and returned in
// `previous`.
double CalcVozvratTotal(const TKvDocument& document, const Parametr* table, double& previous,
                        bool withPrevious);

struct TDocumentTotalFlags {
  bool HasCommissioning = false;
  bool NonZero = false;
};
double GetDocumentTotalWithPrevious(const TKvDocument& document, const Parametr* table, double& previous,
                                    bool withPrevious, TDocumentTotalFlags& flags);

// The seven previous-period columns ПРЕДПЕРСР .. ПРЕДПЕРПИР.
using TPreviousColumns = std::array<double, 7>;
double RegisterPreviousPeriodTotals(const TKvDocument& document, const Parametr* table,
                                    TPreviousColumns& columns, const DopZatratList* list,
                                    double& firstChapter);

struct TCollectedTotals {
  double Total = 0;
  double SR = 0, MR = 0, OB = 0, PR = 0, GOR = 0, PNR = 0, PIR = 0, MT = 0;
  double Returnable = 0;
};
// Kinds 1 or 3 (CollectTotalsB), kind 1 only (CollectTotalsA).
void CollectTotalsB(const TKvDocument& document, const Parametr& table, TCollectedTotals& out,
                    const DopZatratList* list);
void CollectTotalsA(const TKvDocument& document, const Parametr& table, TCollectedTotals& out,
                    const DopZatratList* list);

}  // namespace orven
