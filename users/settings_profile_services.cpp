#include "users/settings_profile_services.h"

#include "core/text/text_util.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

// One optional text by key: the first column of the statement's first row,
// read in a short transaction of its own; none when there is no row.
template <class Bind>
std::optional<std::string> ReadOptionalText(FbDatabase& db, const char* sql, Bind bind) {
  FbTransaction tr(db);
  FbStatement st(tr, sql);
  bind(st);
  st.Execute();
  std::optional<std::string> text;
  if (st.Fetch()) text = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return text;
}

// One statement in a transaction of its own: the row is written whole or
// stays as it was.
template <class Bind>
void WriteOneRow(FbDatabase& db, const char* sql, Bind bind) {
  FbTransaction tr(db);
  FbStatement st(tr, sql);
  bind(st);
  st.Execute();
  tr.Commit();
}

}  // namespace

std::optional<std::string> TSettingsProfileServices::ReadUserFaceRow(std::string_view key, int version) {
  return ReadOptionalText(settings_(),
                          "SELECT USERFACE FROM USERSF WHERE NAMEU = :KEY AND VERSION = :VERSION",
                          [&](FbStatement& st) {
                            st.Param("KEY").SetString(key);
                            st.Param("VERSION").SetInt32(version);
                          });
}

void TSettingsProfileServices::WriteUserFaceRow(std::string_view key, int version, std::string_view text) {
  WriteOneRow(settings_(),
              "UPDATE OR INSERT INTO USERSF (NAMEU, VERSION, USERFACE) VALUES (:KEY, :VERSION, :TEXT) "
              "MATCHING (NAMEU, VERSION)",
              [&](FbStatement& st) {
                st.Param("KEY").SetString(key);
                st.Param("VERSION").SetInt32(version);
                st.Param("TEXT").SetString(text);
              });
}

std::optional<std::string> TSettingsProfileServices::ReadContactRow(std::string_view key) {
  return ReadOptionalText(settings_(), "SELECT USERFACE FROM USERSF WHERE NAMEU = :KEY",
                          [&](FbStatement& st) { st.Param("KEY").SetString(key); });
}

void TSettingsProfileServices::WriteContactRow(std::string_view key, std::string_view text) {
  WriteOneRow(settings_(),
              "UPDATE OR INSERT INTO USERSF (NAMEU, USERFACE) VALUES (:KEY, :TEXT) MATCHING (NAMEU)",
              [&](FbStatement& st) {
                st.Param("KEY").SetString(key);
                st.Param("TEXT").SetString(text);
              });
}

std::optional<std::string> TSettingsProfileServices::ReadUserDisplayName(std::string_view nameu) {
  std::optional<std::string> name =
      ReadOptionalText(settings_(), "SELECT NAMEV FROM USERS WHERE NAMEU = :ID",
                       [&](FbStatement& st) { st.Param("ID").SetString(nameu); });
  if (name) *name = TrimText(*name);
  return name;
}

void TSettingsProfileServices::UpdateUserRow(std::string_view nameu, std::string_view namev,
                                             const std::string* password_hash) {
  WriteOneRow(settings_(),
              password_hash != nullptr ? "UPDATE USERS SET NAMEV = :NAME, PSW = :PSW WHERE NAMEU = :ID"
                                       : "UPDATE USERS SET NAMEV = :NAME WHERE NAMEU = :ID",
              [&](FbStatement& st) {
                st.Param("ID").SetString(nameu);
                st.Param("NAME").SetString(namev);
                if (password_hash != nullptr) st.Param("PSW").SetString(*password_hash);
              });
}

}  // namespace orven
