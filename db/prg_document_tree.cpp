#include "db/prg_document_tree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/errors.h"
#include "core/names/name_normalize.h"
#include "core/stream/tagged.h"
#include "db/dm_prg.h"
#include "db/prg_documents.h"
#include "db/prg_lookup_util.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/document/user_comments.h"
#include "model/services/classifiers.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

TServiceSlot<TDocumentTreeHooks>& DocumentTreeHooksSlot() {
  static TServiceSlot<TDocumentTreeHooks> slot;
  return slot;
}

namespace {

constexpr std::size_t kIdBytes = 36;
constexpr std::size_t kSearchFieldChars = 32;
constexpr int kSearchDeleted = 1;
constexpr int kSearchPresent = 0;

// Ids are compared without regard to letter case.
std::string IdKey(std::string_view id) { return AnsiUpperCase(TrimText(id)); }

std::string CutChars(std::string_view text, std::size_t limit) {
  std::string bytes = Utf8ToCp1251(text);
  if (bytes.size() <= limit) return std::string(text);
  bytes.resize(limit);
  return Cp1251ToUtf8(bytes);
}

std::string Tr(TdmPrg& /*prg*/, const char* text) { return T(text); }

// The progress of one operation goes to its caller's job, never to the
// shell's shared window: two loads or saves on two threads each report to
// their own.
class TJobProgress {
 public:
  // With a null status the job is only advanced (the caller told it what
  // the step is).
  TJobProgress(TJobContext* job, const char* status, int parts) : job_(job != nullptr ? *job : NoJob()) {
    if (job != nullptr && status != nullptr) {
      job_.ShowText(T(status));
      job_.SetParts(parts);
    }
  }
  void Step() { job_.Advance(); }

 private:
  TJobContext& job_;
};

// ---- blobs ------------------------------------------------------------------------

std::string CommonBlob(const TKvDocument& doc) {
  TMemoryStream s;
  s.WriteValue<std::uint8_t>(doc.Kind);
  StrToStream(s, doc.Name);
  StrToStream(s, doc.Id);
  return s.ToString();
}

std::string OptionsBlob(const TKvDocument& doc) {
  TMemoryStream s;
  doc.Options().SaveToStream(s);
  doc.Coefficients.SaveToStream(s);
  if (doc.ProjectOptions() != nullptr) doc.ProjectOptions()->SaveToStream(s);
  return s.ToString();
}

std::string ResultsBlob(const TKvDocument& doc) {
  TMemoryStream s;
  doc.Totals().SaveToStream(s);
  return s.ToString();
}

std::string_view ListBlob(const TKvDocument& doc) { return doc.RawList.View(); }

// Matched on the unique key (ID_BLD, ID_DOC): a row the index rebuild wrote
// with another ID_DOG is updated rather than turned into a key violation
// that would fail the whole save.
constexpr const char* kSearchEntrySql =
    "UPDATE OR INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, NUMBER, SHIFR, DELETED, BODY, ID_DOG) "
    "VALUES (:ID_BLD, :ID_DOC, :NUMBER, :SHIFR, :DELETED, :BODY, :ID_DOG) MATCHING (ID_BLD, ID_DOC)";

bool WriteSearchEntry(FbStatement& st, const TSearchEntry& e) {
  if (TrimText(e.objectId).empty()) return false;
  prg_lookup::CheckDocumentId(e.objectId);
  prg_lookup::CheckDocumentId(e.documentId);
  st.Param("ID_BLD").SetString(e.objectId);
  st.Param("ID_DOC").SetString(e.documentId);
  st.Param("NUMBER").SetString(CutChars(e.number, kSearchFieldChars));
  st.Param("SHIFR").SetString(CutChars(e.code, kSearchFieldChars));
  st.Param("DELETED").SetInt32(e.deleted ? kSearchDeleted : kSearchPresent);
  st.Param("BODY").SetString(e.body);
  st.Param("ID_DOG").SetString(e.isContract ? e.objectId : std::string_view());
  st.Execute();
  return true;
}

TMemoryView View(const std::string& bytes) {
  return TMemoryView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A damaged blob is reported with the document it belongs to.
template <typename Read>
void ReadBlob(std::string_view id, const char* column, const Read& read) {
  try {
    read();
  } catch (const EReadError& e) {
    throw EReadError(T("Повреждены данные документа") + " " + std::string(id) + " (" + column +
                     "): " + e.what());
  } catch (const EInvalid& e) {
    throw EReadError(T("Повреждены данные документа") + " " + std::string(id) + " (" + column +
                     "): " + e.what());
  } catch (const std::length_error& e) {
    throw EReadError(T("Повреждены данные документа") + " " + std::string(id) + " (" + column +
                     "): " + e.what());
  }
}

void ReadCommon(TKvDocument& doc, const std::string& bytes, std::string_view id) {
  ReadBlob(id, "COMMONO", [&] {
    if (bytes.empty()) throw EReadError();
    TMemoryView s = View(bytes);
    const std::uint8_t kind = s.ReadValue<std::uint8_t>();
    std::string name = StrFromStream(s);
    // The stored id is passed over unconverted: the row's SVOI is the key.
    s.TakeBytes(s.ReadValue<std::uint16_t>());
    doc.Kind = kind;
    doc.Name = std::move(name);
  });
}

// True when the project options were read too.
bool ReadOptions(TKvDocument& doc, const std::string& bytes, std::string_view id, bool projectOptions) {
  bool read = false;
  ReadBlob(id, "OPTIONS", [&] {
    TMemoryView s = View(bytes);
    // Inside the load's own scope, as every reader here is called.
    TDocumentChangeScope scope(doc);
    doc.OptionsIn(scope).LoadFromStream(s);
    doc.Coefficients.LoadFromStream(s);
    if (projectOptions && doc.ProjectOptions() != nullptr && s.Remaining() > kProjectOptionsMinBytes) {
      doc.ProjectOptions()->LoadFromStream(s);
      read = true;
    }
  });
  return read;
}

// The blob is kept as it is and made into the totals when first asked for:
// most loaded documents are never asked.
void ReadResults(TKvDocument& doc, std::string bytes, std::string_view id) {
  ReadBlob(id, "RASCHET", [&] {
    if (bytes.empty()) throw EReadError();
    TDocumentChangeScope scope(doc);
    doc.LoadStoredTotals(scope, std::move(bytes));
  });
}

// The set re-based on the defaults: a fresh set takes over the node's marks
// and the node's set inherits from it (not forced).
void RebaseCoefficients(TKvDocument& doc) {
  THProperties defaults;
  defaults.CopyCheckedFlags(doc.Coefficients);
  doc.Coefficients.AssignFrom(defaults, false);
}

void AfterProjectOptions(TKvDocument& doc) { doc.LoadSigners(); }

void FillRegionNames(TKvDocument& root) {
  if (root.ProjectOptions() != nullptr && DocumentTreeHooks().fill_region_names) {
    DocumentTreeHooks().fill_region_names(*root.ProjectOptions());
  }
}

// ---- the user comments of the documents read ---------------------------------------

// Reads the comments of the documents one by one, or, for a whole project,
// all at once (one query instead of one per document). The row queries mark
// each row that has comments (kRowColumns): a document marked without is
// given none without a query, and a project whose rows have none runs no
// comments query at all.
class TPrgCommentReader : public TCommentStore {
 public:
  explicit TPrgCommentReader(FbTransaction& tr) : tr_(tr) {}

  // The comments of the project's rows are read at once, when the first
  // marked row asks for them.
  void ForProject(std::string_view projectId) { projectId_ = std::string(projectId); }

  // Whether the row query found comments for the document.
  void Mark(std::string_view documentId, bool hasComments) {
    marks_.insert_or_assign(std::string(documentId), hasComments);
  }

  std::vector<UTItemOfComments> SelectComments(std::string_view documentId,
                                               std::optional<std::int32_t> positionId) override {
    std::vector<UTItemOfComments> items;
    const auto mark = marks_.find(std::string(documentId));
    if (mark != marks_.end() && !mark->second) return items;
    if (projectId_) {
      if (!preloaded_) PreloadProject();
      auto it = preloaded_->find(std::string(documentId));
      if (it != preloaded_->end()) items = std::move(it->second);
    } else {
      FbStatement st = FbStatement::Reused(
          tr_,
          "SELECT IDUSER, IDCOMMENT, IDGPOSITION, NAMEUS, DATAUS, CATEGORYCOMMENT, IDPOSITION "
          "FROM COMMENTUSR WHERE IDDOCUMENT = :IDDOCUMENT");
      st.Param("IDDOCUMENT").SetString(documentId);
      st.Execute();
      while (st.Fetch()) items.push_back(Item(st, 0));
    }
    if (positionId) {
      std::erase_if(items, [&](const UTItemOfComments& c) { return c.IdPosition != *positionId; });
    }
    return items;
  }

  void ReplaceComments(std::string_view, std::string_view, std::optional<std::int32_t>,
                       const std::vector<UTItemOfComments>&) override {
    throw EInvalid(T("Комментарии документа здесь только читаются."));
  }

 private:
  void PreloadProject() {
    preloaded_.emplace();
    FbStatement st = FbStatement::Reused(
        tr_,
        "SELECT C.IDDOCUMENT, C.IDUSER, C.IDCOMMENT, C.IDGPOSITION, C.NAMEUS, C.DATAUS, "
        "C.CATEGORYCOMMENT, C.IDPOSITION FROM DOCUMENTS D JOIN COMMENTUSR C ON C.IDDOCUMENT = D.SVOI "
        "WHERE D.PROJECTID = :ID OR D.SVOI = :ID");
    st.Param("ID").SetString(*projectId_);
    st.Execute();
    while (st.Fetch()) {
      std::string document = st.Column(0).AsString();
      (*preloaded_)[std::move(document)].push_back(Item(st, 1));
    }
  }

  static UTItemOfComments Item(FbStatement& st, std::size_t first) {
    UTItemOfComments item;
    item.IdUser = st.Column(first).AsString();
    item.IdComment = st.Column(first + 1).AsString();
    item.IdGPosition = st.Column(first + 2).AsString();
    item.NameUs = st.Column(first + 3).AsString();
    item.DataUs = st.Column(first + 4).AsDateTime();
    item.CategoryComment = st.Column(first + 5).AsInt32();
    item.IdPosition = st.Column(first + 6).AsInt32();
    return item;
  }

  FbTransaction& tr_;
  std::optional<std::string> projectId_;
  std::optional<std::unordered_map<std::string, std::vector<UTItemOfComments>>> preloaded_;
  std::unordered_map<std::string, bool> marks_;
};

// ---- rows read ---------------------------------------------------------------------

struct TRow {
  std::string parent, id, project;
  int order = 0, chapter = 0, flopt = 0;
  bool hasComments = false;
  std::string options, raschet, commono;
};

// The last column marks a row that has user comments, so that the comments
// are asked for only where there are some.
constexpr const char* kRowColumns =
    "SELECT PARENT, SVOI, OPTIONS, RASCHET, COMMONO, FLOPT, PROJECTID, PORIADOK, CHAPTER, "
    "(SELECT FIRST 1 1 FROM COMMENTUSR C WHERE C.IDDOCUMENT = DOCUMENTS.SVOI)";
constexpr std::size_t kListColumn = 10;

// LIST straight into the document's RawList, with no copy on the way.
void ReadList(FbStatement& st, TKvDocument& doc) {
  doc.RawList.Clear();
  const std::size_t n = st.Column(kListColumn).ReadBytes([&](std::size_t size) -> void* {
    return size == 0 ? nullptr : doc.RawList.WritableTail(size);
  });
  doc.RawList.CommitTail(n);
  doc.RawList.SetPosition(0);
}

TRow FetchRow(FbStatement& st) {
  TRow r;
  r.parent = st.Column(0).AsString();
  r.id = st.Column(1).AsString();
  r.options = st.Column(2).AsBytes();
  r.raschet = st.Column(3).AsBytes();
  r.commono = st.Column(4).AsBytes();
  r.flopt = st.Column(5).AsInt32();
  r.project = st.Column(6).AsString();
  r.order = st.Column(7).AsInt32();
  r.chapter = st.Column(8).AsInt32();
  r.hasComments = !st.Column(9).IsNull();
  return r;
}

struct TFillNodeParams {
  // Empty COMMONO or RASCHET is damage (the single-document readers);
  // otherwise empty blobs are passed over.
  bool strict = false;
  bool projectOptions = false;  // the project options are read when OPTIONS holds them
  bool withList = false;        // LIST into RawList
};

// Fills a node from a row (with LIST from the statement's current row). True
// when the project options were read.
bool FillNode(TKvDocument& doc, const TRow& row, const TFillNodeParams& params, TPrgCommentReader& comments,
              FbStatement* listRow = nullptr) {
  doc.SetId(row.id);
  doc.ParentId = row.parent;
  doc.SetOrder(row.order);
  if (params.strict || !row.commono.empty()) ReadCommon(doc, row.commono, row.id);
  const bool withProjectOptions =
      !row.options.empty() && ReadOptions(doc, row.options, row.id, params.projectOptions);
  doc.RawList.Clear();
  if (params.withList && listRow != nullptr) ReadList(*listRow, doc);
  if (params.strict || !row.raschet.empty()) ReadResults(doc, row.raschet, row.id);
  if (row.flopt == kDocumentRowDeleted) doc.SetStoredState(kDocDeleted);
  comments.Mark(row.id, row.hasComments);
  TDocumentChangeScope scope(doc);
  doc.OptionsIn(scope).LoadComments(row.id, comments);
  return withProjectOptions;
}

// ---- writing ------------------------------------------------------------------------

// The orders the siblings of one parent hold, per chapter: a document given
// an order that another sibling of its chapter holds gets the one after the
// largest instead, so that siblings never share a place.
class TSiblingOrders {
 public:
  // A sibling whose stored order this save leaves as it is.
  void Hold(const TKvDocument& d) {
    Chapter& c = chapters_[d.Options().GLAVA];
    c.held.insert(d.Order());
    c.largest = std::max(c.largest, d.Order());
  }
  // The order a written sibling gets, taken in list order.
  std::int32_t Take(const TKvDocument& d) {
    Chapter& c = chapters_[d.Options().GLAVA];
    std::int32_t order = d.Order();
    if (c.held.count(order) != 0 && c.largest < std::numeric_limits<std::int32_t>::max())
      order = c.largest + 1;
    c.held.insert(order);
    c.largest = std::max(c.largest, order);
    return order;
  }

 private:
  struct Chapter {
    std::unordered_set<std::int32_t> held;
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
  };
  std::map<std::int32_t, Chapter> chapters_;
};

class TRowWriter {
 public:
  TRowWriter(TdmPrg& prg, FbTransaction& tr, const TDocumentSaveParams& params, const TKvDocument& top)
      : prg_(prg), tr_(tr), params_(params), top_(top) {}

  void Write(TKvDocument& doc, std::vector<TWrittenDocument>& written, TJobProgress* progress) {
    Write(doc, written, progress, TopOrder(doc));
  }

  void WriteResults(TKvDocument& doc) {
    prg_lookup::CheckDocumentId(doc.Id);
    if (!results_)
      results_.emplace(
          FbStatement::Reused(tr_, "UPDATE DOCUMENTS SET RASCHET = :RASCHET WHERE SVOI = :SVOI"));
    results_->Param("RASCHET").SetBytes(ResultsBlob(doc));
    results_->Param("SVOI").SetString(doc.Id);
    results_->Execute();
  }

 private:
  enum : unsigned { kOptions = 1, kCommon = 2, kList = 4, kResults = 8, kOrder = 16 };

  void Write(TKvDocument& doc, std::vector<TWrittenDocument>& written, TJobProgress* progress,
             std::int32_t order) {
    if (doc.Count() > 0) {
      const std::vector<std::int32_t> orders = ChildOrders(doc);
      for (int i = 0; i < doc.Count(); ++i)
        Write(*doc.GetChild(i), written, progress, orders[static_cast<std::size_t>(i)]);
    }
    if (progress != nullptr) progress->Step();
    if (doc.ChangeState() == kDocUnchanged) {
      if (doc.ResultsDirty() && params_.writeResults) {
        WriteResults(doc);
        written.push_back({.doc = &doc, .resultsSent = true, .order = doc.Order()});
      }
      return;
    }
    WriteRow(doc, written, order);
  }

  // The top of the save against its parent's other children, which this
  // save does not write.
  std::int32_t TopOrder(const TKvDocument& doc) const {
    const TKvDocument* parent = doc.Parent();
    if (parent == nullptr || doc.ChangeState() != kDocChanged || !params_.orderForRoot) return doc.Order();
    TSiblingOrders siblings;
    for (int i = 0; i < parent->Count(); ++i) {
      const TKvDocument* s = parent->GetChild(i);
      if (s != &doc && s->ChangeState() != kDocDeleted) siblings.Hold(*s);
    }
    return siblings.Take(doc);
  }

  // The orders the children of `doc` are written with, in list order.
  std::vector<std::int32_t> ChildOrders(const TKvDocument& doc) const {
    std::vector<std::int32_t> orders(static_cast<std::size_t>(doc.Count()));
    TSiblingOrders siblings;
    for (int i = 0; i < doc.Count(); ++i) {
      const TKvDocument& c = *doc.GetChild(i);
      orders[static_cast<std::size_t>(i)] = c.Order();
      if (c.ChangeState() == kDocUnchanged || (c.ChangeState() == kDocChanged && !params_.orderForOthers))
        siblings.Hold(c);
    }
    if (!params_.orderForOthers) return orders;
    for (int i = 0; i < doc.Count(); ++i) {
      const TKvDocument& c = *doc.GetChild(i);
      if (c.ChangeState() == kDocChanged) orders[static_cast<std::size_t>(i)] = siblings.Take(c);
    }
    return orders;
  }

  void WriteRow(TKvDocument& doc, std::vector<TWrittenDocument>& written, std::int32_t plannedOrder) {
    prg_lookup::CheckDocumentId(doc.Id);
    prg_lookup::CheckDocumentId(doc.ParentId);
    const bool deleted = doc.ChangeState() == kDocDeleted;
    if (deleted) MarkDocumentDeleted(prg_, tr_, doc.Id, params_.userName);
    if (!params_.keepCollections) StoreCollection(doc);

    bool common = doc.CommonDirty(), options = doc.OptionsDirty(), list = doc.ListDirty(),
         results = doc.ResultsDirty();
    if (!exists_) exists_.emplace(FbStatement::Reused(tr_, "SELECT 1 FROM DOCUMENTS WHERE SVOI = :SVOI"));
    exists_->Param("SVOI").SetString(doc.Id);
    exists_->Execute();
    const bool present = exists_->Fetch();
    if (present) exists_->Close();
    if (!present) {
      if (!insert_) {
        insert_.emplace(FbStatement::Reused(
            tr_, "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID) VALUES (:SVOI, :PARENT, :PROJECTID)"));
      }
      insert_->Param("SVOI").SetString(doc.Id);
      insert_->Param("PARENT").SetString(doc.ParentId);
      insert_->Param("PROJECTID").SetString(params_.projectId);
      insert_->Execute();
      common = options = list = results = true;
    }
    const bool sendResults = results && params_.writeResults;
    const bool order = &doc == &top_ ? params_.orderForRoot : params_.orderForOthers;
    const unsigned mask = (options ? kOptions : 0u) | (common ? kCommon : 0u) | (list ? kList : 0u) |
                          (sendResults ? kResults : 0u) | (order ? kOrder : 0u);
    FbStatement& up = Update(mask);
    up.Param("PARENT").SetString(doc.ParentId);
    up.Param("FLOPT").SetInt32(deleted ? kDocumentRowDeleted : kDocumentPresent);
    up.Param("PROJECTID").SetString(params_.projectId);
    if (options) up.Param("OPTIONS").SetBytes(OptionsBlob(doc));
    if (common) up.Param("COMMONO").SetBytes(CommonBlob(doc));
    if (list) up.Param("LIST").SetBytes(ListBlob(doc));
    if (sendResults) up.Param("RASCHET").SetBytes(ResultsBlob(doc));
    if (order) {
      up.Param("PORIADOK").SetInt32(plannedOrder);
      up.Param("CHAPTER").SetInt32(doc.Options().GLAVA);
    }
    up.Param("SVOI").SetString(doc.Id);
    up.Execute();

    if (doc.Kind >= kDocCostSummary) {
      const TKvDocument& root = doc.GetRoot();
      if (!search_) search_.emplace(FbStatement::Reused(tr_, kSearchEntrySql));
      const std::string body = DocumentSearchText(doc);
      WriteSearchEntry(*search_, {.objectId = root.Id,
                                  .documentId = doc.Id,
                                  .code = doc.Options().ArhivNumber,
                                  .number = doc.Options().Number,
                                  .body = body,
                                  .deleted = deleted,
                                  .isContract = root.Kind == kDocContractPrice || root.Kind == kDocAct});
    }
    written.push_back({.doc = &doc,
                       .fullRow = true,
                       .resultsSent = sendResults,
                       .inserted = !present,
                       .order = order ? plannedOrder : doc.Order()});
  }

  FbStatement& Update(unsigned mask) {
    auto it = updates_.find(mask);
    if (it != updates_.end()) return it->second;
    std::string sql = "UPDATE DOCUMENTS SET PARENT = :PARENT, FLOPT = :FLOPT, PROJECTID = :PROJECTID";
    if (mask & kOptions) sql += ", OPTIONS = :OPTIONS";
    if (mask & kCommon) sql += ", COMMONO = :COMMONO";
    if (mask & kList) sql += ", LIST = :LIST";
    if (mask & kResults) sql += ", RASCHET = :RASCHET";
    if (mask & kOrder) sql += ", PORIADOK = :PORIADOK, CHAPTER = :CHAPTER";
    sql += " WHERE SVOI = :SVOI";
    return updates_.emplace(mask, FbStatement::Reused(tr_, sql)).first->second;
  }

  TdmPrg& prg_;
  FbTransaction& tr_;
  const TDocumentSaveParams& params_;
  const TKvDocument& top_;
  std::optional<FbStatement> exists_, insert_, results_, search_;
  std::map<unsigned, FbStatement> updates_;
};

// Undoes the save's statements on failure: the whole transaction when the
// save started it, else back to the savepoint set at the start.
class TSaveUnit {
 public:
  explicit TSaveUnit(FbTransaction& tr) : tr_(tr) {
    started_ = !tr_.IsActive();
    if (started_) tr_.Start();
    if (!started_) tr_.ExecuteImmediate("SAVEPOINT ORVEN_DOC_SAVE");
  }
  ~TSaveUnit() {
    if (done_ || !tr_.IsActive()) return;
    try {
      if (started_) {
        tr_.Rollback();
      } else {
        tr_.ExecuteImmediate("ROLLBACK TO SAVEPOINT ORVEN_DOC_SAVE");
      }
    } catch (const std::exception&) {
      // The caller gets the original failure; a lost connection undoes the
      // transaction anyway.
    }
  }
  TSaveUnit(const TSaveUnit&) = delete;
  TSaveUnit& operator=(const TSaveUnit&) = delete;
  void Commit() {
    tr_.Commit();
    done_ = true;
  }

 private:
  FbTransaction& tr_;
  bool started_ = false;
  bool done_ = false;
};

// ---- timing log ---------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

std::string Elapsed(Clock::duration d) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%03lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

class TTimingLog {
 public:
  explicit TTimingLog(TStringList* log) : log_(log) {}
  bool On() const { return log_ != nullptr; }
  void Add(const std::string& label, Clock::duration d) {
    if (log_ != nullptr) log_->push_back(label + Elapsed(d));
  }
  void Add(const std::string& line) {
    if (log_ != nullptr) log_->push_back(line);
  }

 private:
  TStringList* log_;
};

Clock::time_point Now(const TTimingLog& log) { return log.On() ? Clock::now() : Clock::time_point{}; }

// ---- linking ------------------------------------------------------------------------

struct TEntry {
  TKvDocument* node = nullptr;
  std::unique_ptr<TKvDocument> owned;  // null once attached (and for the root)
};

bool IsAncestorOrSelf(const TKvDocument* candidate, const TKvDocument* node) {
  for (const TKvDocument* p = node; p != nullptr; p = p->Parent()) {
    if (p == candidate) return true;
  }
  return false;
}

// Attaches the entry's node under `parent` unless that would close a cycle.
bool Attach(TEntry& entry, TKvDocument* parent) {
  if (parent == nullptr || !entry.owned || IsAncestorOrSelf(entry.node, parent)) return false;
  parent->AddChild(std::move(entry.owned));
  return true;
}

void IndexTree(TKvDocument& doc, std::unordered_map<std::string, TKvDocument*>& index) {
  index.emplace(IdKey(doc.Id), &doc);
  for (int i = 0; i < doc.Count(); ++i) IndexTree(*doc.GetChild(i), index);
}

// The job's sink for what the user should be told about a load: the load
// may run on a worker, so it never reaches the shell's windows itself.
TJobContext& JobOf(const TTreeLoadParams& params) { return params.job != nullptr ? *params.job : NoJob(); }

void ReportReadFailure(TdmPrg& prg, const std::string& id, const std::exception& e,
                       const TTreeLoadParams& params) {
  JobOf(params).Message(Tr(prg, "Ошибка чтения документа") + " " + id + "\n" + e.what());
}

void AfterTreeRead(TKvDocument& root, const TTreeLoadParams& params) {
  if (root.Kind == kDocAct && params.loadActVolumes && DocumentTreeHooks().load_act_volumes) {
    DocumentTreeHooks().load_act_volumes(root);
  }
  if (DocumentTreeHooks().apply_individual_tables) DocumentTreeHooks().apply_individual_tables(root);
}

// The rows a linking left out: each entry still owned is the top of a
// subtree that found no place (`parentKnown`: its parent was found, so
// attaching it would have closed a cycle); the rows below it go with it.
// Tops for which `inBin` answers true are left unreported: they hang under
// a document in the bin and go with it.
void CollectUnplaced(const std::vector<TEntry>& entries,
                     const std::function<bool(const TKvDocument&)>& parentKnown,
                     const std::function<bool(const TKvDocument&)>& inBin, std::vector<TUnplacedRow>& out) {
  std::function<void(const TKvDocument&)> below = [&](const TKvDocument& d) {
    for (int i = 0; i < d.Count(); ++i) {
      const TKvDocument& c = *d.GetChild(i);
      out.push_back({c.Id, c.ParentId, TUnplacedReason::UnderUnplaced});
      below(c);
    }
  };
  for (const TEntry& e : entries) {
    if (!e.owned || inBin(*e.node)) continue;
    out.push_back({e.node->Id, e.node->ParentId,
                   parentKnown(*e.node) ? TUnplacedReason::Cycle : TUnplacedReason::ParentMissing});
    below(*e.node);
  }
}

// The ids (as keys) of the project's rows in the bin.
std::unordered_set<std::string> BinnedRows(FbTransaction& tr, std::string_view projectId) {
  std::unordered_set<std::string> ids;
  FbStatement st = FbStatement::Reused(
      tr, "SELECT SVOI FROM DOCUMENTS WHERE (PROJECTID = :ID OR SVOI = :ID) AND FLOPT = 100");
  st.Param("ID").SetString(projectId);
  st.Execute();
  while (st.Fetch()) ids.insert(IdKey(st.Column(0).AsString()));
  return ids;
}

// Rows under a row of the project whose PROJECTID names another project: the
// project's query never sees them, so only their place betrays them. Rows
// under a document in the bin are in the bin with it (unless asked for).
void AddRowsOfOtherProjectId(FbTransaction& tr, std::string_view projectId, bool includeDeleted,
                             std::vector<TUnplacedRow>& out) {
  std::string sql =
      "SELECT D.SVOI, D.PARENT FROM DOCUMENTS P JOIN DOCUMENTS D ON D.PARENT = P.SVOI "
      "WHERE (P.PROJECTID = :ID OR P.SVOI = :ID) AND D.PROJECTID IS DISTINCT FROM :ID AND D.SVOI <> :ID";
  if (!includeDeleted) sql += " AND P.FLOPT IS DISTINCT FROM 100 AND D.FLOPT IS DISTINCT FROM 100";
  sql += " ORDER BY D.CHAPTER, D.PORIADOK, D.SVOI";
  FbStatement st = FbStatement::Reused(tr, sql);
  st.Param("ID").SetString(projectId);
  st.Execute();
  while (st.Fetch())
    out.push_back({st.Column(0).AsString(), st.Column(1).AsString(), TUnplacedReason::OtherProjectId});
}

// Hands the rows left out to the caller's list, or names them in one
// message of the job.
void ReportUnplaced(TdmPrg& prg, std::vector<TUnplacedRow> rows, const TTreeLoadParams& params) {
  if (params.unplaced != nullptr) {
    *params.unplaced = std::move(rows);
    return;
  }
  if (rows.empty()) return;
  std::string text = Tr(prg, "Документы проекта, не помещённые в дерево:");
  for (const TUnplacedRow& r : rows) text += "\n" + r.id + ": " + UnplacedReasonText(prg, r.reason);
  JobOf(params).Message(text);
}

std::string ProjectRowsSql(bool withList, const char* filter) {
  std::string sql = kRowColumns;
  if (withList) sql += ", LIST";
  sql += " FROM DOCUMENTS WHERE (PROJECTID = :ID OR SVOI = :ID)";
  sql += filter;
  sql += " ORDER BY CHAPTER, PORIADOK, SVOI";
  return sql;
}

bool LoadDeletedOnly(TdmPrg& prg, TKvDocument& root, std::string_view projectId,
                     const TTreeLoadParams& params, FbTransaction& tr) {
  TPrgCommentReader comments(tr);
  comments.ForProject(projectId);
  std::unordered_map<std::string, TKvDocument*> inTree;
  IndexTree(root, inTree);

  FbStatement st = FbStatement::Reused(tr, ProjectRowsSql(params.withList, " AND FLOPT = 100"));
  st.Param("ID").SetString(projectId);
  st.Execute();
  std::vector<TEntry> entries;
  bool complete = true;
  std::string reading;
  try {
    while (st.Fetch()) {
      reading = st.Column(1).AsString();
      TRow row = FetchRow(st);
      if (inTree.count(IdKey(row.id)) != 0) continue;
      auto node = std::make_unique<TKvDocument>();
      FillNode(*node, row, {.withList = params.withList}, comments, &st);
      node->SetStoredState(kDocDeleted);
      entries.push_back({node.get(), std::move(node)});
    }
  } catch (const std::exception& e) {
    ReportReadFailure(prg, reading, e, params);
    complete = false;
  }

  std::unordered_map<std::string, std::size_t> byId;
  for (std::size_t i = 0; i < entries.size(); ++i) byId.emplace(IdKey(entries[i].node->Id), i);
  for (TEntry& e : entries) {
    if (IdKey(e.node->ParentId) == IdKey(e.node->Id)) e.node->ParentId = root.Id;
    auto it = byId.find(IdKey(e.node->ParentId));
    if (it != byId.end()) Attach(e, entries[it->second].node);
  }
  for (TEntry& e : entries) {
    if (!e.owned) continue;
    auto it = inTree.find(IdKey(e.node->ParentId));
    if (it != inTree.end()) Attach(e, it->second);
  }
  // Rows whose parent is nowhere are reported and dropped with their
  // subtrees here.
  std::vector<TUnplacedRow> unplaced;
  if (complete) {
    CollectUnplaced(
        entries,
        [&](const TKvDocument& d) {
          const std::string key = IdKey(d.ParentId);
          return byId.count(key) != 0 || inTree.count(key) != 0;
        },
        [](const TKvDocument&) { return false; }, unplaced);
  }
  entries.clear();
  ReportUnplaced(prg, std::move(unplaced), params);
  AfterTreeRead(root, params);
  return complete;
}

}  // namespace

std::string UnplacedReasonText(TdmPrg& prg, TUnplacedReason reason) {
  switch (reason) {
    case TUnplacedReason::ParentMissing:
      return Tr(prg, "нет документа, которому он подчинён");
    case TUnplacedReason::Cycle:
      return Tr(prg, "документы, которым он подчинён, замыкаются в кольцо");
    case TUnplacedReason::UnderUnplaced:
      return Tr(prg, "не помещён документ, которому он подчинён");
    case TUnplacedReason::OtherProjectId:
      return Tr(prg, "подчинён документу проекта, но помечен другим проектом");
  }
  return {};
}

// ---- writers ---------------------------------------------------------------------

std::string DocumentSearchText(const TKvDocument& doc) {
  return NormalizeNameForCompare(doc.Name) + "\n" + NormalizeNameForCompare(doc.Options().Number) + "\n" +
         NormalizeNameForCompare(doc.Options().ArhivNumber) + "\n" +
         NormalizeNameForCompare(doc.Options().Obosnov);
}

bool UpdateSearchIndexEntry(TdmPrg& prg, FbTransaction& tr, const TSearchEntry& entry) {
  prg.CheckWriteAllowed();
  if (TrimText(entry.objectId).empty()) return false;
  FbStatement st = FbStatement::Reused(tr, kSearchEntrySql);
  return WriteSearchEntry(st, entry);
}

void WriteDatabaseRows(TdmPrg& prg, TKvDocument& doc, FbTransaction& tr, const TDocumentSaveParams& params,
                       std::vector<TWrittenDocument>& written) {
  prg.CheckWriteAllowed();
  prg_lookup::CheckDocumentId(params.projectId);
  // Storing the collections may mark their lists: one event for the save.
  TDocumentChangeScope scope(doc.GetRoot(), TDocumentEventKind::Changed, true);
  TJobProgress progress(params.job, nullptr, 0);
  TRowWriter writer(prg, tr, params, doc);
  writer.Write(doc, written, &progress);
}

void MarkDocumentsSaved(const std::vector<TWrittenDocument>& written) {
  if (written.empty()) return;
  // One event for the save: the documents of one save share their root.
  TDocumentChangeScope scope(written.front().doc->GetRoot(), TDocumentEventKind::Changed, true);
  for (const TWrittenDocument& w : written) {
    TKvDocument& doc = *w.doc;
    if (w.resultsSent) doc.SetOwnDirtyFlags({.results = true}, false);
    if (!w.fullRow) continue;
    doc.SetOwnDirtyFlags({.common = true, .options = true, .list = true}, false);
    doc.SetOrder(w.order);
    // A new row without its totals still needs them.
    if (!w.resultsSent && w.inserted) doc.SetOwnDirtyFlags({.results = true}, true);
    doc.SetChangeState(kDocUnchanged);
  }
}

void SaveToDatabase(TdmPrg& prg, TKvDocument& doc, FbTransaction& tr, const TDocumentSaveParams& params) {
  prg.CheckWriteAllowed();
  prg_lookup::CheckDocumentId(params.projectId);
  // One event for the save, whatever storing the collections and clearing
  // the flags touch.
  TDocumentChangeScope scope(doc.GetRoot(), TDocumentEventKind::Changed, true);
  int count = 0;
  doc.CountNodes(count);
  TJobProgress progress(params.job, "Сохранение", count);
  std::vector<TWrittenDocument> written;
  {
    TSaveUnit unit(tr);
    TRowWriter writer(prg, tr, params, doc);
    writer.Write(doc, written, &progress);
    if (doc.Kind >= kDocProject && doc.Kind <= kDocAct) doc.Classifiers().ApplyRemovals();
    unit.Commit();
  }
  MarkDocumentsSaved(written);
}

void SaveWithOwnTransaction(TdmPrg& prg, TKvDocument& doc, std::string_view userName, TJobContext* job) {
  prg.CheckWriteAllowed();
  FbTransaction tr(prg.dbProjects(), FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}));
  TDocumentSaveParams params;
  params.projectId = doc.GetRoot().Id;
  params.userName = std::string(userName);
  params.job = job;
  SaveToDatabase(prg, doc, tr, params);
}

void SaveCalculationResults(TdmPrg& prg, TKvDocument& doc, FbTransaction& tr, TJobContext* job) {
  prg.CheckWriteAllowed();
  TDocumentChangeScope scope(doc.GetRoot(), TDocumentEventKind::Changed, true);
  int count = 0;
  doc.CountNodes(count);
  TJobProgress progress(job, "Сохранение результатов расчёта смет", count);
  std::vector<TWrittenDocument> written;
  {
    TSaveUnit unit(tr);
    TDocumentSaveParams params;
    TRowWriter writer(prg, tr, params, doc);
    // Children before their parent.
    std::function<void(TKvDocument&)> walk = [&](TKvDocument& d) {
      for (int i = 0; i < d.Count(); ++i) walk(*d.GetChild(i));
      progress.Step();
      if (!d.ResultsDirty()) return;
      writer.WriteResults(d);
      written.push_back({.doc = &d, .resultsSent = true, .order = d.Order()});
    };
    walk(doc);
    unit.Commit();
  }
  MarkDocumentsSaved(written);
}

// ---- readers ---------------------------------------------------------------------

bool LoadFromDatabase(TdmPrg& prg, TKvDocument& doc, std::string_view id, const TDocumentLoadParams& params) {
  FbDatabase& db = prg.dbProjects();
  prg_lookup::CheckDocumentId(id);
  // One event for the load, not one per document.
  TDocumentChangeScope scope(doc, TDocumentEventKind::Changed, true);
  if (params.withDescendants) doc.ClearChildren();
  TJobProgress progress(params.job, "Чтение из базы данных", 10);
  FbTransaction tr(db, FbTxParams::ReadCommitted());
  TPrgCommentReader comments(tr);
  const std::string filter = params.includeDeleted ? "" : " AND FLOPT IS DISTINCT FROM 100";
  FbStatement one =
      FbStatement::Reused(tr, std::string(kRowColumns) + " FROM DOCUMENTS WHERE SVOI = :SVOI" + filter);
  one.Param("SVOI").SetString(id);
  one.Execute();
  if (!one.Fetch()) {
    tr.Commit();
    return false;
  }
  const TRow row = FetchRow(one);
  one.Close();

  if (FillNode(doc, row, {.strict = true, .projectOptions = true}, comments)) {
    AfterProjectOptions(doc);
    FillRegionNames(doc);
  }
  RebaseCoefficients(doc);
  doc.SetStoredState(row.flopt == kDocumentRowDeleted ? kDocDeleted : kDocUnchanged);

  if (params.withDescendants) {
    FbStatement children =
        FbStatement::Reused(tr, std::string(kRowColumns) + " FROM DOCUMENTS WHERE PARENT = :PARENT" + filter +
                                    " ORDER BY CHAPTER, PORIADOK, SVOI");
    std::unordered_set<std::string> seen{IdKey(doc.Id)};
    std::function<void(TKvDocument&, int)> readBelow = [&](TKvDocument& parent, int depth) {
      if (depth >= kMaxDocumentDepth) {
        throw EReadError(T("Повреждены данные документа") + " " + parent.Id + ": " +
                         T("вложенность документов больше") + " " + std::to_string(kMaxDocumentDepth) + ".");
      }
      children.Param("PARENT").SetString(parent.Id);
      children.Execute();
      std::vector<TRow> rows;
      while (children.Fetch()) rows.push_back(FetchRow(children));
      for (const TRow& r : rows) {
        // A row met again (its own parent, a cycle) is read once only.
        if (!seen.insert(IdKey(r.id)).second) continue;
        auto node = std::make_unique<TKvDocument>();
        FillNode(*node, r, {.strict = true}, comments);
        if (r.flopt == kDocumentRowDeleted) node->SetOrder(0);
        parent.AddChild(std::move(node));
        progress.Step();
      }
      for (int i = 0; i < parent.Count(); ++i) readBelow(*parent.GetChild(i), depth + 1);
    };
    readBelow(doc, 0);
    doc.SetDirtyFlags(false, kAllDirtyFlags);
  } else {
    doc.SetOwnDirtyFlags(kAllDirtyFlags, false);
  }
  tr.Commit();
  return true;
}

bool LoadDocumentTreeFromDatabase(TdmPrg& prg, TKvDocument& root, std::string_view projectId,
                                  const TTreeLoadParams& params) {
  FbDatabase& db = prg.dbProjects();
  prg_lookup::CheckDocumentId(projectId);
  // One event for the load, not one per document.
  TDocumentChangeScope scope(root, TDocumentEventKind::Changed, true);
  FbTransaction tr(db, FbTxParams::ReadCommitted());
  if (params.deletedOnly) {
    const bool complete = LoadDeletedOnly(prg, root, projectId, params, tr);
    tr.Commit();
    return complete;
  }
  if (params.clearFirst) root.ClearChildren();
  const char* filter = params.includeDeleted ? "" : " AND FLOPT IS DISTINCT FROM 100";

  std::optional<TJobProgress> progress;
  if (params.job != nullptr) {
    FbStatement count = FbStatement::Reused(
        tr, std::string("SELECT COUNT(*) FROM DOCUMENTS WHERE (PROJECTID = :ID OR SVOI = :ID)") + filter);
    count.Param("ID").SetString(projectId);
    count.Execute();
    const int n = count.Fetch() ? count.Column(0).AsInt32() : 0;
    count.Close();
    progress.emplace(params.job, "Чтение из базы данных", n < 2 ? 10 : n + 2);
  }

  TTimingLog log(params.timingLog);
  TPrgCommentReader comments(tr);
  comments.ForProject(projectId);
  const Clock::time_point all = Now(log);
  Clock::time_point mark = Now(log);
  FbStatement st = FbStatement::Reused(tr, ProjectRowsSql(params.withList, filter));
  log.Add("  SQL prepare  ", Now(log) - mark);
  st.Param("ID").SetString(projectId);
  mark = Now(log);
  st.Execute();
  log.Add(" SQL execute ", Now(log) - mark);

  std::vector<TEntry> entries;
  const std::string projectKey = IdKey(projectId);
  bool complete = true;
  std::string reading;
  int rowsRead = 0;
  try {
    Clock::time_point rowStart = Now(log);
    while (st.Fetch()) {
      reading = st.Column(1).AsString();
      TRow row = FetchRow(st);
      const bool isRoot = IdKey(row.id) == projectKey;
      std::unique_ptr<TKvDocument> fresh = isRoot ? nullptr : std::make_unique<TKvDocument>();
      TKvDocument& node = isRoot ? root : *fresh;

      mark = Now(log);
      node.SetId(row.id);
      node.ParentId = row.parent;
      node.SetOrder(row.order);
      if (!row.commono.empty()) ReadCommon(node, row.commono, row.id);
      if (!row.options.empty() && ReadOptions(node, row.options, row.id, isRoot)) AfterProjectOptions(node);
      log.Add("  Common    ", Now(log) - mark);

      mark = Now(log);
      node.RawList.Clear();
      if (params.withList) ReadList(st, node);
      log.Add("   Rascenki blob ", Now(log) - mark);

      mark = Now(log);
      if (!row.raschet.empty()) ReadResults(node, std::move(row.raschet), row.id);
      if (row.flopt == kDocumentRowDeleted) node.SetStoredState(kDocDeleted);
      log.Add("   RSCHT   ", Now(log) - mark);

      mark = Now(log);
      {
        comments.Mark(row.id, row.hasComments);
        TDocumentChangeScope scope(node);
        node.OptionsIn(scope).LoadComments(row.id, comments);
      }
      log.Add("   Comments   ", Now(log) - mark);

      mark = Now(log);
      if (isRoot) {
        entries.push_back({&root, nullptr});
      } else {
        entries.push_back({fresh.get(), std::move(fresh)});
      }
      ++rowsRead;
      if (progress) progress->Step();
      log.Add("   Insert   ", Now(log) - mark);
      log.Add("   All   ", Now(log) - rowStart);
      rowStart = Now(log);
      reading.clear();
    }
  } catch (const std::exception& e) {
    ReportReadFailure(prg, reading, e, params);
    complete = false;
  }
  log.Add("  All " + std::to_string(rowsRead) + " documents    ", Now(log) - all);

  mark = Now(log);
  RebaseCoefficients(root);
  std::unordered_map<std::string, TKvDocument*> byId;
  byId.emplace(IdKey(root.Id), &root);
  byId.emplace(projectKey, &root);
  for (const TEntry& e : entries) byId.emplace(IdKey(e.node->Id), e.node);
  bool orphans = false;
  for (TEntry& e : entries) {
    if (!e.owned) continue;  // the root
    if (IdKey(e.node->ParentId) == IdKey(e.node->Id)) e.node->ParentId = root.Id;
    auto it = byId.find(IdKey(e.node->ParentId));
    if (it == byId.end() || !Attach(e, it->second)) orphans = true;
  }
  // Orphans (parent missing, or a cycle) are reported and freed with their
  // subtrees. Rows under a document in the bin are in the bin with it, not
  // lost; the bin is looked up only when some row found no place.
  std::vector<TUnplacedRow> unplaced;
  if (orphans && complete) {
    std::unordered_set<std::string> binned;
    if (!params.includeDeleted) binned = BinnedRows(tr, projectId);
    CollectUnplaced(
        entries, [&](const TKvDocument& d) { return byId.count(IdKey(d.ParentId)) != 0; },
        [&](const TKvDocument& d) { return binned.count(IdKey(d.ParentId)) != 0; }, unplaced);
  }
  entries.clear();
  root.SetDirtyFlags(false, kAllDirtyFlags);
  log.Add("  Tree in mem   ", Now(log) - mark);

  // One more query, which visits every row below the project's rows again:
  // run for a caller that takes the list (one that is to store results).
  if (complete && params.unplaced != nullptr)
    AddRowsOfOtherProjectId(tr, projectId, params.includeDeleted, unplaced);

  FillRegionNames(root);
  progress.reset();
  AfterTreeRead(root, params);
  tr.Commit();
  ReportUnplaced(prg, std::move(unplaced), params);
  return complete;
}

// ---- LIST source -------------------------------------------------------------------

bool FetchDocumentList(TdmPrg& prg, std::string_view documentId, TMemoryStream& into) {
  into.Clear();
  prg_lookup::CheckDocumentId(documentId);
  std::lock_guard<std::recursive_mutex> lock(prg.BodyReadLock());
  FbTransaction tr(prg.dbProjects(), FbTxParams::ReadCommitted());
  FbStatement st = FbStatement::Reused(tr, "SELECT LIST FROM DOCUMENTS WHERE SVOI = :SVOI");
  st.Param("SVOI").SetString(documentId);
  st.Execute();
  bool found = false;
  if (st.Fetch() && !st.Column(0).IsNull()) {
    // Straight into the stream, with no copy on the way.
    const std::size_t n = st.Column(0).ReadBytes(
        [&](std::size_t size) -> void* { return size == 0 ? nullptr : into.WritableTail(size); });
    into.CommitTail(n);
    into.SetPosition(0);
    found = true;
  }
  st.Close();
  tr.Commit();
  return found;
}

bool TPrgDocumentListSource::FetchDocumentList(std::string_view documentId, TMemoryStream& into) {
  return orven::FetchDocumentList(prg_, documentId, into);
}

}  // namespace orven
