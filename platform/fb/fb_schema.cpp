#include "platform/fb/fb_schema.h"

#include <cstddef>
#include <vector>

#include "platform/fb/fb_api.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

using fb_detail::ThrowLayerError;

namespace {

// Identifiers of Firebird 3 are at most 31 bytes in the metadata character set.
constexpr std::size_t kMaxIdentifierBytes = 31;

bool Exists(FbTransaction& tr, const char* sql, std::initializer_list<std::string_view> names) {
  FbStatement st(tr, sql);
  std::size_t i = 0;
  for (std::string_view name : names) st.Param(i++).SetString(StoredIdentifier(name));
  st.Execute();
  const bool found = st.Fetch();
  st.Close();
  return found;
}

}  // namespace

bool IsPlainIdentifier(std::string_view name) {
  if (name.empty() || name.size() > kMaxIdentifierBytes) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name.front())) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  }
  return true;
}

std::string StoredIdentifier(std::string_view name) {
  if (!IsPlainIdentifier(name)) return std::string(name);
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string PlainIdentifier(std::string_view name) {
  if (!IsPlainIdentifier(name)) ThrowLayerError("Not a valid name: " + std::string(name));
  return StoredIdentifier(name);
}

bool RelationExists(FbTransaction& tr, std::string_view relation) {
  return Exists(tr, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {relation});
}

bool FieldExists(FbTransaction& tr, std::string_view relation, std::string_view field) {
  return Exists(tr, "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?",
                {relation, field});
}

std::optional<FbFieldInfo> FieldInfo(FbTransaction& tr, std::string_view relation, std::string_view field) {
  FbStatement st(tr,
                 "SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, "
                 "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, "
                 "F.RDB$CHARACTER_SET_ID, RF.RDB$FIELD_SOURCE, "
                 "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
                 "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
                 "FROM RDB$RELATION_FIELDS RF "
                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 "WHERE RF.RDB$RELATION_NAME = :relation AND RF.RDB$FIELD_NAME = :field");
  st.Param("relation").SetString(StoredIdentifier(relation));
  st.Param("field").SetString(StoredIdentifier(field));
  st.Execute();
  if (!st.Fetch()) return std::nullopt;
  FbFieldInfo info;
  info.field_type = st.Column(0).AsInt32();
  info.sub_type = st.Column(1).AsInt32();
  info.length = st.Column(2).AsInt32();
  info.char_length = st.Column(3).AsInt32();
  info.precision = st.Column(4).AsInt32();
  info.scale = st.Column(5).AsInt32();
  info.charset_id = st.Column(6).IsNull() ? -1 : st.Column(6).AsInt32();
  info.domain = st.Column(7).AsString();
  info.not_null = st.Column(8).AsInt32() != 0;
  if (!st.Column(9).IsNull()) info.default_source = st.Column(9).AsString();
  st.Close();
  return info;
}

bool DomainExists(FbTransaction& tr, std::string_view domain) {
  return Exists(tr, "SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = ?", {domain});
}

bool TriggerExists(FbTransaction& tr, std::string_view trigger) {
  return Exists(tr, "SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?", {trigger});
}

bool IndexExists(FbTransaction& tr, std::string_view index) {
  return Exists(tr, "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {index});
}

bool ProcedureExists(FbTransaction& tr, std::string_view procedure) {
  return Exists(tr, "SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?", {procedure});
}

bool GeneratorExists(FbTransaction& tr, std::string_view generator) {
  return Exists(tr, "SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?", {generator});
}

std::int64_t GeneratorValue(FbTransaction& tr, std::string_view generator, std::int64_t increment) {
  // A generator's name cannot be a parameter: only a checked plain name goes
  // into the text. Dialect 1 cuts GEN_ID to 32 bits, so this one statement
  // runs in dialect 3, where it is a BIGINT (the plain name reads the same).
  const std::string sql = "SELECT GEN_ID(" + PlainIdentifier(generator) + ", " + std::to_string(increment) +
                          ") FROM RDB$DATABASE";
  fb_detail::TxState& tx = fb_detail::TxAccess::Of(tr);
  ISC_INT64 value = 0;
  short null_ind = 0;
  std::vector<std::max_align_t> mem(XSQLDA_LENGTH(1) / sizeof(std::max_align_t) + 1);
  auto* out = reinterpret_cast<XSQLDA*>(mem.data());
  out->version = SQLDA_VERSION1;
  out->sqln = 1;
  out->sqld = 1;
  out->sqlvar[0].sqltype = SQL_INT64 | 1;
  out->sqlvar[0].sqlscale = 0;
  out->sqlvar[0].sqllen = sizeof value;
  out->sqlvar[0].sqldata = reinterpret_cast<char*>(&value);
  out->sqlvar[0].sqlind = &null_ind;
  ISC_STATUS_ARRAY status;
  isc_dsql_exec_immed2(status, fb_detail::DbHandle(*tx.db), fb_detail::TxHandle(tx), 0, sql.c_str(),
                       SQL_DIALECT_V6, nullptr, out);
  fb_detail::CheckStatus(status);
  return value;
}

std::string FbFieldInfo::SqlTypeText() const {
  const auto numeric = [&](const char* integer_name) -> std::string {
    if (sub_type == 1 || sub_type == 2 || scale < 0) {
      return std::string(sub_type == 2 ? "DECIMAL(" : "NUMERIC(") + std::to_string(precision) + "," +
             std::to_string(-scale) + ")";
    }
    return integer_name;
  };
  switch (static_cast<FbFieldType>(field_type)) {
    case FbFieldType::kSmallint:
      return numeric("SMALLINT");
    case FbFieldType::kInteger:
      return numeric("INTEGER");
    case FbFieldType::kBigint:
      return numeric("BIGINT");
    case FbFieldType::kFloat:
      return "FLOAT";
    case FbFieldType::kDouble:
      // Dialect 1 keeps a NUMERIC over 9 digits as a double with its scale and
      // no precision; isql shows it as NUMERIC(15,s), the digits a double holds.
      if (scale < 0) {
        return "NUMERIC(" + std::to_string(precision > 0 ? precision : 15) + "," + std::to_string(-scale) +
               ")";
      }
      return "DOUBLE PRECISION";
    case FbFieldType::kDate:
      return "DATE";
    case FbFieldType::kTime:
      return "TIME";
    case FbFieldType::kTimestamp:
      return "TIMESTAMP";
    case FbFieldType::kBoolean:
      return "BOOLEAN";
    case FbFieldType::kChar:
      return "CHAR(" + std::to_string(char_length > 0 ? char_length : length) + ")";
    case FbFieldType::kVarchar:
      return "VARCHAR(" + std::to_string(char_length > 0 ? char_length : length) + ")";
    case FbFieldType::kBlob:
      return "BLOB SUB_TYPE " + std::to_string(sub_type);
  }
  return "TYPE " + std::to_string(field_type);
}

}  // namespace orven
