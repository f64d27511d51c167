#include "users/settings_profile_services.h"

#include "core/text/text_util.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

std::optional<std::string> TSettingsProfileServices::ReadUserFaceRow(std::string_view key, int version) {
  FbTransaction tr(settings_());
  FbStatement st(tr, "SELECT USERFACE FROM USERSF WHERE NAMEU = :KEY AND VERSION = :VERSION");
  st.Param("KEY").SetString(key);
  st.Param("VERSION").SetInt32(version);
  st.Execute();
  std::optional<std::string> text;
  if (st.Fetch()) text = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return text;
}

void TSettingsProfileServices::WriteUserFaceRow(std::string_view key, int version, std::string_view text) {
  FbTransaction tr(settings_());
  FbStatement st(tr,
                 "UPDATE OR INSERT INTO USERSF (NAMEU, VERSION, USERFACE) VALUES (:KEY, :VERSION, :TEXT) "
                 "MATCHING (NAMEU, VERSION)");
  st.Param("KEY").SetString(key);
  st.Param("VERSION").SetInt32(version);
  st.Param("TEXT").SetString(text);
  st.Execute();
  tr.Commit();
}

std::optional<std::string> TSettingsProfileServices::ReadContactRow(std::string_view key) {
  FbTransaction tr(settings_());
  FbStatement st(tr, "SELECT USERFACE FROM USERSF WHERE NAMEU = :KEY");
  st.Param("KEY").SetString(key);
  st.Execute();
  std::optional<std::string> text;
  if (st.Fetch()) text = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return text;
}

void TSettingsProfileServices::WriteContactRow(std::string_view key, std::string_view text) {
  FbTransaction tr(settings_());
  FbStatement st(tr, "UPDATE OR INSERT INTO USERSF (NAMEU, USERFACE) VALUES (:KEY, :TEXT) MATCHING (NAMEU)");
  st.Param("KEY").SetString(key);
  st.Param("TEXT").SetString(text);
  st.Execute();
  tr.Commit();
}

std::optional<std::string> TSettingsProfileServices::ReadUserDisplayName(std::string_view nameu) {
  FbTransaction tr(settings_());
  FbStatement st(tr, "SELECT NAMEV FROM USERS WHERE NAMEU = :ID");
  st.Param("ID").SetString(nameu);
  st.Execute();
  std::optional<std::string> name;
  if (st.Fetch()) name = TrimText(st.Column(0).AsString());
  st.Close();
  tr.Commit();
  return name;
}

void TSettingsProfileServices::UpdateUserRow(std::string_view nameu, std::string_view namev,
                                             const std::string* password_hash) {
  FbTransaction tr(settings_());
  FbStatement st(tr, password_hash != nullptr ? "UPDATE USERS SET NAMEV = :NAME, PSW = :PSW WHERE NAMEU = :ID"
                                              : "UPDATE USERS SET NAMEV = :NAME WHERE NAMEU = :ID");
  st.Param("ID").SetString(nameu);
  st.Param("NAME").SetString(namev);
  if (password_hash != nullptr) st.Param("PSW").SetString(*password_hash);
  st.Execute();
  tr.Commit();
}

}  // namespace orven
