#include "db/prg_status.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_lookup_util.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

using prg_lookup::kKindObject;
using prg_lookup::SelectRow;

namespace {

bool In(int status, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), status) != set.end();
}

// The longest name NAME holds, in windows-1251 characters.
constexpr std::size_t kMaxNameChars = 2047;

// The building of a contract row, or the id itself for kind 1.
std::string BuildingOf(FbTransaction& tr, std::string_view id, int kind) {
  if (kind == kKindObject) return std::string(id);
  FbStatement st(tr, "SELECT ID_BUILDING FROM DOGOVOR WHERE ID = ?");
  return SelectRow(st, {id}) ? TrimText(st.Column(0).AsString()) : std::string();
}

std::string BuildingField(TdmPrg& prg, std::string_view id, int kind, const char* sql) {
  FbTransaction& tr = prg.IBTransaction1();
  const std::string building = BuildingOf(tr, id, kind);
  FbStatement st(tr, sql);
  return SelectRow(st, {building}) ? TrimText(st.Column(0).AsString()) : std::string();
}

std::string OneText(FbTransaction& tr, const char* sql, std::string_view id) {
  FbStatement st(tr, sql);
  return SelectRow(st, {id}) ? TrimText(st.Column(0).AsString()) : std::string();
}

}  // namespace

bool IsLockedStatus(int status) {
  return In(status, {5, 6, 102, 105, 106, 107, 202, 301, 302, 303, 305, 405, 406});
}
bool IsRootLockingStatus(int status) { return status != 5 && status != 6 && IsLockedStatus(status); }
bool IsClosedStatus(int status) { return In(status, {3, 5, 6, 102, 105, 107}); }
bool IsSignedStatus(int status) { return status == 105 || status == 107; }

void SetObjectStatus(TdmPrg& prg, std::string_view id, int kind, int status) {
  prg.CheckWriteAllowed();
  FbTransaction& tr = prg.IBTransaction1();
  FbStatement st(tr, kind == kKindObject ? "UPDATE BUILDING SET ID_STATUS = ? WHERE ID = ?"
                                         : "UPDATE DOGOVOR SET ID_STATUS = ? WHERE ID = ?");
  if (!prg_lookup::FitsId(id)) return;
  st.Param(0).SetInt32(status);
  st.Param(1).SetString(id);
  st.Execute();
  tr.CommitRetaining();
}

int GetObjectStatus(TdmPrg& prg, std::string_view id, int kind, int& deleted) {
  FbStatement st(prg.IBTransaction1(), kind == kKindObject
                                           ? "SELECT ID_STATUS, DELETED FROM BUILDING WHERE ID = ?"
                                           : "SELECT ID_STATUS, DELETED FROM DOGOVOR WHERE ID = ?");
  deleted = 0;
  if (!SelectRow(st, {id})) return 0;
  deleted = st.Column(1).AsInt32();
  return st.Column(0).AsInt32();
}

int GetLiveStatus(TdmPrg& prg, std::string_view id) {
  int deleted = 0;
  FbStatement st(prg.IBTransaction1(), "SELECT ID_STATUS, DELETED FROM BUILDING WHERE ID = ?");
  if (SelectRow(st, {id})) {
    return st.Column(1).AsInt32() > 0 ? 0 : st.Column(0).AsInt32();
  }
  const int status = GetObjectStatus(prg, id, 2, deleted);
  return deleted > 0 ? 0 : status;
}

bool GetObjectLock(TdmPrg& prg, std::string_view id, int kind, int& code) {
  code = 0;
  FbTransaction& tr = prg.IBTransaction1();
  FbStatement st(tr, kind == kKindObject
                         ? "SELECT ID_STATUS, ID_PARENT_ROOT, DELETED FROM BUILDING WHERE ID = ?"
                         : "SELECT ID_STATUS, ID_BUILD_ROOT, DELETED FROM DOGOVOR WHERE ID = ?");
  if (!SelectRow(st, {id})) return false;
  const int status = st.Column(0).AsInt32();
  const std::string root = TrimText(st.Column(1).AsString());
  const int deleted = st.Column(2).AsInt32();
  st.Close();
  bool locked = IsLockedStatus(status);
  if (deleted != 0) {
    code = kLockDeleted;
    locked = true;
  } else {
    code = status;
  }
  if (!locked && !root.empty()) {
    FbStatement rs(tr, "SELECT ID_STATUS FROM BUILDING WHERE ID = ?");
    if (SelectRow(rs, {root})) {
      const int root_status = rs.Column(0).AsInt32();
      if (IsRootLockingStatus(root_status)) {
        locked = true;
        code = root_status;
      }
    }
  }
  return locked;
}

void GetBuildingStatusAndTitle(TdmPrg& prg, std::string_view id, int& status, std::string& title) {
  status = 0;
  title.clear();
  FbStatement st(prg.IBTransaction1(), "SELECT ID_STATUS, SHIFR, NAME FROM BUILDING WHERE ID = ?");
  if (!SelectRow(st, {id})) return;
  status = st.Column(0).AsInt32();
  const std::string code = TrimText(st.Column(1).AsString());
  const std::string name = TrimText(st.Column(2).AsString());
  title = code.empty() || name.empty() ? code + name : code + " " + name;
}

std::string GetBuildingName(TdmPrg& prg, std::string_view id, int kind) {
  return BuildingField(prg, id, kind, "SELECT NAME FROM BUILDING WHERE ID = ?");
}

std::string GetBuildingCode(TdmPrg& prg, std::string_view id, int kind) {
  return BuildingField(prg, id, kind, "SELECT SHIFR FROM BUILDING WHERE ID = ?");
}

int GetBuildingSteps(TdmPrg& prg, std::string_view id, int kind) {
  FbTransaction& tr = prg.IBTransaction1();
  const std::string building = BuildingOf(tr, id, kind);
  FbStatement st(tr, "SELECT STEPS FROM BUILDING WHERE ID = ?");
  return SelectRow(st, {building}) ? st.Column(0).AsInt32() : 0;
}

int GetBuildingStage(TdmPrg& prg, std::string_view id) {
  FbStatement st(prg.IBTransaction1(), "SELECT STADY FROM BUILDING WHERE ID = ?");
  return SelectRow(st, {id}) ? st.Column(0).AsInt32() : 0;
}

void SetBuildingName(TdmPrg& prg, std::string_view id, std::string_view name) {
  prg.CheckWriteAllowed();
  std::string cp = Utf8ToCp1251(name);
  std::replace(cp.begin(), cp.end(), '\'', '`');
  if (cp.size() > kMaxNameChars) cp.resize(kMaxNameChars);
  FbTransaction& tr = prg.IBTransaction1();
  FbStatement st(tr, "UPDATE BUILDING SET NAME = ? WHERE ID = ?");
  if (!prg_lookup::FitsId(id)) return;
  st.Param(0).SetString(Cp1251ToUtf8(cp));
  st.Param(1).SetString(id);
  st.Execute();
  tr.CommitRetaining();
}

TRootBuildingInfo GetRootBuildingInfo(TdmPrg& prg, std::string_view id, int kind) {
  TRootBuildingInfo info;
  FbTransaction& tr = prg.IBTransaction1();
  const std::string root = OneText(tr,
                                   kind == kKindObject ? "SELECT ID_PARENT_ROOT FROM BUILDING WHERE ID = ?"
                                                       : "SELECT ID_BUILD_ROOT FROM DOGOVOR WHERE ID = ?",
                                   id);
  if (root.empty()) return info;
  FbStatement st(tr, "SELECT ADR, NAME FROM BUILDING WHERE ID = ?");
  if (!SelectRow(st, {root})) return info;
  info.address = st.Column(0).AsString();
  info.root_id = root;
  info.name = st.Column(1).AsString();
  return info;
}

TObjectParties GetObjectParties(TdmPrg& prg, std::string_view id, int kind) {
  TObjectParties p;
  FbTransaction& tr = prg.IBTransaction1();
  if (kind == kKindObject) {
    std::string parent;
    std::string root(id);
    {
      FbStatement st(tr, "SELECT ID_PARENT, ID_PARENT_ROOT FROM BUILDING WHERE ID = ?");
      if (SelectRow(st, {id})) {
        parent = TrimText(st.Column(0).AsString());
        root = TrimText(st.Column(1).AsString());
      }
    }
    p.investor = OneText(tr, "SELECT ID_INVESTOR FROM BUILDING WHERE ID = ?", root);
    if (!parent.empty()) {
      FbStatement st(tr, "SELECT ID_ZAKAZ, ID_GENPODR FROM BUILDING WHERE ID = ?");
      if (SelectRow(st, {parent})) {
        p.customer = TrimText(st.Column(0).AsString());
        p.general_contractor = TrimText(st.Column(1).AsString());
      }
    }
    p.designer = OneText(tr, "SELECT ID_PROJECTOR FROM BUILDING WHERE ID = ?", id);
    return p;
  }
  std::string building, root;
  {
    FbStatement st(tr, "SELECT ID_BUILDING, ID_BUILD_ROOT, ID_ZAKAZ, ID_PODRYAD FROM DOGOVOR WHERE ID = ?");
    if (SelectRow(st, {id})) {
      building = TrimText(st.Column(0).AsString());
      root = TrimText(st.Column(1).AsString());
      p.customer = TrimText(st.Column(2).AsString());
      p.contractor = TrimText(st.Column(3).AsString());
    }
  }
  p.general_contractor = GetGeneralContractor(prg, building);
  p.investor = OneText(tr, "SELECT ID_INVESTOR FROM BUILDING WHERE ID = ?", root);
  p.designer = OneText(tr, "SELECT ID_PROJECTOR FROM BUILDING WHERE ID = ?", building);
  return p;
}

std::string GetGeneralContractor(TdmPrg& prg, std::string_view building_id) {
  FbStatement st(prg.IBTransaction1(), "SELECT ID_PARENT, ID_GENPODR, B_TYPE FROM BUILDING WHERE ID = ?");
  std::string current(building_id);
  std::string result;
  for (int step = 0; step < 6 && result.empty(); ++step) {
    if (!SelectRow(st, {current})) continue;
    std::string parent = TrimText(st.Column(0).AsString());
    std::string genpodr = TrimText(st.Column(1).AsString());
    const int type = st.Column(2).AsInt32();
    st.Close();
    if (type == 1) return genpodr;
    if (type == 2 || type == 3) {
      result = std::move(genpodr);
      current = std::move(parent);
    }
  }
  return result;
}

std::string GetContractParentId(TdmPrg& prg, std::string_view contract_id) {
  if (IsEmptyOrControl(contract_id)) return {};
  return OneText(prg.IBTransaction1(), "SELECT ID_PARENT FROM DOGOVOR WHERE ID = ?", contract_id);
}

TDateTime GetBuildingCreateDate(TdmPrg& prg, std::string_view building_id) {
  FbTransaction tr(prg.dbProjects(), FbTxParams::ReadCommitted());
  TDateTime result = EncodeDate(2000, 1, 1);
  {
    FbStatement st(tr, "SELECT CREATE_DATE FROM BUILDING WHERE ID = ?");
    if (SelectRow(st, {building_id})) result = st.Column(0).AsDateTime();
  }
  tr.Commit();
  return result;
}

void StampObjectChange(TdmPrg& prg, std::string_view id, const TChangeUser& user) {
  prg.CheckWriteAllowed();
  if (!prg_lookup::FitsId(id)) return;
  FbTransaction& tr = prg.IBTransaction1();
  const TDateTime now = prg.Services().now();
  for (const char* sql :
       {"UPDATE BUILDING SET CREATE_DATE = ?, CREATE_USERID = ?, CREATE_USERNAME = ? WHERE ID = ?",
        "UPDATE DOGOVOR SET CREATE_DATE = ?, CREATE_USERID = ?, CREATE_USERNAME = ? WHERE ID = ?"}) {
    FbStatement st(tr, sql);
    st.Param(0).SetDateTime(now);
    st.Param(1).SetString(user.id);
    st.Param(2).SetString(user.name);
    st.Param(3).SetString(id);
    st.Execute();
  }
  tr.CommitRetaining();
}

std::int64_t GetProjectNumber(TdmPrg& prg, std::string_view project_id) {
  FbStatement st(prg.IBTransaction1(), "SELECT UNIQNUM FROM PROJECTS WHERE GUID = ?");
  return SelectRow(st, {project_id}) ? st.Column(0).AsInt64() : -1;
}

std::string GetDocumentCommonName(TdmPrg& prg, std::string_view document_id) {
  FbStatement st(prg.IBTransaction1(), "SELECT COMMONO FROM DOCUMENTS WHERE SVOI = ?");
  if (!SelectRow(st, {document_id})) return {};
  std::string bytes;
  try {
    bytes = st.Column(0).AsBytes();
  } catch (const std::exception&) {
    return {};  // an unreadable blob shows as no name
  }
  // One leading byte, then a 16-bit little-endian length and the text.
  if (bytes.size() < 3) return {};
  const std::size_t length = static_cast<unsigned char>(bytes[1]) |
                             (static_cast<std::size_t>(static_cast<unsigned char>(bytes[2])) << 8);
  if (length > bytes.size() - 3) return {};  // damaged: the length runs past the blob
  return Cp1251ToUtf8(std::string_view(bytes).substr(3, length));
}

std::string NormalizeBuildingCode(std::string_view code) {
  static const std::string latin = "yYoOpPiICcMmBkKeEHxXT";
  static const std::string cyrillic = Utf8ToCp1251("уУоОрРіІСсМмВкКеЕНхХТ");
  std::string cp = Utf8ToCp1251(code);
  for (char& c : cp) {
    const std::size_t at = latin.find(c);
    if (at != std::string::npos) c = cyrillic[at];
  }
  std::string out;
  for (char c : cp) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return Cp1251ToUtf8(out);
}

int NormalizeBuildingCodes(TdmPrg& prg) {
  prg.CheckWriteAllowed();
  ShellServices().SetBusyCursor(true);
  int total = 0;
  try {
    FbTransaction& tr = prg.IBTransaction1();
    std::vector<std::pair<std::string, std::string>> rows;
    {
      FbStatement st(tr, "SELECT ID, SHIFR FROM BUILDING");
      st.Execute();
      while (st.Fetch()) {
        std::string code = st.Column(1).AsString();
        if (!IsEmptyOrControl(code)) rows.emplace_back(st.Column(0).AsString(), std::move(code));
      }
    }
    FbStatement up(tr, "UPDATE BUILDING SET SHIFR = ? WHERE ID = ?");
    int count = 0;
    for (const auto& [id, code] : rows) {
      up.Param(0).SetString(NormalizeBuildingCode(code));
      up.Param(1).SetString(id);
      up.Execute();
      ++total;
      if (++count > 200) {
        tr.CommitRetaining();
        count = 0;
      }
    }
    tr.CommitRetaining();
  } catch (...) {
    ShellServices().SetBusyCursor(false);
    throw;
  }
  ShellServices().SetBusyCursor(false);
  return total;
}

}  // namespace orven
