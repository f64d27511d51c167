#pragma once
// Operations over every rate item of a document tree: season switches,
// excluding and including a resource where an item holds it, clearing act
// volumes and marks. Each walk visits the document and its children in
// order, makes a local estimate's collection available (LoadCollection),
// changes its items and stores it back (StoreCollection, forced); with the
// unload switch a collection the walk loaded is freed again.
//
// Throws what LoadCollection and StoreCollection throw (a damaged blob, a
// database failure); the documents walked before keep their changes.

#include <functional>
#include <string_view>
#include <vector>

namespace orven {

class TCollectionRasc;
class TKvDocument;
class TKvRascenka;
class TKvResursFull;

// Documents a walk visits.
enum class TTreeScope {
  All,       // every document
  Included,  // those not excluded from calculation
};

// Calls `onItem` for every rate item of every local estimate of the tree
// (sections nested anywhere) and `onSection` (optional) for every section.
void ForEachRateItemInTree(TKvDocument& root, TTreeScope scope,
                           const std::function<void(TKvRascenka&)>& onItem,
                           const std::function<void(TCollectionRasc&)>& onSection = {});

// The first-kind (summer) switch of every document's and every item's
// coefficient set; transport and freight lines (kinds 3, 9) are only ever
// switched off. Every document not deleted is marked changed.
void SetFirstKindInTree(TKvDocument& root, bool on);
// The second-kind (winter) switch, for every item.
void SetSecondKindInTree(TKvDocument& root, bool on);

// For the item with the id: when `code` is another code, its resources that
// match (by statement key or code; by position unless `position` is "-1")
// are excluded (included); when it is the item's own code, the item itself
// is marked deleted (undeleted). True when something changed.
bool ExcludeResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                           std::string_view position);
bool IncludeResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                           std::string_view position);

// What SetItemMarksInTree does to every item and section.
struct TItemMarks {
  bool ClearCurrent = false;   // this act's volume, its text, the resources' fixed amounts
  bool ClearPrevious = false;  // the volume completed before
  // 1: every item's number is free again (-1) and every section marked "*";
  // 2: every item's number fixed at 0 and the sections' marks cleared.
  int MarkMode = 0;
};
void SetItemMarksInTree(TKvDocument& root, const TItemMarks& marks);

// The document's own first-kind (second-kind) switch, for a document whose
// costs are calculated (not set by hand).
bool HasCoefficientsFirstKind(const TKvDocument& document);
bool HasCoefficientsSecondKind(const TKvDocument& document);

// The local estimates of the tree whose collections are not loaded (the
// root also when loaded, with `includeRoot`), in tree order.
void CollectUnloadedLocalEstimates(TKvDocument& root, std::vector<TKvDocument*>& list, bool includeRoot);

// For the item with the id: the resource that matches (by statement key or
// code; by position unless "-1") and was replaced becomes active again, its
// replacement removed. True when something changed.
bool RestoreReplacedResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                                   std::string_view position);

// Frees the loaded collections of every local estimate.
void FreeCollectionsInTree(TKvDocument& root);

// Every resource whose statement key is `reference` loses its fixed amount
// and the flag that fixed it. True when something changed.
bool ClearResourceFixedAmountInTree(TKvDocument& root, std::string_view reference);

// Carries this act's completed volumes into the volumes done before: each
// item's done-before grows by this act's; with `continueActs` this act's
// volume becomes what is left of the planned volume (the planned volume and
// its text when nothing was done before), else it is cleared with its text.
// Sections alike.
void CarryCompletedVolumesInTree(TKvDocument& root, bool continueActs);

// Turns the completed volumes into the volumes of a new estimate, in every
// document whose costs are calculated: per item the resources' fixed
// amounts are cleared, the volume formulas evaluated, the volume becomes
// what was done before plus this act's, this act's volume and both texts are
// cleared and the formulas evaluated again; an item whose volume is then 0
// is deleted. Sections alike (their volume becomes their two completed
// amounts). Deleted items and the sections left empty are then removed.
void MakeVolumesFromCompletedInTree(TKvDocument& root);

// Overhead norms that coefficient 36 zeroes: where coefficient 36 is 0
// (within 1e-4), coefficients 37 and 38 become 0 with the text "0" and are
// switched on; a document's set only when its 36 is switched on, an item's
// whatever its switch.
void ZeroOverheadNormOverridesInTree(TKvDocument& root);

// Prices cleared before a whole-tree recalculation, in every document: the
// rate items of each local estimate reset (ResetRateItems, model/section/
// section_bulk.h; an item with its own calculation object keeps its unit
// amounts) and its collection stored back; a document whose costs are set
// by hand has its option amount rows cleared (the 13 amounts of its 11 input
// rows but the labour columns 2, 5 and 9, and the 6 amounts of its 11 share
// rows). Throws what LoadCollection and StoreCollection throw.
void ResetRateItemsInTree(TKvDocument& root);

// Every document's summary-kind mark (TipSmetu): 1 in the chapter after the
// kind's first additional chapter, else 0.
void ApplyChapterMarkInTree(TKvDocument& root, int firstAdditionalChapter);

// Overhead norms back to each item's definition (TKvRascenka::
// ResetOverheadNorms), in every document whose costs are calculated.
// `overheadMethod` and `pricingMethod` are the calculation parameters'.
void RecalcOverheadNormsInTree(TKvDocument& root, int overheadMethod, int pricingMethod);

// For the item with the id, in documents included in calculation: when
// `code` is another code, its first resource of that code is replaced by
// the given resource with the quantity times `factor`; when it is the
// item's own code, the item becomes a line of the resource
// (AssignFromResource) keeping its volumes and their texts, and a factor
// other than 1 then multiplies the volume and this act's volume: the number
// (rounded to 9 decimals) when there is no text, else the text becomes
// "(" text ") * " factor. True when something changed.
bool ReplaceRateItemFromResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                                       const TKvResursFull& resource, double factor);

}  // namespace orven
