#pragma once
// The stored results of a calculated project: the RESULTAT row (one per
// project id, the sums of its summary and customer supply), the stored sums
// of the object, contract or act that owns it, and the documents' totals,
// written in one transaction.

#include <optional>
#include <string>
#include <string_view>

#include "calc/summary/customer_supply.h"
#include "db/prg_sums.h"

namespace orven {

class TdmPrg;
class FbTransaction;
class TKvDocument;
class TCurParam;
class VipolRecN1;

// The columns of RESULTAT after ID, in their order.
struct TResultatRow {
  double SummVseSNds = 0;
  double SummVse = 0;
  double PrZatrat = 0;  // direct costs
  double Zp = 0;        // wages
  double ZtRab = 0;     // workers' labour
  double Mash = 0;
  double ZtMash = 0;
  double Mt = 0;
  double Ob = 0;
  double Nr = 0;
  double Sp = 0;
  double Dz = 0;  // additional costs, never below 0
  double MashZ = 0;
  double MtZ = 0;
  double ObZ = 0;
  bool operator==(const TResultatRow&) const = default;
};
TResultatRow ResultatRowOf(const TCustomerSupplyTotals& totals, double totalWithVat);

// UPDATE OR INSERT by the project id in the caller's transaction.
void SaveResultat(FbTransaction& tr, std::string_view projectId, const TResultatRow& row);
// The stored row; nullopt when the project has none. Own transaction.
std::optional<TResultatRow> LoadResultat(TdmPrg& prg, std::string_view projectId);

// What a calculated project stores besides its documents.
struct TProjectResults {
  TResultatRow Resultat;
  double Total = 0;    // the document total
  double Labour = 0;   // labour of the contract or act
  double ActPodr = 0;  // the act figures' total with VAT (contract, act)
  // Which statuses count in the roll-up of the root object's tree.
  const TSummableStatuses* Statuses = &DefaultSummableStatuses();
  // The calculation mark "C" of the project (LISTOPTIONS, all users, kind 2).
  bool MarkCalculated = true;
  // The project's calculation parameters (OPTDOCSV2); none: not written.
  const TCurParam* Params = nullptr;
  // The act figures of a contract price or an act (TFM3); none: not written.
  const VipolRecN1* ActFigures = nullptr;
};

// In one transaction: the calculation mark, the stored sums of the
// project's object (kind 1, the BUILDING row of the project's id:
// SUMM_INVESTP at design stage 1, else SUMM_INVEST) or contract / act
// (kinds 2, 3) with the roll-up of its root object, the RESULTAT row, the
// act figures of a contract or act, the calculation parameters and the
// documents' totals (SaveCalculationResults commits them all). A
// project without an object row changes no sums. What fails leaves every
// table as it was and the documents' result flags set.
void StoreCalculationResults(TdmPrg& prg, TKvDocument& project, const TProjectResults& results);

}  // namespace orven
