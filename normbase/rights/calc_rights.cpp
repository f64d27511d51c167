// Rights letters on stored calculations.

#include "normbase/rights/calc_rights.h"

#include "core/text/text_util.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

void BindKey(FbStatement& st, TCalcKind kind, std::int32_t calc_id) {
  st.Param("TYPE_CALC").SetInt32(static_cast<std::int32_t>(kind));
  st.Param("ID_CALC").SetInt32(calc_id);
}

void Upsert(FbTransaction& tr, TCalcKind kind, std::int32_t calc_id, std::string_view user_key,
            std::string_view rights) {
  FbStatement st(tr,
                 "UPDATE OR INSERT INTO CALC_ACC (TYPE_CALC, ID_CALC, ID_USER, CRIGHTS) VALUES (:TYPE_CALC, "
                 ":ID_CALC, :ID_USER, :CRIGHTS) MATCHING (TYPE_CALC, ID_CALC, ID_USER)");
  BindKey(st, kind, calc_id);
  st.Param("ID_USER").SetString(user_key);
  st.Param("CRIGHTS").SetString(rights);
  st.Execute();
}

}  // namespace

std::string GetCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, std::string_view user_key,
                          const TRightsUser& current) {
  if (!base.IsUserCatalogBase()) return {};
  if (current.is_administrator) return std::string(kFullRights);
  FbTransaction tr(base.Database(), base.TxParams());
  {
    FbStatement st(tr,
                   "SELECT CRIGHTS FROM CALC_ACC WHERE TYPE_CALC = :TYPE_CALC AND ID_CALC = :ID_CALC AND "
                   "ID_USER = :ID_USER");
    BindKey(st, kind, calc_id);
    st.Param("ID_USER").SetString(user_key);
    st.Execute();
    if (st.Fetch()) return TrimText(st.Column(0).AsString());
  }
  {
    FbStatement any(tr, "SELECT FIRST 1 1 FROM CALC_ACC WHERE TYPE_CALC = :TYPE_CALC AND ID_CALC = :ID_CALC");
    BindKey(any, kind, calc_id);
    any.Execute();
    if (any.Fetch()) return {};
  }
  FbStatement creator(tr, kind == TCalcKind::kEstimatedWage ? "SELECT NAMEU FROM ESTSALARY WHERE ID = :ID"
                                                            : "SELECT NAMEU FROM CONSTRCOSTS WHERE ID = :ID");
  creator.Param("ID").SetInt32(calc_id);
  creator.Execute();
  const bool owner = creator.Fetch() && AnsiUpperCase(TrimText(creator.Column(0).AsString())) ==
                                            AnsiUpperCase(TrimText(current.name));
  return owner ? std::string(kFullRights) : std::string("RW");
}

bool CalcHasNoRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT FIRST 1 1 FROM CALC_ACC WHERE TYPE_CALC = :TYPE_CALC AND ID_CALC = :ID_CALC");
  BindKey(st, kind, calc_id);
  st.Execute();
  return !st.Fetch();
}

void SetCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, std::string_view user_key,
                   std::string_view rights) {
  SetRightsInTable(base,
                   {"CALC_ACC",
                    {{"TYPE_CALC", static_cast<std::int32_t>(kind)}, {"ID_CALC", calc_id}},
                    std::to_string(calc_id)},
                   user_key, rights);
}

void SetCalcOwnRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, std::string_view rights) {
  FbTransaction tr(base.Database(), base.TxParams());
  Upsert(tr, kind, calc_id, std::to_string(calc_id), TrimText(rights));
  tr.Commit();
}

bool DeleteCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id,
                      const std::vector<std::string>& user_keys) {
  try {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr,
                   "DELETE FROM CALC_ACC WHERE TYPE_CALC = :TYPE_CALC AND ID_CALC = :ID_CALC AND ID_USER = "
                   ":ID_USER");
    for (const auto& key : user_keys) {
      BindKey(st, kind, calc_id);
      st.Param("ID_USER").SetString(key);
      st.Execute();
    }
    tr.Commit();
    return true;
  } catch (const std::exception&) {
    // The transaction rolls back on leaving: no row of the list is deleted.
    return false;
  }
}

void ClearCalcRights(TdmNDI& base, TCalcKind kind, std::int32_t calc_id, bool keep_own_row) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, keep_own_row
                         ? "DELETE FROM CALC_ACC WHERE TYPE_CALC = :TYPE_CALC AND ID_CALC = :ID_CALC "
                           "AND ID_USER <> :OWN"
                         : "DELETE FROM CALC_ACC WHERE TYPE_CALC = :TYPE_CALC AND ID_CALC = :ID_CALC");
  BindKey(st, kind, calc_id);
  if (keep_own_row) st.Param("OWN").SetString(std::to_string(calc_id));
  st.Execute();
  tr.Commit();
}

std::int32_t FindEstSalaryId(TdmNDI& base, std::string_view name, std::string_view user_name, double value,
                             double date) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr,
                 "SELECT ID FROM ESTSALARY WHERE SNAME = :SNAME AND SDATE = :SDATE AND SVALUE = :SVALUE AND "
                 "NAMEU = :NAMEU");
  st.Param("SNAME").SetString(name);
  st.Param("SDATE").SetDateTime(date);
  st.Param("SVALUE").SetDouble(value);
  st.Param("NAMEU").SetString(user_name);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt32() : -1;
}

std::int32_t FindConstrCostsId(TdmNDI& base, std::string_view name, std::string_view user_name, double av,
                               double k2, double k1, double date) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(
      tr,
      "SELECT ID FROM CONSTRCOSTS WHERE CNAME = :CNAME AND CDATE = :CDATE AND K1 = :K1 AND K2 = :K2 "
      "AND AV = :AV AND NAMEU = :NAMEU");
  st.Param("CNAME").SetString(name);
  st.Param("CDATE").SetDateTime(date);
  st.Param("K1").SetDouble(k1);
  st.Param("K2").SetDouble(k2);
  st.Param("AV").SetDouble(av);
  st.Param("NAMEU").SetString(user_name);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt32() : -1;
}

}  // namespace orven
