#pragma once
// A Firebird attachment: SQL dialect 1, connection character set WIN1251.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orven {

namespace fb_detail {
struct DbState;
}

class FbTransaction;

struct FbConnectParams {
  // A file path (opened by the embedded engine) or host[/port]:path (a
  // Firebird server).
  std::string location;
  std::string user = "SYSDBA";
  std::string password;
  std::string role;
  // Page size of a new database; 0 keeps Firebird's default.
  int page_size = 0;
};

class FbDatabase {
 public:
  // Creates the database file (dialect 1, default character set WIN1251) and
  // attaches to it. Throws EFbError (the file exists, the folder is missing…).
  static FbDatabase Create(const FbConnectParams& params);
  // Attaches to an existing database. Throws EFbError.
  static FbDatabase Attach(const FbConnectParams& params);

  FbDatabase(FbDatabase&&) noexcept;
  FbDatabase& operator=(FbDatabase&&) noexcept;
  FbDatabase(const FbDatabase&) = delete;
  FbDatabase& operator=(const FbDatabase&) = delete;
  // Detaches; open transactions are rolled back first. Errors are dropped.
  ~FbDatabase();

  // Rolls back open transactions and detaches. Throws EFbError.
  void Detach();
  // Deletes the database file; the object is detached afterwards. Throws
  // EFbError (another attachment is open…).
  void Drop();
  bool IsAttached() const;
  // True when the location names a server (host:path) rather than a file.
  bool IsRemote() const;

  // Runs one statement without parameters (DDL) in a transaction of its own
  // and commits it. The text is converted to windows-1251. Throws EFbError.
  void ExecuteImmediate(std::string_view sql);

  // Statements prepared on this attachment so far (FbStatement::Reused ones
  // taken back from the cache are not prepared again), and the prepared
  // statements the cache keeps for reuse.
  std::uint64_t PreparedStatements() const;
  std::size_t ReusedStatementsKept() const;
  // Frees the statements the cache keeps (before DDL that changes what they
  // read). Statements in use are not touched.
  void DropReusedStatements();

  // The database's SQL dialect and page size. Throw EFbError.
  int SqlDialect() const;
  int PageSize() const;
  // The on-disk structure version (12.0 for Firebird 3): major * 10 + minor
  // as the server reports them, so 11.2 is 112. Throws EFbError.
  int OdsVersion() const;

  // True when the text has the host[:/]…: form of a server location.
  static bool IsRemoteLocation(std::string_view location);

 private:
  explicit FbDatabase(std::shared_ptr<fb_detail::DbState> state);
  friend class FbTransaction;
  std::shared_ptr<fb_detail::DbState> state_;
};

// Runs `fill` on a database just created. When it throws, the database is
// dropped, so that a half-made file never passes for a whole one, and fill's
// error is the one rethrown (a drop that fails too is not reported).
template <typename Fill>
void FillOrDrop(FbDatabase& db, Fill&& fill) {
  try {
    fill(db);
  } catch (...) {
    try {
      db.Drop();
    } catch (...) {
      // The first failure is the one worth reporting.
    }
    throw;
  }
}

}  // namespace orven
