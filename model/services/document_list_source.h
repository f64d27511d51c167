#pragma once
// Where a local estimate's compressed rate-item collection comes from when
// the document was read without it: the LIST blob of its DOCUMENTS row. The
// projects database module installs its source at start-up; the default
// answers as a database without that row, so the model runs headless.

#include <mutex>
#include <string_view>

#include "core/stream/stream.h"
#include "core/util/service_slot.h"

namespace orven {

class TDocumentListSource {
 public:
  virtual ~TDocumentListSource() = default;

  // Empties `into`, then reads into it the LIST blob of the document's row.
  // False when there is no row or the column is null (`into` left empty).
  // Database failures propagate to the caller. May be called from collection
  // workers; the caller holds DocumentListLock() around it where required.
  virtual bool FetchDocumentList(std::string_view /*documentId*/, TMemoryStream& into) {
    into.Clear();
    return false;
  }
};

TServiceSlot<TDocumentListSource>& DocumentListSourceSlot();
// The installed source, or the default one. Never throws.
inline TDocumentListSource& DocumentListSource() { return DocumentListSourceSlot().Get(); }
// Installs the database's source until the scope ends.
using TDocumentListSourceScope = TServiceScope<TDocumentListSource, &DocumentListSourceSlot>;

// The projects data module's critical section: held by LoadCollection while
// it fetches a missing blob, so that collection workers never use the
// database connection at the same time.
std::mutex& DocumentListLock();

}  // namespace orven
