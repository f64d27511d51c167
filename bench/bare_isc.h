#pragma once
// The client API as an efficient ISC programmer writes it, for the
// benchmarks that compare the platform layer with bare statements doing the
// same row work: attach with the WIN1251 character set, statements prepared
// once and executed again in later transactions, a cursor closed only when
// one was opened, blobs written in the largest segments the API takes and
// read by their known length (isc_blob_info) straight into the result.

#include <ibase.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orven::bench {

inline void Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] != 0) {
    std::string all;
    char text[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(text, sizeof text, &p) > 0) all += std::string(text) + "; ";
    throw std::runtime_error(all);
  }
}

// The longest segment isc_put_segment and isc_get_segment take.
inline constexpr std::size_t kMaxSegment = 65535;

class BareIsc {
 public:
  explicit BareIsc(const std::string& location) {
    const char dpb[] = {isc_dpb_version1,
                        isc_dpb_user_name,
                        6,
                        'S',
                        'Y',
                        'S',
                        'D',
                        'B',
                        'A',
                        isc_dpb_lc_ctype,
                        7,
                        'W',
                        'I',
                        'N',
                        '1',
                        '2',
                        '5',
                        '1'};
    isc_attach_database(status_, 0, location.c_str(), &db_, sizeof dpb, dpb);
    Check(status_);
  }
  ~BareIsc() { isc_detach_database(status_, &db_); }
  BareIsc(const BareIsc&) = delete;
  BareIsc& operator=(const BareIsc&) = delete;

  // A prepared statement. It runs in whatever transaction `*tr` holds when it
  // executes, so a statement prepared once serves every later transaction
  // kept in the same handle variable.
  class Statement {
   public:
    Statement(BareIsc& bare, isc_tr_handle* tr, const char* sql) : bare_(bare), tr_(tr) {
      isc_dsql_allocate_statement(bare_.status_, &bare_.db_, &stmt_);
      Check(bare_.status_);
      out_ = Area(out_mem_, 16);
      isc_dsql_prepare(bare_.status_, tr_, &stmt_, 0, sql, 1, out_);
      Check(bare_.status_);
      if (out_->sqld > out_->sqln) {
        out_ = Area(out_mem_, out_->sqld);
        isc_dsql_describe(bare_.status_, &stmt_, 1, out_);
        Check(bare_.status_);
      }
      in_ = Area(in_mem_, 16);
      isc_dsql_describe_bind(bare_.status_, &stmt_, 1, in_);
      Check(bare_.status_);
      if (in_->sqld > in_->sqln) {
        in_ = Area(in_mem_, in_->sqld);
        isc_dsql_describe_bind(bare_.status_, &stmt_, 1, in_);
        Check(bare_.status_);
      }
      cursor_ = IsSelect();
      blob_ids_.resize(static_cast<std::size_t>(in_->sqld));
      ints_.resize(static_cast<std::size_t>(in_->sqld));
      for (int i = 0; i < in_->sqld; ++i) in_->sqlvar[i].sqlind = &zero_;
      buffers_.resize(static_cast<std::size_t>(out_->sqld));
      nulls_.resize(static_cast<std::size_t>(out_->sqld));
      for (int i = 0; i < out_->sqld; ++i) {
        XSQLVAR& v = out_->sqlvar[i];
        buffers_[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(v.sqllen) + 2);
        v.sqldata = buffers_[static_cast<std::size_t>(i)].data();
        v.sqlind = &nulls_[static_cast<std::size_t>(i)];
      }
    }
    // Dropping the statement closes an open cursor too.
    ~Statement() { isc_dsql_free_statement(bare_.status_, &stmt_, DSQL_drop); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The text must outlive the execution.
    void Bind(int index, std::string_view text) {
      XSQLVAR& v = in_->sqlvar[index];
      v.sqltype = SQL_TEXT + 1;
      v.sqllen = static_cast<short>(text.size());
      v.sqldata = const_cast<char*>(text.data());
    }
    void Int(int index, ISC_LONG value) {
      XSQLVAR& v = in_->sqlvar[index];
      ints_[static_cast<std::size_t>(index)] = value;
      v.sqltype = SQL_LONG + 1;
      v.sqllen = sizeof(ISC_LONG);
      v.sqlscale = 0;
      v.sqldata = reinterpret_cast<char*>(&ints_[static_cast<std::size_t>(index)]);
    }
    void Blob(int index, std::string_view bytes) {
      ISC_QUAD& id = blob_ids_[static_cast<std::size_t>(index)];
      isc_blob_handle blob = 0;
      isc_create_blob2(bare_.status_, &bare_.db_, tr_, &blob, &id, 0, nullptr);
      Check(bare_.status_);
      for (std::size_t at = 0; at < bytes.size(); at += kMaxSegment) {
        const auto n = static_cast<unsigned short>(std::min(kMaxSegment, bytes.size() - at));
        isc_put_segment(bare_.status_, &blob, n, bytes.data() + at);
        Check(bare_.status_);
      }
      isc_close_blob(bare_.status_, &blob);
      Check(bare_.status_);
      XSQLVAR& v = in_->sqlvar[index];
      v.sqltype = SQL_BLOB + 1;
      v.sqllen = sizeof(ISC_QUAD);
      v.sqldata = reinterpret_cast<char*>(&id);
    }
    void Execute() {
      if (open_) {
        isc_dsql_free_statement(bare_.status_, &stmt_, DSQL_close);
        Check(bare_.status_);
        open_ = false;
      }
      isc_dsql_execute(bare_.status_, tr_, &stmt_, 1, in_->sqld > 0 ? in_ : nullptr);
      Check(bare_.status_);
      open_ = cursor_;
    }
    // False at the end of the rows; the cursor is closed then.
    bool Fetch() {
      const ISC_STATUS rc = isc_dsql_fetch(bare_.status_, &stmt_, 1, out_);
      if (rc == 100) {
        isc_dsql_free_statement(bare_.status_, &stmt_, DSQL_close);
        Check(bare_.status_);
        open_ = false;
        return false;
      }
      Check(bare_.status_);
      return true;
    }
    std::string Text(int index) const {
      const XSQLVAR& v = out_->sqlvar[index];
      if ((v.sqltype & ~1) == SQL_VARYING) {
        const auto length = *reinterpret_cast<const unsigned short*>(v.sqldata);
        return std::string(v.sqldata + 2, length);
      }
      std::string text(v.sqldata, static_cast<std::size_t>(v.sqllen));
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    }
    int Columns() const { return out_->sqld; }
    bool IsBlob(int index) const { return (out_->sqlvar[index].sqltype & ~1) == SQL_BLOB; }
    bool IsNull(int index) const { return nulls_[static_cast<std::size_t>(index)] != 0; }
    ISC_LONG Integer(int index) const {
      return *reinterpret_cast<const ISC_LONG*>(out_->sqlvar[index].sqldata);
    }

    // The blob of the current row, read by its length into the result.
    std::string ReadBlob(int index) {
      std::string bytes;
      if (nulls_[static_cast<std::size_t>(index)] != 0) return bytes;
      ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(out_->sqlvar[index].sqldata);
      isc_blob_handle blob = 0;
      isc_open_blob2(bare_.status_, &bare_.db_, tr_, &blob, &id, 0, nullptr);
      Check(bare_.status_);
      const char items[] = {isc_info_blob_total_length};
      char reply[16] = {};
      isc_blob_info(bare_.status_, &blob, sizeof items, items, sizeof reply, reply);
      Check(bare_.status_);
      const auto length = static_cast<short>(isc_vax_integer(reply + 1, 2));
      const auto total = static_cast<std::size_t>(isc_vax_integer(reply + 3, length));
      bytes.resize(total);
      std::size_t at = 0;
      while (at < total) {
        unsigned short got = 0;
        const auto want = static_cast<unsigned short>(std::min(kMaxSegment, total - at));
        const ISC_STATUS rc = isc_get_segment(bare_.status_, &blob, &got, want, bytes.data() + at);
        if (rc == isc_segstr_eof) break;
        if (rc != 0 && rc != isc_segment) Check(bare_.status_);
        at += got;
      }
      bytes.resize(at);
      isc_close_blob(bare_.status_, &blob);
      Check(bare_.status_);
      return bytes;
    }

   private:
    static XSQLDA* Area(std::vector<std::max_align_t>& memory, int columns) {
      memory.assign(XSQLDA_LENGTH(columns) / sizeof(std::max_align_t) + 1, std::max_align_t{});
      auto* area = reinterpret_cast<XSQLDA*>(memory.data());
      area->version = SQLDA_VERSION1;
      area->sqln = static_cast<short>(columns);
      return area;
    }
    // Only a select opens a cursor.
    bool IsSelect() {
      const char items[] = {isc_info_sql_stmt_type};
      char reply[16] = {};
      isc_dsql_sql_info(bare_.status_, &stmt_, sizeof items, items, sizeof reply, reply);
      Check(bare_.status_);
      const auto length = static_cast<short>(isc_vax_integer(reply + 1, 2));
      const auto type = isc_vax_integer(reply + 3, length);
      return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }

    BareIsc& bare_;
    isc_tr_handle* tr_;
    isc_stmt_handle stmt_ = 0;
    std::vector<std::max_align_t> out_mem_, in_mem_;
    XSQLDA* out_ = nullptr;
    XSQLDA* in_ = nullptr;
    std::vector<std::vector<char>> buffers_;
    std::vector<short> nulls_;
    std::vector<ISC_QUAD> blob_ids_;
    std::vector<ISC_LONG> ints_;
    short zero_ = 0;
    bool cursor_ = false;
    bool open_ = false;
  };

  isc_tr_handle Start() {
    isc_tr_handle tr = 0;
    const char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait,
                        isc_tpb_write};
    isc_start_transaction(status_, &tr, 1, &db_, static_cast<unsigned short>(sizeof tpb), tpb);
    Check(status_);
    return tr;
  }
  void Commit(isc_tr_handle* tr) {
    isc_commit_transaction(status_, tr);
    Check(status_);
  }

 protected:
  ISC_STATUS_ARRAY status_;
  isc_db_handle db_ = 0;
};

}  // namespace orven::bench
