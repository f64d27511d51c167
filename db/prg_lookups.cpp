#include "db/prg_lookups.h"

#include <cstdio>
#include <exception>
#include <set>
#include <string>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_lookup_util.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

using prg_lookup::FitsId;
using prg_lookup::kKindChild;
using prg_lookup::kKindContract;
using prg_lookup::kKindObject;
using prg_lookup::SelectRow;

namespace {

// First column of the row of `id` ("" when none), untrimmed.
std::string Text(FbTransaction& tr, const char* sql, std::string_view id) {
  FbStatement st(tr, sql);
  return SelectRow(st, {id}) ? st.Column(0).AsString() : std::string();
}

// A short read_committed transaction, committed when the read is done.
class TOwnTransaction {
 public:
  explicit TOwnTransaction(TdmPrg& prg) : tr_(prg.dbProjects(), FbTxParams::ReadCommitted()) {}
  FbTransaction& operator*() { return tr_; }
  void Done() { tr_.Commit(); }

 private:
  FbTransaction tr_;
};

// Runs an update in the default transaction (the caller checked the rights).
void Update(TdmPrg& prg, const char* sql, std::initializer_list<std::string_view> values) {
  FbTransaction& tr = prg.IBTransaction1();
  FbStatement st(tr, sql);
  std::size_t i = 0;
  for (std::string_view v : values) st.Param(i++).SetString(v);
  st.Execute();
  tr.CommitRetaining();
}

}  // namespace

TDateTime MinimumDate() { return EncodeDate(100, 1, 1); }

std::string ReadBuildingName(TdmPrg& prg, std::string_view id) {
  return Text(prg.IBTransaction1(), "SELECT NAME FROM BUILDING WHERE ID = ?", id);
}

std::string ReadBuildingCode(TdmPrg& prg, std::string_view id) {
  return Text(prg.IBTransaction1(), "SELECT SHIFR FROM BUILDING WHERE ID = ?", id);
}

int ReadBuildingType(TdmPrg& prg, std::string_view id) {
  FbStatement st(prg.IBTransaction1(), "SELECT B_TYPE FROM BUILDING WHERE ID = ?");
  return SelectRow(st, {id}) ? st.Column(0).AsInt32() : 0;
}

void ReadBuildingCodeAndName(TdmPrg& prg, std::string_view id, int type_filter, std::string& code,
                             std::string& name) {
  code.clear();
  name.clear();
  if (IsEmptyOrControl(id) || type_filter < 0) return;
  TOwnTransaction tr(prg);
  {
    FbStatement st(*tr, "SELECT SHIFR, NAME, B_TYPE FROM BUILDING WHERE ID = ?");
    if (SelectRow(st, {id}) && (type_filter == 0 || type_filter == st.Column(2).AsInt32())) {
      code = TrimText(st.Column(0).AsString());
      name = TrimText(st.Column(1).AsString());
    }
  }
  tr.Done();
}

void ReadBuildingCodeNameType(TdmPrg& prg, std::string_view id, std::string& code, std::string& name,
                              int& type) {
  code.clear();
  name.clear();
  if (IsEmptyOrControl(id)) return;
  TOwnTransaction tr(prg);
  {
    FbStatement st(*tr, "SELECT SHIFR, NAME, B_TYPE FROM BUILDING WHERE ID = ?");
    if (SelectRow(st, {id})) {
      code = TrimText(st.Column(0).AsString());
      name = TrimText(st.Column(1).AsString());
      type = st.Column(2).AsInt32();
    }
  }
  tr.Done();
}

void GetObjectRootAndDirectory(TdmPrg& prg, std::string_view id, std::string& root, std::string& directory) {
  root.clear();
  directory.clear();
  TOwnTransaction tr(prg);
  {
    FbStatement st(*tr, "SELECT ID_PARENT_ROOT, ID_DIRECTORY FROM BUILDING WHERE ID = ?");
    if (SelectRow(st, {id})) {
      root = TrimText(st.Column(0).AsString());
      directory = TrimText(st.Column(1).AsString());
    }
  }
  tr.Done();
}

void GetDirectoryBuilding(TdmPrg& prg, std::string_view folder_id, std::string& building) {
  TOwnTransaction tr(prg);
  {
    FbStatement st(*tr, "SELECT ID_BUILDING FROM BUILD_DIRECTORY WHERE ID = ?");
    if (SelectRow(st, {folder_id})) building = st.Column(0).AsString();
  }
  tr.Done();
}

std::string GetObjectDirectory(TdmPrg& prg, std::string_view id) {
  std::string result = "0";
  TOwnTransaction tr(prg);
  {
    FbStatement st(*tr, "SELECT ID_DIRECTORY FROM BUILDING WHERE ID = ?");
    if (SelectRow(st, {id})) {
      result = TrimText(st.Column(0).AsString());
    } else {
      FbStatement ct(*tr, "SELECT ID_BUILD_ROOT FROM DOGOVOR WHERE ID = ?");
      const std::string root = SelectRow(ct, {id}) ? TrimText(ct.Column(0).AsString()) : std::string();
      if (!root.empty()) {
        FbStatement rt(*tr, "SELECT ID_DIRECTORY FROM BUILDING WHERE ID = ?");
        if (SelectRow(rt, {root})) result = TrimText(rt.Column(0).AsString());
      }
    }
  }
  tr.Done();
  return result;
}

std::string GetContractDirectory(TdmPrg& prg, std::string_view contract_id) {
  std::string result = "0";
  TOwnTransaction tr(prg);
  {
    FbStatement st(*tr, "SELECT ID_DIRECTORY FROM DOGOVOR WHERE ID = ?");
    if (SelectRow(st, {contract_id})) result = TrimText(st.Column(0).AsString());
  }
  tr.Done();
  return result;
}

std::string GetRootObjectId(TdmPrg& prg, std::string_view id, int kind) {
  return Text(prg.IBTransaction1(),
              kind == kKindObject ? "SELECT ID_PARENT_ROOT FROM BUILDING WHERE ID = ?"
                                  : "SELECT ID_BUILD_ROOT FROM DOGOVOR WHERE ID = ?",
              id);
}

TObjectParentIds GetObjectParentIds(TdmPrg& prg, std::string_view id, int kind) {
  TObjectParentIds ids;
  FbTransaction& tr = prg.IBTransaction1();
  if (kind == kKindObject) {
    FbStatement st(tr, "SELECT ID_PARENT_ROOT, ID_PARENT FROM BUILDING WHERE ID = ?");
    if (SelectRow(st, {id})) {
      ids.root = st.Column(0).AsString();
      ids.object = st.Column(1).AsString();
    }
    return ids;
  }
  FbStatement st(tr,
                 "SELECT ID_BUILD_ROOT, ID_BUILDING, ID_PARENT, ID_BUILD_SECTION FROM DOGOVOR WHERE ID = ?");
  if (SelectRow(st, {id})) {
    ids.root = st.Column(0).AsString();
    ids.object = st.Column(1).AsString();
    ids.parent = st.Column(2).AsString();
    if (IsEmptyOrControl(ids.parent)) ids.parent = std::string(id);
    ids.section = st.Column(3).AsString();
  }
  return ids;
}

std::string GetSubject(TdmPrg& prg, std::string_view id, int kind) {
  if (kind <= kKindObject) return {};
  return Text(prg.IBTransaction1(), "SELECT SUBJECT FROM DOGOVOR WHERE ID = ?", id);
}

std::string GetParentContract(TdmPrg& prg, std::string_view contract_id) {
  return TrimText(Text(prg.IBTransaction1(), "SELECT ID_PARENT FROM DOGOVOR WHERE ID = ?", contract_id));
}

std::string GetContractBuilding(TdmPrg& prg, std::string_view contract_id) {
  if (IsEmptyOrControl(contract_id)) return {};
  return TrimText(Text(prg.IBTransaction1(), "SELECT ID_BUILDING FROM DOGOVOR WHERE ID = ?", contract_id));
}

bool GetContractParties(TdmPrg& prg, std::string_view contract_id, TContractParties& p) {
  std::string city = std::move(p.city);
  p = TContractParties{};
  p.city = std::move(city);
  FbStatement st(
      prg.IBTransaction1(),
      "SELECT ID_ZAKAZ, ID_PODRYAD, SUBJECT, ID_BUILD_ROOT, ID_BUILD_SECTION, ID_BUILDING, CITY, ID "
      "FROM DOGOVOR WHERE ID = ?");
  if (!SelectRow(st, {contract_id})) return false;
  p.customer = TrimText(st.Column(0).AsString());
  p.contractor = TrimText(st.Column(1).AsString());
  p.subject = TrimText(st.Column(2).AsString());
  p.root = TrimText(st.Column(3).AsString());
  p.section = TrimText(st.Column(4).AsString());
  p.object = TrimText(st.Column(5).AsString());
  p.city = TrimText(st.Column(6).AsString());
  p.contract_id = TrimText(st.Column(7).AsString());
  return true;
}

bool GetContractCreator(TdmPrg& prg, std::string_view contract_id, std::string& user, TDateTime& date) {
  user.clear();
  date = prg.Services().now();
  FbStatement st(prg.IBTransaction1(), "SELECT CREATE_USERNAME, CREATE_DATE FROM DOGOVOR WHERE ID = ?");
  if (!SelectRow(st, {contract_id})) return false;
  user = TrimText(st.Column(0).AsString());
  date = st.Column(1).AsDateTime();
  return true;
}

bool LoadContractLinks(TdmPrg& prg, std::string_view contract_id, TContractLinks& links) {
  links = TContractLinks{};
  FbTransaction& tr = prg.IBTransaction1();
  tr.CommitRetaining();
  FbStatement st(
      tr,
      "SELECT D_TYPE, DELETED, ID_PARENT, ID_BUILDING, ID_BUILD_SECTION, ID_BUILD_ROOT, ID_DIRECTORY, "
      "ID_ZAKAZ, ID_PODRYAD FROM DOGOVOR WHERE ID = ?");
  if (!SelectRow(st, {contract_id})) return false;
  links.type = st.Column(0).AsInt32();
  links.deleted = st.Column(1).AsInt32();
  links.parent = TrimText(st.Column(2).AsString());
  links.building = TrimText(st.Column(3).AsString());
  links.section = TrimText(st.Column(4).AsString());
  links.root = TrimText(st.Column(5).AsString());
  links.directory = TrimText(st.Column(6).AsString());
  links.customer = TrimText(st.Column(7).AsString());
  links.contractor = TrimText(st.Column(8).AsString());
  return true;
}

TParentContractInfo GetParentContractInfo(TdmPrg& prg, std::string_view id, int kind) {
  TParentContractInfo info;
  FbTransaction& tr = prg.IBTransaction1();
  auto read_contract = [&](std::string_view contract) {
    FbStatement st(tr,
                   "SELECT NUMBER, NUMBER_DOPS, STARTDATE, DOPDATE, SUMM_CONTRACT FROM DOGOVOR WHERE ID = ?");
    if (!SelectRow(st, {contract})) return;
    info.number = TrimText(st.Column(0).AsString());
    info.supplement_number = TrimText(st.Column(1).AsString());
    // A date never set keeps the minimum date, as a missing row does.
    if (!st.Column(2).IsNull()) info.start_date = st.Column(2).AsDateTime();
    if (!st.Column(3).IsNull()) info.supplement_date = st.Column(3).AsDateTime();
    info.contract_amount = st.Column(4).AsDouble();
  };
  if (kind == kKindContract) {
    read_contract(id);
  } else if (kind == kKindChild) {
    info.parent_id = TrimText(Text(tr, "SELECT ID_PARENT FROM DOGOVOR WHERE ID = ?", id));
    if (!info.parent_id.empty()) read_contract(info.parent_id);
  }
  try {
    FbStatement st(tr, "SELECT SUMM_VSE_S_NDS, SUMM_VSE FROM RESULTAT WHERE ID = ?");
    if (SelectRow(st, {id})) info.vat_amount = st.Column(0).AsDouble() - st.Column(1).AsDouble();
  } catch (const std::exception&) {
    info.vat_amount = 0;  // totals not yet stored (or unreadable) mean no VAT known
  }
  return info;
}

TContractDates GetContractDates(TdmPrg& prg, std::string_view id, int kind) {
  TContractDates d;
  if (kind != kKindChild) return d;
  d.id = std::string(id);
  FbStatement st(
      prg.IBTransaction1(),
      "SELECT NUMBER, STARTDATE, PERIODSTART, PERIODEND, CODOPERACII, VIDDEYATELNOSTI, ACTNDS, SUMM_ACT "
      "FROM DOGOVOR WHERE ID = ?");
  if (!SelectRow(st, {id})) return d;
  d.number = TrimText(st.Column(0).AsString());
  if (!st.Column(1).IsNull()) d.start_date = st.Column(1).AsDateTime();
  if (!st.Column(2).IsNull()) d.period_start = st.Column(2).AsDateTime();
  if (!st.Column(3).IsNull()) d.period_end = st.Column(3).AsDateTime();
  d.operation_code = TrimText(st.Column(4).AsString());
  d.activity_kind = TrimText(st.Column(5).AsString());
  d.act_nds = st.Column(6).AsInt32();
  d.act_amount = st.Column(7).AsDouble();
  return d;
}

std::string ContractTypeLabel(int d_type) {
  switch (d_type) {
    case 1:
      return "ДП";
    case 2:
      return "ХС";
    case 11:
      return "ДС";
    case 21:
      return "Акт";
    default:
      return {};
  }
}

std::string GetContractTypeLabel(TdmPrg& prg, std::string_view id, int kind) {
  if (kind != kKindContract && kind != kKindChild) return {};
  FbTransaction& tr = prg.IBTransaction1();
  std::string target(id);
  if (kind == kKindChild) {
    target = TrimText(Text(tr, "SELECT ID_PARENT FROM DOGOVOR WHERE ID = ?", id));
    if (target.empty()) return {};
  }
  FbStatement st(tr, "SELECT D_TYPE FROM DOGOVOR WHERE ID = ?");
  return SelectRow(st, {target}) ? ContractTypeLabel(st.Column(0).AsInt32()) : std::string();
}

std::string GetContractTopDirectoryName(TdmPrg& prg, std::string_view contract_id,
                                        std::string_view host_name) {
  FbTransaction& tr = prg.IBTransaction1();
  std::string folder, name, parent;
  const std::string root = TrimText(Text(tr, "SELECT ID_BUILD_ROOT FROM DOGOVOR WHERE ID = ?", contract_id));
  if (root.empty()) return {};
  folder = TrimText(Text(tr, "SELECT ID_DIRECTORY FROM BUILDING WHERE ID = ?", root));
  if (folder.empty()) return {};
  {
    FbStatement st(tr, "SELECT NAME, ID_PARENT FROM BUILD_DIRECTORY WHERE ID = ?");
    if (!SelectRow(st, {folder})) return {};
    name = st.Column(0).AsString();
    parent = TrimText(st.Column(1).AsString());
    if (parent.empty()) parent = "-1";
  }
  FbStatement up(tr, "SELECT ID_PARENT, NAME FROM BUILD_DIRECTORY WHERE ID = ?");
  // A damaged tree may loop: the walk ends at a folder it has seen.
  std::set<std::string> seen{folder};
  while (parent != "0" && parent != "-1" && seen.insert(parent).second) {
    if (!SelectRow(up, {parent})) break;
    folder = parent;
    std::string next = TrimText(up.Column(0).AsString());
    name = up.Column(1).AsString();
    up.Close();
    parent = next.empty() ? "-1" : next;
  }
  return folder == "0" ? std::string(host_name) : name;
}

void PropagateCustomer(TdmPrg& prg, std::string_view root_id, std::string_view customer_id,
                       std::string_view customer_name, std::string_view /*old_customer_id*/, int type) {
  prg.CheckWriteAllowed();
  if (type != 1 || !FitsId(root_id)) return;
  Update(prg, "UPDATE BUILDING SET ID_ZAKAZ = ?, NAME_ZAKAZ = ? WHERE ID_PARENT_ROOT = ?",
         {customer_id, customer_name, root_id});
}

void PropagateContractCustomer(TdmPrg& prg, std::string_view root_id, std::string_view customer_id,
                               std::string_view /*old_customer_id*/, int type) {
  prg.CheckWriteAllowed();
  if (type != 1 || !FitsId(root_id)) return;
  Update(prg, "UPDATE DOGOVOR SET ID_ZAKAZ = ? WHERE ID_BUILD_ROOT = ?", {customer_id, root_id});
}

void PropagateGeneralContractor(TdmPrg& prg, std::string_view object_id, std::string_view contractor_id,
                                std::string_view old_contractor_id, int type) {
  prg.CheckWriteAllowed();
  if (type != 1 || !FitsId(object_id) || !FitsId(old_contractor_id)) return;
  Update(prg, "UPDATE BUILDING SET ID_GENPODR = ? WHERE ID_PARENT = ? AND B_TYPE = 2 AND ID_GENPODR = ?",
         {contractor_id, object_id, old_contractor_id});
}

void PropagateInvestor(TdmPrg& prg, std::string_view root_id, std::string_view investor_id) {
  prg.CheckWriteAllowed();
  if (!FitsId(root_id)) return;
  Update(prg, "UPDATE BUILDING SET ID_INVESTOR = ? WHERE ID_PARENT_ROOT = ?", {investor_id, root_id});
}

void PropagateAddress(TdmPrg& prg, std::string_view root_id, std::string_view address) {
  prg.CheckWriteAllowed();
  if (!FitsId(root_id)) return;
  Update(prg, "UPDATE BUILDING SET ADR = ? WHERE ID_PARENT_ROOT = ?", {address, root_id});
}

std::string FormatOnlineBuildingNumber(std::int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%015lld", static_cast<long long>(value));
  return text;
}

std::string NewOnlineBuildingNumber(FbDatabase& db) {
  FbTransaction tr(db, FbTxParams::ReadCommitted());
  std::string result = "-1";
  {
    FbStatement st(tr, "SELECT GEN_ID(G_BUILD_ONLINE, 1) FROM RDB$DATABASE");
    st.Execute();
    if (st.Fetch()) result = FormatOnlineBuildingNumber(st.Column(0).AsInt64());
  }
  tr.Commit();
  return result;
}

bool IsDisconnected(const TdmPrg& prg) { return !prg.IsConnected(); }

}  // namespace orven
