#pragma once
// The documents of a project as rows of DOCUMENTS: writing a document tree
// (changed documents, or only their totals) and reading one document, a
// document with its descendants, a whole project or only its deleted
// documents back into a tree. Also the search-index row of a document and
// the LIST blob source the document model fetches collections through.
//
// A row carries four blobs:
//   COMMONO  kind (uint8), name, id (strings of 16-bit length and
//            windows-1251 bytes);
//   OPTIONS  the TOptions run, the THProperties run and, for a document that
//            carries project options, the TProjectOptions run;
//   LIST     the compressed rate-item collection (RawList);
//   RASCHET  the TZatratNakop run of the document's Totals.
//
// A save is one transaction: every row of the save is written in it and it
// is committed at the end; when a row fails, nothing of the save stays in
// the database and the documents keep their change states and flags (they
// are cleared only once the commit has succeeded).
//
// In a project's tree (model/document/project.h) each reader raises one
// change event for the node it fills, and each writer (WriteDatabaseRows,
// SaveToDatabase, SaveCalculationResults, MarkDocumentsSaved) one for the
// root of the documents it writes, both for the whole subtree, also when
// they fail; never one per row.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "core/util/service_slot.h"
#include "model/services/document_list_source.h"
#include "model/services/job_context.h"

namespace orven {

class TdmPrg;
class TKvDocument;
class TProjectOptions;
class FbTransaction;

// FLOPT of a deleted document's row.
inline constexpr int kDocumentRowDeleted = 100;
// A root's OPTIONS must hold more than this many bytes after the coefficient
// set for its project options to be read.
inline constexpr std::int64_t kProjectOptionsMinBytes = 32;

// Work of other areas that the readers trigger; each default does nothing.
struct TDocumentTreeHooks {
  // Fills the blank region names of the project options from the open
  // normative base.
  std::function<void(TProjectOptions&)> fill_region_names;
  // Loads the completed volumes of an act (root of kind 3) when its contract
  // asks for it.
  std::function<void(TKvDocument& act)> load_act_volumes;
  // Applies the root's individual tables to the project's additional-cost
  // list.
  std::function<void(TKvDocument& root)> apply_individual_tables;
};
TServiceSlot<TDocumentTreeHooks>& DocumentTreeHooksSlot();
// The installed hooks (empty ones do nothing).
inline const TDocumentTreeHooks& DocumentTreeHooks() { return DocumentTreeHooksSlot().Get(); }
// Installs the hooks until the scope ends.
using TDocumentTreeHooksScope = TServiceScope<TDocumentTreeHooks, &DocumentTreeHooksSlot>;

// ---- writers ---------------------------------------------------------------

struct TDocumentSaveParams {
  std::string projectId;         // PROJECTID written into every row
  bool writeResults = true;      // RASCHET is sent for documents with ResultsDirty
  bool orderForRoot = true;      // PORIADOK and CHAPTER of the saved document
  bool orderForOthers = true;    // ... and of the documents below it
  bool keepCollections = false;  // LIST is sent as RawList stands, without StoreCollection
  std::string userName;          // USERNAME stamped on rows moved to the bin
  // The saving job: told the save's text and parts, advanced once per
  // document (none: NoJob(), nothing shown).
  TJobContext* job = nullptr;
};

// One document written by WriteDatabaseRows, with what its row received.
struct TWrittenDocument {
  TKvDocument* doc = nullptr;
  bool fullRow = false;      // state 1 or 2: the row was written
  bool resultsSent = false;  // RASCHET was sent
  bool inserted = false;     // the row was made by this save
  std::int32_t order = 0;    // PORIADOK written (fullRow with the order)
};

// Writes the changed documents of the subtree (children first, in list
// order) into `tr` without committing and without touching the documents'
// states or flags (only StoreCollection, unless keepCollections, brings
// RawList up to date and may set ListDirty); appends each document written
// to `written`.
// A document in state 0 gets only RASCHET (when ResultsDirty and
// writeResults); one in state 1 or 2 gets its row (inserted when missing),
// the flagged blobs, FLOPT, PARENT, PROJECTID, the order when asked, and for
// kinds 4 and above its search-index row; a document in state 2 is first
// moved to the bin (MarkDocumentDeleted).
// Siblings of one chapter keep distinct orders: a document in state 1 whose
// Order another sibling of its parent and chapter already holds (one not
// written by this save, or one written before it in list order) gets the
// order after the largest of its siblings'; documents in the bin take no
// part. The order written reaches the document's Order only with
// MarkDocumentsSaved. Throws EInvalid when the write is
// refused (CheckWriteAllowed), an id or PROJECTID is longer than its column
// (36 bytes), EFbError, or what StoreCollection throws.
// Advances params.job once per document.
void WriteDatabaseRows(TdmPrg& prg, TKvDocument& doc, FbTransaction& tr, const TDocumentSaveParams& params,
                       std::vector<TWrittenDocument>& written);

// After the commit of WriteDatabaseRows: clears the flags of the blobs sent,
// takes the order written into Order and sets state 0 (a deleted document
// stays 2).
void MarkDocumentsSaved(const std::vector<TWrittenDocument>& written);

// Saves the subtree in `tr` (started when it is not active) and commits it;
// for kinds 1 to 3 the project's classifier list removes the classifiers
// taken out of the project before the commit. The job's text "Сохранение",
// with one part per document. On any failure the save's statements are undone (the
// transaction is rolled back when this call started it), the documents keep
// their states and flags, and the failure passes. Throws as WriteDatabaseRows.
void SaveToDatabase(TdmPrg& prg, TKvDocument& doc, FbTransaction& tr, const TDocumentSaveParams& params);

// SaveToDatabase in a transaction of its own (read_committed, rec_version,
// nowait) with the root's id as project id, results, order and chapter
// written for every row, collections stored, progress to `job`.
void SaveWithOwnTransaction(TdmPrg& prg, TKvDocument& doc, std::string_view userName = {},
                            TJobContext* job = nullptr);

// Updates RASCHET of every document of the subtree with ResultsDirty
// (children first) in `tr`, one commit at the end; the flags are cleared
// after it. Nothing else is touched. The job's text "Сохранение результатов
// расчёта смет", with one part per document (none: NoJob()). Throws as
// SaveToDatabase.
void SaveCalculationResults(TdmPrg& prg, TKvDocument& doc, FbTransaction& tr, TJobContext* job = nullptr);

struct TSearchEntry {
  std::string_view objectId{};
  std::string_view documentId{};
  std::string_view code{};    // SHIFR
  std::string_view number{};  // NUMBER
  std::string_view body{};
  bool deleted = false;
  bool isContract = false;  // ID_DOG takes the object id
};

// The search-index row of a document (SEARCH_BLD, unique on ID_BLD and
// ID_DOC): NUMBER and SHIFR cut to 32 characters, ID_DOG the object id for
// a contract, else empty. False (nothing written) for an empty object id.
// Written in `tr` without committing. Throws EInvalid when the write is
// refused or an id is longer than 36 bytes; EFbError.
bool UpdateSearchIndexEntry(TdmPrg& prg, FbTransaction& tr, const TSearchEntry& entry);

// The search text of a document: the compare forms of its name, number,
// archive number and basis text, joined by "\n".
std::string DocumentSearchText(const TKvDocument& doc);

// ---- readers ---------------------------------------------------------------

struct TDocumentLoadParams {
  bool withDescendants = false;  // every row below the document too
  bool includeDeleted = false;   // rows in the bin too
  // The reading job: text "Чтение из базы данных", advanced once per row
  // below the document (none: NoJob()).
  TJobContext* job = nullptr;
};

// Reads the document row `id` into `doc` (with withDescendants, every row
// below it too, level by level; the node's children are freed first).
// Rows in the bin are left out unless includeDeleted. False, and the node
// left as it was, when there is no such row. Afterwards the nodes read are
// unchanged (state 0, flags clear) except deleted ones (state 2). The id is
// the row's SVOI (never the copy inside COMMONO); a row met twice below the
// node (its own parent, a cycle) is read once. Throws EReadError naming the
// document when a blob is damaged (COMMONO or RASCHET empty or short,
// OPTIONS broken; the node is then left as far as it was read), EInvalid
// when disconnected or the id is too long, EFbError.
bool LoadFromDatabase(TdmPrg& prg, TKvDocument& doc, std::string_view id, const TDocumentLoadParams& params);

// Why a row of the project is not in the tree a load made.
enum class TUnplacedReason {
  ParentMissing,   // no row of the project has the id its PARENT names
  Cycle,           // its parents lead back to itself
  UnderUnplaced,   // a row above it could not be placed
  OtherProjectId,  // it hangs under a row of the project but PROJECTID names another
};

// A row of the project that a load left out of the tree.
struct TUnplacedRow {
  std::string id;      // SVOI
  std::string parent;  // PARENT
  TUnplacedReason reason = TUnplacedReason::ParentMissing;
};

// The text of a reason (designed in Russian, through T()).
std::string UnplacedReasonText(TdmPrg& prg, TUnplacedReason reason);

struct TTreeLoadParams {
  bool withList = false;  // LIST read into RawList
  bool loadActVolumes = false;
  bool clearFirst = true;  // the root's children freed first
  bool includeDeleted = false;
  bool deletedOnly = false;  // only the project's deleted rows added to the tree
  // The reading job: text "Чтение из базы данных", parts the project's rows
  // + 2 (10 for fewer than two), advanced once per row read (none: NoJob(),
  // and the rows are not counted). The load's messages for the user (a row
  // that cannot be read, the rows left out) go to its Message, never to
  // the shell's windows.
  TJobContext* job = nullptr;
  TStringList* timingLog = nullptr;
  // Receives (emptied first) the rows of the project the load left out of
  // the tree, and those with another project id (found by one more query,
  // so only when the list is asked for: a caller that stores results asks).
  // Without it the rows left out are named in one message of the job.
  std::vector<TUnplacedRow>* unplaced = nullptr;
};

// Reads every row of the project into a tree under `root` (the row whose
// id is the project id fills the root itself), siblings in the order of
// CHAPTER and PORIADOK. Rows link to the row their
// PARENT names (ids compared without regard to letter case); a row that is
// its own parent goes under the root; rows whose parent is missing (or that
// would close a cycle) are left out and freed, and so is every row below
// them. Each row left out is reported (params.unplaced, else the job);
// with params.unplaced, so is a row that hangs under a row of the project
// while its PROJECTID names another project (a damaged project id), which
// the project's query does not find. The root's project options
// (when it carries them) are read when OPTIONS holds more than 32 bytes after
// the coefficient set. With deletedOnly, the project's deleted rows not yet
// in the tree are added under their parents (no flags reset). A row that
// cannot be read ends the reading: its id goes to the job's Message and
// the rows read so far are kept; false is returned then. Throws EInvalid when
// disconnected or the id is too long, EFbError for the query itself.
bool LoadDocumentTreeFromDatabase(TdmPrg& prg, TKvDocument& root, std::string_view projectId,
                                  const TTreeLoadParams& params);

// The LIST blob of the document's row, into `into` (emptied first); false
// when there is no row or the column is null. In a short transaction of its
// own, under the module's body-read lock. Throws EInvalid when disconnected,
// EFbError.
bool FetchDocumentList(TdmPrg& prg, std::string_view documentId, TMemoryStream& into);

// The document model's LIST source over the projects database; install it
// with TDocumentListSourceScope.
class TPrgDocumentListSource : public TDocumentListSource {
 public:
  explicit TPrgDocumentListSource(TdmPrg& prg) : prg_(prg) {}
  bool FetchDocumentList(std::string_view documentId, TMemoryStream& into) override;

 private:
  TdmPrg& prg_;
};

}  // namespace orven
