#pragma once
// The projects-database module: the one connection to the projects
// database, its default transaction, the schema check and upgrade on every
// connect, the list options, the lock that serialises document-body reads of
// worker threads, and the list of open template documents.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/prg_schema.h"
#include "db/prg_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

// One open template document: five texts (among them the document's key and
// file); the template code derives from it to own its document objects,
// which go with the item.
class TWordSetItem {
 public:
  virtual ~TWordSetItem() = default;
  std::array<std::string, 5> Texts;
};

// Entries each owning one item; a slot whose document was closed is empty.
class TWordSetList {
 public:
  struct Entry {
    std::string key;
    std::unique_ptr<TWordSetItem> item;
  };
  // Returns the index of the new entry.
  std::size_t Add(std::string key, std::unique_ptr<TWordSetItem> item);
  // The item at the index, taken out of its slot (which stays, empty); null
  // for an index outside the list or an empty slot.
  std::unique_ptr<TWordSetItem> Take(std::size_t index);
  std::size_t Count() const { return entries_.size(); }
  const Entry& operator[](std::size_t index) const { return entries_.at(index); }
  // Frees every item still held and empties the list.
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// Connection attempts' texts, as the message window shows them.
inline constexpr const char* kConnectProgressText = "Підключення до бази проектів";

class TdmPrg {
 public:
  // Creates the module disconnected, ReadOnlySession false, an empty
  // template list. Empty hooks take their defaults. The first module made
  // becomes dmPrg.
  explicit TdmPrg(TPrgServices services = {});
  // Frees the template documents and disconnects (committing the default
  // transaction) when the database answers.
  ~TdmPrg();
  TdmPrg(const TdmPrg&) = delete;
  TdmPrg& operator=(const TdmPrg&) = delete;

  // Connects (or reconnects) the projects database: `path` empty takes the
  // login's path; a blank path leaves the module disconnected. Tries as often
  // as the settings say, pausing between attempts; every attempt runs the
  // schema check and upgrade and, with closeJournal, closes this computer's
  // journal sessions. Only the last failure is shown (message window); the
  // module then stays disconnected. After a connect the search index is
  // brought to its current version. Throws nothing.
  void Connect(std::string_view path, bool closeJournal);

  // True when a transaction on the projects database can be started.
  bool CheckConnection();
  bool IsConnected() const { return db_.has_value(); }

  // The connection; throw EInvalid when the module is disconnected.
  FbDatabase& dbProjects();
  // The default transaction (read_committed, rec_version, nowait), started
  // when it is not active.
  FbTransaction& IBTransaction1();

  // The connection name of the last connect.
  const std::string& ConnectionName() const { return connection_name_; }
  // What the schema steps of the last attempt did.
  const TSchemaReport& LastSchemaReport() const { return schema_report_; }

  // The two groups of schema steps on the connection (Connect runs both on
  // every attempt); their steps go into LastSchemaReport. A failed step is
  // reported there, not thrown. Throw EInvalid when disconnected.
  void dbProjectsAfterConnect();
  void CreateOrUpgradeSchema();

  // The next values of the module's sequences, taken in the default
  // transaction: GENERATORCUST, PROJ_NUMBER (project and performer codes)
  // and GENCHAPTER. Throw EInvalid when disconnected, EFbError.
  std::int64_t Generator();
  std::int64_t GenCodeProj();
  std::int64_t GenCodeIspol() { return GenCodeProj(); }
  std::int64_t GenChaptNum();

  // The session may only read (the user's rights on this computer are other
  // than write). Set by the start of a user's work after Connect.
  bool ReadOnlySession() const { return read_only_session_; }
  void SetReadOnlySession(bool value) { read_only_session_ = value; }

  // Throws EInvalid ("У Вас немає прав на виконання даної операції.") when
  // the session is read-only or the user may not change the projects
  // database. Every write of the module calls it first.
  void CheckWriteAllowed() const;

  // Held by the document model around each read of a document body, since
  // worker threads read bodies at the same time. Re-entrant for the thread
  // that holds it, as a critical section is.
  std::recursive_mutex& BodyReadLock() { return body_read_lock_; }
  TWordSetList& WordSetList() { return word_set_list_; }

  const TPrgServices& Services() const { return services_; }

  // The list option of (user, project, kind): its DANO (empty for an empty
  // or missing DANO), or `default_value` when there is no row. In a short
  // transaction of its own. Throws EInvalid when disconnected, EFbError.
  std::string GetListOption(std::string_view user, std::string_view project, int kind,
                            std::string_view default_value);
  // Stores the value as the one row of (user, project, kind). In a short
  // transaction of its own. Throws EInvalid when the write is refused (see
  // CheckWriteAllowed), when disconnected, or when the user or project text
  // is longer than the column (36 bytes in windows-1251); EFbError.
  void SetListOption(std::string_view user, std::string_view project, std::string_view value, int kind);
  // The same in the caller's transaction (which commits it).
  void SetListOption(FbTransaction& tr, std::string_view user, std::string_view project,
                     std::string_view value, int kind);

 private:
  void Disconnect();
  std::string Translated(const char* russian, const char* ukrainian) const;
  void SearchIndexVersionStep();
  std::int64_t NextValue(const char* sql);

  TPrgServices services_;
  std::optional<FbDatabase> db_;
  std::optional<FbTransaction> tr1_;
  std::string connection_name_;
  TSchemaReport schema_report_;
  std::unique_ptr<TPrgSchemaUpgrade> upgrade_;
  bool read_only_session_ = false;
  std::recursive_mutex body_read_lock_;
  TWordSetList word_set_list_;
};

// The program's one module, created before the main window (see above).
extern TdmPrg* dmPrg;

// The list option that keeps the version of the search index.
inline constexpr int kSearchIndexVersionKind = 10;
inline constexpr const char* kSearchIndexVersion = "0008";

}  // namespace orven
