#pragma once
// Operations on additional-cost items and lists shared by the calculation,
// the dialogs, the printed forms and the exchange code: column-assignment
// formulas, the tests of how an item's amount is obtained, ordering by the
// catalogs, merging, copying and switching off items.
//
// Formulas built here assign the item's column variables: compact
// ("C.СР=v;C.МР=v;") or spaced (" C.СР=v; C.МР=v;"); numbers "#0.#####".

#include <string>
#include <string_view>

#include "calc/dopz/summary_kind.h"
#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/dopz/dop_zatrat.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

// Every character a digit, "," or "." (true for an empty text).
bool IsNumericText(std::string_view text);
// False for the contract-total codes ТКДОГРБ, ТКДОГМТ, ТКДОГОБ.
bool IsNotContractTotalCode(std::string_view code);

// Whether the item's amount may fall into the column (0..25): every column
// for a user's item, fixed sets for ВРЕМ, ЗИМА and ЛЕТО, else by the
// chapter data's column flags.
bool IsColumnOfItem(const TDopZatrat& item, int column);
// The compact formula of the columns that apply (or have a text), in the
// display order, with the parameters' texts of the seven cost columns.
std::string BuildColumnFormulaText(const TDopZatrat& item);
// ExprCalc := that text (empty for an item without a code).
void BuildColumnFormula(TDopZatrat& item);
// The services the additional-cost records take from the calculation.
TDopServices DopCalcServices();

bool HasOnlyNumericStatements(const TDopZatrat& item);
// Input mode 2 with ExprCalc := Expr for an item whose cost columns are
// assigned values the evaluator reads without variables; else 0 (always 0
// for an individual calculation).
void UpdateFormulaMode(TDopZatrat& item);
// The typed amounts of the seven cost columns into the parameters; input
// mode 1 when the formula holds nothing else, else 2.
void ReadUserAmounts(TDopZatrat& item);

// The factors of an item's design-work parameters that its coefficient
// lines show.
struct TDesignWorkFactors {
  double Koeff1 = 100;  // share of the work done, %
  double Koeff2 = 0;    // stage share, %
  double Koeff3 = 1;    // coefficient
};
// The coefficient lines shown beside an item in the explanation texts, each
// a line feed, a label and a number ("#,##0.#####"), chosen by the chapter
// data's kind of calculation; empty for a user's item. The design-work
// lines need the item's design-work factors (nullptr: none).
std::string BuildCoefficientLines(const TDopZatrat& item, const TDesignWorkFactors* design = nullptr);

// A copy through the stream form plus what it does not carry: amounts,
// Resa and the limit figures.
void CopyWithAmounts(TDopZatrat& target, const TDopZatrat& source);

// Sort kinds 0, 1, 2 (others leave the list): 2 by table H; 0 and 1 by the
// housing (E) or mining (F) catalog for those summary kinds, else 1 by G
// and 0 by D.
void SortByCatalog(DopZatratList& list, const TTipSvCom& kind, int sortKind);
void ClearAllVariables(DopZatratList& list, Parametr& variables);
// The first switched-on VAT item decides: rounding kind 2.
bool VatRoundsToTwoDigits(const DopZatratList& list);

void MergeImportedItems(DopZatratList& list, const DopZatratList& other, bool comment);
void AddWorkKindTotals(DopZatratList& list, const DopZatratList& other, int kind);
void AddAmountsFrom(DopZatratList& list, const DopZatratList& other);
void ResetFormulasToColumnTemplate(DopZatratList& list);
void SetFixedFormulasFromMatching(DopZatratList& list, const DopZatratList& other, bool mark);
void SetFixedFormulasFrom(DopZatratList& list, const DopZatratList& other, bool mark);
void SetDifferenceFormulas(DopZatratList& list, const DopZatratList& first, const DopZatratList& second,
                           bool mark);
void SubtractAmountsInFormulas(DopZatratList& list, const DopZatratList& other, bool mark);
void DisableAllItems(DopZatratList& list);
void DisableItemsFoundIn(DopZatratList& list, const DopZatratList& other);
void CopyFrom(DopZatratList& list, const DopZatratList& other);
// The marked, switched-on items with a code outside chapter indexes 7 and
// 8; without `keep` the risk, inflation and contract-total items are left
// out too.
void CopySettingsAndItems(DopZatratList& list, const DopZatratList& other, bool keep);

// Every switched-on item of chapter 1 becomes a local estimate under the
// document whose costs are given explicitly: the item's name and
// justification as its name and number, the item's amounts as its fixed
// amounts by kind of work (with machines, overheads, materials and
// returnable materials on the construction line). The item is switched off.
void CreateDocumentsFromItems(DopZatratList& list, TKvDocument& parent);

}  // namespace orven
