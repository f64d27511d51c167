#pragma once
// What the schema upgrade needs to know of the system tables, read in a few
// statements: the user tables, their columns (domain, type, length,
// character set, whether a default is set, description), the indexes, the
// triggers with their inactive flags and the user domains. One read answers
// every step's "does it exist, has it its old form" until a step changes the
// database; then it is read again.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orven {

class FbTransaction;

class TSchemaCatalog {
 public:
  struct Field {
    std::string domain;  // RDB$FIELD_SOURCE: a user domain or RDB$nnn
    int field_type = 0;  // RDB$FIELD_TYPE (14 CHAR, 37 VARCHAR...)
    int char_length = 0;
    int length = 0;
    int charset_id = -1;
    bool has_default = false;  // the column itself carries a default
    std::optional<std::string> description;
  };

  // The statements of Load, in its order (the benchmark runs them bare).
  static constexpr const char* kRelationsSql =
      "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
  static constexpr const char* kFieldsSql =
      "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), TRIM(RF.RDB$FIELD_SOURCE), "
      "F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, F.RDB$CHARACTER_SET_ID, "
      "IIF(RF.RDB$DEFAULT_VALUE IS NULL, 0, 1), RF.RDB$DESCRIPTION "
      "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
      "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0";
  static constexpr const char* kIndicesSql =
      "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
  static constexpr const char* kTriggersSql =
      "SELECT TRIM(RDB$TRIGGER_NAME), COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS "
      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
  static constexpr const char* kDomainsSql =
      "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS "
      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'";

  // Reads everything anew. Throws EFbError.
  void Load(FbTransaction& tr);

  // Names as stored: upper case, as unquoted names in DDL are.
  bool HasRelation(std::string_view relation) const;
  bool HasField(std::string_view relation, std::string_view field) const;
  const Field* FindField(std::string_view relation, std::string_view field) const;
  bool HasIndex(std::string_view index) const;
  bool HasTrigger(std::string_view trigger) const;
  // Whether RDB$TRIGGER_INACTIVE is 1; false for a trigger that is missing.
  bool TriggerInactive(std::string_view trigger) const;
  bool HasDomain(std::string_view domain) const;

 private:
  static std::string Key(std::string_view relation, std::string_view field);

  std::unordered_set<std::string> relations_;
  std::unordered_map<std::string, Field> fields_;
  std::unordered_set<std::string> indices_;
  std::unordered_map<std::string, int> triggers_;
  std::unordered_set<std::string> domains_;
};

}  // namespace orven
