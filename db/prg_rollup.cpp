#include "db/prg_rollup.h"

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

// The nine contract amounts of BUILDING and DOGOVOR, in one fixed order.
constexpr std::array<const char*, 9> kNine = {"SUMM_CONTRACT",       "SUMM_ACT",       "SUMM_SPIS",
                                              "SUMM_CONTRACT_LABOR", "SUMM_ACT_LABOR", "SUMM_SPIS_LABOR",
                                              "SUMM_CONTRACT_PODR",  "SUMM_ACT_PODR",  "SUMM_SPIS_PODR"};
using TNine = std::array<double, 9>;

class TDefaultStatuses final : public TSummableStatuses {
 public:
  std::vector<int> SummableStatusIds() const override {
    return {kStatusSigned, kStatusUnderSignature, kStatusWrittenOff};
  }
};

void BindStatuses(FbStatement& st, std::size_t first, const std::vector<int>& statuses) {
  for (std::size_t i = 0; i < statuses.size(); ++i) st.Param(first + i).SetInt32(statuses[i]);
}

// "SUM(A), SUM(B), ..." over the nine amounts.
std::string NineSums() {
  std::string text;
  for (const char* c : kNine) {
    if (!text.empty()) text += ", ";
    text += std::string("SUM(") + c + ")";
  }
  return text;
}

// Reads the nine sums of the current row (a sum over no row is NULL: 0).
TNine ReadNine(FbStatement& st, std::size_t first) {
  TNine v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = st.Column(first + i).AsDouble();
  return v;
}

// The nine contract amounts over DOGOVOR rows matching `where`; its first
// parameter is one id, the statuses follow.
TNine SumContracts(FbTransaction& tr, const std::string& where, std::string_view id,
                   const std::vector<int>& statuses) {
  FbStatement st(tr, "SELECT " + NineSums() + " FROM DOGOVOR WHERE " + where + " AND " +
                         StatusInCondition("ID_STATUS", statuses.size()));
  st.Param(0).SetString(id);
  BindStatuses(st, 1, statuses);
  st.Execute();
  TNine v{};
  if (st.Fetch()) v = ReadNine(st, 0);
  st.Close();
  return v;
}

// Sets the nine amounts of a BUILDING row, and, with investment, SUMM_INVEST
// and SUMM_INVESTP. Every value is final: nothing is added to what the row
// held, so a roll-up run twice stores what it stores once.
void SetBuildingSums(FbTransaction& tr, std::string_view id, const TNine& v, const double* investment) {
  std::string sql = "UPDATE BUILDING SET ";
  for (std::size_t i = 0; i < kNine.size(); ++i) {
    if (i) sql += ", ";
    sql += kNine[i];
    sql += " = ?";
  }
  if (investment) sql += ", SUMM_INVEST = ?, SUMM_INVESTP = ?";
  sql += " WHERE ID = ?";
  FbStatement st(tr, sql);
  std::size_t p = 0;
  for (double x : v) st.Param(p++).SetDouble(x);
  if (investment) {
    st.Param(p++).SetDouble(investment[0]);
    st.Param(p++).SetDouble(investment[1]);
  }
  st.Param(p).SetString(id);
  st.Execute();
}

void Add(TNine& to, const TNine& v) {
  for (std::size_t i = 0; i < to.size(); ++i) to[i] += v[i];
}

// The write-off of one amount: the part acts do not cover, never past zero
// against the sign of the contract amount.
double WriteOff(double contract, double acts) {
  const double rest = contract - acts;
  if (contract >= 0) return rest < 0 ? 0 : rest;
  return rest > 0 ? 0 : rest;
}

// What the estimate documentations (B_TYPE 3) under `link` = id hand up:
// the investment of those in a summable status and the nine amounts of all
// of them, as this transaction sees them.
struct TFromDocumentations {
  double investment[2] = {0, 0};
  TNine nine{};
};
TFromDocumentations SumDocumentations(FbTransaction& tr, const char* link, std::string_view id,
                                      const std::vector<int>& statuses) {
  TFromDocumentations r;
  {
    FbStatement st(
        tr, std::string("SELECT SUM(SUMM_INVEST), SUM(SUMM_INVESTP) FROM BUILDING WHERE DELETED = 0 AND ") +
                link + " = ? AND B_TYPE = 3 AND " + StatusInCondition("ID_STATUS", statuses.size()));
    st.Param(0).SetString(id);
    BindStatuses(st, 1, statuses);
    st.Execute();
    if (st.Fetch()) {
      r.investment[0] = st.Column(0).AsDouble();
      r.investment[1] = st.Column(1).AsDouble();
    }
    st.Close();
  }
  FbStatement st(
      tr, "SELECT " + NineSums() + " FROM BUILDING WHERE DELETED = 0 AND " + link + " = ? AND B_TYPE = 3");
  st.Param(0).SetString(id);
  st.Execute();
  if (st.Fetch()) r.nine = ReadNine(st, 0);
  st.Close();
  return r;
}

// The ids of the rows a query with one id parameter returns, in its order.
std::vector<std::string> ReadIds(FbTransaction& tr, const char* sql, std::string_view id) {
  FbStatement st(tr, sql);
  st.Param(0).SetString(id);
  st.Execute();
  std::vector<std::string> ids;
  while (st.Fetch()) ids.push_back(st.Column(0).AsString());
  st.Close();
  return ids;
}

// The steps, inside the caller's transaction.

void ContractActSums(FbTransaction& tr, std::string_view contractId, const std::vector<int>& statuses) {
  double acts[3] = {0, 0, 0};
  {
    FbStatement st(tr,
                   "SELECT SUM(SUMM_ACT), SUM(SUMM_ACT_LABOR), SUM(SUMM_ACT_PODR) FROM DOGOVOR "
                   "WHERE DELETED = 0 AND ID_PARENT = ? AND D_TYPE = 21 AND " +
                       StatusInCondition("ID_STATUS", statuses.size()));
    st.Param(0).SetString(contractId);
    BindStatuses(st, 1, statuses);
    st.Execute();
    if (st.Fetch()) {
      for (std::size_t i = 0; i < 3; ++i) acts[i] = st.Column(i).AsDouble();
    }
    st.Close();
  }
  double spis[3] = {0, 0, 0};
  {
    FbStatement st(tr,
                   "SELECT ID_STATUS, SUMM_CONTRACT, SUMM_CONTRACT_LABOR, SUMM_CONTRACT_PODR FROM DOGOVOR "
                   "WHERE ID = ? AND " +
                       StatusInCondition("ID_STATUS", statuses.size()));
    st.Param(0).SetString(contractId);
    BindStatuses(st, 1, statuses);
    st.Execute();
    if (st.Fetch() && st.Column(0).AsInt32() == kStatusWrittenOff) {
      for (std::size_t i = 0; i < 3; ++i) spis[i] = WriteOff(st.Column(i + 1).AsDouble(), acts[i]);
    }
    st.Close();
  }
  FbStatement up(tr,
                 "UPDATE DOGOVOR SET SUMM_ACT = ?, SUMM_ACT_LABOR = ?, SUMM_ACT_PODR = ?, SUMM_SPIS = ?, "
                 "SUMM_SPIS_LABOR = ?, SUMM_SPIS_PODR = ? WHERE ID = ?");
  for (std::size_t i = 0; i < 3; ++i) {
    up.Param(i).SetDouble(acts[i]);
    up.Param(i + 3).SetDouble(spis[i]);
  }
  up.Param(6).SetString(contractId);
  up.Execute();
}

// A node's own summable contracts.
TNine OwnContracts(FbTransaction& tr, std::string_view nodeId, const std::vector<int>& statuses) {
  return SumContracts(tr, "DELETED = 0 AND ID_BUILDING = ? AND D_TYPE < 20", nodeId, statuses);
}

void ObjectContractSums(FbTransaction& tr, std::string_view nodeId, const std::vector<int>& statuses) {
  SetBuildingSums(tr, nodeId, OwnContracts(tr, nodeId, statuses), nullptr);
}

void SectionSums(FbTransaction& tr, std::string_view sectionId, const std::vector<int>& statuses) {
  TNine sums = OwnContracts(tr, sectionId, statuses);
  const TFromDocumentations docs = SumDocumentations(tr, "ID_PARENT", sectionId, statuses);
  Add(sums, docs.nine);
  SetBuildingSums(tr, sectionId, sums, docs.investment);
}

void RootSums(FbTransaction& tr, std::string_view rootId, const std::vector<int>& statuses) {
  TNine sums = OwnContracts(tr, rootId, statuses);
  // The contracts attached to the sections of the tree count at the root
  // too, beside the sections' own sums.
  Add(sums,
      SumContracts(tr, "DELETED = 0 AND ID_BUILD_ROOT = ? AND ID_BUILDING = ID_BUILD_SECTION AND D_TYPE < 20",
                   rootId, statuses));
  const TFromDocumentations docs = SumDocumentations(tr, "ID_PARENT_ROOT", rootId, statuses);
  Add(sums, docs.nine);
  SetBuildingSums(tr, rootId, sums, docs.investment);
}

// How long a roll-up tries again while another transaction holds a row it
// writes (another roll-up of the tree, a row being edited), and the pause
// between the tries.
constexpr auto kConflictWait = std::chrono::seconds(10);
constexpr auto kConflictPause = std::chrono::milliseconds(20);

}  // namespace

std::string StatusInCondition(std::string_view column, std::size_t count) {
  if (count == 0) return "1 = 0";
  std::string text(column);
  text += " IN (";
  for (std::size_t i = 0; i < count; ++i) text += i ? ", ?" : "?";
  return text + ")";
}

const TSummableStatuses& DefaultSummableStatuses() {
  static const TDefaultStatuses statuses;
  return statuses;
}

std::vector<int> TStatusTableSummable::SummableStatusIds() const {
  FbTransaction tr(db_);
  FbStatement st(tr, "SELECT ID FROM STATUS_B WHERE SUMMABLE > 0");
  st.Execute();
  std::vector<int> ids;
  while (st.Fetch()) {
    if (!st.Column(0).IsNull()) ids.push_back(st.Column(0).AsInt32());
  }
  tr.Commit();
  return ids;
}

std::vector<int> ListSummableStatuses(const TSummableStatuses& source) { return source.SummableStatusIds(); }

// Taking the root's row makes a second roll-up of the same tree wait until
// this one is committed and then sum what it stored, instead of
// interleaving with it.
void LockTreeRoot(FbTransaction& tr, std::string_view rootId) {
  FbStatement st(tr, "SELECT ID FROM BUILDING WHERE ID = ? WITH LOCK");
  st.Param(0).SetString(rootId);
  st.Execute();
  while (st.Fetch()) {
  }
  st.Close();
}

void InRollUpTransaction(TdmPrg& prg, const std::function<void(FbTransaction&)>& work) {
  const auto deadline = std::chrono::steady_clock::now() + kConflictWait;
  for (;;) {
    {
      FbTransaction tr(prg.dbProjects());
      try {
        work(tr);
        tr.Commit();
        return;
      } catch (const EFbError& e) {
        if (!IsLockConflict(e) || std::chrono::steady_clock::now() >= deadline) throw;
      }
    }  // rolled back here, before the pause
    std::this_thread::sleep_for(kConflictPause);
  }
}

void RecalcContractActSums(TdmPrg& prg, std::string_view contractId, const std::vector<int>& statuses) {
  prg.CheckWriteAllowed();
  InRollUpTransaction(prg, [&](FbTransaction& tr) { ContractActSums(tr, contractId, statuses); });
}

void RecalcObjectContractSums(TdmPrg& prg, std::string_view nodeId, const std::vector<int>& statuses) {
  prg.CheckWriteAllowed();
  InRollUpTransaction(prg, [&](FbTransaction& tr) { ObjectContractSums(tr, nodeId, statuses); });
}

void RollUpSectionSums(TdmPrg& prg, std::string_view sectionId, const std::vector<int>& statuses) {
  prg.CheckWriteAllowed();
  InRollUpTransaction(prg, [&](FbTransaction& tr) { SectionSums(tr, sectionId, statuses); });
}

void RollUpRootSums(TdmPrg& prg, std::string_view rootId, const std::vector<int>& statuses) {
  prg.CheckWriteAllowed();
  InRollUpTransaction(prg, [&](FbTransaction& tr) {
    LockTreeRoot(tr, rootId);
    RootSums(tr, rootId, statuses);
  });
}

void RecalcTreeSums(FbTransaction& tr, std::string_view rootId, const std::vector<int>& statuses) {
  LockTreeRoot(tr, rootId);
  // Acts before contracts, contracts before objects, estimate
  // documentations before sections and the root: each step reads what the
  // one before it wrote in this transaction.
  for (const std::string& id :
       ReadIds(tr, "SELECT ID FROM DOGOVOR WHERE DELETED = 0 AND ID_BUILD_ROOT = ? AND D_TYPE < 20", rootId))
    ContractActSums(tr, id, statuses);
  for (const std::string& id :
       ReadIds(tr, "SELECT ID FROM BUILDING WHERE DELETED = 0 AND ID_PARENT_ROOT = ? AND B_TYPE = 3", rootId))
    ObjectContractSums(tr, id, statuses);
  for (const std::string& id :
       ReadIds(tr, "SELECT ID FROM BUILDING WHERE DELETED = 0 AND ID_PARENT_ROOT = ? AND B_TYPE = 2", rootId))
    SectionSums(tr, id, statuses);
  RootSums(tr, rootId, statuses);
}

void RecalcTreeSumsFor(FbTransaction& tr, std::string_view rootId, std::string_view nodeId,
                       std::string_view objectId, std::string_view contractId,
                       const std::vector<int>& statuses) {
  LockTreeRoot(tr, rootId);
  if (!contractId.empty()) ContractActSums(tr, contractId, statuses);
  if (!objectId.empty()) ObjectContractSums(tr, objectId, statuses);
  if (!nodeId.empty() && nodeId != rootId) SectionSums(tr, nodeId, statuses);
  RootSums(tr, rootId, statuses);
}

void RecalcTreeSums(TdmPrg& prg, std::string_view rootId, const TSummableStatuses* source) {
  const std::string root = TrimText(rootId);
  if (root.empty() || source == nullptr) return;
  prg.CheckWriteAllowed();
  const std::vector<int> statuses = ListSummableStatuses(*source);
  InRollUpTransaction(prg, [&](FbTransaction& tr) { RecalcTreeSums(tr, root, statuses); });
}

void RecalcTreeSumsFor(TdmPrg& prg, std::string_view rootId, std::string_view nodeId,
                       std::string_view objectId, std::string_view contractId,
                       const TSummableStatuses* source) {
  const std::string root = TrimText(rootId);
  if (root.empty() || source == nullptr) return;
  prg.CheckWriteAllowed();
  const std::vector<int> statuses = ListSummableStatuses(*source);
  const std::string contract = TrimText(contractId);
  const std::string object = TrimText(objectId);
  const std::string node = TrimText(nodeId);
  InRollUpTransaction(
      prg, [&](FbTransaction& tr) { RecalcTreeSumsFor(tr, root, node, object, contract, statuses); });
}

}  // namespace orven
