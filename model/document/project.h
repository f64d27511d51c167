#pragma once
// A project in memory: the one owner of its document tree and of its
// project options, the lock of the tree and the listeners that follow its
// changes (the windows' item models).
//
// Every change of a document of the tree (its state, needs-writing flags,
// order, name, children, and the totals a calculation or a reader writes)
// goes through a method of TKvDocument or one of the model's and database's
// readers, writers and calculations, and each call raises exactly ONE event
// to the project's listeners, after the change:
//
//   AddChild, InsertChild                      Added   (the child)
//   DeleteChild, ExtractChild                  Removed (the child, still
//                                                       alive during the call)
//   MoveChild, MoveTo                          Moved   (the document)
//   ClearChildren, SortTree, PurgeDeleted...,  Changed (the node, whole
//     SetParent, SetChangeState (a delete),             subtree: what it does
//     Restore, MarkChanged(recursive),                  reaches the children)
//     SetDirtyFlags, ClearTotals, Reidentify,
//     the inheritance and source-id setters,
//     PropagateNames, SetExpandLevel,
//     ClearPreviousPeriodInput
//   Rename, SetNumber, SetStatusBit1,          Changed (the node alone)
//     SetStoredState, SetOwnDirtyFlags,
//     MarkListChanged, SetOrder,
//     MarkChanged(not recursive), ChangeTotals
//   loads: LoadFromStream, LoadNodeFromStream, Changed (the node read, whole
//     Assign, CopyNodeFrom, the database                subtree): one for the
//     readers (db/prg_document_tree.h)                  load, not per node
//   the JSON estimate reader (AddEstimateFromJson)  Added (the estimate)
//   the database writers, the calculation      Changed (the root, or the
//     (calc/document/document_calc.h), the              calculated document,
//     collection pool (collection_thread.h)             whole subtree)
//
//   ChangeOptions                              Changed (the node alone)
//
// A document's options and totals are read through Options() and Totals().
// They are written only through ChangeOptions and ChangeTotals or, by the
// readers and the calculation, through OptionsIn(scope) and EditTotals(scope)
// inside the one scope they hold open.
//
// A method that calls others (a load adds children, a delete marks the
// subtree) raises only its own event: the first TDocumentChangeScope opened
// on the project holds the others back and raises its event when it
// closes, also when the work ends in an exception (the tree may then have
// changed part way). A tree without a project (a bare TKvDocument, a subtree
// taken out) raises nothing.
//
// Threads: the tree and its listeners belong to the main thread. A worker
// that walks the tree while the main thread may change it holds TreeLock()
// shared; the main thread holds it exclusive for such changes. Workers that
// change their own document (collection unpacking) do so inside a scope the
// main thread holds open, so no event is raised from a worker.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace orven {

class TKvDocument;
class TProjectOptions;

enum class TDocumentEventKind : std::uint8_t { Added, Removed, Moved, Changed };

struct TDocumentEvent {
  TDocumentEventKind kind = TDocumentEventKind::Changed;
  TKvDocument* document = nullptr;
  // Removed and Moved: the parent and index the document had before.
  TKvDocument* oldParent = nullptr;
  int oldIndex = -1;
  // Changed: the change may reach every node below the document (a view
  // rebuilds that branch).
  bool wholeSubtree = false;
};

using TDocumentListener = std::function<void(const TDocumentEvent&)>;

class TProject {
 public:
  // An empty root (kind 0, a new node) with default project options.
  TProject();
  // Takes over a tree built elsewhere; its root must be one (no parent).
  explicit TProject(std::unique_ptr<TKvDocument> root);
  ~TProject();
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  TKvDocument& Root() { return *root_; }
  const TKvDocument& Root() const { return *root_; }
  TProjectOptions& Options() { return *options_; }
  const TProjectOptions& Options() const { return *options_; }
  // The project's id: the root document's.
  const std::string& Id() const;

  std::shared_mutex& TreeLock() const { return treeLock_; }

  // Listeners are called on the main thread in the order added and must not
  // throw. The token removes the listener; a listener may remove itself.
  int AddListener(TDocumentListener listener);
  void RemoveListener(int token);

 private:
  friend class TDocumentChangeScope;
  void Raise(const TDocumentEvent& event) noexcept;

  std::unique_ptr<TProjectOptions> options_;
  std::unique_ptr<TKvDocument> root_;
  mutable std::shared_mutex treeLock_;
  std::vector<std::pair<int, TDocumentListener>> listeners_;
  int nextToken_ = 1;
  // Open change scopes; collection workers open and close them too.
  std::atomic<int> openScopes_{0};
};

// One change of the tree that `anchor` belongs to, raised as one event when
// the outermost scope of the project closes. The event names the anchor
// unless the caller fills Event() before the scope closes.
class TDocumentChangeScope {
 public:
  explicit TDocumentChangeScope(TKvDocument& anchor, TDocumentEventKind kind = TDocumentEventKind::Changed,
                                bool wholeSubtree = false);
  ~TDocumentChangeScope();
  TDocumentChangeScope(const TDocumentChangeScope&) = delete;
  TDocumentChangeScope& operator=(const TDocumentChangeScope&) = delete;

  TDocumentEvent& Event() { return event_; }
  // The project whose listeners hear the event; null for a bare tree.
  TProject* Project() const { return project_; }

 private:
  TProject* project_;
  TDocumentEvent event_;
};

// Sets a document's options up as a reader does: inside one change scope,
// without marking them for writing (trees built in code: fixtures, benches).
// (A template on the document: TKvDocument is complete only where it is used.)
template <typename Document, typename Edit>
void SetUpOptions(Document& doc, const Edit& edit) {
  TDocumentChangeScope scope(doc);
  edit(doc.OptionsIn(scope));
}

}  // namespace orven
