#pragma once
// A project held in memory: a tree of TKvDocument nodes, one per document
// (project, contract price, act, summary estimate with its chapters and
// sections, object estimates, local estimates). A node owns its children,
// its options, coefficient set and cost accumulators, and carries the change
// state and the four needs-writing flags that drive saving.
//
// Walks over a subtree visit it depth first, each node before its children,
// in list order. The walks that feed formulas (variable names) skip a
// deleted document with its subtree; searches, counts and the bulk setters
// visit every node.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/document/options.h"
#include "model/document/project.h"
#include "model/records/h_properties.h"
#include "model/records/zatrat_nakop.h"
#include "model/section/section_owner.h"
#include "model/services/job_context.h"

namespace orven {

class Parametr;
class TProjectOptions;
class TClassifierList;
class TClassifierSet;
class TCollectionRasc;
class TProject;

// Document kinds (TIP). Kinds 10 and above are local estimates.
inline constexpr std::uint8_t kDocProject = 1;
inline constexpr std::uint8_t kDocContractPrice = 2;
inline constexpr std::uint8_t kDocAct = 3;
inline constexpr std::uint8_t kDocCostSummary = 4;
inline constexpr std::uint8_t kDocSummaryEstimate = 5;
inline constexpr std::uint8_t kDocSummaryChapter = 6;
inline constexpr std::uint8_t kDocSummarySection = 7;
inline constexpr std::uint8_t kDocObjectEstimate = 8;
inline constexpr std::uint8_t kDocObjectSection = 9;
inline constexpr std::uint8_t kDocLocalEstimate = 10;
inline constexpr std::uint8_t kDocLocalCalculation = 11;
inline constexpr std::uint8_t kDocEquipmentEstimate = 12;

// Change states.
inline constexpr std::uint8_t kDocUnchanged = 0;
inline constexpr std::uint8_t kDocChanged = 1;
inline constexpr std::uint8_t kDocDeleted = 2;

// Sort modes of SortTree.
inline constexpr int kSortByName = 0;
inline constexpr int kSortByChapterAndNumber = 1;
inline constexpr int kSortByName2 = 2;

// Limits of what a document stream may hold; a stream beyond them is taken
// as damaged. Real projects stay far below both. A document takes some
// 200 KB in memory (mostly its three cost accumulators), so the count limit
// also bounds what a damaged count can make the reader allocate.
inline constexpr int kMaxDocumentDepth = 100;
inline constexpr int kMaxDocumentsInStream = 10000;

// Receives (old id, new id) for every document re-identified by a copy.
using TIdPairSink = std::function<void(const std::string& oldId, const std::string& newId)>;

// The 26 summary column names, in the order of the document's column totals.
const std::vector<std::string>& SummaryColumnNames();

// The blob flags SetDirtyFlags sets; the others keep their values.
struct TDirtyFlagSet {
  bool common = false;   // CommonDirty
  bool options = false;  // OptionsDirty
  bool list = false;     // ListDirty
  bool results = false;  // ResultsDirty
};
inline constexpr TDirtyFlagSet kAllDirtyFlags{.common = true, .options = true, .list = true, .results = true};

struct TTreeSaveParams {
  bool withoutChildren = false;  // the node alone, with a child count of 0
  bool purgeDeleted = false;     // deleted rate items are left out of the collections
  // The saving job's context: advanced once per document written (none:
  // NoJob()). A stream save is not cancelled half-way: a cut stream would
  // be worth nothing, so the caller checks Cancelled() before it.
  TJobContext* job = nullptr;
};

struct TInheritOptionsParams {
  bool recursive = false;             // every child then inherits from its parent
  bool skipIndividualTables = false;  // the individual tables are not taken over
  bool noMarkWithoutSource = false;   // without a source the options stay unmarked
};

// Its sections reach it as their TSectionOwner. The change state, the
// needs-writing flags, the order and the children change only through the
// methods below, each of which raises one event to the listeners of the
// project that owns the tree (model/document/project.h says which).
class TKvDocument : public TSectionOwner {
 public:
  // A new node: changed in every respect until it is saved or loaded.
  TKvDocument();
  // Frees the subtree; never the project options.
  ~TKvDocument() override;
  TKvDocument(const TKvDocument&) = delete;
  TKvDocument& operator=(const TKvDocument&) = delete;

  // ---- fields ---------------------------------------------------------------
  // The document's options (model/document/options.h). A caller changes
  // them through ChangeOptions; the readers and the calculation write them
  // through OptionsIn inside the one change scope they hold open.
  const TOptions& Options() const { return options_; }
  // Runs edit(TOptions&) as one change of this node: one Changed event (the
  // node alone), and the options are marked for writing (OptionsDirty;
  // state 1 unless deleted). What edit throws propagates; the event is then
  // still raised and the options stay as far as edit got.
  template <typename Edit>
  void ChangeOptions(const Edit& edit);
  // The options to write for a reader or the calculation that holds `scope`
  // open on this node's tree (or on a tree the node is about to join): the
  // scope raises the one event, nothing is marked here. Throws
  // std::logic_error for a scope on another project than the node's.
  TOptions& OptionsIn(TDocumentChangeScope& scope);
  THProperties Coefficients;
  // The cost totals, stored as RASCHET. Made when first written; until
  // then they read as zeros.
  const TZatratNakop& Totals() const { return totals_.Get(); }
  bool IsTotalsMade() const { return totals_.IsMade(); }
  // The totals to write, for a writer that holds a change scope of this
  // tree open (the calculation, the readers), whose one event covers the
  // write; raises nothing itself.
  TZatratNakop& EditTotals(TDocumentChangeScope& /*openScope*/) { return totals_.Edit(); }
  // The totals from their stored form (RASCHET), made when first asked for
  // (TLazyZatratNakop::LoadStored; throws as it does), by a reader that
  // holds a change scope of this tree open.
  void LoadStoredTotals(TDocumentChangeScope& /*openScope*/, std::string bytes) {
    totals_.LoadStored(std::move(bytes));
  }
  // Any other write: `change` gets the totals inside one change event.
  template <typename Change>
  void ChangeTotals(const Change& change) {
    WithChange([&] { change(totals_.Edit()); });
  }
  std::unique_ptr<TZatratNakop> PendingTotals;
  // The winter and summer accumulators are made by the first calculation
  // pass that writes them: most documents never do, and each is large. A
  // read of one never written gives zeros and makes nothing.
  const TZatratNakop& WinterTotals() const { return winterTotals_.Get(); }
  const TZatratNakop& SummerTotals() const { return summerTotals_.Get(); }
  TZatratNakop& EditWinterTotals() { return winterTotals_.Edit(); }
  TZatratNakop& EditSummerTotals() { return summerTotals_.Edit(); }
  bool IsWinterTotalsMade() const { return winterTotals_.IsMade(); }
  bool IsSummerTotalsMade() const { return summerTotals_.IsMade(); }
  // The project options of the project whose root this node is; null on
  // any other node and on a tree no TProject owns.
  TProjectOptions* ProjectOptions() const;
  // The project that owns the tree of this node; null for none.
  TProject* Project() const;
  std::string Id;         // GUID text without braces (SVOI)
  TMemoryStream RawList;  // compressed rate-item collection (LIST)
  // The working form of RawList for local estimates; made on first use by
  // LoadCollection (model/document/collection_store.h), absent otherwise.
  std::unique_ptr<TCollectionRasc> Collection;
  std::uint8_t ChangeState() const { return changeState_; }
  std::string ParentId;  // blank for a root
  std::uint8_t Kind = 0;
  bool CommonDirty() const { return commonDirty_; }    // COMMONO must be written
  bool OptionsDirty() const { return optionsDirty_; }  // OPTIONS must be written
  bool ListDirty() const { return listDirty_; }        // LIST must be written
  bool ResultsDirty() const { return resultsDirty_; }  // RASCHET must be written
  std::string Name;
  std::int32_t UniqueCounter = 0;
  // Place among the siblings of its chapter as stored (PORIADOK).
  std::int32_t Order() const { return order_; }
  std::string ClassifierCodes;
  std::string ClassifierCodes2;

  TClassifierList& Classifiers() { return *classifiers_; }
  const TClassifierList& Classifiers() const { return *classifiers_; }
  TClassifierSet& ClassifierSet() { return *classifierSet_; }
  TClassifierSet& ClassifierSetEdit() { return *classifierSetEdit_; }

  // ---- structure ------------------------------------------------------------
  TKvDocument* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  // Null when the index is outside 0..Count()-1.
  TKvDocument* GetChild(int index) const;
  // The child's place in this node's list, -1 for a node not in it. Kept
  // by every change of the list, so it costs no search.
  int IndexOf(const TKvDocument* child) const;
  // The place in the parent's list; -1 for a root.
  int Index() const { return index_; }
  // SetParent(child, this), then appends. Returns the child.
  TKvDocument* AddChild(std::unique_ptr<TKvDocument> child);
  // SetParent(child, this), then inserts at the index (0..Count()).
  // Throws std::out_of_range for another index.
  TKvDocument* InsertChild(int index, std::unique_ptr<TKvDocument> child);
  // Removes and frees the child at the index; nothing outside the list.
  void DeleteChild(int index);
  // Removes the child at the index and hands it over; null outside the list.
  std::unique_ptr<TKvDocument> ExtractChild(int index);
  void ClearChildren();
  // Moves the child at `from` to `to` (both 0..Count()-1) within this list;
  // nothing for an index outside it. The order values stay as they are.
  void MoveChild(int from, int to);
  // Moves this node under another parent at the index (0..its Count()), as
  // InsertChild attaches it (inheriting from the new parent, marked
  // changed). Throws std::out_of_range for another index and
  // std::invalid_argument for a root, a parent inside this subtree or one
  // in another tree.
  void MoveTo(TKvDocument& parent, int index);

  // Sets the parent link; with a parent, takes its id as ParentId, inherits
  // its coefficients (not forced) and options (with individual tables); then
  // the whole subtree re-inherits; last the node is marked changed
  // (CommonDirty, OptionsDirty). Does not move the node between lists.
  void SetParent(TKvDocument* parent);
  void SetId(std::string id) { Id = std::move(id); }
  void SetKind(std::uint8_t kind) { Kind = kind; }
  TKvDocument& GetRoot();
  const TKvDocument& GetRoot() const;

  // ---- search (exact, case-sensitive) -------------------------------------
  // This node or the first descendant with the id; null when none.
  TKvDocument* FindById(std::string_view id);
  // The first descendant (not this node) whose options' source id equals.
  TKvDocument* FindBySourceId(std::string_view id);
  // The first descendant with that number (GetNumber) and kind.
  TKvDocument* FindChildByNumber(std::string_view number, std::uint8_t kind);
  // This node's or a descendant's VarName equals the name (deleted subtrees
  // skipped).
  bool HasVariableName(std::string_view name) const;
  // Adds the number of nodes of the subtree, this one included.
  void CountNodes(int& counter) const;
  // This node or a descendant is in state 1 (state 2 does not count).
  bool HasChanges() const;
  // Some ancestor (not this node) is excluded from calculation.
  bool HasExcludedAncestor() const;
  bool HasClassifiers() const;
  bool HasPendingClassifierChanges() const;
  // Pricing method 2 or the guideline option; false without project options.
  bool UsesNewMethodOption() const;
  bool IsProjectWithCheckPred() const;
  bool IsStatusBit0Set() const { return (options_.FStatus & 1) != 0; }
  bool IsStatusBit1Set() const { return (options_.FStatus & 2) != 0; }
  // Sets or clears status bit 1 (actual consumption) and marks the options.
  void SetStatusBit1(bool on);

  // ---- number and texts -------------------------------------------------
  // With project options: the project number (kind 1), the contract-price
  // or act number (kinds 2 and 3); otherwise the options' number.
  std::string GetNumber() const;
  // Stores the trimmed text in the options and marks them changed.
  void SetNumber(std::string_view text);
  // For a node not deleted and included in calculation: below kind 10 the
  // non-empty texts of the children joined by "; "; from kind 10 the title
  // when the grand total is above 0.0001 in absolute value; else empty.
  std::string ListEstimateTitles() const;
  // "#,##0[.##…];-#,##0[.##…]; - " with the digits the resource kind takes
  // from the root's project options (5 for kinds without a rule).
  std::string GetQuantityFormat(std::uint8_t resourceKind) const;

  // ---- formula variables (deleted subtrees skipped) ---------------------
  // "VarName = Name" for every node with a VarName and a chapter not above
  // the given one.
  void ListVariableNames(TStringList& list, std::int32_t chapter) const;
  // Registers with value 0 VarName.<column> for the 26 summary columns, then
  // VarName, then VarName.ТРУД, for the same nodes.
  void RegisterVariables(Parametr& evaluator, std::int32_t chapter) const;

  // ---- identity of copies -------------------------------------------------
  // Gives the node (and every child, with its own kind) a new id, as a copy
  // does; with dropContent the children are freed and the name cleared.
  // Totals are cleared; idMap receives every (old, new) pair.
  void Reidentify(std::uint8_t kind, bool dropContent, const TIdPairSink& idMap, const std::string& parentId);
  // Every node's source id becomes a new GUID (fresh) or blank.
  void ResetSourceIds(bool fresh);
  // Every node with a blank source id takes its own id as source id.
  void FillMissingSourceIds();

  // ---- change state, dirty flags, order, name -----------------------------
  // The name, marked for writing (CommonDirty, state 1 unless deleted).
  void Rename(std::string name);
  // The state a reader found, this node only, nothing else touched.
  void SetStoredState(std::uint8_t state) {
    WithChange([&] { changeState_ = state; });
  }
  // The selected flags of this node only := value; the state is untouched.
  void SetOwnDirtyFlags(TDirtyFlagSet which, bool value);
  // ListDirty, and state 1 unless deleted: the document's own flags only
  // (the root's project options are left alone), since collection workers
  // call it on their documents.
  void MarkListChanged();
  void SetOrder(std::int32_t order) {
    WithChange([&] { order_ = order; });
  }
  // A deleted node and its subtree come back in state 1, marked for
  // writing (CommonDirty); the root's project options are marked modified.
  void Restore();
  // States 1 and 2 mark the root's project options modified. When this node
  // is deleted or the new state is 2 the state goes to every child first.
  // A deleted node keeps state 2.
  void SetChangeState(std::uint8_t state);
  // State 1 whatever it was (a deleted node included); the subtree too when
  // recursive.
  void MarkChanged(bool recursive);
  // For every node of the subtree: the selected flags := value; state 1
  // (value true) or 0 (false) unless deleted.
  void SetDirtyFlags(bool value, TDirtyFlagSet which);

  // ---- inheritance from the parent ----------------------------------------
  // With a source the coefficient set inherits from it and the node is
  // marked; then every child inherits from this node's set, recursively.
  void InheritCoefficients(const THProperties* source, bool force);
  // Takes over launch complex, calculation method, stage, object name,
  // chapter, kind of works and (unless skipped) the individual tables from
  // the source document; marks the options when something changed (or, with
  // no source, unless noMarkWithoutSource).
  void InheritParentOptions(const TKvDocument* source, const TInheritOptionsParams& params = {});
  // Carries object names down from object estimates and their sections.
  void PropagateNames();

  // ---- pruning and order ----------------------------------------------------
  void PurgeDeleted();
  void PurgeDeletedAndExcluded();
  // Sorts the children of every node of the subtree, deepest first.
  void SortTree(int mode);

  // ---- totals ------------------------------------------------------------------
  // Empties the accumulators and the options' column, explicit-cost and kind
  // values of the subtree; a node whose totals are fixed (status bit 0) is
  // left untouched with its subtree. Advances `job` once per node cleared
  // (none: NoJob()).
  void ClearTotals(TJobContext* job = nullptr);
  // Turns the project's previous-period switch off and clears the
  // previous-period input of every node of the subtree.
  void ClearPreviousPeriodInput();

  // A child of the kind may be placed under this node.
  bool CanHoldKind(int kind) const;
  // Stores the expansion level of the tree display for the whole subtree,
  // and in the sections and items of every loaded collection
  // (model/section/section_expand.h).
  void SetExpandLevel(std::int32_t level);

  // ---- printed forms of a project -------------------------------------------
  // On a node with project options: the printed-forms settings from the
  // projects database (list option 9 of "ALL"), else from the "INFOREP"
  // profile. Database failures propagate.
  void LoadSigners();
  // Stores the printed-forms settings as list option 9 of "ALL".
  void SavePrintedFormsOptions();

  // ---- stream forms ---------------------------------------------------------
  // The tree layout: block 1 the node record (with the children unless
  // withoutChildren), block 2 empty, block 3 the project options, end mark.
  void SaveToStream(TStream& stream, const TTreeSaveParams& params = {});
  // Frees the children, then reads the tree layout. The node keeps the state
  // of a new node. Throws EReadError naming the document when the stream is
  // damaged (ends early, a length or count exceeds the bytes left, nesting
  // beyond kMaxDocumentDepth or more than kMaxDocumentsInStream documents);
  // the node is left as far as it was read.
  void LoadFromStream(TStream& stream);
  // The node layout: one node, no children, no project options.
  void SaveNodeToStream(TStream& stream);
  // Frees the children, then reads the node layout. Throws as LoadFromStream.
  void LoadNodeFromStream(TStream& stream);
  // This node becomes a copy of the source's node (no children, no project
  // options).
  void CopyNodeFrom(TKvDocument& source);
  // This node becomes a copy of the source without children; project
  // options are copied when both carry them.
  void Assign(TKvDocument& source);

 private:
  friend class TDocumentStreamReader;
  friend class TProject;

  // Runs the change inside one change scope of this node.
  template <typename Change>
  void WithChange(const Change& change, bool wholeSubtree = false);
  // SetParent without an event (InsertChild raises its own).
  void Attach(TKvDocument* parent);
  void RenumberFrom(std::size_t first);

  // What its sections ask of it (kv_document_section_owner.cpp).
  TKvDocument* OwnerDocument() override { return this; }
  const TKvDocument* OwnerDocument() const override { return this; }
  const std::string& OwnerId() const override { return Id; }
  TSectionOwner& OwnerRoot() override { return GetRoot(); }
  const THProperties& OwnerCoefficients() const override { return Coefficients; }
  TClassifierList& OwnerClassifiers() override { return Classifiers(); }
  std::string& OwnerClassifierCodes(int which) override;
  void LoadStoredVariables(Parametr& table) const override;
  TCollectionRasc* OwnerCollection() override;

  // State 1 unless deleted, and OptionsDirty.
  void MarkOptionsChanged();
  void WriteTreeRecord(TStream& record, const TTreeSaveParams& params);

  TOptions options_;
  std::uint8_t changeState_ = kDocChanged;
  bool commonDirty_ = true;
  bool optionsDirty_ = true;
  bool listDirty_ = true;
  bool resultsDirty_ = true;
  std::int32_t order_ = 1;
  int index_ = -1;
  TProject* project_ = nullptr;  // only on the root of a TProject
  TLazyZatratNakop totals_;
  TLazyZatratNakop winterTotals_;
  TLazyZatratNakop summerTotals_;
  TKvDocument* parent_ = nullptr;
  std::vector<std::unique_ptr<TKvDocument>> children_;
  std::unique_ptr<TClassifierList> classifiers_;
  std::unique_ptr<TClassifierSet> classifierSet_;
  std::unique_ptr<TClassifierSet> classifierSetEdit_;
};

template <typename Change>
void TKvDocument::WithChange(const Change& change, bool wholeSubtree) {
  TDocumentChangeScope scope(*this, TDocumentEventKind::Changed, wholeSubtree);
  change();
}

template <typename Edit>
void TKvDocument::ChangeOptions(const Edit& edit) {
  WithChange([&] {
    // Marked first: an edit that fails part way has still changed them.
    MarkOptionsChanged();
    edit(options_);
  });
}

}  // namespace orven
