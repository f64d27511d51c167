#include "db/prg_documents.h"

#include <optional>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::size_t kIdBytes = 36;
constexpr std::size_t kUserNameBytes = 64;

void CheckText(std::string_view text, std::size_t limit, const char* what) {
  if (Utf8ToCp1251(text).size() > limit) {
    throw EInvalid(std::string(what) + " длиннее " + std::to_string(limit) + " символов.");
  }
}

void CheckId(std::string_view id) { CheckText(id, kIdBytes, "Идентификатор документа"); }

// Undoes the operation's uncommitted statements when it fails; a commit
// retaining ends the savepoint, so Renew sets it again for the next part.
class TOperationSavepoint {
 public:
  explicit TOperationSavepoint(FbTransaction& tr) : tr_(tr) { Renew(); }
  ~TOperationSavepoint() {
    if (armed_ && tr_.IsActive()) {
      try {
        tr_.ExecuteImmediate("ROLLBACK TO SAVEPOINT ORVEN_DOC_ROWS");
      } catch (const std::exception&) {
        // The caller gets the original failure; a dead connection undoes
        // everything anyway.
      }
    }
  }
  TOperationSavepoint(const TOperationSavepoint&) = delete;
  TOperationSavepoint& operator=(const TOperationSavepoint&) = delete;
  void Renew() {
    tr_.ExecuteImmediate("SAVEPOINT ORVEN_DOC_ROWS");
    armed_ = true;
  }
  void CommitRetaining() {
    tr_.CommitRetaining();
    armed_ = false;
  }

 private:
  FbTransaction& tr_;
  bool armed_ = false;
};

struct TPlace {
  int order = 0;
  int flopt = 0;
  std::string parent;
  int chapter = 0;
};

std::optional<TPlace> ReadPlace(FbTransaction& tr, std::string_view document) {
  FbStatement st(tr, "SELECT PORIADOK, FLOPT, PARENT, CHAPTER FROM DOCUMENTS WHERE SVOI = :SVOI");
  st.Param("SVOI").SetString(document);
  st.Execute();
  if (!st.Fetch()) return std::nullopt;
  TPlace place{st.Column(0).AsInt32(), st.Column(1).AsInt32(), st.Column(2).AsString(),
               st.Column(3).AsInt32()};
  st.Close();
  return place;
}

// The present rows of the chapter behind `order` move up by one.
void CloseGap(FbTransaction& tr, const TPlace& place) {
  FbStatement st(tr,
                 "UPDATE DOCUMENTS SET PORIADOK = PORIADOK - 1 WHERE PARENT = :PARENT AND CHAPTER = :CHAPTER "
                 "AND PORIADOK >= :PORIADOK AND FLOPT IS DISTINCT FROM 100");
  st.Param("PARENT").SetString(place.parent);
  st.Param("CHAPTER").SetInt32(place.chapter);
  st.Param("PORIADOK").SetInt32(place.order);
  st.Execute();
}

// One past the greatest position of the present rows of a chapter.
int NextPosition(FbTransaction& tr, std::string_view parent, int chapter) {
  FbStatement st(tr,
                 "SELECT MAX(PORIADOK) FROM DOCUMENTS WHERE PARENT = :PARENT AND CHAPTER = :CHAPTER "
                 "AND FLOPT IS DISTINCT FROM 100");
  st.Param("PARENT").SetString(parent);
  st.Param("CHAPTER").SetInt32(chapter);
  st.Execute();
  int greatest = 0;
  if (st.Fetch()) greatest = st.Column(0).AsInt32();
  st.Close();
  return greatest + 1;
}

void MarkSearchRows(FbTransaction& tr, std::string_view document, int deleted) {
  FbStatement st(tr, "UPDATE SEARCH_BLD SET DELETED = :DELETED WHERE ID_DOC = :ID_DOC");
  st.Param("DELETED").SetInt32(deleted);
  st.Param("ID_DOC").SetString(document);
  st.Execute();
}

void StampBinState(TdmPrg& prg, FbTransaction& tr, std::string_view document, int flopt,
                   std::optional<int> order, std::string_view user_name) {
  FbStatement st(tr, order ? "UPDATE DOCUMENTS SET FLOPT = :FLOPT, PORIADOK = :PORIADOK, MDEDIT = :MDEDIT, "
                             "USERNAME = :USERNAME WHERE SVOI = :SVOI"
                           : "UPDATE DOCUMENTS SET FLOPT = :FLOPT, MDEDIT = :MDEDIT, USERNAME = :USERNAME "
                             "WHERE SVOI = :SVOI");
  st.Param("FLOPT").SetInt32(flopt);
  if (order) st.Param("PORIADOK").SetInt32(*order);
  st.Param("MDEDIT").SetDateTime(prg.Services().now());
  st.Param("USERNAME").SetString(user_name);
  st.Param("SVOI").SetString(document);
  st.Execute();
}

}  // namespace

void GetNextDocumentOrder(TdmPrg& prg, std::string_view parent, std::string_view document,
                          std::string_view project, std::string_view after, int chapter) {
  prg.CheckWriteAllowed();
  CheckId(parent);
  CheckId(document);
  CheckId(project);
  CheckId(after);
  FbTransaction& tr = prg.IBTransaction1();
  TOperationSavepoint savepoint(tr);

  int n = 1;
  if (after == kPlaceFirst) {
    n = 1;
  } else if (!after.empty()) {
    // The sibling's chapter is not compared: `after` names the row itself.
    FbStatement st(tr,
                   "SELECT PORIADOK FROM DOCUMENTS WHERE PARENT = :PARENT AND SVOI = :SVOI "
                   "AND FLOPT IS DISTINCT FROM 100");
    st.Param("PARENT").SetString(parent);
    st.Param("SVOI").SetString(after);
    st.Execute();
    if (st.Fetch()) n = st.Column(0).AsInt32() + 1;
    st.Close();
  } else {
    n = NextPosition(tr, parent, chapter);
  }

  {
    // Rows in the bin move too, so that a restored row finds its order kept.
    FbStatement st(
        tr,
        "UPDATE DOCUMENTS SET PORIADOK = PORIADOK + 1 WHERE PARENT = :PARENT AND CHAPTER = :CHAPTER "
        "AND PORIADOK >= :PORIADOK");
    st.Param("PARENT").SetString(parent);
    st.Param("CHAPTER").SetInt32(chapter);
    st.Param("PORIADOK").SetInt32(n);
    st.Execute();
  }

  FbStatement update(tr,
                     "UPDATE DOCUMENTS SET PORIADOK = :PORIADOK, CHAPTER = :CHAPTER, PARENT = :PARENT "
                     "WHERE SVOI = :SVOI");
  update.Param("PORIADOK").SetInt32(n);
  update.Param("CHAPTER").SetInt32(chapter);
  update.Param("PARENT").SetString(parent);
  update.Param("SVOI").SetString(document);
  update.Execute();
  if (update.RowsAffected() == 0) {
    FbStatement insert(tr,
                       "INSERT INTO DOCUMENTS (PARENT, SVOI, PORIADOK, CHAPTER, PROJECTID, FLOPT) "
                       "VALUES (:PARENT, :SVOI, :PORIADOK, :CHAPTER, :PROJECTID, 1)");
    insert.Param("PARENT").SetString(parent);
    insert.Param("SVOI").SetString(document);
    insert.Param("PORIADOK").SetInt32(n);
    insert.Param("CHAPTER").SetInt32(chapter);
    insert.Param("PROJECTID").SetString(project);
    insert.Execute();
  }
  savepoint.CommitRetaining();
}

void RenumberDocumentsAfterDelete(TdmPrg& prg, std::string_view document) {
  prg.CheckWriteAllowed();
  CheckId(document);
  FbTransaction& tr = prg.IBTransaction1();
  TOperationSavepoint savepoint(tr);
  const std::optional<TPlace> place = ReadPlace(tr, document);
  if (!place) return;
  CloseGap(tr, *place);
  savepoint.CommitRetaining();
}

void MarkDocumentDeleted(TdmPrg& prg, std::string_view document, std::string_view user_name) {
  prg.CheckWriteAllowed();
  CheckId(document);
  CheckText(user_name, kUserNameBytes, "Имя пользователя");
  FbTransaction& tr = prg.IBTransaction1();
  TOperationSavepoint savepoint(tr);
  const std::optional<TPlace> place = ReadPlace(tr, document);
  if (!place || place->flopt == kDocumentInBin) return;
  CloseGap(tr, *place);
  StampBinState(prg, tr, document, kDocumentInBin, std::nullopt, user_name);
  savepoint.CommitRetaining();
  savepoint.Renew();
  MarkSearchRows(tr, document, 1);
  savepoint.CommitRetaining();
}

void MarkDocumentDeleted(TdmPrg& prg, FbTransaction& tr, std::string_view document,
                         std::string_view user_name) {
  prg.CheckWriteAllowed();
  CheckId(document);
  CheckText(user_name, kUserNameBytes, "Имя пользователя");
  const std::optional<TPlace> place = ReadPlace(tr, document);
  if (!place || place->flopt == kDocumentInBin) return;
  CloseGap(tr, *place);
  StampBinState(prg, tr, document, kDocumentInBin, std::nullopt, user_name);
  MarkSearchRows(tr, document, 1);
}

void RestoreDocument(TdmPrg& prg, std::string_view document, std::string_view user_name) {
  prg.CheckWriteAllowed();
  CheckId(document);
  CheckText(user_name, kUserNameBytes, "Имя пользователя");
  FbTransaction& tr = prg.IBTransaction1();
  TOperationSavepoint savepoint(tr);
  const std::optional<TPlace> place = ReadPlace(tr, document);
  if (!place) return;
  const int n = NextPosition(tr, place->parent, place->chapter);
  StampBinState(prg, tr, document, kDocumentPresent, n, user_name);
  savepoint.CommitRetaining();
  savepoint.Renew();
  MarkSearchRows(tr, document, 0);
  savepoint.CommitRetaining();
}

void RestoreDocument(TdmPrg& prg, FbTransaction& tr, std::string_view document, std::string_view user_name) {
  prg.CheckWriteAllowed();
  CheckId(document);
  CheckText(user_name, kUserNameBytes, "Имя пользователя");
  const std::optional<TPlace> place = ReadPlace(tr, document);
  if (!place) return;
  const int n = NextPosition(tr, place->parent, place->chapter);
  StampBinState(prg, tr, document, kDocumentPresent, n, user_name);
  MarkSearchRows(tr, document, 0);
}

void DeleteDocumentRows(TdmPrg& prg, std::string_view document) {
  prg.CheckWriteAllowed();
  CheckId(document);
  FbTransaction& tr = prg.IBTransaction1();
  TOperationSavepoint savepoint(tr);
  for (const char* sql :
       {"DELETE FROM DOCUMENTS WHERE SVOI = :ID", "DELETE FROM OPTDOCSV2 WHERE FGUID = :ID",
        "DELETE FROM OPTPRGF WHERE PGUID = :ID", "DELETE FROM COMMENTUSR WHERE IDDOCUMENT = :ID"}) {
    FbStatement st(tr, sql);
    st.Param("ID").SetString(document);
    st.Execute();
  }
  savepoint.CommitRetaining();
}

void SetDocumentChapter(TdmPrg& prg, std::string_view document, std::string_view project, int chapter) {
  prg.CheckWriteAllowed();
  CheckId(document);
  CheckId(project);
  FbTransaction& tr = prg.IBTransaction1();
  TOperationSavepoint savepoint(tr);
  FbStatement st(tr, "UPDATE DOCUMENTS SET CHAPTER = :CHAPTER WHERE SVOI = :SVOI AND PROJECTID = :PROJECTID");
  st.Param("CHAPTER").SetInt32(chapter);
  st.Param("SVOI").SetString(document);
  st.Param("PROJECTID").SetString(project);
  st.Execute();
  savepoint.CommitRetaining();
}

std::vector<TDocumentRow> LoadProjectDocumentRows(TdmPrg& prg, std::string_view project, bool with_bodies) {
  FbDatabase& db = prg.dbProjects();
  CheckId(project);
  FbTransaction tr(db, FbTxParams::ReadCommitted());
  FbStatement st(
      tr, with_bodies
              ? "SELECT SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, MDEDIT, USERNAME, "
                "OPTIONS, LIST, RASCHET, COMMONO FROM DOCUMENTS WHERE PROJECTID = :ID OR SVOI = :ID "
                "ORDER BY PARENT, CHAPTER, PORIADOK"
              : "SELECT SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, MDEDIT, USERNAME "
                "FROM DOCUMENTS WHERE PROJECTID = :ID OR SVOI = :ID ORDER BY PARENT, CHAPTER, PORIADOK");
  st.Param("ID").SetString(project);
  st.Execute();
  std::vector<TDocumentRow> rows;
  while (st.Fetch()) {
    TDocumentRow& row = rows.emplace_back();
    row.id = st.Column(0).AsString();
    row.parent = st.Column(1).AsString();
    row.project = st.Column(2).AsString();
    row.order = st.Column(3).AsInt32();
    row.chapter = st.Column(4).AsInt32();
    row.flopt = st.Column(5).AsInt32();
    row.edited_null = st.Column(6).IsNull();
    row.edited = st.Column(6).AsDateTime();
    row.user_name = st.Column(7).AsString();
    if (with_bodies) {
      row.options = st.Column(8).AsBytes();
      row.list = st.Column(9).AsBytes();
      row.raschet = st.Column(10).AsBytes();
      row.commono = st.Column(11).AsBytes();
    }
  }
  tr.Commit();
  return rows;
}

}  // namespace orven
