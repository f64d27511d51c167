#include "db/prg_performed_volumes.h"

#include "core/errors.h"
#include "core/number/number_text.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_lookup_util.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

void TPrgPerformedVolumeStore::ReplaceRows(std::string_view projectId,
                                           const std::vector<TPerformedVolumeRow>& rows) {
  prg_.CheckWriteAllowed();
  prg_lookup::CheckDocumentId(projectId);
  for (const TPerformedVolumeRow& r : rows) {
    prg_lookup::CheckDocumentId(r.documentId);
    prg_lookup::CheckDocumentId(r.objectId);
    prg_lookup::CheckDocumentId(r.sourceId);
  }
  FbTransaction tr(prg_.dbProjects(), prg_lookup::OwnWriteTransaction());
  {
    FbStatement del(tr, "DELETE FROM PROJ_VIPOL WHERE PR_ID = :PR_ID");
    del.Param("PR_ID").SetString(projectId);
    del.Execute();
  }
  FbStatement ins(tr,
                  "INSERT INTO PROJ_VIPOL (PR_ID, DOC_ID, OBJ_ID, IS_ID, NUMBERT, KT_VOL_T) "
                  "VALUES (:PR_ID, :DOC_ID, :OBJ_ID, :IS_ID, :NUMBERT, :KT_VOL_T)");
  for (const TPerformedVolumeRow& r : rows) {
    ins.Param("PR_ID").SetString(r.projectId);
    ins.Param("DOC_ID").SetString(r.documentId);
    ins.Param("OBJ_ID").SetString(r.objectId);
    ins.Param("IS_ID").SetString(r.sourceId);
    ins.Param("NUMBERT").SetString(r.number);
    ins.Param("KT_VOL_T").SetString(r.volumeText);
    ins.Execute();
  }
  tr.Commit();
}

TPerformedVolumeSums TPrgPerformedVolumeStore::SumVolumes(const std::vector<std::string>& projectIds,
                                                          std::string_view sourceId) {
  TPerformedVolumeSums sums;
  FbTransaction tr(prg_.dbProjects(), prg_lookup::OwnWriteTransaction());
  FbStatement st(tr, "SELECT OBJ_ID, KT_VOL_T FROM PROJ_VIPOL WHERE PR_ID = :PR_ID AND IS_ID = :IS_ID");
  for (const std::string& project : projectIds) {
    st.Param("PR_ID").SetString(project);
    st.Param("IS_ID").SetString(sourceId);
    st.Execute();
    while (st.Fetch()) {
      const std::string object = TrimText(st.Column(0).AsString());
      const std::string text = TrimText(st.Column(1).AsString());
      double v = 0;
      try {
        v = TextToFloat(text);
      } catch (const EInvalid&) {
        throw EInvalid(T("Повреждены данные документа") + ": PROJ_VIPOL " + object + " \"" + text + "\"");
      }
      sums[object] += v;
    }
    st.Close();
  }
  tr.Commit();
  return sums;
}

}  // namespace orven
