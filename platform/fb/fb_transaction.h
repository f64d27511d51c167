#pragma once
// Transactions: explicit commit, rollback on destruction.

#include <initializer_list>
#include <memory>
#include <string_view>

namespace orven {

namespace fb_detail {
struct TxState;
struct TxAccess;
}  // namespace fb_detail

class FbDatabase;

enum class FbIsolation {
  kConcurrency,    // snapshot: sees the data as it was at the start
  kReadCommitted,  // sees what others commit while it runs
  kConsistency,    // table-locking snapshot
};

// The transaction parameter block, named as the InterBase components name
// it: "read_committed", "rec_version", "nowait", "concurrency"...
struct FbTxParams {
  FbIsolation isolation = FbIsolation::kReadCommitted;
  bool rec_version = true;  // read_committed: read the last committed version
  bool wait = false;        // false: a lock conflict fails at once
  bool read_only = false;

  // read_committed, rec_version, nowait: the short transactions of the system.
  static FbTxParams ReadCommitted() { return {}; }
  // concurrency (with Firebird's default wait): the reads of a normative base.
  static FbTxParams Concurrency() {
    return {.isolation = FbIsolation::kConcurrency, .rec_version = false, .wait = true, .read_only = false};
  }
  // From parameter names: read_committed, rec_version, no_rec_version,
  // nowait, wait, concurrency, consistency, read, write. Missing ones take
  // Firebird's defaults (concurrency, wait, write). Throws EFbError on an
  // unknown name.
  static FbTxParams FromNames(std::initializer_list<std::string_view> names);
};

class FbTransaction {
 public:
  // Starts a transaction in the database. Throws EFbError.
  explicit FbTransaction(FbDatabase& db, const FbTxParams& params = FbTxParams::ReadCommitted());
  FbTransaction(FbTransaction&&) noexcept;
  FbTransaction& operator=(FbTransaction&&) noexcept;
  FbTransaction(const FbTransaction&) = delete;
  FbTransaction& operator=(const FbTransaction&) = delete;
  // Rolls back when still active; errors are dropped.
  ~FbTransaction();

  // Starts it again after a commit or rollback, with the same parameters.
  // Throws EFbError (also when it is still active).
  void Start();
  // Throw EFbError; Commit and Rollback end the transaction.
  void Commit();
  void Rollback();
  // Commit keeping the transaction (and its open cursors) alive.
  void CommitRetaining();
  void RollbackRetaining();
  bool IsActive() const;
  const FbTxParams& Params() const;

  // Runs one statement without parameters in this transaction. Throws EFbError.
  void ExecuteImmediate(std::string_view sql);

 private:
  friend class FbStatement;
  friend struct fb_detail::TxAccess;
  std::shared_ptr<fb_detail::TxState> state_;
};

}  // namespace orven
