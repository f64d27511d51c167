#pragma once
// Stored sums of objects, contracts and acts: after a project is calculated
// its amounts go into the row that owns it, then the tree of the root object
// is summed again.

#include <string>
#include <string_view>

#include "db/prg_rollup.h"

namespace orven {

class TdmPrg;
class FbTransaction;

// Which row UpdateObjectSums writes.
enum class TSumsKind : int { kObject = 1, kContract = 2, kAct = 3 };

// The TIPDC of a write-off act: its amounts are written-off amounts.
inline constexpr int kTipDcWriteOff = 200;

// The amounts a calculation hands over; those that do not belong to the kind
// are ignored.
struct TObjectSums {
  double invest = 0;         // investment sum (object)
  double invest_design = 0;  // investment sum of the design stage (object)
  double contract = 0;       // contract sum and its parts (contract)
  double contract_labor = 0;
  double contract_podr = 0;
  double act = 0;  // act sum and its parts (act)
  double act_labor = 0;
  double act_podr = 0;
};

// The TIPDC of a DOGOVOR row; 0 for a missing row or an empty value. In a
// short transaction of its own. Throws EInvalid when disconnected, EFbError.
int GetContractTipDc(TdmPrg& prg, std::string_view id);

// Writes the sums of the kind (1 object: SUMM_INVEST, SUMM_INVESTP; 2
// contract: SUMM_CONTRACT and its labour and subcontract parts; 3 act: the
// act columns, or for a write-off act (TIPDC 200) the write-off columns, the
// other three becoming NULL) into the row `id` and rolls up the tree of
// `rootId` (RecalcTreeSums; no roll-up for a blank root or without a status
// source), both in one transaction that it commits. Any other kind writes
// nothing and rolls up nothing.
// Throws EInvalid when the write is refused (nothing is written) or the
// module is disconnected; EFbError (nothing of the update or the roll-up is
// stored).
void UpdateObjectSums(TdmPrg& prg, int kind, std::string_view id, const TObjectSums& sums,
                      std::string_view rootId, const TSummableStatuses* statuses);
// The same writes within the caller's transaction, which it commits (a
// calculation stores its documents, sums and results together). A lock
// conflict is not waited out here: EFbError passes on.
void WriteObjectSums(TdmPrg& prg, FbTransaction& tr, int kind, std::string_view id, const TObjectSums& sums,
                     std::string_view rootId, const TSummableStatuses* statuses);

}  // namespace orven
