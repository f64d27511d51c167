#pragma once
// Small services over a project's document tree that keep the change marks
// right: user comments saved and loaded, order and chapter numbers, the
// automatic-numbering switch, settings handed down from parents (inclusion,
// price level, calculation method, chosen coefficients, parent ids),
// chapters remapped, user inputs reset and a few kind tests.
//
// "Marked" below means: OPTIONS to be written and the change state 1 unless
// the document is deleted (TKvDocument::ChangeOptions). Walks go depth
// first, each document before its children unless said otherwise.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/document/document_info.h"
#include "model/document/kv_document.h"
#include "model/rascenka/applicable_coefficients.h"
#include "model/services/job_context.h"

namespace orven {

class TCommentStore;

// ---- comments -------------------------------------------------------------------

// Writes the user comments of every document of the subtree, children before
// their parent, one job step each (the job is told "Сохранение" and the
// count first). Store failures propagate; the documents written before stay
// written (the store's transaction decides what lands).
void SaveCommentsWithProgress(TKvDocument& doc, std::string_view projectId, TCommentStore& store,
                              TJobContext* job = nullptr);
// The walk of SaveCommentsWithProgress alone: children first, one job step
// before each document's comments are written.
void SaveCommentsOfTree(TKvDocument& doc, std::string_view projectId, TCommentStore& store,
                        TJobContext* job = nullptr);
// Reads the user comments of every document of the subtree, children first.
void LoadCommentsTree(TKvDocument& doc, TCommentStore& store);

// ---- numbering --------------------------------------------------------------------

// Order numbers of the children: under a project, contract price or act
// (kinds 1 to 3) counted from 1 within each chapter 0..25 (other chapters
// keep theirs); under any other kind counted on with `counter`. Each child's
// own children are numbered with a fresh counter. Nothing is marked.
void AssignOrderNumbers(TKvDocument& doc, std::int32_t& counter);

struct TChapterNumbering {
  std::string prefix{};    // empty for the root
  int specialChapter = 0;  // of the project's summary-estimate kind
  int pricingMethod = 0;
  int parentKind = 0;
};
// Number texts from chapters and order numbers ("02-001-003", "ДП" for the
// special chapter, chapters above it one lower; two-digit order numbers
// with pricing method 2, four digits for local estimates under a section of
// an object estimate, three otherwise). Written without a mark.
void BuildChapterNumbers(TKvDocument& doc, const TChapterNumbering& numbering);

// On: every number becomes the saved manual number; off: a saved manual
// number is set back. Every document so touched is marked.
void SwitchAutomaticNumbering(TKvDocument& doc, bool on);

// ---- handing settings down ------------------------------------------------------

// Every child's inclusion follows whether its parent takes part in
// calculation, recursively; every visited child is marked.
void PropagateInclusion(TKvDocument& doc);
// Every child's parent id becomes its parent's id; every visited child is
// marked.
void SetChildrenParentId(TKvDocument& doc);
// A document whose value differs from the parent's takes it and is marked;
// the top of the subtree (no parent given) is left as it is.
void InheritPriceLevel(TKvDocument& doc, const TKvDocument* parent = nullptr);
void InheritCalculationMethod(TKvDocument& doc, const TKvDocument* parent = nullptr);
// For an included document: a local estimate's collection (loaded) takes the
// selected coefficients of the document's set down to every section and item
// (LIST marked; stored and released with UnloadCollections); each child's
// set takes them from this document's and the child follows. The document is
// marked. Excluded documents are skipped with their subtree. Throws what
// LoadCollection throws.
void InheritSelectedCoefficients(TKvDocument& doc, const TKoeffSet160& selection);
// The selected coefficients of `from` copied into `to`: values and notes
// taken, the own-value mark and value text cleared.
void CopySelectedCoefficients(THProperties& to, const THProperties& from, const TKoeffSet160& selection);
// The OPTIONS mark of every document := changed, the state 1 or 0
// accordingly (a deleted document keeps 2).
void SetOptionsChangedTree(TKvDocument& doc, bool changed);

// ---- chapters -------------------------------------------------------------------

// The chapter of a document for the summary-estimate kinds (the
// additional-cost area's TTipSvCom.MapChapter): (source kind, target kind,
// chapter) -> chapter.
using TChapterMap = std::function<std::int32_t(int sourceKind, int targetKind, std::int32_t chapter)>;
// Every document takes its mapped chapter; a changed one is marked.
void RemapChapters(TKvDocument& doc, int summaryKind, int targetKind, const TChapterMap& map);

// ---- resetting and tests --------------------------------------------------------

// The first eight of the eleven user-input records: amounts 0, factor 1.0
// with an empty text, the six row amounts 0. Marked.
void ResetUserInputs(TKvDocument& doc);

inline bool IsLocalEstimate(const TKvDocument& doc) { return doc.Kind >= 10 && doc.Kind <= 12; }
inline bool IsEquipmentEstimate(const TKvDocument& doc) { return doc.Kind == kDocEquipmentEstimate; }
inline bool IsObjectEstimate(const TKvDocument& doc) { return doc.Kind == kDocObjectEstimate; }
inline bool ReturnsFalse(const TKvDocument& /*doc*/) { return false; }
inline bool HasBlockedDocument(const TKvDocument& /*doc*/) { return false; }

}  // namespace orven
