#include "db/prg_sums.h"

#include <string>
#include <vector>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

int GetContractTipDc(TdmPrg& prg, std::string_view id) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, "SELECT TIPDC FROM DOGOVOR WHERE ID = ?");
  st.Param(0).SetString(id);
  st.Execute();
  const int tipdc = st.Fetch() ? st.Column(0).AsInt32() : 0;
  tr.Commit();
  return tipdc;
}

void UpdateObjectSums(TdmPrg& prg, int kind, std::string_view id, const TObjectSums& sums,
                      std::string_view rootId, const TSummableStatuses* statuses) {
  if (kind < 1 || kind > 3) return;
  prg.CheckWriteAllowed();
  // Read before the update's transaction, so that the act's kind is the
  // committed one.
  const bool writeOffAct = kind == 3 && GetContractTipDc(prg, id) == kTipDcWriteOff;
  const std::string root = TrimText(rootId);
  const bool rollUp = !root.empty() && statuses != nullptr;
  const std::vector<int> summable = rollUp ? ListSummableStatuses(*statuses) : std::vector<int>{};
  // The row and the sums of its tree land together: a roll-up that fails
  // leaves the row as it was too.
  InRollUpTransaction(prg, [&](FbTransaction& tr) {
    if (rollUp) LockTreeRoot(tr, root);
    if (kind == 1) {
      FbStatement st(tr, "UPDATE BUILDING SET SUMM_INVEST = ?, SUMM_INVESTP = ? WHERE ID = ?");
      st.Param(0).SetDouble(sums.invest);
      st.Param(1).SetDouble(sums.invest_design);
      st.Param(2).SetString(id);
      st.Execute();
    } else if (kind == 2) {
      FbStatement st(tr,
                     "UPDATE DOGOVOR SET SUMM_CONTRACT = ?, SUMM_CONTRACT_LABOR = ?, SUMM_CONTRACT_PODR = ? "
                     "WHERE ID = ?");
      st.Param(0).SetDouble(sums.contract);
      st.Param(1).SetDouble(sums.contract_labor);
      st.Param(2).SetDouble(sums.contract_podr);
      st.Param(3).SetString(id);
      st.Execute();
    } else {
      FbStatement st(tr,
                     "UPDATE DOGOVOR SET SUMM_ACT = ?, SUMM_ACT_LABOR = ?, SUMM_ACT_PODR = ?, SUMM_SPIS = ?, "
                     "SUMM_SPIS_LABOR = ?, SUMM_SPIS_PODR = ? WHERE ID = ?");
      const double values[3] = {sums.act, sums.act_labor, sums.act_podr};
      // A write-off act carries written-off amounts, an ordinary act act
      // amounts; the other three columns become NULL.
      const std::size_t set = writeOffAct ? 3 : 0;
      const std::size_t cleared = writeOffAct ? 0 : 3;
      for (std::size_t i = 0; i < 3; ++i) {
        st.Param(set + i).SetDouble(values[i]);
        st.Param(cleared + i).SetNull();
      }
      st.Param(6).SetString(id);
      st.Execute();
    }
    if (rollUp) RecalcTreeSums(tr, root, summable);
  });
}

}  // namespace orven
