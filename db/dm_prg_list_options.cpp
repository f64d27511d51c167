// The list options of the projects database: one text per user, project and
// kind, in the table LISTOPTIONS.

#include "core/errors.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// USERID and PROJID are VARCHAR(36).
constexpr std::size_t kMaxKeyBytes = 36;

bool FitsKey(std::string_view text) { return Utf8ToCp1251(text).size() <= kMaxKeyBytes; }

}  // namespace

std::string TdmPrg::GetListOption(std::string_view user, std::string_view project, int kind,
                                  std::string_view default_value) {
  FbDatabase& db = dbProjects();
  // No row can hold a longer key.
  if (!FitsKey(user) || !FitsKey(project)) return std::string(default_value);
  FbTransaction tr(db, FbTxParams::ReadCommitted());
  FbStatement st(
      tr, "SELECT DANO FROM LISTOPTIONS WHERE USERID = :USERID AND PROJID = :PROJID AND TIPID = :TIPID");
  st.Param("USERID").SetString(user);
  st.Param("PROJID").SetString(project);
  st.Param("TIPID").SetInt32(kind);
  st.Execute();
  std::string value(default_value);
  if (st.Fetch()) value = st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return value;
}

void TdmPrg::SetListOption(std::string_view user, std::string_view project, std::string_view value,
                           int kind) {
  CheckWriteAllowed();
  FbTransaction tr(dbProjects(), FbTxParams::ReadCommitted());
  SetListOption(tr, user, project, value, kind);
  tr.Commit();
}

void TdmPrg::SetListOption(FbTransaction& tr, std::string_view user, std::string_view project,
                           std::string_view value, int kind) {
  CheckWriteAllowed();
  if (!FitsKey(user) || !FitsKey(project)) {
    throw EInvalid(Translated("Ключ параметра списка длиннее 36 символов.",
                              "Ключ параметра списку довший за 36 символів."));
  }
  // One statement keyed on the three columns: the table's unique key keeps
  // a second workstation from adding the same key meanwhile.
  FbStatement st(tr,
                 "UPDATE OR INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) "
                 "VALUES (:USERID, :PROJID, :TIPID, :DANO) MATCHING (USERID, PROJID, TIPID)");
  st.Param("USERID").SetString(user);
  st.Param("PROJID").SetString(project);
  st.Param("TIPID").SetInt32(kind);
  st.Param("DANO").SetString(value);
  st.Execute();
}

}  // namespace orven
