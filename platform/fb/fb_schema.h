#pragma once
// Look-ups in the system tables, for the schema-upgrade steps: each step asks
// whether its object exists or differs before it runs its DDL (Firebird 3
// refuses writes to the system tables themselves).
//
// Names are matched as Firebird stores them: a plain identifier (letters,
// digits, _ and $) is upper-cased first, as an unquoted name in DDL is; any
// other name is looked up as written (dialect 1 has no quoted names, so such
// a name is found only when some other tool made it). All functions throw
// EFbError on a database failure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

class FbTransaction;

// RDB$FIELDS.RDB$FIELD_TYPE codes.
enum class FbFieldType : int {
  kSmallint = 7,
  kInteger = 8,
  kFloat = 10,
  kDate = 12,
  kTime = 13,
  kChar = 14,
  kBigint = 16,
  kBoolean = 23,
  kDouble = 27,
  kTimestamp = 35,
  kVarchar = 37,
  kBlob = 261,
};

struct FbFieldInfo {
  int field_type = 0;   // an FbFieldType code
  int sub_type = 0;     // blob sub_type; 1 or 2 for NUMERIC / DECIMAL
  int length = 0;       // bytes
  int char_length = 0;  // characters of CHAR / VARCHAR
  int precision = 0;
  int scale = 0;        // 0 or negative
  int charset_id = -1;  // -1: not a text type or not recorded
  std::string domain;   // RDB$FIELD_SOURCE: a user domain or RDB$nnn
  bool not_null = false;
  std::optional<std::string> default_source;  // "DEFAULT 0" as written

  // The type as DDL writes it: "VARCHAR(100)", "NUMERIC(9,2)", "BLOB SUB_TYPE 1".
  // A dialect-1 NUMERIC kept as a double shows as NUMERIC(15,s), as isql does.
  std::string SqlTypeText() const;
};

// True for a name that DDL may use unquoted (ASCII letter first, then
// letters, digits, _ and $; at most 31 bytes).
bool IsPlainIdentifier(std::string_view name);
// The name as Firebird stores it (see above).
std::string StoredIdentifier(std::string_view name);
// The upper-cased name for a statement text, where a name cannot be a
// parameter. Throws EFbError unless IsPlainIdentifier holds: dialect 1 has
// no quoted identifiers, and only a checked name may enter SQL text.
std::string PlainIdentifier(std::string_view name);

bool RelationExists(FbTransaction& tr, std::string_view relation);
bool FieldExists(FbTransaction& tr, std::string_view relation, std::string_view field);
std::optional<FbFieldInfo> FieldInfo(FbTransaction& tr, std::string_view relation, std::string_view field);
bool DomainExists(FbTransaction& tr, std::string_view domain);
bool TriggerExists(FbTransaction& tr, std::string_view trigger);
bool IndexExists(FbTransaction& tr, std::string_view index);
bool ProcedureExists(FbTransaction& tr, std::string_view procedure);
bool GeneratorExists(FbTransaction& tr, std::string_view generator);
// GEN_ID(generator, increment): the current value for 0. Throws EFbError
// when the generator does not exist or its name is not plain.
std::int64_t GeneratorValue(FbTransaction& tr, std::string_view generator, std::int64_t increment = 0);

}  // namespace orven
