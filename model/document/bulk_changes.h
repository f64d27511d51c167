#pragma once
// Bulk changes over a document subtree: the group recalculation's steps
// (norms read again for a region, prices re-pointed to other catalogs,
// resources replaced, coefficient marks cleared), the act commands
// (performed volumes as a share, remaining volumes), notes cleared, every
// collection stored, and the complexes of list exports.
//
// One walk serves them all: a deleted document (state 2) is skipped with
// its subtree, and most operations also skip, with its subtree, a document
// excluded from calculation or not marked calculated. A local estimate
// whose collection loads runs the collection step (model/section/
// section_bulk.h); when that changed something its LIST mark and state 1
// are set and, when collections are released after operations, it is
// stored and released. The children follow. The answer is that of the
// document the walk was called on.
//
// Each operation is one step over the whole subtree: it either completes
// or, when something throws, leaves every document of the subtree as it
// was (options, coefficients, collections, stored blobs, state and marks)
// and passes the error on. Given a TBulkUndo, a completed step can also be
// taken back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/util/service_slot.h"
#include "model/document/collection_store.h"
#include "model/records/h_properties.h"
#include "model/section/resource_replacements.h"
#include "model/section/section_bulk.h"

namespace orven {

class TCurParam;
class TDocumentRowStore;
class TJobContext;
class TKvDocument;
class TKvRascenka;

// What a bulk step changed, kept so that it can be taken back: the state of
// every document of the subtree before the step.
class TBulkUndo {
 public:
  TBulkUndo();
  ~TBulkUndo();
  TBulkUndo(TBulkUndo&&) noexcept;
  TBulkUndo& operator=(TBulkUndo&&) noexcept;

  // Takes down the subtree's state. A loaded collection is kept as it is
  // and the document is given a copy made through the stream form to work
  // on, so that an undo gives back the very objects (and bytes) it had;
  // pointers into a collection held across a bulk step go stale. Throws
  // what the section stream form throws; the documents are then as they
  // were.
  void Capture(TKvDocument& doc);
  bool Empty() const;
  // Puts every captured document back as it was and empties the record.
  // The subtree must still hold the captured documents (a bulk step never
  // adds or removes documents). Never throws.
  void Undo();

 private:
  struct TDocState;
  void CaptureSubtree(TKvDocument& doc);
  std::vector<TDocState> docs_;
};

// Notes of rate items of the given position kinds emptied; deleted
// documents alone are skipped; every local estimate visited is marked
// changed (LIST, state 1).
void ClearNotes(TKvDocument& doc, const TPositionKinds& kinds, TBulkUndo* undo = nullptr);

// Performed volumes of an act as a share (deleted skipped). A document not
// marked calculated takes, for its first eight rows of the volume shares,
// 100 % (fromRemainder) or share x 100 %, is marked (OPTIONS, LIST, state 1)
// and its children are not visited.
bool SetPerformedVolumes(TKvDocument& doc, const TPerformedShare& how, TBulkUndo* undo = nullptr);

// Skipping deleted, excluded and not calculated documents.
bool ReloadNorms(TKvDocument& doc, const std::vector<TRegionEntry>& regions, const TCurParam* parameters,
                 TBulkUndo* undo = nullptr);
bool RepointCatalogs(TKvDocument& doc, const TCatalogTargets& targets, TBulkUndo* undo = nullptr);
// The replacement list as one step (model/document/document_replacements.h
// gives the walk).
bool ApplyResourceReplacementsStep(TKvDocument& doc, TZamenaList& replacements, const TCurParam* parameters,
                                   TBulkUndo* undo = nullptr);

// Every document not deleted: the application marks of its coefficient set
// cleared, marked changed (OPTIONS, state 1); in a local estimate the sets
// of the rate items too (LIST).
void ClearCoefficients(TKvDocument& doc, TBulkUndo* undo = nullptr);

// Coefficient records (number, old value or any, new value) applied where a
// coefficient has no mark of its own yet (THProperties::
// ApplyCoefficientPairs), skipping deleted, excluded and not calculated
// documents with their subtrees: to the document's set (OPTIONS, state 1 on
// a change) and to every rate item's set of a local estimate (LIST, state 1;
// the collection then inherits the document's coefficients again). When
// either changed, the document hands its coefficients down its subtree.
// True when the document the walk was called on changed.
bool ApplyCoefficientRecords(TKvDocument& doc, const _TListOfKoeffAdd2& records, TBulkUndo* undo = nullptr);

// How the volumes that remain after an act are made.
struct TRemainingVolumes {
  bool fromPerformed = false;  // the volume becomes the performed volume
  int moneyDigits = 2;         // the parameters' total-cost digits
  int labourDigits = 2;        // the parameters' total-labour digits
  TJobContext* job = nullptr;  // told "Документ  <title>" and advanced per document
};
// For every document of the subtree: a local estimate marked calculated has
// its collection converted (model/section/section_bulk.h; LIST, state 1); a
// document whose costs are set by hand has its first eight input rows
// reduced by the share done (the row's percentage, then 0): the thirteen
// amounts cleared at 100 % or more, else each less its rounded share; the
// row's factor evaluated again from its text (1.0 when it does not
// evaluate, 4 decimals); the row's total := the parts 0, 7 and 10 times the
// factor, each rounded (OPTIONS, state 1).
void ConvertToRemainingVolumes(TKvDocument& doc, const TRemainingVolumes& how, TBulkUndo* undo = nullptr);
void ConvertToRemainingVolumes(TKvDocument& doc, bool fromPerformed, TBulkUndo* undo = nullptr);

// What the split by classifier share asks.
struct TClassifierSplit {
  // The item's share of the selected classifier items, from its second
  // classifier set when `secondSet` (two classifiers active), else from its
  // first. Empty: no selection, every share 1.
  std::function<double(const TKvRascenka& item, bool secondSet)> share{};
  // Where the rows of documents left empty go to the bin; none: only the
  // documents in memory are marked deleted.
  TDocumentRowStore* rows = nullptr;
  TJobContext* job = nullptr;
};
// Every local estimate of the subtree marked calculated keeps only its share
// of each rate item: formulas evaluated with the global variables, the
// performed volume and the volume times the share (9 decimals), nothing done
// before, both formulas cleared; an item whose volume then rounds (7
// decimals) to 0 goes, and a section left empty (LIST, state 1). A child
// left empty (a local estimate without entries, or a document below the
// local estimates without children) is marked deleted; the rows of all of
// them and of their subtrees go to the bin in one transaction at the end.
// When that fails, every document is as it was. True when the document the
// walk was called on was left empty.
bool SplitByClassifierShare(TKvDocument& doc, const TClassifierSplit& how, TBulkUndo* undo = nullptr);

// Every local estimate of the subtree not deleted and marked calculated:
// its expand level reset and its rate items converted to the current code
// series (LIST, state 1 when one changed).
void ConvertToNewSeries(TKvDocument& doc, const TCurParam* parameters, TBulkUndo* undo = nullptr);
// Mode 1 of the resource-text refresh for every rate item of every local
// estimate of the subtree (model/rascenka/norm_code_series.h).
void RefreshResourceTexts(TKvDocument& doc, int language, int mode, TBulkUndo* undo = nullptr);

// The arguments of repricing the materials, handed to the delivered-price
// recalculation as they come.
struct TRepriceMaterials {
  bool flag = false;
  std::string text1;
  std::string text2;
  std::int32_t number = 0;
};
// What repricing asks of the price area: the resources of the subtree's
// included local estimates poured into a price set, the delivered price of
// every material and equipment entry computed again, and the set applied
// back to the rate items; true when an item changed. Default: none (no
// price area), nothing changes.
struct TRepriceMaterialsServices {
  std::function<bool(TKvDocument& doc, const TCurParam& parameters, const TRepriceMaterials& how)> Reprice{};
};
TServiceSlot<TRepriceMaterialsServices>& RepriceMaterialsServicesSlot();
inline const TRepriceMaterialsServices& RepriceMaterialsServices() {
  return RepriceMaterialsServicesSlot().Get();
}
using TRepriceMaterialsServicesScope =
    TServiceScope<TRepriceMaterialsServices, &RepriceMaterialsServicesSlot>;
// A document not deleted has its materials repriced (the installed
// service) as one step: a throw leaves the subtree as it was and passes the
// error on. True when an item changed.
bool RepriceMaterials(TKvDocument& doc, const TCurParam& parameters, const TRepriceMaterials& how,
                      TBulkUndo* undo = nullptr);

// StoreCollection for every document of the subtree.
void StoreCollections(TKvDocument& doc, const TStoreCollectionParams& params);

// The complexes of the included documents of the subtree as texts
// "n-й ", once each, by ascending number.
std::vector<std::string> CollectComplexes(const TKvDocument& doc);
// False for an excluded document; true for 0; otherwise the document or an
// included descendant has the complex number.
bool BelongsToComplex(const TKvDocument& doc, std::int32_t complex);

}  // namespace orven
