#include "db/prg_sync.h"

#include <exception>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// Every column of DOCSYNC is CHAR(36).
constexpr std::size_t kMaxIdBytes = 36;

bool Fits(std::string_view text) { return Utf8ToCp1251(text).size() <= kMaxIdBytes; }

// The first column of the first row of a one-parameter read. An id longer
// than the column can match no row.
std::string ReadFirst(TdmPrg& prg, const char* sql, const char* name, std::string_view value) {
  if (IsEmptyOrSpaces(value) || !Fits(value)) return {};
  FbStatement st(prg.IBTransaction1(), sql);
  st.Param(name).SetString(value);
  st.Execute();
  std::string result;
  if (st.Fetch()) result = st.Column(0).AsString();
  st.Close();
  return result;
}

}  // namespace

void GetDocSyncLink(TdmPrg& prg, std::string_view local_id, std::string& global_parent_id,
                    std::string& web_id) {
  web_id.clear();
  if (IsEmptyOrSpaces(local_id) || !Fits(local_id)) return;
  try {
    FbStatement st(prg.IBTransaction1(),
                   "Select ID_WEB, GLOBAL_PARENT_ID, REC FROM DocSync Where ID_DOC = :ID_DOC ORDER BY REC ");
    st.Param("ID_DOC").SetString(local_id);
    st.Execute();
    if (st.Fetch()) {
      web_id = st.Column(0).AsString();
      global_parent_id = st.Column(1).AsString();
    }
    st.Close();
  } catch (const std::exception&) {
    // A missing link is what the caller handles anyway; the failed read
    // must not leave the default transaction in a broken state.
    web_id.clear();
    try {
      prg.IBTransaction1().RollbackRetaining();
    } catch (const std::exception&) {
      // The connection is gone; the next connect starts afresh.
    }
  }
}

std::string GetBuildingGlobalParent(TdmPrg& prg, std::string_view building_id) {
  try {
    return ReadFirst(prg, "Select GLOBAL_PARENT_ID FROM DocSync Where ID_BUILD = :BI ", "BI", building_id);
  } catch (const std::exception&) {
    return {};  // An unknown link reads as none.
  }
}

std::string FindDocByWebId(TdmPrg& prg, std::string_view web_id) {
  try {
    // An empty online id would match every link filed under no parent.
    return ReadFirst(prg,
                     "Select ID_DOC FROM DocSync Where (ID_WEB = :ID_WEB)  OR (GLOBAL_PARENT_ID = :ID_WEB) "
                     "ORDER BY REC DESC",
                     "ID_WEB", web_id);
  } catch (const std::exception&) {
    return {};
  }
}

std::string FindBuildingByGlobalParent(TdmPrg& prg, std::string_view global_parent_id) {
  try {
    return ReadFirst(prg, "Select ID_BUILD FROM DocSync Where GLOBAL_PARENT_ID = :GPI ORDER BY REC DESC",
                     "GPI", global_parent_id);
  } catch (const std::exception&) {
    return {};
  }
}

void SaveDocSync(TdmPrg& prg, std::string_view local_id, std::string_view web_id,
                 std::string_view building_id, std::string_view global_parent_id) {
  prg.CheckWriteAllowed();
  const bool russian = ShellServices().InterfaceLanguage() == 0;
  if (IsEmptyOrSpaces(local_id) || IsEmptyOrSpaces(web_id)) {
    throw EInvalid(russian ? "Не указан документ для синхронизации."
                           : "Не вказано документ для синхронізації.");
  }
  if (!Fits(local_id) || !Fits(web_id) || !Fits(building_id) || !Fits(global_parent_id)) {
    throw EInvalid(russian ? "Идентификатор документа длиннее 36 символов."
                           : "Ідентифікатор документа довший за 36 символів.");
  }
  FbTransaction& tr = prg.IBTransaction1();
  try {
    FbStatement st(tr,
                   "UPDATE OR INSERT INTO DOCSYNC (  ID_DOC, ID_WEB, ID_Build, GLOBAL_PARENT_ID, REC) "
                   "VALUES (:ID_DOC, :ID_WEB, :ID_Build, :GLOBAL_PARENT_ID, :REC) MATCHING (ID_DOC, ID_WEB)");
    st.Param("ID_DOC").SetString(local_id);
    st.Param("ID_WEB").SetString(web_id);
    st.Param("ID_Build").SetString(building_id);
    st.Param("GLOBAL_PARENT_ID").SetString(global_parent_id);
    st.Param("REC").SetDateTime(prg.Services().now());
    st.Execute();
    tr.CommitRetaining();
  } catch (const std::exception&) {
    try {
      tr.RollbackRetaining();
    } catch (const std::exception&) {
      // The original failure is the one worth passing on.
    }
    throw;
  }
}

}  // namespace orven
