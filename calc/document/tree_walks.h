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

namespace orven {

class TCollectionRasc;
class TKvDocument;
class TKvRascenka;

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
};
void SetItemMarksInTree(TKvDocument& root, const TItemMarks& marks);

}  // namespace orven
