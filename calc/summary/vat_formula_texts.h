#pragma once
// The standard form of a project's additional-cost list before its summary
// is calculated: the lines an earlier build generated are removed, the VAT
// item gets its formula text from the project options and the summary
// total ИТОГОС and the total with VAT ИТОГОСНДС are generated around it.
// Every generated line carries Std 2, so the next build removes it first
// and a build repeated gives the same list.
//
// Not yet generated here: the contract-discount lines, the chapter-7 and
// tax subtotals, the tax items' texts, the VAT on contractor's materials,
// the customer-supply and returnable lines and the final totals; the other
// standard items keep their texts.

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

// Brings the list into its standard form for the document (its kind and
// the project options of its root; nothing without them).
void BuildVatFormulaTexts(const TKvDocument& document, DopZatratList& list, TVatTextsOptions options = {});

}  // namespace orven
