#include "db/prg_cards.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "model/dopz/dop_columns.h"
#include "model/dopz/dop_zatrat_list.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

struct TTitleTexts {
  const char* works;
  const char* joiner;
  const char* supplement;
  const char* reference;
  const char* own_force;
};
constexpr TTitleTexts kTitleTexts[2] = {
    {"Договор №", " от ", "Допсоглашение №", " к договору №", "Договор(хозспособ) №"},
    {"Договір №", " від ", "Додаткова угода №", " до договору №", "Договір(госпспосіб) №"},
};
constexpr const char* kActTitle = "Акт №";
constexpr char kLineBreak = '\n';
constexpr double kEpsilon = 0.000001;

// A stored date as a title writes it; empty for NULL.
std::string DateText(const FbColumn& column) {
  return column.IsNull() ? std::string() : FormatDateTime("dd.mm.yyyy", column.AsDateTime());
}

// Numbers and dates of the contract an act belongs to.
struct TParentContract {
  std::string number;
  std::string number_dops;
  std::string start_date;
  std::string dop_date;
};

TParentContract ReadParentContract(FbTransaction& tr, std::string_view actId) {
  FbStatement st(tr,
                 "SELECT P.NUMBER, P.NUMBER_DOPS, P.STARTDATE, P.DOPDATE FROM DOGOVOR A "
                 "JOIN DOGOVOR P ON P.ID = A.ID_PARENT WHERE A.ID = ?");
  st.Param(0).SetString(actId);
  st.Execute();
  TParentContract parent;
  if (st.Fetch()) {
    parent.number = TrimText(st.Column(0).AsString());
    parent.number_dops = TrimText(st.Column(1).AsString());
    parent.start_date = DateText(st.Column(2));
    parent.dop_date = DateText(st.Column(3));
  }
  st.Close();
  return parent;
}

bool AnyRow(TdmPrg& prg, const char* sql, std::string_view contractId) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, sql);
  st.Param(0).SetString(contractId);
  st.Execute();
  const bool found = st.Fetch();
  st.Close();
  tr.Commit();
  return found;
}

// A NULL TIPDC is an ordinary act, not a write-off one.
constexpr const char* kNot200 = " AND COALESCE(TIPDC, 0) <> 200";

}  // namespace

TContractTitle GetContractTitle(TdmPrg& prg, std::string_view contractId, int language) {
  TContractTitle result;
  if (IsEmptyOrSpaces(contractId)) return result;
  const TTitleTexts& t = kTitleTexts[language == 1 ? 1 : 0];
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr,
                 "SELECT NUMBER, NUMBER_DOPS, STARTDATE, DOPDATE, D_TYPE, SUBJECT FROM DOGOVOR WHERE ID = ?");
  st.Param(0).SetString(contractId);
  st.Execute();
  if (!st.Fetch()) {
    tr.Commit();
    return result;
  }
  const std::string number = TrimText(st.Column(0).AsString());
  const std::string numberDops = TrimText(st.Column(1).AsString());
  const std::string start = DateText(st.Column(2));
  const std::string dop = DateText(st.Column(3));
  const int type = st.Column(4).AsInt32();
  result.subject = TrimText(st.Column(5).AsString());
  st.Close();
  std::string& title = result.title;
  switch (type) {
    case kContractWorks:
      title = t.works + number + t.joiner + start;
      break;
    case kContractOwnForce:
      title = t.own_force + number + t.joiner + start;
      break;
    case kContractSupplement:
      title =
          t.supplement + numberDops + t.joiner + dop + kLineBreak + t.reference + number + t.joiner + start;
      break;
    case kContractAct: {
      title = kActTitle + number + t.joiner + start + " ";
      const TParentContract parent = ReadParentContract(tr, contractId);
      if (!parent.number_dops.empty()) {
        title += kLineBreak + std::string(t.supplement) + parent.number_dops + t.joiner + parent.dop_date +
                 kLineBreak + t.reference + parent.number + t.joiner + parent.start_date;
      } else {
        // Also for an own-force parent: the works-contract line.
        title += kLineBreak + std::string(t.works) + parent.number + t.joiner + parent.start_date;
      }
      break;
    }
    default:
      break;
  }
  tr.Commit();
  return result;
}

TContractNumbers GetContractNumbers(TdmPrg& prg, std::string_view contractId) {
  TContractNumbers result;
  if (IsEmptyOrSpaces(contractId)) return result;
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, "SELECT NUMBER, NUMBER_DOPS, STARTDATE, DOPDATE FROM DOGOVOR WHERE ID = ?");
  st.Param(0).SetString(contractId);
  st.Execute();
  if (st.Fetch()) {
    result.number = TrimText(st.Column(0).AsString());
    result.number_dops = TrimText(st.Column(1).AsString());
    result.start_date = DateText(st.Column(2));
    result.dop_date = DateText(st.Column(3));
  }
  st.Close();
  tr.Commit();
  return result;
}

bool LoadObjectCard(TdmPrg& prg, std::string_view objectId, TObjectCard& card) {
  card = TObjectCard{};
  card.created = prg.Services().now();
  if (IsEmptyOrSpaces(objectId)) return false;
  FbTransaction tr(prg.dbProjects());
  FbStatement st(
      tr,
      "SELECT B.ID_DIRECTORY, B.SHIFR, B.NAME, B.ID_PARENT_ROOT, R.SHIFR, R.NAME, B.ID_PARENT, P.SHIFR, "
      "P.NAME, B.ID_ZAKAZ, B.ID_INVESTOR, B.ID_PROJECTOR, B.CREATE_USERID, B.DELETED, B.B_TYPE, "
      "B.SUMM_CONTRACT, B.SUMM_ACT, B.SUMM_SPIS, B.SUMM_CONTRACT_LABOR, B.SUMM_ACT_LABOR, "
      "B.SUMM_SPIS_LABOR, B.CREATE_USERNAME, B.CREATE_DATE, B.SUMM_INVEST, B.SUMM_INVESTP, B.STADY "
      "FROM BUILDING B LEFT JOIN BUILDING P ON P.ID = B.ID_PARENT "
      "LEFT JOIN BUILDING R ON R.ID = B.ID_PARENT_ROOT WHERE B.ID = ?");
  st.Param(0).SetString(objectId);
  st.Execute();
  if (!st.Fetch()) {
    tr.Commit();
    return false;
  }
  auto text = [&st](std::size_t i) { return TrimText(st.Column(i).AsString()); };
  card.folder_id = text(0);
  card.code = text(1);
  card.name = text(2);
  card.root_id = text(3);
  card.root_code = text(4);
  card.root_name = text(5);
  card.parent_id = text(6);
  card.parent_code = text(7);
  card.parent_name = text(8);
  card.customer_id = text(9);
  card.investor_id = text(10);
  card.designer_id = text(11);
  card.creator_user_id = st.Column(12).AsString();
  card.deleted = st.Column(13).AsInt32();
  card.type = st.Column(14).AsInt32();
  const bool hasContract = !st.Column(15).IsNull();
  const bool hasActOrWriteOff = !st.Column(16).IsNull() || !st.Column(17).IsNull();
  card.contract = st.Column(15).AsDouble();
  card.act = st.Column(16).AsDouble();
  card.write_off = st.Column(17).AsDouble();
  const bool hasLabour = !st.Column(18).IsNull() && !st.Column(19).IsNull();
  const double labourContract = st.Column(18).AsDouble();
  const double labourAct = st.Column(19).AsDouble();
  const double labourWriteOff = st.Column(20).AsDouble();
  card.creator_name = text(21);
  if (!st.Column(22).IsNull()) card.created = st.Column(22).AsDateTime();
  card.investment = st.Column(25).AsInt32() == 1 ? st.Column(24).AsDouble() : st.Column(23).AsDouble();
  st.Close();
  tr.Commit();

  if (card.root_id == card.parent_id) {
    if (card.type == 3) {
      card.parent_id.clear();
      card.parent_code.clear();
      card.parent_name.clear();
    } else if (card.type == 2) {
      card.parent_id = TrimText(objectId);
      card.parent_code = card.code;
      card.parent_name = card.name;
    }
  }
  if (hasContract && hasActOrWriteOff) {
    card.remainder = card.contract - card.act - card.write_off;
    const double base = card.contract - card.write_off;
    if (card.contract > kEpsilon && std::fabs(base) >= kEpsilon)
      card.completion = RoundToDecimals(2, card.act / base * 100);
  }
  const double labourBase = labourContract - labourWriteOff;
  if (hasLabour && labourBase > kEpsilon)
    card.labour_completion = RoundToDecimals(2, labourAct / labourBase * 100);
  return true;
}

bool HasSignedActTipDc200(TdmPrg& prg, std::string_view contractId) {
  return AnyRow(
      prg,
      "SELECT ID FROM DOGOVOR WHERE ID_PARENT = ? AND D_TYPE = 21 AND ID_STATUS = 105 AND DELETED = 0 "
      "AND TIPDC = 200",
      contractId);
}

std::string GetActTipDc200(TdmPrg& prg, std::string_view contractId) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(
      tr, "SELECT ID FROM DOGOVOR WHERE ID_PARENT = ? AND D_TYPE = 21 AND DELETED = 0 AND TIPDC = 200");
  st.Param(0).SetString(contractId);
  st.Execute();
  std::string id;
  if (st.Fetch()) id = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return id;
}

std::vector<std::string> ListContractsByMarkers(TdmPrg& prg, std::string_view contractId, bool without200,
                                                const std::vector<std::string>& markerIds) {
  std::string sql = "SELECT D.ID FROM DOGOVOR D WHERE D.ID_PARENT = ? AND D.D_TYPE = 21 AND D.DELETED = 0";
  if (without200) sql += kNot200;
  if (markerIds.empty()) {
    sql += " AND D.ID_STATUS = 105";
  } else {
    sql += " AND EXISTS (SELECT 1 FROM T_OBJ_MARKERS M WHERE M.OBJ_ID = D.ID AND M.MARKER_ID IN (";
    for (std::size_t i = 0; i < markerIds.size(); ++i) sql += i ? ", ?" : "?";
    sql += "))";
  }
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, sql);
  st.Param(0).SetString(contractId);
  for (std::size_t i = 0; i < markerIds.size(); ++i) st.Param(i + 1).SetString(markerIds[i]);
  st.Execute();
  std::vector<std::string> ids;
  while (st.Fetch()) ids.push_back(TrimText(st.Column(0).AsString()));
  tr.Commit();
  return ids;
}

bool HasSignedActInPeriod(TdmPrg& prg, std::string_view contractId, bool without200, TDateTime first,
                          TDateTime last) {
  std::string sql =
      "SELECT ID FROM DOGOVOR WHERE ID_PARENT = ? AND D_TYPE = 21 AND ID_STATUS = 105 AND DELETED = 0 "
      "AND STARTDATE BETWEEN ? AND ?";
  if (without200) sql += kNot200;
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, sql);
  st.Param(0).SetString(contractId);
  st.Param(1).SetDateTime(first);
  st.Param(2).SetDateTime(last);
  st.Execute();
  const bool found = st.Fetch();
  st.Close();
  tr.Commit();
  return found;
}

std::vector<std::string> ListSignedActs(TdmPrg& prg, std::string_view contractId, TDateTime first,
                                        TDateTime last) {
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr,
                 "SELECT ID FROM DOGOVOR WHERE ID_PARENT = ? AND D_TYPE = 21 AND ID_STATUS = 105 "
                 "AND (DELETED = 0 OR DELETED IS NULL) AND STARTDATE BETWEEN ? AND ?");
  st.Param(0).SetString(contractId);
  st.Param(1).SetDateTime(first);
  st.Param(2).SetDateTime(last);
  st.Execute();
  std::vector<std::string> ids;
  while (st.Fetch()) ids.push_back(TrimText(st.Column(0).AsString()));
  tr.Commit();
  return ids;
}

TSupplementList ListSupplements(TdmPrg& prg, std::string_view contractId, std::string_view excludedId,
                                bool signedOnly) {
  TSupplementList result;
  result.first_id = std::string(contractId);
  std::string sql =
      "SELECT ID, STARTDATE FROM DOGOVOR WHERE ID_PARENT = ? AND ID <> ? AND DELETED = 0 AND "
      "COALESCE(TIPDC, 0) NOT IN (100, 200) AND ";
  sql += signedOnly ? "ID_STATUS = 105" : "ID_STATUS IN (105, 102)";
  sql += " ORDER BY STARTDATE DESC";
  FbTransaction tr(prg.dbProjects());
  FbStatement st(tr, sql);
  st.Param(0).SetString(contractId);
  st.Param(1).SetString(excludedId);
  st.Execute();
  DateTimeParts month{};
  bool haveMonth = false;
  while (st.Fetch()) {
    DateTimeParts parts{};
    const bool dated = !st.Column(1).IsNull() && TryDecodeDateTime(st.Column(1).AsDateTime(), parts);
    if (result.ids.empty()) {
      result.first_id = st.Column(0).AsString();
      result.ids.push_back(result.first_id);
      month = parts;
      haveMonth = dated;
      continue;
    }
    // The first row of another month ends the list.
    if (!dated || !haveMonth || parts.year != month.year || parts.month != month.month) break;
    result.ids.push_back(st.Column(0).AsString());
  }
  st.Close();
  tr.Commit();
  if (result.ids.empty()) result.ids.push_back(std::string(contractId));
  return result;
}

TResultCostSums ReadResultCostSums(TdmPrg& prg, std::string_view documentId) {
  TResultCostSums sums;
  try {
    FbTransaction tr(prg.dbProjects());
    FbStatement st(tr, "SELECT SUMM_PR_ZATRAT, SUMM_NR, SUMM_OB, DOPZ FROM RESULTAT WHERE ID = ?");
    st.Param(0).SetString(documentId);
    st.Execute();
    if (!st.Fetch()) return sums;
    const auto number = [&st](int column) {
      return st.Column(column).IsNull() ? 0.0 : st.Column(column).AsDouble();
    };
    const double direct = number(0);
    const double overheads = number(1);
    const double equipment = number(2);
    const std::string text = st.Column(3).IsNull() ? std::string() : st.Column(3).AsBytes();
    st.Close();
    tr.Commit();
    // Only the correction may still fail; the stored figures stand then.
    sums = {direct, overheads, equipment, text};
    DopZatratList list;
    list.LoadFromXmlText(text);
    double directCorrection = 0;
    double equipmentCorrection = 0;
    static constexpr std::string_view kReturnCodes[] = {"ВРЕММТВ", "ЛСМТВ", "ВОЗВРАТВЗ", "ВОЗВРАТСМР",
                                                        "ВОЗВРАТ"};
    for (int i = 0; i < list.Count(); ++i) {
      const TDopZatrat& item = *list.GetItem(i);
      if (!item.Calculate || item.TipZt != 4) continue;
      if (std::find(std::begin(kReturnCodes), std::end(kReturnCodes), item.Def) != std::end(kReturnCodes))
        continue;
      if (item.GetSumWithoutTen() < 0) directCorrection += -item.GetSumWithoutTen();
      const double itemEquipment = item.Itogo[kDopEquipmentColumn];
      if (itemEquipment < 0) equipmentCorrection += -itemEquipment;
    }
    sums.direct = direct + directCorrection;
    sums.equipment = equipment + equipmentCorrection;
  } catch (const std::exception&) {
    // The figures only inform the user; a damaged row or list leaves what
    // was read.
  }
  return sums;
}

}  // namespace orven
