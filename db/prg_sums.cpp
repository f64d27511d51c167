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

namespace {

// The row of the kind and the tree of its root in the given transaction.
void WriteSums(FbTransaction& tr, int kind, std::string_view id, const TObjectSums& sums, bool writeOffAct,
               const std::string& root, const std::vector<int>* summable) {
  if (summable != nullptr) LockTreeRoot(tr, root);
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
  if (summable != nullptr) RecalcTreeSums(tr, root, *summable);
}

struct TSumsPlan {
  bool writeOffAct = false;
  std::string root;
  bool rollUp = false;
  std::vector<int> summable;
};

TSumsPlan PlanSums(TdmPrg& prg, int kind, std::string_view id, std::string_view rootId,
                   const TSummableStatuses* statuses) {
  TSumsPlan p;
  // Read before the update's transaction, so that the act's kind is the
  // committed one.
  p.writeOffAct = kind == 3 && GetContractTipDc(prg, id) == kTipDcWriteOff;
  p.root = TrimText(rootId);
  p.rollUp = !p.root.empty() && statuses != nullptr;
  if (p.rollUp) p.summable = ListSummableStatuses(*statuses);
  return p;
}

}  // namespace

void UpdateObjectSums(TdmPrg& prg, int kind, std::string_view id, const TObjectSums& sums,
                      std::string_view rootId, const TSummableStatuses* statuses) {
  if (kind < 1 || kind > 3) return;
  prg.CheckWriteAllowed();
  const TSumsPlan p = PlanSums(prg, kind, id, rootId, statuses);
  // The row and the sums of its tree land together: a roll-up that fails
  // leaves the row as it was too.
  InRollUpTransaction(prg, [&](FbTransaction& tr) {
    WriteSums(tr, kind, id, sums, p.writeOffAct, p.root, p.rollUp ? &p.summable : nullptr);
  });
}

void WriteObjectSums(TdmPrg& prg, FbTransaction& tr, int kind, std::string_view id, const TObjectSums& sums,
                     std::string_view rootId, const TSummableStatuses* statuses) {
  if (kind < 1 || kind > 3) return;
  prg.CheckWriteAllowed();
  const TSumsPlan p = PlanSums(prg, kind, id, rootId, statuses);
  WriteSums(tr, kind, id, sums, p.writeOffAct, p.root, p.rollUp ? &p.summable : nullptr);
}

}  // namespace orven
