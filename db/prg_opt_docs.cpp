#include "db/prg_opt_docs.h"

#include <array>
#include <optional>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "model/acts/vipol_rec_n1.h"
#include "model/params/cur_param.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

void SaveCurParamToOptDocs(FbTransaction& tr, std::string_view rootId, const TCurParam& params) {
  const std::array<std::string, 3> texts = params.StoredTexts();
  FbStatement st(
      tr,
      "UPDATE OR INSERT INTO OPTDOCSV2 (FGUID, OPT1, OPT2, OPT3) VALUES (:FGUID, :OPT1, :OPT2, :OPT3) "
      "MATCHING (FGUID)");
  st.Param("FGUID").SetString(rootId);
  // The texts declare windows-1251: their bytes are stored so.
  st.Param("OPT1").SetBytes(Utf8ToCp1251(texts[0]));
  st.Param("OPT2").SetBytes(Utf8ToCp1251(texts[1]));
  st.Param("OPT3").SetBytes(Utf8ToCp1251(texts[2]));
  st.Execute();
}

void LoadCurParamFromOptDocs(TdmPrg& prg, std::string_view rootId, TCurParam& params) {
  std::optional<std::array<std::string, 3>> texts;
  {
    FbTransaction tr(prg.dbProjects(), FbTxParams::ReadCommitted());
    FbStatement st(tr, "SELECT OPT1, OPT2, OPT3 FROM OPTDOCSV2 WHERE FGUID = :FGUID");
    st.Param("FGUID").SetString(rootId);
    st.Execute();
    if (st.Fetch()) {
      texts.emplace();
      for (int i = 0; i < 3; ++i)
        (*texts)[static_cast<std::size_t>(i)] = Cp1251ToUtf8(st.Column(i).AsBytes());
    }
    st.Close();
    tr.Commit();
  }
  if (!texts.has_value()) {
    prg.CheckWriteAllowed();
    FbTransaction tr(prg.dbProjects());
    SaveCurParamToOptDocs(tr, rootId, params);
    tr.Commit();
    return;
  }
  try {
    params.LoadStoredTexts(*texts);
  } catch (const EInvalid& e) {
    throw EInvalid(T("Повреждены данные документа") + " " + std::string(rootId) + ": " + e.what());
  }
}

void SaveActFiguresToTfm3(FbTransaction& tr, std::string_view projectId, const VipolRecN1& figures) {
  FbStatement st(tr,
                 "UPDATE OR INSERT INTO TFM3 (PROJECTID, ROUNDER, INCL) VALUES (:ID, :ROUNDER, :INCL) "
                 "MATCHING (PROJECTID)");
  st.Param("ID").SetString(projectId);
  st.Param("ROUNDER").SetInt32(figures.RounderSMR);
  st.Param("INCL").SetString(figures.ToHexText());
  st.Execute();
}

}  // namespace orven
