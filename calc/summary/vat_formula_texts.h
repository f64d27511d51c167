#pragma once
// The standard form of a project's additional-cost list before its summary
// is calculated: the lines an earlier build generated are removed, the list
// is sorted, every enabled standard item gets its formula text from the
// project options (the VAT item here, the tax and other standard items in
// standard_item_texts.h) and the lines the options call for are generated:
// the contract discount, the chapter-7 and tax subtotals, the summary total
// ИТОГОС with its VAT-exempt parts, the VAT on the contractor's materials,
// the total with VAT ИТОГОСНДС, the customer-supply and returnable lines and
// the final totals ИТОГО7, НДС2, ИТОГО8. Every generated line carries Std
// 2, so the next build removes it first and a build repeated gives the same
// list.

#include <string>
#include <string_view>

#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

// The customer-supply texts other formulas subtract.
struct TCustomerSupplyTexts {
  std::string All;
  std::string WithoutMachines;
  std::string Equipment;
  std::string WithoutEquipment;
  bool operator==(const TCustomerSupplyTexts&) const = default;
};
// `totalsChapter` 9, or 14 for the railway kind.
TCustomerSupplyTexts BuildCustomerSupplyTexts(const TProjectOptions& options, int totalsChapter);

// One of the eight customer-supply switches is on.
bool HasAnyCustomerSupply(const TProjectOptions& options);

// The codes printed forms leave out when their amount is zero (whole codes).
bool IsAuxiliaryVatCode(std::string_view code);

// The VAT item's formula text for the taxation system; `equipmentApart`
// taxes the equipment column apart. Rates in per cent.
std::string VatItemFormula(const std::string& code, int taxationSystem, bool equipmentApart, double rate,
                           double reducedRate);

struct TVatTextsOptions {
  bool NoEquipmentApart = false;
  bool EquipmentApart = false;
};
// Appends the catalog's VAT item for the document's pricing method,
// switched on at the rate (per cent), with its texts in the project's
// language. Returns it; nullptr when the catalog has none.
TDopZatrat* AddCatalogVatItem(const TKvDocument& document, DopZatratList& list, double rate);
// The same for any catalog item by its variable name, `value` its norm.
TDopZatrat* AddCatalogItem(const TKvDocument& document, DopZatratList& list, std::string_view code,
                           double value);

// Brings the list into its standard form for the document (its kind and
// the project options of its root; nothing without them).
void BuildVatFormulaTexts(const TKvDocument& document, DopZatratList& list, TVatTextsOptions options = {});

}  // namespace orven
