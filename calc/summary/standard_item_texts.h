#pragma once
// The formula texts of the standard items of a summary's additional-cost
// list: the single-tax items (Н2 .. Н110) by taxation system, and the other
// standard items (overheads, profit and administrative costs over the
// running totals, the numbered individual calculations, design work, risk,
// expert review, percentage, per-unit and per-hour items) from their
// chapter data and norm parameters.
//
// Parameters read (the item's `Params`): `Val` the rate (per cent, or the
// amount of per-unit and per-hour items), `SwitchC` the base of НАКС (2
// wages), `LParamBase` the labour split, `SwitchB` returnable materials of
// temporary buildings given (ПЕРЕВОЗЛ: customer supply out of the base),
// `Zone` their mode (1 per cent, 2 amount; the kind of expert review 0..12),
// `NormValue` and `ValueB` their per cent and amount, `HozSposob` the base
// bits (1 without equipment, 2 without technological equipment).

#include <optional>
#include <string>

#include "calc/summary/vat_formula_texts.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_zatrat.h"

namespace orven {

// The shape of a tax item's text: equipment taxed apart or not, with or
// without customer supply ({SA} not empty).
struct TTaxTextCase {
  int TaxationSystem = 1;
  bool EquipmentApart = false;
  bool HasSingleTaxItem = false;  // an enabled "Н110" in the list
};
// The text of the tax item of definition `variable` (Н2, Н3, Н4, Н5, Н7,
// Н8, Н9, Н10, Н110) and code `code` in the case; nullopt when the item
// keeps its own text there.
std::optional<std::string> TaxItemFormula(const std::string& variable, const TTaxTextCase& c,
                                          const TCustomerSupplyTexts& texts, const std::string& code);
// True for the codes handed to TaxItemFormula (Н1 is a tax line but keeps
// its text).
bool IsTaxItemCode(const std::string& code);

// The customer-supply terms taken out of a worker-transport base, joined
// by "+"; empty when no switch is on.
std::string CustomerSupplyDeduction(const TProjectOptions& options, int totalsChapter);

// What the texts of the other standard items depend on.
struct TStandardTextContext {
  int TotalsChapter = 9;  // 14 for the railway kind
  int Language = 1;       // 0 Russian, 1 Ukrainian
  int PricingMethod = 0;
  bool WinterCalculation = false;  // winter rise by its calculation No 1-4
  bool SummerCalculation = false;  // summer rise by its calculation No 1-6
  TCustomerSupplyTexts Texts;      // of BuildCustomerSupplyTexts
  std::string Deduction;           // of CustomerSupplyDeduction
};

// Writes the item's text by its chapter data and parameters. Returns true
// when the item's text is a rate kind the builder leaves alone (chapter-7
// items are recorded from these).
bool ApplyStandardItemText(TDopZatrat& item, const TStandardTextContext& context);

}  // namespace orven
