#include "platform/fb/fb_statement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/fb/fb_api.h"
#include "platform/fb/fb_blob.h"
#include "platform/fb/fb_transaction.h"
#include "platform/fb/fb_values.h"
#include "platform/text/cp1251.h"

namespace orven {

using fb_detail::DbState;
using fb_detail::ThrowLayerError;
using fb_detail::TxState;

namespace {

// An XSQLDA of n variables, kept between executions.
class Sqlda {
 public:
  void Resize(short n) {
    if (n < 1) n = 1;
    const std::size_t bytes = XSQLDA_LENGTH(n);
    mem_.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
    da()->version = SQLDA_VERSION1;
    da()->sqln = n;
    da()->sqld = 0;
  }
  XSQLDA* da() { return reinterpret_cast<XSQLDA*>(mem_.data()); }
  const XSQLDA* da() const { return reinterpret_cast<const XSQLDA*>(mem_.data()); }
  XSQLVAR& var(std::size_t i) { return da()->sqlvar[i]; }
  const XSQLVAR& var(std::size_t i) const { return da()->sqlvar[i]; }
  std::size_t count() const { return mem_.empty() ? 0 : static_cast<std::size_t>(da()->sqld); }

 private:
  std::vector<std::max_align_t> mem_;
};

bool IsTextType(short type) { return type == SQL_TEXT || type == SQL_VARYING; }

// Character set 1 is OCTETS: bytes, never text.
constexpr short kCharsetOctets = 1;

}  // namespace

// ------------------------------------------------------------- statement

struct fb_detail::StatementImpl {
  struct InParam {
    short desc_type = 0;  // as described, without the null flag
    short desc_subtype = 0;
    short desc_len = 0;
    short null_ind = -1;
    bool blob_pending = false;  // `bytes` go into a new blob at Execute
    union {
      ISC_LONG i32;
      ISC_INT64 i64;
      double d;
      ISC_TIMESTAMP ts;
      ISC_QUAD quad;
      FB_BOOLEAN b;
      char raw[8];
    } value{};
    std::string bytes;
  };

  struct NamedParam {
    std::string name;  // upper case
    std::vector<std::size_t> positions;
  };

  std::shared_ptr<DbState> db;
  std::shared_ptr<TxState> tx;
  isc_stmt_handle handle = 0;
  int stmt_type = 0;
  Sqlda in;
  Sqlda out;
  std::vector<InParam> params;
  std::vector<NamedParam> named;
  std::size_t blob_params = 0;
  std::uint64_t max_blob_bytes = fb_detail::kMaxBlobBytes;
  std::vector<std::max_align_t> out_buffer;
  std::vector<short> out_ind;
  std::vector<std::string> column_names;        // UTF-8
  std::vector<std::string> column_names_upper;  // for look-ups
  bool cursor_open = false;
  bool single_pending = false;
  bool row_valid = false;
  // Parameter style and text of a statement that goes back to its
  // attachment's cache when let go (FbStatement::Reused); empty otherwise.
  std::string reuse_key;

  ~StatementImpl() {
    if (handle != 0 && db && db->handle != 0) {
      ISC_STATUS_ARRAY status;
      isc_dsql_free_statement(status, &handle, DSQL_drop);
    }
  }

  // ---- preparation

  void Prepare(std::string_view sql_utf8, FbParamStyle style) {
    FbParsedSql parsed;
    if (style == FbParamStyle::kNamed) {
      parsed = ParseNamedParams(sql_utf8);
    } else {
      parsed.sql = std::string(sql_utf8);
    }
    const std::string text = Utf8ToCp1251(parsed.sql);
    if (text.find('\0') != std::string::npos) ThrowLayerError("SQL text holds a NUL character");
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, fb_detail::DbHandle(*db), &handle);
    CheckStatus(status);
    ++db->prepared;
    out.Resize(16);
    // Length 0 makes Firebird read up to the terminating NUL (texts over 64 KB).
    const auto length = static_cast<unsigned short>(text.size() > 65535 ? 0 : text.size());
    isc_dsql_prepare(status, fb_detail::TxHandle(*tx), &handle, length, text.c_str(), fb_detail::kDialect,
                     out.da());
    CheckStatus(status);
    ReadStatementType();
    if (stmt_type == isc_info_sql_stmt_start_trans || stmt_type == isc_info_sql_stmt_commit ||
        stmt_type == isc_info_sql_stmt_rollback) {
      ThrowLayerError("Transactions are started and ended through FbTransaction");
    }
    DescribeOutput();
    DescribeInput(parsed.names);
  }

  void ReadStatementType() {
    const char items[] = {isc_info_sql_stmt_type};
    char reply[16] = {};
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof reply, reply);
    CheckStatus(status);
    if (reply[0] != isc_info_sql_stmt_type) ThrowLayerError("Unexpected statement information reply");
    const auto length = static_cast<short>(isc_vax_integer(reply + 1, 2));
    if (length < 1 || length > 4) ThrowLayerError("Unexpected statement information reply");
    stmt_type = static_cast<int>(isc_vax_integer(reply + 3, length));
  }

  void DescribeOutput() {
    ISC_STATUS_ARRAY status;
    if (out.da()->sqld > out.da()->sqln) {
      out.Resize(out.da()->sqld);
      isc_dsql_describe(status, &handle, fb_detail::kDialect, out.da());
      CheckStatus(status);
    }
    const std::size_t n = out.count();
    // One buffer for the whole row, each column 8-byte aligned.
    std::vector<std::size_t> offsets(n);
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const XSQLVAR& v = out.var(i);
      std::size_t size = static_cast<std::size_t>(std::max<short>(v.sqllen, 1));
      if ((v.sqltype & ~1) == SQL_VARYING) size += 2;
      offsets[i] = total;
      total += (size + 7) & ~std::size_t{7};
    }
    out_buffer.assign(total / sizeof(std::max_align_t) + 1, std::max_align_t{});
    out_ind.assign(n, 0);
    column_names.resize(n);
    column_names_upper.resize(n);
    char* base = reinterpret_cast<char*>(out_buffer.data());
    for (std::size_t i = 0; i < n; ++i) {
      XSQLVAR& v = out.var(i);
      v.sqldata = base + offsets[i];
      v.sqlind = &out_ind[i];
      const auto len = static_cast<std::size_t>(std::clamp<short>(v.aliasname_length, 0, 31));
      column_names[i] = Cp1251ToUtf8(std::string_view(v.aliasname, len));
      column_names_upper[i] = AnsiUpperCase(column_names[i]);
    }
  }

  void DescribeInput(std::vector<std::string>& names) {
    ISC_STATUS_ARRAY status;
    in.Resize(static_cast<short>(std::max<std::size_t>(names.size(), 1)));
    isc_dsql_describe_bind(status, &handle, fb_detail::kDialect, in.da());
    CheckStatus(status);
    if (in.da()->sqld > in.da()->sqln) {
      in.Resize(in.da()->sqld);
      isc_dsql_describe_bind(status, &handle, fb_detail::kDialect, in.da());
      CheckStatus(status);
    }
    const std::size_t n = in.count();
    const bool any_named =
        std::any_of(names.begin(), names.end(), [](const std::string& s) { return !s.empty(); });
    if (any_named && names.size() != n) {
      ThrowLayerError("The statement has " + std::to_string(n) + " parameters, its text " +
                      std::to_string(names.size()));
    }
    names.resize(n);
    params.assign(n, InParam{});
    blob_params = 0;
    for (std::size_t i = 0; i < n; ++i) {
      XSQLVAR& v = in.var(i);
      InParam& p = params[i];
      p.desc_type = static_cast<short>(v.sqltype & ~1);
      p.desc_subtype = v.sqlsubtype;
      p.desc_len = v.sqllen;
      if (p.desc_type == SQL_BLOB) ++blob_params;
      SetNullVar(i);
      if (!names[i].empty()) {
        auto it = std::find_if(named.begin(), named.end(),
                               [&](const NamedParam& np) { return np.name == names[i]; });
        if (it == named.end()) {
          named.push_back({names[i], {}});
          it = named.end() - 1;
        }
        it->positions.push_back(i);
      }
    }
  }

  // ---- parameters

  InParam& CheckedParam(std::size_t i) {
    if (i >= params.size()) ThrowLayerError("No parameter " + std::to_string(i) + " in the statement");
    return params[i];
  }

  void SetNullVar(std::size_t i) {
    InParam& p = params[i];
    XSQLVAR& v = in.var(i);
    p.null_ind = -1;
    p.blob_pending = false;
    p.value.i64 = 0;
    // A NULL is sent in a type the parameter surely accepts.
    if (IsTextType(p.desc_type)) {
      v.sqltype = SQL_TEXT | 1;
      v.sqllen = 0;
      v.sqlsubtype = p.desc_subtype;
    } else if (p.desc_type == SQL_BLOB || p.desc_type == SQL_NULL || p.desc_len > 8 || p.desc_len < 0) {
      v.sqltype = SQL_LONG | 1;
      v.sqllen = 4;
    } else {
      v.sqltype = static_cast<short>(p.desc_type | 1);
      v.sqllen = p.desc_len;
    }
    v.sqlscale = 0;
    v.sqldata = p.value.raw;
    v.sqlind = &p.null_ind;
  }

  void SetScalar(std::size_t i, short type, short len) {
    InParam& p = params[i];
    XSQLVAR& v = in.var(i);
    p.null_ind = 0;
    p.blob_pending = false;
    v.sqltype = static_cast<short>(type | 1);
    v.sqllen = len;
    v.sqlscale = 0;
    v.sqlsubtype = 0;
    v.sqldata = p.value.raw;
    v.sqlind = &p.null_ind;
  }

  // Text or bytes; `convert`: UTF-8 in, windows-1251 out.
  void SetText(std::size_t i, std::string_view text, bool convert) {
    InParam& p = params[i];
    XSQLVAR& v = in.var(i);
    const bool blob = p.desc_type == SQL_BLOB;
    // Only text blobs and non-OCTETS text take converted text.
    const bool as_text =
        convert && (blob ? p.desc_subtype == isc_blob_text
                         : !(IsTextType(p.desc_type) && (p.desc_subtype & 0xFF) == kCharsetOctets));
    if (!as_text || IsAscii(text)) {
      p.bytes.assign(text.data(), text.size());  // keeps the buffer's capacity
    } else {
      p.bytes = Utf8ToCp1251(text);
    }
    p.null_ind = 0;
    v.sqlind = &p.null_ind;
    v.sqlscale = 0;
    if (blob) {
      p.blob_pending = true;
      p.value.quad = ISC_QUAD{};
      v.sqltype = SQL_BLOB | 1;
      v.sqllen = sizeof(ISC_QUAD);
      v.sqlsubtype = p.desc_subtype;
      v.sqldata = p.value.raw;
      return;
    }
    if (p.bytes.size() > 32767) {
      SetNullVar(i);
      ThrowLayerError("Text of " + std::to_string(p.bytes.size()) + " bytes is too long for a parameter");
    }
    p.blob_pending = false;
    v.sqltype = SQL_TEXT | 1;
    v.sqllen = static_cast<short>(p.bytes.size());
    // Keep the column's character set for texts; a text for a number goes
    // as NONE and Firebird converts it.
    v.sqlsubtype = IsTextType(p.desc_type) ? p.desc_subtype : 0;
    v.sqldata = p.bytes.data();
  }

  static bool IsAscii(std::string_view s) {
    for (char c : s) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  }

  void SetNumberAsBlobText(std::size_t i, const std::string& text) { SetText(i, text, false); }

  void SetInt32(std::size_t i, std::int32_t value) {
    if (CheckedParam(i).desc_type == SQL_BLOB) return SetNumberAsBlobText(i, std::to_string(value));
    params[i].value.i32 = value;
    SetScalar(i, SQL_LONG, sizeof(ISC_LONG));
  }
  void SetInt64(std::size_t i, std::int64_t value) {
    if (CheckedParam(i).desc_type == SQL_BLOB) return SetNumberAsBlobText(i, std::to_string(value));
    params[i].value.i64 = value;
    SetScalar(i, SQL_INT64, sizeof(ISC_INT64));
  }
  void SetDouble(std::size_t i, double value) {
    if (CheckedParam(i).desc_type == SQL_BLOB) return SetNumberAsBlobText(i, FloatToText(value));
    params[i].value.d = value;
    SetScalar(i, SQL_DOUBLE, sizeof(double));
  }
  void SetDateTime(std::size_t i, double value) {
    CheckedParam(i);
    const ISC_TIMESTAMP ts = FromTDateTime(value);
    if (params[i].desc_type == SQL_BLOB) ThrowLayerError("A date cannot go into a blob");
    params[i].value.ts = ts;
    SetScalar(i, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
  }
  void SetBool(std::size_t i, bool value) {
    if (CheckedParam(i).desc_type == SQL_BLOB) ThrowLayerError("A boolean cannot go into a blob");
    params[i].value.b = value ? FB_TRUE : FB_FALSE;
    SetScalar(i, SQL_BOOLEAN, sizeof(FB_BOOLEAN));
  }

  const NamedParam& FindNamed(std::string_view name) const {
    const std::string upper = AsciiUpper(name.starts_with(':') ? name.substr(1) : name);
    for (const NamedParam& np : named) {
      if (np.name == upper) return np;
    }
    ThrowLayerError("No parameter :" + std::string(name) + " in the statement");
  }

  // ---- execution

  void Execute() {
    isc_tr_handle* tr = fb_detail::TxHandle(*tx);
    isc_db_handle* dbh = fb_detail::DbHandle(*db);
    Close();
    if (blob_params != 0) {
      for (std::size_t i = 0; i < params.size(); ++i) {
        InParam& p = params[i];
        if (p.blob_pending && p.null_ind == 0) p.value.quad = WriteBlob(dbh, tr, p.bytes, max_blob_bytes);
      }
    }
    XSQLDA* in_da = params.empty() ? nullptr : in.da();
    ISC_STATUS_ARRAY status;
    if (IsSelect()) {
      isc_dsql_execute(status, tr, &handle, fb_detail::kDialect, in_da);
      CheckStatus(status);
      cursor_open = true;
    } else if (out.count() > 0) {
      isc_dsql_execute2(status, tr, &handle, fb_detail::kDialect, in_da, out.da());
      CheckStatus(status);
      single_pending = true;
      row_valid = true;
    } else {
      isc_dsql_execute(status, tr, &handle, fb_detail::kDialect, in_da);
      CheckStatus(status);
    }
  }

  bool IsSelect() const {
    return stmt_type == isc_info_sql_stmt_select || stmt_type == isc_info_sql_stmt_select_for_upd;
  }

  bool Fetch() {
    if (single_pending) {
      single_pending = false;
      return row_valid;
    }
    row_valid = false;
    if (!cursor_open) return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &handle, fb_detail::kDialect, out.da());
    if (rc == 100) {
      Close();
      return false;
    }
    if (rc != 0) {
      // A row that fails (a bad conversion) leaves the cursor open on the
      // server: close it, or the next Execute could not open it again.
      Close();
      CheckStatus(status);
    }
    row_valid = true;
    return true;
  }

  void Close() {
    row_valid = false;
    single_pending = false;
    if (!cursor_open) return;
    cursor_open = false;
    // The end of the transaction closed the cursor already (a second close
    // would only fail).
    if (db && db->handle != 0 && tx && tx->Active()) {
      ISC_STATUS_ARRAY status;
      isc_dsql_free_statement(status, &handle, DSQL_close);
    }
  }

  std::int64_t RowsAffected() const {
    const char items[] = {isc_info_sql_records, isc_info_end};
    char reply[128] = {};
    ISC_STATUS_ARRAY status;
    isc_stmt_handle h = handle;
    isc_dsql_sql_info(status, &h, sizeof items, items, sizeof reply, reply);
    CheckStatus(status);
    if (reply[0] != isc_info_sql_records) return 0;
    const auto total = static_cast<std::size_t>(static_cast<unsigned short>(isc_vax_integer(reply + 1, 2)));
    std::size_t pos = 3;
    const std::size_t end = std::min(sizeof reply, 3 + total);
    std::int64_t rows = 0;
    while (pos + 3 <= end && reply[pos] != isc_info_end) {
      const char item = reply[pos];
      const auto len =
          static_cast<std::size_t>(static_cast<unsigned short>(isc_vax_integer(reply + pos + 1, 2)));
      if (len > 8 || pos + 3 + len > end) break;
      const std::int64_t value =
          isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(reply + pos + 3), static_cast<short>(len));
      if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
          item == isc_info_req_delete_count) {
        rows += value;
      }
      pos += 3 + len;
    }
    return rows;
  }

  // ---- columns

  const XSQLVAR& CheckedColumn(std::size_t i) const {
    if (i >= out.count()) ThrowLayerError("No column " + std::to_string(i) + " in the statement");
    if (!row_valid) ThrowLayerError("No current row");
    return out.var(i);
  }

  static bool VarIsNull(const XSQLVAR& v) { return (v.sqltype & 1) && *v.sqlind < 0; }

  // The stored bytes of a text column (CHAR with its padding).
  static std::string_view TextBytes(const XSQLVAR& v) {
    if ((v.sqltype & ~1) == SQL_VARYING) {
      short len = 0;
      std::memcpy(&len, v.sqldata, sizeof len);
      len = std::clamp<short>(len, 0, v.sqllen);
      return std::string_view(v.sqldata + 2, static_cast<std::size_t>(len));
    }
    return std::string_view(v.sqldata, static_cast<std::size_t>(std::max<short>(v.sqllen, 0)));
  }

  template <typename T>
  static T Load(const XSQLVAR& v) {
    T value;
    std::memcpy(&value, v.sqldata, sizeof value);
    return value;
  }

  static std::int64_t RawInteger(const XSQLVAR& v) {
    switch (v.sqltype & ~1) {
      case SQL_SHORT:
        return Load<ISC_SHORT>(v);
      case SQL_LONG:
        return Load<ISC_LONG>(v);
      default:
        return Load<ISC_INT64>(v);
    }
  }

  static bool IsIntegerType(short type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64; }

  std::string ReadBlobColumn(const XSQLVAR& v) const {
    return ReadBlob(fb_detail::DbHandle(*db), fb_detail::TxHandle(*tx), Load<ISC_QUAD>(v), max_blob_bytes);
  }

  double DateTimeOf(const XSQLVAR& v) const {
    switch (v.sqltype & ~1) {
      case SQL_TIMESTAMP: {
        const auto ts = Load<ISC_TIMESTAMP>(v);
        return ToTDateTime(ts.timestamp_date, ts.timestamp_time);
      }
      case SQL_TYPE_DATE:
        return ToTDateTime(Load<ISC_DATE>(v), 0);
      case SQL_TYPE_TIME:
        return ToTDateTime(static_cast<ISC_DATE>(kIscDateOf18991230), Load<ISC_TIME>(v));
      default:
        return 0;
    }
  }

  std::int64_t AsInt64(std::size_t i) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return 0;
    const short type = static_cast<short>(v.sqltype & ~1);
    switch (type) {
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        const std::int64_t raw = RawInteger(v);
        if (v.sqlscale >= 0) return raw;
        if (v.sqlscale < -18) return 0;
        return raw / Pow10(-v.sqlscale);  // truncates toward zero
      }
      case SQL_FLOAT:
        return TruncToInt64(Load<float>(v));
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        return TruncToInt64(Load<double>(v));
      case SQL_TEXT:
      case SQL_VARYING:
        return ParseInt64(TextBytes(v));
      case SQL_BOOLEAN:
        return Load<FB_BOOLEAN>(v) ? 1 : 0;
      case SQL_TIMESTAMP:
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIME:
        return TruncToInt64(DateTimeOf(v));
      default:
        ThrowLayerError("Column " + column_names[i] + " is not a number");
    }
  }

  double AsDouble(std::size_t i) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return 0;
    const short type = static_cast<short>(v.sqltype & ~1);
    switch (type) {
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        const double raw = static_cast<double>(RawInteger(v));
        if (v.sqlscale >= 0) return raw;
        // Division by an exact power of ten rounds once, as the decimal text would.
        return v.sqlscale < -18 ? raw * std::pow(10.0, v.sqlscale)
                                : raw / static_cast<double>(Pow10(-v.sqlscale));
      }
      case SQL_FLOAT:
        return Load<float>(v);
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        return Load<double>(v);
      case SQL_TEXT:
      case SQL_VARYING:
        return ParseDouble(TextBytes(v));
      case SQL_BOOLEAN:
        return Load<FB_BOOLEAN>(v) ? 1 : 0;
      case SQL_TIMESTAMP:
      case SQL_TYPE_DATE:
      case SQL_TYPE_TIME:
        return DateTimeOf(v);
      default:
        ThrowLayerError("Column " + column_names[i] + " is not a number");
    }
  }

  std::string AsBytes(std::size_t i) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return {};
    const short type = static_cast<short>(v.sqltype & ~1);
    if (IsTextType(type)) return std::string(TextBytes(v));
    if (type == SQL_BLOB) return ReadBlobColumn(v);
    return AsString(i);
  }

  std::size_t ReadBytes(std::size_t i, const std::function<void*(std::size_t)>& room) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return 0;
    const short type = static_cast<short>(v.sqltype & ~1);
    if (type == SQL_BLOB) {
      return fb_detail::ReadBlobInto(fb_detail::DbHandle(*db), fb_detail::TxHandle(*tx), Load<ISC_QUAD>(v),
                                     max_blob_bytes, room);
    }
    const std::string bytes = AsBytes(i);
    void* to = room(bytes.size());
    if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
    return bytes.size();
  }

  std::string AsString(std::size_t i) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return {};
    const short type = static_cast<short>(v.sqltype & ~1);
    switch (type) {
      case SQL_TEXT:
      case SQL_VARYING: {
        std::string_view bytes = TextBytes(v);
        if ((v.sqlsubtype & 0xFF) == kCharsetOctets) return std::string(bytes);
        if (type == SQL_TEXT) {
          while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
        }
        return Cp1251ToUtf8(bytes);
      }
      case SQL_BLOB: {
        std::string bytes = ReadBlobColumn(v);
        return v.sqlsubtype == isc_blob_text ? Cp1251ToUtf8(bytes) : bytes;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
        return ScaledToText(RawInteger(v), v.sqlscale);
      case SQL_FLOAT:
        return FloatToText(Load<float>(v));
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        return FloatToText(Load<double>(v));
      case SQL_BOOLEAN:
        return Load<FB_BOOLEAN>(v) ? "TRUE" : "FALSE";
      case SQL_TIMESTAMP: {
        const auto ts = Load<ISC_TIMESTAMP>(v);
        return TimestampText(ts.timestamp_date, ts.timestamp_time, TimestampParts::kDateAndTime);
      }
      case SQL_TYPE_DATE:
        return TimestampText(Load<ISC_DATE>(v), 0, TimestampParts::kDate);
      case SQL_TYPE_TIME:
        return TimestampText(0, Load<ISC_TIME>(v), TimestampParts::kTime);
      default:
        ThrowLayerError("Column " + column_names[i] + " cannot be read as text");
    }
  }

  double AsDateTime(std::size_t i) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return 0;
    const short type = static_cast<short>(v.sqltype & ~1);
    if (type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME) return DateTimeOf(v);
    if (IsTextType(type) || type == SQL_BLOB) ThrowLayerError("Column " + column_names[i] + " is not a date");
    return AsDouble(i);
  }

  bool AsBool(std::size_t i) const {
    const XSQLVAR& v = CheckedColumn(i);
    if (VarIsNull(v)) return false;
    const short type = static_cast<short>(v.sqltype & ~1);
    if (type == SQL_BOOLEAN) return Load<FB_BOOLEAN>(v) != 0;
    if (IsIntegerType(type)) return RawInteger(v) != 0;
    ThrowLayerError("Column " + column_names[i] + " is not a boolean");
  }
};

// ------------------------------------------------------------- reuse

namespace {

constexpr std::size_t kIdleStatements = 64;
// A parameter buffer larger than this is let go with its statement rather
// than kept in the cache.
constexpr std::size_t kKeptParamBytes = 64 * 1024;

std::string ReuseKey(std::string_view sql, FbParamStyle style) {
  std::string key;
  key.reserve(sql.size() + 1);
  key.push_back(style == FbParamStyle::kNamed ? 'N' : 'W');
  key.append(sql);
  return key;
}

void FreeStatementHandle(isc_stmt_handle& handle) noexcept {
  if (handle == 0) return;
  ISC_STATUS_ARRAY status;
  isc_dsql_free_statement(status, &handle, DSQL_drop);
  handle = 0;
}

// Hands a reusable statement back to its attachment's cache (its cursor
// closed, its parameters NULL); anything else is freed.
void ReleaseStatement(std::unique_ptr<fb_detail::StatementImpl>& impl) noexcept {
  if (!impl) return;
  if (impl->reuse_key.empty() || !impl->db || impl->db->handle == 0 || impl->handle == 0) {
    impl.reset();
    return;
  }
  impl->Close();
  for (std::size_t i = 0; i < impl->params.size(); ++i) {
    impl->SetNullVar(i);
    std::string& bytes = impl->params[i].bytes;
    if (bytes.capacity() > kKeptParamBytes) std::string().swap(bytes);
  }
  impl->max_blob_bytes = fb_detail::kMaxBlobBytes;
  impl->tx.reset();
  const std::shared_ptr<DbState> db = std::move(impl->db);
  std::unique_ptr<fb_detail::StatementImpl, fb_detail::StatementImplDelete> kept(impl.release());
  std::string key = kept->reuse_key;
  std::lock_guard<std::mutex> lock(db->idle_mutex);
  if (db->idle.size() >= kIdleStatements) {
    FreeStatementHandle(db->idle.front().impl->handle);
    db->idle.erase(db->idle.begin());
  }
  db->idle.push_back({std::move(key), std::move(kept)});
}

}  // namespace

void fb_detail::StatementImplDelete::operator()(StatementImpl* statement) const noexcept { delete statement; }

void fb_detail::DbState::DropIdleStatements() noexcept {
  std::vector<IdleStatement> drop;
  {
    std::lock_guard<std::mutex> lock(idle_mutex);
    drop.swap(idle);
  }
  // Waiting statements hold no attachment: free their handles here while it
  // is still attached.
  for (IdleStatement& e : drop) {
    if (handle != 0) {
      FreeStatementHandle(e.impl->handle);
    } else {
      e.impl->handle = 0;
    }
  }
}

// ------------------------------------------------------------- FbParam

#define ORVEN_FB_EACH_PARAM(call)                \
  do {                                           \
    auto* impl = impl_;                          \
    if (indexes_ == nullptr) {                   \
      const std::size_t i = single_;             \
      impl->CheckedParam(i);                     \
      call;                                      \
    } else {                                     \
      for (std::size_t k = 0; k < count_; ++k) { \
        const std::size_t i = indexes_[k];       \
        call;                                    \
      }                                          \
    }                                            \
  } while (false)

void FbParam::SetNull() { ORVEN_FB_EACH_PARAM(impl->SetNullVar(i)); }
void FbParam::SetInt32(std::int32_t value) { ORVEN_FB_EACH_PARAM(impl->SetInt32(i, value)); }
void FbParam::SetInt64(std::int64_t value) { ORVEN_FB_EACH_PARAM(impl->SetInt64(i, value)); }
void FbParam::SetDouble(double value) { ORVEN_FB_EACH_PARAM(impl->SetDouble(i, value)); }
void FbParam::SetString(std::string_view utf8) { ORVEN_FB_EACH_PARAM(impl->SetText(i, utf8, true)); }
void FbParam::SetBytes(std::string_view bytes) { ORVEN_FB_EACH_PARAM(impl->SetText(i, bytes, false)); }
void FbParam::SetDateTime(double tdatetime) { ORVEN_FB_EACH_PARAM(impl->SetDateTime(i, tdatetime)); }
void FbParam::SetBool(bool value) { ORVEN_FB_EACH_PARAM(impl->SetBool(i, value)); }

#undef ORVEN_FB_EACH_PARAM

// ------------------------------------------------------------- FbColumn

std::string FbColumn::Name() const { return impl_->column_names.at(index_); }
bool FbColumn::IsNull() const { return fb_detail::StatementImpl::VarIsNull(impl_->CheckedColumn(index_)); }
std::int32_t FbColumn::AsInt32() const {
  const std::int64_t v = impl_->AsInt64(index_);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    ThrowLayerError("Number out of the integer range");
  }
  return static_cast<std::int32_t>(v);
}
std::int64_t FbColumn::AsInt64() const { return impl_->AsInt64(index_); }
double FbColumn::AsDouble() const { return impl_->AsDouble(index_); }
std::string FbColumn::AsString() const { return impl_->AsString(index_); }
std::string FbColumn::AsBytes() const { return impl_->AsBytes(index_); }
std::size_t FbColumn::ReadBytes(const std::function<void*(std::size_t size)>& room) const {
  return impl_->ReadBytes(index_, room);
}
double FbColumn::AsDateTime() const { return impl_->AsDateTime(index_); }
bool FbColumn::AsBool() const { return impl_->AsBool(index_); }

// ------------------------------------------------------------- FbStatement

FbStatement::FbStatement(FbTransaction& tr, std::string_view sql, FbParamStyle style)
    : impl_(std::make_unique<fb_detail::StatementImpl>()) {
  if (!tr.state_) ThrowLayerError("The transaction was moved away");
  impl_->tx = tr.state_;
  impl_->db = tr.state_->db;
  impl_->Prepare(sql, style);
}

FbStatement::FbStatement(std::unique_ptr<fb_detail::StatementImpl> impl) : impl_(std::move(impl)) {}

FbStatement FbStatement::Reused(FbTransaction& tr, std::string_view sql, FbParamStyle style) {
  if (!tr.state_) ThrowLayerError("The transaction was moved away");
  const std::shared_ptr<DbState>& db = tr.state_->db;
  std::string key = ReuseKey(sql, style);
  std::unique_ptr<fb_detail::StatementImpl> impl;
  {
    std::lock_guard<std::mutex> lock(db->idle_mutex);
    // The latest let go first: the one most likely still warm.
    for (auto it = db->idle.rbegin(); it != db->idle.rend(); ++it) {
      if (it->key == key) {
        impl.reset(it->impl.release());
        db->idle.erase(std::next(it).base());
        break;
      }
    }
  }
  if (impl) {
    impl->db = db;
    impl->tx = tr.state_;
    return FbStatement(std::move(impl));
  }
  impl = std::make_unique<fb_detail::StatementImpl>();
  impl->tx = tr.state_;
  impl->db = db;
  impl->Prepare(sql, style);
  impl->reuse_key = std::move(key);
  return FbStatement(std::move(impl));
}

FbStatement::FbStatement(FbStatement&&) noexcept = default;
FbStatement& FbStatement::operator=(FbStatement&& other) noexcept {
  if (this != &other) {
    ReleaseStatement(impl_);
    impl_ = std::move(other.impl_);
  }
  return *this;
}
FbStatement::~FbStatement() { ReleaseStatement(impl_); }

std::size_t FbStatement::ParamCount() const { return impl_->params.size(); }

FbParam FbStatement::Param(std::size_t index) {
  impl_->CheckedParam(index);
  return FbParam(impl_.get(), nullptr, 1, index);
}

FbParam FbStatement::Param(std::string_view name) {
  const auto& np = impl_->FindNamed(name);
  return FbParam(impl_.get(), np.positions.data(), np.positions.size(), 0);
}

void FbStatement::ClearParams() {
  for (std::size_t i = 0; i < impl_->params.size(); ++i) impl_->SetNullVar(i);
}

void FbStatement::Execute() { impl_->Execute(); }

void FbStatement::Execute(FbTransaction& tr) {
  if (!tr.state_) ThrowLayerError("The transaction was moved away");
  if (tr.state_->db != impl_->db) ThrowLayerError("The transaction belongs to another database");
  impl_->Close();
  impl_->tx = tr.state_;
  impl_->Execute();
}

bool FbStatement::Fetch() { return impl_->Fetch(); }
void FbStatement::Close() { impl_->Close(); }
std::int64_t FbStatement::RowsAffected() const { return impl_->RowsAffected(); }
std::size_t FbStatement::ColumnCount() const { return impl_->out.count(); }

FbColumn FbStatement::Column(std::size_t index) {
  if (index >= impl_->out.count())
    ThrowLayerError("No column " + std::to_string(index) + " in the statement");
  return FbColumn(impl_.get(), index);
}

FbColumn FbStatement::Column(std::string_view name) {
  const auto index = FindColumn(name);
  if (!index) ThrowLayerError("No column " + std::string(name) + " in the statement");
  return FbColumn(impl_.get(), *index);
}

std::optional<std::size_t> FbStatement::FindColumn(std::string_view name) const {
  const auto& names = impl_->column_names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  const std::string upper = AnsiUpperCase(name);
  const auto& uppers = impl_->column_names_upper;
  for (std::size_t i = 0; i < uppers.size(); ++i) {
    if (uppers[i] == upper) return i;
  }
  return std::nullopt;
}

bool FbStatement::IsSelect() const { return impl_->IsSelect(); }

void FbStatement::SetMaxBlobBytes(std::uint64_t limit) {
  impl_->max_blob_bytes = std::min(limit, fb_detail::kMaxBlobBytes);
}

}  // namespace orven
