#pragma once
// The project window's logic without widgets (its widget is TfmProjects in
// project/ui/): one open project, loaded from the projects database, with
// the rights and status it is shown with, its document tree under the
// tree filter, the view in front and the local estimate open in view 1.
//
// The window owns the project's tree for as long as it is open; the
// estimate open in view 1 is a node of it whose rate items are unpacked
// from its blob on opening and stored back on closing (an unchanged
// estimate is not written back). Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/summary/summary_calc.h"
#include "project/window/project_access.h"
#include "project/window/rate_item_rows.h"

namespace orven {

class TdmPrg;
class TKvDocument;
class TProject;
class TCurParam;
class TKvRascenka;

// The views of the window (FViewMode).
inline constexpr int kViewDocumentTree = 0;
inline constexpr int kViewEstimate = 1;
inline constexpr int kViewCompareResources = 2;
inline constexpr int kViewCompareTotals = 3;
inline constexpr int kViewCompareTotalsBlank = 4;
inline constexpr int kViewRoadMaterials = 5;

// The list option whose "N" marks a project's stored results out of date.
inline constexpr int kListOptionResultsFresh = 2;

// Insertion kinds of a norm handed over by a normative-base window (from
// the kind of the book that holds it).
inline constexpr std::uint8_t kInsertNorm = 0;
inline constexpr std::uint8_t kInsertFragment = 8;  // standard fragment
inline constexpr std::uint8_t kInsertNothing = 12;  // never inserted

// A norm a normative-base window or the clipboard hands over.
struct TNormToInsert {
  std::string Code;  // as the base shows it
  std::string Name;
  std::string Unit;
  std::int32_t Region = 0;  // price region of the norm
  std::uint8_t Kind = kInsertNorm;
  // Code of the base that holds the norm (the clipboard's catalog code);
  // empty for the default base.
  std::string Base = {};
};

// What the window asks of the areas above it; every empty hook has the
// default of a single workstation, where the user is an administrator.
struct TProjectsWindowServices {
  // The session's user, with his role texts for the root's kind.
  std::function<TProjectUser(int rootKind)> user;
  // The user's rights letters on an object (default "RW").
  std::function<std::string(std::string_view objectId)> object_rights;
  // STATUS_B.COLORSTR of a status (default "255,255,255").
  std::function<std::string(int status)> status_colour;
  // The main window's tab colour (default the button face).
  std::function<TColorRef()> tab_colour;
  // The save lock of the network service: the workstation saving the
  // project at this moment, empty for nobody (the default, also when the
  // service cannot be asked); and its release after a save.
  std::function<std::string(std::string_view projectId)> ask_save_lock;
  std::function<void(std::string_view projectId)> release_save_lock;
  // The message window with Retry and Cancel: true for Retry (default
  // Cancel).
  std::function<bool(const std::string& text)> ask_retry;
  // The message window with Yes, No and Cancel and a question icon: one of
  // the kAnswer values (default Yes, so that nothing is dropped unasked).
  std::function<int(const std::string& text)> ask_yes_no_cancel;
  // A rate item filled from the normative bases for the norm, in the
  // document language (0 Russian, 1 Ukrainian), priced under the project's
  // parameters. Default: a line of the norm's code, name and unit alone,
  // which the calculation prices from nothing until the bases fill it.
  std::function<std::unique_ptr<TKvRascenka>(const TNormToInsert& norm, const TCurParam& params,
                                             int language)>
      fill_norm;
};
TProjectsWindowServices WithDefaults(TProjectsWindowServices services);

// Answers of ask_yes_no_cancel.
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerCancel = 2;

// A node of the document tree as shown: a document the filter keeps, or an
// ancestor of one.
struct TDocumentTreeNode {
  TKvDocument* Document = nullptr;
  std::vector<TDocumentTreeNode> Children;
  bool Expanded = false;
};

// The paste hook's argument when a normative-base window sends it.
inline constexpr int kPasteFromBaseWindow = 1;

// What UpdateFromNormBase takes again from the bases (also wParam of
// message 1183).
inline constexpr int kUpdateWholeNorm = 0;  // resources, consumptions, prices, overhead norms
inline constexpr int kUpdateResources = 1;  // the resources without the overhead norms
inline constexpr int kUpdatePrices = 2;     // resource prices only
inline constexpr int kUpdateNames = 800;    // names and units of items and resources

// What SaveProject does after saving.
inline constexpr int kSaveReloadFromDatabase = 0;
inline constexpr int kSaveReloadOrder = 1;
inline constexpr int kSaveRebuildFromMemory = 2;

struct TLoadGridParams {
  bool reload = true;        // read the project from the database again
  bool showDeleted = false;  // deleted documents loaded and shown
  bool filterOnly = false;   // only the shown tree rebuilt with the filter
};

class TProjectsWindow {
 public:
  // Nothing is read until Load. An empty document id focuses the root.
  TProjectsWindow(TdmPrg& prg, std::string projectId, std::string documentId, bool showDeletedDocs,
                  TProjectsWindowServices services = {});
  ~TProjectsWindow();
  TProjectsWindow(const TProjectsWindow&) = delete;
  TProjectsWindow& operator=(const TProjectsWindow&) = delete;

  // The first load. False when it failed: the failure was shown (message
  // window, error icon) and the window is to close without a tab.
  bool Load();
  // Builds the tree (reload: from the database) and the shown tree; false,
  // with the failure shown and no project left, when it could not be read.
  bool LoadGrid(const TLoadGridParams& params);
  // Rights, status, colour, the root's defaulted name and the caption again,
  // without touching the tree. Database failures propagate.
  void RefreshProjectHeader();

  // ---- state ----------------------------------------------------------------
  const std::string& ProjectId() const { return FProjectId; }
  TKvDocument* ProjectRoot() const;
  TKvDocument* CurrentDocument() const { return FCurrentDocument; }
  int ViewMode() const { return FViewMode; }
  bool ReadOnly() const { return FReadOnly; }
  int ObjectStatus() const { return FObjectStatus; }
  TColorRef StatusColor() const { return FStatusColor; }
  bool ClassifierRights() const { return FClassifierRights; }
  std::int64_t ProjectNumber() const { return FProjectNumber; }
  const std::string& ProjectName() const { return FProjectName; }
  int ReviewMode() const { return FReviewMode; }
  const std::string& LastDocumentId() const { return FLastDocumentId; }
  const std::string& MoneyFormat() const { return FMoneyFormat; }
  // The window's caption: the project number and name (the root's title
  // too for a contract price or act); twenty asterisks until loaded.
  const std::string& Caption() const { return FCaption; }
  TCurParam& CurParam() { return *FCurParam; }
  // Ids of the object the project belongs to.
  const std::string& RootBuildingId() const { return FRootBuildingId; }
  const std::string& BuildingId() const { return FBuildingId; }
  const std::string& ParentContractId() const { return FParentContractId; }

  // ---- document tree --------------------------------------------------------
  // The shown tree; null before a load.
  const TDocumentTreeNode* TreeRoot() const { return FTree.get(); }
  // The first shown node of the document, depth first; null when none.
  const TDocumentTreeNode* FindNodeByDocumentId(std::string_view id) const;
  TKvDocument* FocusedDocument() const { return FFocused; }
  // Focuses the shown node of the document; false (focus unchanged) when
  // the tree does not show it.
  bool FocusDocument(std::string_view id);
  // The filter of view 0: upper-cased, the shown tree rebuilt.
  void SetTreeFilter(std::string_view text);
  const std::string& TreeFilter() const { return FTreeFilter; }
  // The words of a filter text (split at blanks, empty ones dropped).
  static std::vector<std::string> FilterWords(std::string_view text);
  // Every (upper-case) word is in the upper-cased name, number text or
  // archive number; true without words.
  static bool DocumentMatchesFilter(const TKvDocument& doc, const std::vector<std::string>& words);
  bool ShowsDeletedDocuments() const { return FShowDeletedDocs; }
  // Closes the open estimate (keeping the view), flips the switch and
  // refreshes the tree from memory (deleted rows read when turned on).
  void ToggleShowDeletedDocuments();
  // The same, only turning the switch on.
  void ShowDeletedDocuments();

  // ---- views and the open estimate -------------------------------------------
  // A local estimate (kinds 10 to 12), not deleted, priced from its rate
  // items.
  static bool CanOpenEstimate(const TKvDocument* doc);
  // Switches to the view. View 1 opens the focused estimate (nothing when it
  // cannot be opened); view 0 closes the open one. Views 2 to 5 belong to
  // later work and are refused (the view stays).
  void OpenDocument(int view);
  // Opens the focused document when it is a local estimate.
  void OpenLocalEstimate();
  // Rebuilds the open estimate; unless keepCollection its rate items are
  // unpacked again and recalculated.
  void RefreshCurrentDocument(bool keepCollection);
  // Stores the open estimate back into its document (written only when it
  // changed); with clear the estimate is closed. Always true.
  bool CloseLocalEstimate(bool clear);
  // Unpacks and numbers the open estimate's rate items.
  void LoadCurrentCollection();
  // Recalculates the open estimate: alone, or, when the project's totals
  // show under it ("ShowFooterNew") and the program calculates, the whole
  // project (RecalculateProject), its stored results then marked out of
  // date.
  void RecalculateCurrentDocument();
  bool RecalculatesWholeProject() const;
  // The whole project (the summary route; the road-works, special-regime,
  // classifier and act routes are not built yet).
  void RecalculateProject(bool full);
  // The project's summary: the tree calculated, then its chapters and
  // additional costs over a working copy of the project's list. Only when
  // `full` or automatic calculation ("AutoClc") asks for it.
  void RecalculateDocuments(bool full);
  // The summary's total lines of the last project calculation.
  const std::vector<TSummaryLine>& SummaryLines() const { return FSummaryLines; }
  // The calculate command (message 1165): view 1 the open estimate, view 0
  // the project; nothing in the other views.
  void Calculate();
  // The double click in the document tree: opens a local estimate that is
  // not deleted.
  void TreeDoubleClick();
  // The rows of the open estimate under the estimate filter (empty without
  // one), and the focused line.
  const std::vector<TRateItemRow>& RateItemRows() const { return FRateRows; }
  TRateItemFocus FocusedRateLine() const { return FRateFocus; }
  void FocusRateLine(TRateItemFocus line) { FRateFocus = line; }
  // The filter of view 1: upper-cased, the rows rebuilt.
  void SetEstimateFilter(std::string_view text);
  const std::string& EstimateFilter() const { return FEstimateFilter; }
  // Deleted rate items and sections shown or hidden; the rows rebuilt.
  void SetShowDeletedItems(bool show);
  // Rebuilds the rows, keeping the focused line when it is still shown,
  // else the first line without children.
  void FillRateItemTree();
  // Caption of tab 1: the open estimate's title and number, or "Локальная
  // смета"; two blanks on each side.
  std::string EstimateTabCaption() const;

  // ---- cells of the rate-item tree --------------------------------------------
  // The shown text of a cell, under the project's language, unit-cost digits
  // and the user's "lead volumes to the unit" switch.
  std::string RateItemCellText(const TRateItemRow& row, int column) const;
  // The raw value an editor starts from: a volume's formula when it has one.
  std::string RateItemEditText(const TRateItemRow& row, int column) const;
  // The column's caption for the open estimate's project (act, contract
  // type, interface language).
  std::string RateItemColumnCaption(int column) const;
  // Whether the cell may be edited: never in a read-only window; the volume
  // of a rate item that is not a summary line (position kind 7).
  bool CanEditRateCell(const TRateItemRow& row, int column) const;
  // Before an editor opens on a cell: whether it may; a read-only window
  // says that editing is forbidden.
  bool dxTreeRascEditing(const TRateItemRow& row, int column) const;
  // An accepted edit of a cell (the volume so far): applied and the
  // estimate recalculated, the line kept in focus; the rows stay as they are
  // (the same lines, new figures). False, with the evaluator's message shown
  // and nothing changed, for a text that does not evaluate, and for a cell
  // that may not be edited.
  bool dxTreeRascEdited(const TRateItemRow& row, int column, const std::string& text);
  // ---- inserting norms ---------------------------------------------------------
  // A normative-base window's "Добавить в смету": 0 (nothing) in a
  // read-only window or outside the estimate view, else InsertRateItem at
  // the focused line. `newId` receives the new line's unique id.
  int AddNormFromBase(const TNormToInsert& norm, std::int32_t& newId);
  // One norm as a new line at the insertion target of the focused line
  // (RateItemInsertionTarget): filled through the fill_norm hook, its
  // contract-price number -1 (0 in an act), given its unique id, the
  // estimate marked changed, numbered, recalculated, its rows rebuilt with
  // the new line in focus. Kind 12 inserts nothing; standard fragments
  // (kind 8) are refused with a message until fragments can be expanded.
  // Returns the lines inserted (0 or 1).
  int InsertRateItem(const TNormToInsert& norm, std::int32_t* newId = nullptr);
  // The Paste command in the rate-item tree: the norms a normative-base
  // window put into the clipboard ("The RON ORVD8"), each inserted as
  // InsertRateItem does, one after the other. A damaged slot (its block or
  // its list shorter than it claims) is named in a message and inserts
  // nothing. Pasted entries leave the slot, those of kind 12 stay. Rows
  // copied from a project window are not pasted yet. Returns the lines
  // inserted.
  int PasteRateRows();
  // The copy hook (message 1132) in the estimate view: the focused rate
  // item or section (not deleted) into the clipboard's rows slot ("Bmt AVN
  // MCTK2") with this project's id and pricing method, every other slot
  // emptied. Returns the entries copied (0 or 1).
  int CopyRateRows();
  // Pastes the rows slot at the insertion target of the focused line, one
  // after the other: every line gets a new identity; outside an act its
  // contract-price number becomes -1 (sections "*") and its executed
  // volumes are cleared. Rows of another project ask "Привести цены в
  // соответствие настройкам проекта?": Yes takes the resource prices from
  // the bases (fill_norm), No pastes them as they are, Cancel pastes
  // nothing. Lines of position kind 12 are dropped. The block is read whole
  // first: a damaged one is named and inserts nothing. Returns the entries
  // inserted.
  int PasteCopiedRows();
  // The paste hook (message 1131): a read-only window says editing is
  // forbidden; in the estimate view the norms are pasted when the rate-item
  // tree has the focus or a normative-base window sends the paste (mode 1).
  // Returns the lines inserted.
  int PasteSelection(int mode, bool rateTreeFocused);

  // "Обновить из нормативной базы": the focused rate item, or every item
  // under the focused section, filled again from its code (fill_norm hook)
  // and updated as the kind says; own positions (kind 6, norm source 31)
  // and items whose code the bases no longer hold stay as they were. Then
  // the estimate is marked changed, renumbered, recalculated and its rows
  // rebuilt. A read-only window says editing is forbidden. Returns the
  // items updated.
  int UpdateFromNormBase(int kind);
  // "Обнулить стоимостные показатели": the parameters filled from the
  // project again, the rate items of every local estimate reset from their
  // saved blocks and stored back, coefficient 34 of every document that is
  // not deleted set to 0 ("0.00"), the project marked changed and
  // recalculated. Nothing in a read-only window.
  void ZeroCostFigures();
  // The rate items the focused line stands for.
  std::vector<TKvRascenka*> FocusedRateItems() const;

  // The typed volume of a rate item (number or formula, in the shown units);
  // false, with the message shown and the volume kept, when it does not
  // evaluate.
  bool SetRateItemVolume(TKvRascenka& item, std::string_view text);

  // ---- saving ----------------------------------------------------------------
  // Saves the project: asks the save lock (silent: a project another
  // workstation is saving is skipped; else Retry or Cancel with the
  // holder's name), then writes in ONE transaction the changed documents,
  // the object's change stamp and the project's edit date; the documents'
  // change marks are cleared only once it is committed, so a failure leaves
  // the database and the marks as they were and passes to the caller (the
  // lock released). Then the tree is reloaded as reloadKind says. A
  // read-only window only reloads (true). False when nothing was saved.
  bool SaveProject(int reloadKind, bool silent);
  // The main window's timer: stores the open estimate back and saves
  // silently, rebuilding the tree from memory. Nothing in a read-only
  // window.
  void AutoSave();
  // The open estimate's rate items written back into its blob (when they
  // changed), the estimate staying open.
  void StoreOpenEstimate();
  bool Saving() const { return FSaving; }
  // The close query: true when the window may close. A changed project asks
  // whether to save it: Yes stores the open estimate, goes back to the tree
  // and saves (the window stays open when the save did not land); No closes
  // without saving; Cancel keeps the window. A project whose only change is
  // a removed classifier asks about the classifier: Yes applies the removal.
  // A read-only or unchanged window closes without a question. Closing
  // leaves the review mode.
  bool FormCloseQuery();

  // ---- entry points of other windows ----------------------------------------
  // The kind of the open estimate; 0 when read-only, not in view 1 or none.
  int GetCurrentDocumentKind() const;
  // The window's text in the lists of open projects.
  std::string GetCaptionText() const;

 private:
  void EvaluateAccess();
  void ReadObjectData();
  void NameRoot();
  void BuildShownTree();
  bool FillDocumentTreeNode(TDocumentTreeNode& node, const std::vector<std::string>& words);
  void MakeCaption();
  void ShowLoadFailure(const std::string& why);
  void WriteProject();
  void ReloadAfterSave(int reloadKind);
  TRateItemFilter RateItemContext() const;
  // Unpacks, numbers and calculates the open estimate and builds its rows;
  // a failure is shown with the estimate's name and closes it.
  void ReadOpenEstimate();

  TdmPrg& prg_;
  TProjectsWindowServices services_;

  std::string FProjectId;
  std::string FFocusDocumentId;
  std::unique_ptr<TProject> FProject;  // FProjectRoot is its root
  TKvDocument* FCurrentDocument = nullptr;
  std::string FLastDocumentId = "  ";
  int FViewMode = kViewDocumentTree;
  bool FReadOnly = false;
  int FObjectStatus = 0;
  TColorRef FStatusColor = 0;
  bool FClassifierRights = false;
  std::int64_t FProjectNumber = 0;
  bool FShowDeletedDocs = false;
  std::unique_ptr<TCurParam> FCurParam;
  std::string FMoneyFormat = "#,##0;-#,##0; ";
  std::string FProjectName;
  std::string FDefaultedName;
  std::string FRootBuildingName;
  std::string FRootBuildingId, FBuildingId, FParentContractId, FBuildingSectionId;
  std::string FTreeFilter, FEstimateFilter;
  int FReviewMode = 0;
  bool FShowDeletedItems = false;
  std::vector<TRateItemRow> FRateRows;
  TRateItemFocus FRateFocus;
  bool FSaving = false;
  std::string FCaption = std::string(20, '*');
  std::unique_ptr<TDocumentTreeNode> FTree;
  TKvDocument* FFocused = nullptr;
  std::vector<std::string> FExpandedNodes;
  std::vector<TSummaryLine> FSummaryLines;
};

}  // namespace orven
