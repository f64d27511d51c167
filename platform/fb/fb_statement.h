#pragma once
// Prepared statements with parameters, and their result columns.
//
// Values always travel as parameters, never inside the SQL text. Texts are
// UTF-8 here and windows-1251 in the database: every text parameter is
// converted before it is sent and every text column after it is read, so
// columns of character set NONE hold windows-1251 bytes as WIN1251 ones do.
// Dates are TDateTime values: days since 1899-12-30, the time as the
// fraction (for days before 1899-12-30 the fraction still counts forward
// from midnight, as TDateTime has it).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbTransaction;
class FbStatement;

namespace fb_detail {
struct StatementImpl;
}

// Whether ":name" in the SQL text marks a parameter. PSQL bodies (EXECUTE
// BLOCK) use ":name" for their own variables and need kAsWritten.
enum class FbParamStyle { kNamed, kAsWritten };

// The SQL text with every ":name" parameter replaced by "?", and the name of
// each positional parameter in order (empty for a "?" of the text). String
// literals, quoted identifiers and comments are left alone.
struct FbParsedSql {
  std::string sql;
  std::vector<std::string> names;
};
FbParsedSql ParseNamedParams(std::string_view sql);

// One parameter, or all parameters of one name. Values stay set for the next
// executions until changed; a parameter never set is NULL. A value of another
// type than the parameter's is converted by Firebird (a text into a number
// column, a number into a text column), except blobs, which take SetString /
// SetBytes only. Setters throw EFbError on a text longer than 32767 bytes for
// a non-blob parameter.
class FbParam {
 public:
  void SetNull();
  void SetInt32(std::int32_t value);
  void SetInt64(std::int64_t value);
  void SetDouble(double value);
  // UTF-8 text, sent as windows-1251. Into a binary blob or an OCTETS column
  // the bytes go unchanged.
  void SetString(std::string_view utf8);
  // Bytes sent unchanged (binary blobs, OCTETS columns).
  void SetBytes(std::string_view bytes);
  void SetDateTime(double tdatetime);
  void SetBool(bool value);

 private:
  friend class FbStatement;
  FbParam(fb_detail::StatementImpl* impl, const std::size_t* indexes, std::size_t count, std::size_t single)
      : impl_(impl), indexes_(indexes), count_(count), single_(single) {}
  fb_detail::StatementImpl* impl_;
  const std::size_t* indexes_;
  std::size_t count_;
  std::size_t single_;
};

// One column of the current row. NULL reads as 0, "" or false (IsNull tells).
// Numeric getters convert between number types (a scaled NUMERIC reads as its
// value; a fraction is truncated toward zero for the integer getters) and
// parse number texts; they throw EFbError on a value that does not fit or a
// text that is not a number. AsString reads text and text blobs as UTF-8
// (CHAR padding removed), numbers as '.'-decimal text, binary blobs and OCTETS
// as their bytes. AsBytes gives the stored bytes of text and blob columns.
// Blobs are read whole, up to the size the blob reports, and refused with
// EFbError above the statement's limit (SetMaxBlobBytes).
class FbColumn {
 public:
  std::string Name() const;
  bool IsNull() const;
  std::int32_t AsInt32() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  std::string AsString() const;
  std::string AsBytes() const;
  // The bytes AsBytes gives, written where the caller wants them: `room` is
  // asked once for `size` bytes (the blob's or text's stored length, 0 for
  // an empty one; not asked for NULL) before any byte is read, and must
  // give room for that many; returns the bytes written, fewer only when a
  // blob ends before its reported length. Throws as AsBytes.
  std::size_t ReadBytes(const std::function<void*(std::size_t size)>& room) const;
  double AsDateTime() const;
  bool AsBool() const;

 private:
  friend class FbStatement;
  FbColumn(fb_detail::StatementImpl* impl, std::size_t index) : impl_(impl), index_(index) {}
  fb_detail::StatementImpl* impl_;
  std::size_t index_;
};

class FbStatement {
 public:
  // Prepares the statement once; it runs in `tr` unless Execute is given
  // another transaction. Throws EFbError (syntax error, unknown table...).
  FbStatement(FbTransaction& tr, std::string_view sql, FbParamStyle style = FbParamStyle::kNamed);
  // A statement prepared once per attachment. Firebird keeps a prepared
  // statement across transactions (not its cursor): the same text and style
  // asked for again on the attachment of `tr` takes back the statement a
  // former object let go, with every parameter NULL, no cursor open and the
  // blob limit at its default, instead of preparing it anew. When this
  // object ends (or is assigned over), its statement goes back to the
  // attachment's cache, its cursor closed, instead of being freed. Two live
  // objects of one text are two statements. The cache keeps the 64 last
  // let go and is dropped when the attachment detaches; a statement whose
  // attachment is gone is freed. Use it for statements a connection runs
  // again and again; DDL that changes what a kept statement reads should
  // call FbDatabase::DropReusedStatements first. Throws as the constructor.
  static FbStatement Reused(FbTransaction& tr, std::string_view sql,
                            FbParamStyle style = FbParamStyle::kNamed);

  FbStatement(FbStatement&&) noexcept;
  FbStatement& operator=(FbStatement&&) noexcept;
  FbStatement(const FbStatement&) = delete;
  FbStatement& operator=(const FbStatement&) = delete;
  ~FbStatement();

  std::size_t ParamCount() const;
  // Parameters by position (from 0) or by name (case-insensitive, without
  // the colon). Throw EFbError on a position or name the statement lacks.
  FbParam Param(std::size_t index);
  FbParam Param(std::string_view name);
  // Every parameter back to NULL.
  void ClearParams();

  // Runs the statement. A SELECT opens its cursor (read with Fetch); a
  // statement returning one row (EXECUTE PROCEDURE, INSERT … RETURNING)
  // makes that row current at once. Throws EFbError.
  void Execute();
  // The same in another transaction of the same database, which the
  // statement then keeps for the following calls.
  void Execute(FbTransaction& tr);
  // Moves to the next row; false after the last one (the cursor is closed
  // then). After a one-row statement it gives that row once. Throws EFbError.
  bool Fetch();
  // Closes an open cursor early.
  void Close();
  // Rows inserted, updated or deleted by the last Execute. Throws EFbError.
  std::int64_t RowsAffected() const;

  std::size_t ColumnCount() const;
  // Columns by position (from 0) or by alias name (case-insensitive).
  // Throw EFbError on a position or name the statement lacks.
  FbColumn Column(std::size_t index);
  FbColumn Column(std::string_view name);
  std::optional<std::size_t> FindColumn(std::string_view name) const;

  // True when the statement returns rows through a cursor (a SELECT).
  bool IsSelect() const;

  // Largest blob read or written whole; 512 MiB unless lowered. A larger one
  // is refused with EFbError instead of being allocated.
  void SetMaxBlobBytes(std::uint64_t limit);

 private:
  explicit FbStatement(std::unique_ptr<fb_detail::StatementImpl> impl);
  std::unique_ptr<fb_detail::StatementImpl> impl_;
};

}  // namespace orven
