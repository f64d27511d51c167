#include "db/prg_new_project.h"

#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

std::int64_t NewProjectNumber(FbTransaction& tr) {
  FbStatement st(tr, "SELECT GEN_ID(PROJ_NUMBER, 1) FROM RDB$DATABASE");
  st.Execute();
  st.Fetch();
  const std::int64_t number = st.Column(0).AsInt64();
  st.Close();
  return number;
}

std::int64_t InsertNewProjectRow(TdmPrg& prg, FbTransaction& tr, std::string_view id, int typePrg,
                                 TDateTime editDate) {
  prg.CheckWriteAllowed();
  if (id.empty() || Utf8ToCp1251(id).size() > 36)
    throw EInvalid(T("Неверный идентификатор проекта") + ": \"" + std::string(id) + "\".");
  const std::int64_t number = NewProjectNumber(tr);
  FbStatement st(tr, "INSERT INTO PROJECTS (GUID, EDITDATE, TYPEPRG, UNIQNUM) VALUES (?, ?, ?, ?)");
  st.Param(0).SetString(id);
  st.Param(1).SetDateTime(editDate);
  st.Param(2).SetInt32(typePrg);
  st.Param(3).SetInt64(number);
  st.Execute();
  return number;
}

}  // namespace orven
