#pragma once
// Private to platform/fb: the client API and the handle records the public
// classes share. Nothing outside this folder includes this header.

#include <ibase.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_transaction.h"

namespace orven::fb_detail {

// Throws EFbError built from the status vector when it holds an error.
void CheckStatus(const ISC_STATUS* status);
inline bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

// An error of the layer itself (no Firebird status behind it).
[[noreturn]] void ThrowLayerError(const std::string& text);

// The client dialect of every statement: the databases are dialect 1.
inline constexpr unsigned short kDialect = 1;

// Upper bound for one blob read or written whole: anything larger is a damaged
// length or a misuse, and must not turn into a huge allocation.
inline constexpr std::uint64_t kMaxBlobBytes = std::uint64_t{512} << 20;

struct TxState;
struct StatementImpl;

// Deletes a statement record; defined beside it (fb_statement.cpp).
struct StatementImplDelete {
  void operator()(StatementImpl* statement) const noexcept;
};

// A prepared statement kept for its text after its last user let it go
// (FbStatement::Reused). It holds no reference to the attachment while it
// waits, so the cache never keeps its own attachment alive.
struct IdleStatement {
  std::string key;  // parameter style and SQL text
  std::unique_ptr<StatementImpl, StatementImplDelete> impl;
};

// One attachment. Shared by the database object, its transactions and
// statements, so that a handle outliving its owner fails cleanly.
struct DbState {
  isc_db_handle handle = 0;
  bool remote = false;
  // Transactions started and not yet finished; detaching rolls them back,
  // since Firebird refuses to detach with open transactions. Threads sharing
  // the attachment start and end theirs at once: guarded by its mutex.
  std::mutex active_mutex;
  std::vector<TxState*> active;
  // The open transactions as they are now.
  std::vector<TxState*> ActiveNow();
  // Prepared statements waiting to be reused, oldest first; dropped before
  // the attachment detaches. Guarded by its mutex: the client library lets
  // one attachment serve several threads, and the cache must too.
  std::mutex idle_mutex;
  std::vector<IdleStatement> idle;
  // Statements prepared on the attachment so far (reused ones count once).
  std::atomic<std::uint64_t> prepared{0};

  // Frees every waiting statement (while the attachment is still there).
  void DropIdleStatements() noexcept;
  void Detach(bool throw_on_error);
  ~DbState();
};

struct TxState {
  std::shared_ptr<DbState> db;
  isc_tr_handle handle = 0;
  FbTxParams params;

  bool Active() const { return handle != 0; }
  void Start();
  // Marks the transaction finished and drops it from the database's list.
  void Finished();
  void Rollback(bool throw_on_error);
  ~TxState();
};

// The state behind a transaction object, for the layer's own helpers.
struct TxAccess {
  static TxState& Of(FbTransaction& tr) {
    if (!tr.state_) ThrowLayerError("The transaction was moved away");
    return *tr.state_;
  }
};

// File names are UTF-8 here, whatever the process's locale. The client
// library and the engine convert them to the character set of LC_CTYPE and
// fix that character set at their first conversion; in a process whose
// locale is "C" (ASCII) every name with Cyrillic letters then fails
// ("Cannot transliterate"), in every later call too. So every call that
// passes a file name runs under a UTF-8 LC_CTYPE of its own thread, and the
// first one (FbEngine::MarkStarted) makes both convert once that way, before
// a service's own thread in the engine might be the first.
class Utf8FileNames {
 public:
  Utf8FileNames();
  ~Utf8FileNames();
  Utf8FileNames(const Utf8FileNames&) = delete;
  Utf8FileNames& operator=(const Utf8FileNames&) = delete;

 private:
  void* previous_ = nullptr;  // the thread's locale_t before
};

// The handles a statement needs, checked: throws when the database is
// detached or the transaction is not active.
isc_db_handle* DbHandle(DbState& db);
isc_tr_handle* TxHandle(TxState& tx);

}  // namespace orven::fb_detail
