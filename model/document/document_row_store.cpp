// Rows of documents: bin marks, OPTIONS blobs and chapters through the store.

#include "model/document/document_row_store.h"

#include "model/document/project_options.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

// The walks stop where a document stream would have been refused.
template <typename Visit>
void ChildrenFirst(const TKvDocument& doc, const Visit& visit, int depth = 0) {
  if (depth > kMaxDocumentDepth) return;
  for (int i = 0; i < doc.Count(); ++i) ChildrenFirst(*doc.GetChild(i), visit, depth + 1);
  visit(doc);
}

template <typename Visit>
void ParentFirst(const TKvDocument& doc, const Visit& visit, int depth = 0) {
  if (depth > kMaxDocumentDepth) return;
  visit(doc);
  for (int i = 0; i < doc.Count(); ++i) ParentFirst(*doc.GetChild(i), visit, depth + 1);
}

}  // namespace

void MarkRowsDeleted(const TKvDocument& doc, const TRowMarks& marks, TDocumentRowStore& store) {
  std::vector<std::string> ids;
  if (marks.wholeSubtree) {
    ChildrenFirst(doc, [&](const TKvDocument& d) { ids.push_back(d.Id); });
  } else {
    ids.push_back(doc.Id);
  }
  store.MarkRowsDeleted(ids, marks.deleted);
}

std::string DocumentOptionsBlob(const TKvDocument& doc) {
  TMemoryStream s;
  doc.Options().SaveToStream(s);
  doc.Coefficients.SaveToStream(s);
  if (doc.ProjectOptions() != nullptr) doc.ProjectOptions()->SaveToStream(s);
  return s.ToString();
}

bool SaveOptionsToDatabase(TKvDocument& doc, TDocumentRowStore& store, TJobContext* job) {
  (job != nullptr ? *job : NoJob()).Advance();
  if (!doc.OptionsDirty()) return false;
  if (!store.SaveOptions(doc.Id, DocumentOptionsBlob(doc))) return false;
  TDocumentChangeScope scope(doc);
  doc.SetOwnDirtyFlags({.options = true}, false);
  if (!doc.CommonDirty() && !doc.ListDirty() && !doc.ResultsDirty() && doc.ChangeState() != kDocDeleted)
    doc.SetStoredState(kDocUnchanged);
  return true;
}

bool SaveOptionsWithProgress(TKvDocument& doc, TDocumentRowStore& store, TJobContext* job) {
  TJobContext& j = job != nullptr ? *job : NoJob();
  j.ShowText(T("Сохранение"));
  j.SetParts(1);
  return SaveOptionsToDatabase(doc, store, &j);
}

void StoreChapters(const TKvDocument& doc, std::string_view projectId, TDocumentRowStore& store) {
  std::vector<TDocumentChapter> chapters;
  ParentFirst(doc, [&](const TKvDocument& d) {
    if (d.Kind >= kDocSummaryChapter) chapters.push_back({d.Id, d.Options().GLAVA});
  });
  if (!chapters.empty()) store.StoreChapters(projectId, chapters);
}

}  // namespace orven
