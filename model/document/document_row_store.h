#pragma once
// What a document tree asks of the projects database about its documents'
// rows beyond a tree save: their bin marks, one document's OPTIONS blob and
// the chapters. The projects-database area implements it
// (db/prg_document_row_store.h); the functions here decide which rows and
// what goes into them, and keep the documents' marks right.
//
// Each store call is one transaction of its own: all of it lands or none,
// and a failure throws (what the store names) with the rows as they were.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document/kv_document.h"
#include "model/services/job_context.h"

namespace orven {

struct TDocumentChapter {
  std::string id;
  std::int32_t chapter = 0;
};

class TDocumentRowStore {
 public:
  virtual ~TDocumentRowStore() = default;
  // Moves the rows into the bin (deleted) or brings them back, in the
  // order given; a missing row is passed over.
  virtual void MarkRowsDeleted(const std::vector<std::string>& ids, bool deleted) = 0;
  // Replaces the OPTIONS blob of the row. False (nothing written) when
  // there is no such row.
  virtual bool SaveOptions(std::string_view id, std::string_view blob) = 0;
  // Sets the chapter of each row of the project.
  virtual void StoreChapters(std::string_view projectId, const std::vector<TDocumentChapter>& chapters) = 0;
};

struct TRowMarks {
  bool deleted = true;        // into the bin; false: brought back
  bool wholeSubtree = false;  // every document below it too, first
};
// The rows of the document, and with wholeSubtree those of every document
// below it first (children before their parent), moved into the bin or
// brought back in one transaction. The documents in memory are not touched.
void MarkRowsDeleted(const TKvDocument& doc, const TRowMarks& marks, TDocumentRowStore& store);

// The OPTIONS blob as a tree save writes it: the options run, the
// coefficient-set run and, on a root that carries them, the project options.
std::string DocumentOptionsBlob(const TKvDocument& doc);

// The job advances one step; then, when the document's OPTIONS mark is set,
// its blob replaces the row's, the mark is cleared and, with the other three
// marks clear as well, the document is unchanged (a deleted one stays
// deleted: its row still has to go to the bin). True when written. Nothing
// is written, and the marks stay, with the mark clear or when the row is
// missing (a document not saved yet keeps its options for the tree save).
// Throws what the store throws; the marks then stay as they were.
bool SaveOptionsToDatabase(TKvDocument& doc, TDocumentRowStore& store, TJobContext* job = nullptr);
// The same as the one step of a job told "Сохранение".
bool SaveOptionsWithProgress(TKvDocument& doc, TDocumentRowStore& store, TJobContext* job = nullptr);

// The chapter of every document of the subtree of kind 6 or above (the
// chapters of a summary estimate and what lies below them) written to its
// row of the project, in one transaction.
void StoreChapters(const TKvDocument& doc, std::string_view projectId, TDocumentRowStore& store);

}  // namespace orven
