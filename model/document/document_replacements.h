#pragma once
// The resource replacement list applied through a document subtree (the
// group recalculation's step). A document that is deleted, excluded from
// calculation or not marked calculated in its options is skipped with its
// subtree; every other local estimate whose collection loads has the list
// applied to it (model/section/resource_replacements.h), and when that
// changed something the list is marked changed (LIST, state 1) and, when
// collections are released after operations, stored and released.

#include "model/section/resource_replacements.h"

namespace orven {

class TKvDocument;
class TProjectOptions;

// The project options' replacement list (their block 77), read from the
// stored records. Throws EReadError when a stored record is damaged; the
// options are not changed.
TZamenaList ProjectReplacementList(const TProjectOptions& options);
// The list stored into the options (their own runs; the options are not
// marked, the caller's change scope does that).
void SetProjectReplacementList(TProjectOptions& options, const TZamenaList& list);

// True only when the document it is called on changed itself. Throws what
// LoadCollection, StoreCollection and the application throw; documents
// handled before stay changed.
bool ApplyResourceReplacements(TKvDocument& doc, TZamenaList& replacements, const TCurParam* parameters);

}  // namespace orven
