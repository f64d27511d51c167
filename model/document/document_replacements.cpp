// The resource replacement list applied through a document subtree.

#include "model/document/document_replacements.h"

#include "model/document/collection_store.h"
#include "model/document/document_state.h"
#include "model/document/document_tree_services.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"

namespace orven {

namespace {

bool Apply(TKvDocument& doc, TZamenaList& list, const TCurParam* parameters, int depth) {
  if (depth > kMaxDocumentDepth) return false;
  if (doc.ChangeState() == kDocDeleted || !IsIncludedInCalculation(doc) || !doc.Options().Calculated)
    return false;
  bool changed = false;
  if (IsLocalEstimate(doc)) {
    LoadCollection(doc, false);
    if (doc.Collection != nullptr && ApplyResourceReplacements(*doc.Collection, list, parameters)) {
      changed = true;
      doc.MarkListChanged();
      if (UnloadCollections()) {
        StoreCollection(doc);
        doc.Collection.reset();
      }
    }
  }
  for (int i = 0; i < doc.Count(); ++i) Apply(*doc.GetChild(i), list, parameters, depth + 1);
  return changed;
}

}  // namespace

TZamenaList ProjectReplacementList(const TProjectOptions& options) {
  TZamenaList list;
  for (const TOpaqueRun& run : options.ResourceReplacements) {
    TMemoryStream m;
    run.WriteTo(m);
    m.SetPosition(0);
    list.emplace_back().LoadFromStream(m);
  }
  return list;
}

void SetProjectReplacementList(TProjectOptions& options, const TZamenaList& list) {
  std::vector<TOpaqueRun> runs;
  runs.reserve(list.size());
  for (const _Titemzamenares& r : list) {
    TMemoryStream m;
    r.SaveToStream(m);
    runs.emplace_back(
        std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size())));
  }
  options.ResourceReplacements = std::move(runs);
}

bool ApplyResourceReplacements(TKvDocument& doc, TZamenaList& replacements, const TCurParam* parameters) {
  return Apply(doc, replacements, parameters, 0);
}

}  // namespace orven
