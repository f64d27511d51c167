#include "db/prg_document_row_store.h"

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_documents.h"
#include "db/prg_lookup_util.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

void TPrgDocumentRowStore::MarkRowsDeleted(const std::vector<std::string>& ids, bool deleted) {
  prg_.CheckWriteAllowed();
  FbTransaction tr(prg_.dbProjects(), prg_lookup::OwnWriteTransaction());
  for (const std::string& id : ids) {
    if (deleted) {
      MarkDocumentDeleted(prg_, tr, id, userName_);
    } else {
      RestoreDocument(prg_, tr, id, userName_);
    }
  }
  tr.Commit();
}

bool TPrgDocumentRowStore::SaveOptions(std::string_view id, std::string_view blob) {
  prg_.CheckWriteAllowed();
  prg_lookup::CheckDocumentId(id);
  FbTransaction tr(prg_.dbProjects(), prg_lookup::OwnWriteTransaction());
  FbStatement st(tr, "UPDATE DOCUMENTS SET OPTIONS = :OPTIONS WHERE SVOI = :SVOI");
  st.Param("OPTIONS").SetBytes(blob);
  st.Param("SVOI").SetString(id);
  st.Execute();
  const bool found = st.RowsAffected() > 0;
  tr.Commit();
  return found;
}

void TPrgDocumentRowStore::StoreChapters(std::string_view projectId,
                                         const std::vector<TDocumentChapter>& chapters) {
  prg_.CheckWriteAllowed();
  prg_lookup::CheckDocumentId(projectId);
  for (const TDocumentChapter& c : chapters) prg_lookup::CheckDocumentId(c.id);
  FbTransaction tr(prg_.dbProjects(), prg_lookup::OwnWriteTransaction());
  FbStatement st(tr, "UPDATE DOCUMENTS SET CHAPTER = :CHAPTER WHERE SVOI = :SVOI AND PROJECTID = :PROJECTID");
  for (const TDocumentChapter& c : chapters) {
    st.Param("CHAPTER").SetInt32(c.chapter);
    st.Param("SVOI").SetString(c.id);
    st.Param("PROJECTID").SetString(projectId);
    st.Execute();
  }
  tr.Commit();
}

}  // namespace orven
