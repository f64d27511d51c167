#pragma once
// The document model's row store (model/document/document_row_store.h) over
// the projects database: bin marks, one document's OPTIONS blob and the
// chapters of a project's rows, each call in a transaction of its own
// (read_committed, rec_version, nowait) committed at its end. A failure
// rolls it back, so the rows stay as they were, and passes on.
//
// Every call throws EInvalid when the write is refused (CheckWriteAllowed),
// the module is disconnected or an id is longer than its column (36 bytes);
// EFbError from the database.

#include <string>

#include "model/document/document_row_store.h"

namespace orven {

class TdmPrg;

class TPrgDocumentRowStore : public TDocumentRowStore {
 public:
  // `userName` is stamped on the rows moved into or out of the bin.
  TPrgDocumentRowStore(TdmPrg& prg, std::string userName) : prg_(prg), userName_(std::move(userName)) {}

  void MarkRowsDeleted(const std::vector<std::string>& ids, bool deleted) override;
  bool SaveOptions(std::string_view id, std::string_view blob) override;
  void StoreChapters(std::string_view projectId, const std::vector<TDocumentChapter>& chapters) override;

 private:
  TdmPrg& prg_;
  std::string userName_;
};

}  // namespace orven
